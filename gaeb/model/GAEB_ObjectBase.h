// The node base shared by both GAEB models: parent, interned element name, source position,
// children, and an extension record made on first use that holds the attributes and, in a cold
// part made when needed, own text, comment, namespace data, kept unknown children and attached
// message records; once made, the extension holds the children too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_String.h"

class GAEB_ObjectBase;
class GAEB_GAEB;
class GAEB_GAEB_Root;
class GAEB_Error;
class GAEB_Visitor;
class GAEB_UnknownElement;
class GAEB_UnknownObject;
class GXML_GAEB;

// What Output writes to; each output kind brings its own target class.
class GAEB_OutputTarget {
 public:
  virtual ~GAEB_OutputTarget() = default;
};

// Receiver of Walk: one call per comment, field and object boundary.
class GAEB_WalkBuilder {
 public:
  virtual ~GAEB_WalkBuilder() = default;
  virtual int Comment(GAEB_ObjectBase* object, const char16_t* comment) = 0;
  virtual int Element(GAEB_ObjectBase* field, const char16_t* name) = 0;
  virtual int BeginObject(GAEB_ObjectBase* object, const char16_t* name) = 0;
  virtual int EndObject(GAEB_ObjectBase* object, const char16_t* name) = 0;
};

// The child pointers of one array: up to three in place, more in a heap block whose pointer
// takes the place of the three, so a node of up to three children needs no second block. The
// array record (five words) takes the same heap chunk as one of four words would, as the heap
// rounds a block and its header up to 16 bytes; a heap block's capacity is odd for the same
// reason, so its chunk holds no unused word.
class GAEB_ChildSlots {
 public:
  GAEB_ChildSlots() : m_inline{nullptr, nullptr, nullptr} {}
  ~GAEB_ChildSlots() {
    if (m_capacity > kInline) ::operator delete(m_heap);
  }
  GAEB_ChildSlots(const GAEB_ChildSlots&) = delete;
  GAEB_ChildSlots& operator=(const GAEB_ChildSlots&) = delete;

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  GAEB_ObjectBase*& operator[](std::size_t i) { return data()[i]; }
  GAEB_ObjectBase* operator[](std::size_t i) const { return data()[i]; }
  GAEB_ObjectBase** begin() { return data(); }
  GAEB_ObjectBase** end() { return data() + m_size; }
  GAEB_ObjectBase* const* begin() const { return data(); }
  GAEB_ObjectBase* const* end() const { return data() + m_size; }
  void push_back(GAEB_ObjectBase* child) {
    if (m_size == m_capacity) Grow();
    data()[m_size++] = child;
  }
  void erase(GAEB_ObjectBase** at) {
    for (GAEB_ObjectBase** p = at; p + 1 < end(); ++p) *p = p[1];
    --m_size;
  }
  // Keeps the first `count` (never more than there are).
  void truncate(std::size_t count) {
    if (count < m_size) m_size = static_cast<uint32_t>(count);
  }
  // Empty with the inline capacity again, as when made.
  void reset() {
    if (m_capacity > kInline) ::operator delete(m_heap);
    m_inline[0] = m_inline[1] = m_inline[2] = nullptr;
    m_size = 0;
    m_capacity = kInline;
  }

 private:
  static constexpr uint32_t kInline = 3;
  GAEB_ObjectBase** data() { return m_capacity > kInline ? m_heap : m_inline; }
  GAEB_ObjectBase* const* data() const { return m_capacity > kInline ? m_heap : m_inline; }
  void Grow() {
    const uint32_t capacity = m_capacity * 2 - 1;  // 5, 9, 17, ...: 8 bytes short of a multiple of 16
    auto** grown = static_cast<GAEB_ObjectBase**>(::operator new(capacity * sizeof(GAEB_ObjectBase*)));
    for (uint32_t i = 0; i < m_size; ++i) grown[i] = data()[i];
    if (m_capacity > kInline) ::operator delete(m_heap);
    m_heap = grown;
    m_capacity = capacity;
  }

  union {
    GAEB_ObjectBase* m_inline[kInline];
    GAEB_ObjectBase** m_heap;  // while m_capacity > kInline
  };
  uint32_t m_size = 0;
  uint32_t m_capacity = kInline;
};

// The children of one node. Owns every child that is not an embedded member. Each child keeps
// its own position in the array, so membership tests and sibling steps cost O(1).
// An array is a heap block of its own, or lives in its owner's own block (the room of an XML
// element node, GAEB_ObjectBase::ChildRoom): such an array is vacated instead of deleted, and
// the room takes the next first child again.
class GAEB_ChildArray {
 public:
  GAEB_ChildArray() = default;
  // Beside its owner within a GAEB_NodePool::ObjectScope.
  static void* operator new(std::size_t bytes) { return GAEB_NodePool::AllocateObject(bytes); }
  static void operator delete(void* array, std::size_t bytes) { GAEB_NodePool::FreeObject(array, bytes); }
  // Inline for the empty array: an element node's room, vacated before it goes, is one.
  ~GAEB_ChildArray() {
    if (!m_items.empty()) DeleteChildren();
  }
  GAEB_ChildArray(const GAEB_ChildArray&) = delete;
  GAEB_ChildArray& operator=(const GAEB_ChildArray&) = delete;
  // Deletes a heap array, vacates one in its owner's block; null is ignored.
  static void Dispose(GAEB_ChildArray* array);

  bool Append(GAEB_ObjectBase* child);
  int Count() const { return static_cast<int>(m_items.size()); }
  // The children in order, for a scan without a bounds check per step.
  std::span<GAEB_ObjectBase* const> Items() const { return {m_items.begin(), m_items.size()}; }
  // Inline: every add of a child to a node that has children asks it.
  inline int IndexOf(const GAEB_ObjectBase* child) const;
  GAEB_ObjectBase* GetAt(int i) const { return i >= 0 && i < Count() ? m_items[static_cast<std::size_t>(i)] : nullptr; }
  // Deletes the child unless it is an embedded member; see GAEB_ObjectBase for the array's fate.
  // While a walk runs over the owner's GAEB model the deletion waits for its end
  // (GAEB_WalkScope); the child is out of the array at once and keeps its parent pointer.
  bool Remove(GAEB_ObjectBase* child);
  // Takes a child object out as Remove does but hands it to the caller instead of deleting it,
  // for a subtree that moves to another owner; the owner's member pointer is the caller's to
  // mend. False for a child not in the array and for an embedded member.
  bool Detach(GAEB_ObjectBase* child);
  // Removes every child of the type in one pass, the rest keeping their order, as Remove does
  // one child: a whole list leaves in linear time. Answers how many left. With `evenInWalk` the
  // children die at once although a walk runs: for a caller that knows no walk's snapshot holds
  // them (a visitor leaving their owner, whose own snapshot is gone by then).
  int RemoveType(int typeId, bool evenInWalk = false);
  bool MoveBefore(int pos, int otherPos);
  bool MoveAfter(int pos, int otherPos);

  // Whether the array lives in its owner's block.
  bool InOwnersBlock() const { return (m_owner & kInOwnersBlock) != 0; }

 private:
  friend class GAEB_ObjectBase;
  friend struct GAEB_ChildArrayDisposer;
  void Renumber(int from, int to);
  GAEB_ObjectBase* Owner() const { return reinterpret_cast<GAEB_ObjectBase*>(m_owner & ~kInOwnersBlock); }
  // Deletes the children as the destructor does and leaves the array empty and ownerless.
  void Vacate();
  // The destructor's part for an array that holds children.
  void DeleteChildren();
  static constexpr uintptr_t kInOwnersBlock = 1;
  // The node that holds this array (in its word or extension), plus kInOwnersBlock; 0 while a
  // room is not in use.
  uintptr_t m_owner = 0;
  GAEB_ChildSlots m_items;
};

struct GAEB_ChildArrayDisposer {
  void operator()(GAEB_ChildArray* array) const { GAEB_ChildArray::Dispose(array); }
};

// Deepest node the add-child operations and the readers attach (the root has depth 1): far
// beyond any real bill, and it bounds the recursion of checks, visits and destruction.
inline constexpr int GAEB_MAX_TREE_DEPTH = 256;

// Marks a running walk (snapshot, visit, check) over a GAEB 90/2000 model. Getters may change
// the model in the middle of a walk (a long text's decode removes records), so while a walk runs
// a removed node leaves its parent's array at once but is deleted only when the model's last
// walk ends: no walk meets a freed node. Nodes of the XML model take no part.
class GAEB_WalkScope {
 public:
  explicit GAEB_WalkScope(const GAEB_ObjectBase* node);
  GAEB_WalkScope(const GAEB_WalkScope& other);
  GAEB_WalkScope& operator=(const GAEB_WalkScope& other);
  ~GAEB_WalkScope();
  // The root the walk counts on; null for a node outside the GAEB 90/2000 model.
  GAEB_GAEB_Root* Root() const { return m_root; }

 private:
  GAEB_GAEB_Root* m_root = nullptr;
};

// A snapshot of a node's children: kind 1 all, 2 compound children, 3 element fields. It does
// not change when the children change and owns none of them; while it lives it counts as a walk
// (GAEB_WalkScope), so none of its children is freed under it.
class GAEB_ChildList {
 public:
  GAEB_ChildList(const GAEB_ObjectBase* object, int kind);
  int Count() const { return static_cast<int>(m_items.size()); }
  GAEB_ObjectBase* GetAt(int i) const;
  int IndexOf(const GAEB_ObjectBase* child) const;
  const GAEB_ObjectBase* Owner() const { return m_owner; }

 private:
  const GAEB_ObjectBase* m_owner;
  GAEB_WalkScope m_walk;
  std::vector<GAEB_ObjectBase*> m_items;
};

// A cursor over a heap snapshot of all children, which it owns.
class GAEB_ChildIterator {
 public:
  explicit GAEB_ChildIterator(GAEB_ChildList* list) : m_list(list) {}
  GAEB_ObjectBase* Current() const;
  bool Next();
  bool Prev();
  bool Seek(const GAEB_ObjectBase* child);

 private:
  std::unique_ptr<GAEB_ChildList> m_list;
  int m_pos = 0;
};

// The attributes of one node, in the order they were first set: the first in place, the others
// in one block of (name, value) pairs. Names come from GAEB_NamePool, so equal names are one
// pointer and outlive the node; each value is a block of its own length (from the node pool
// within its scopes), so its pointer stays valid until that attribute changes or leaves. A bill
// holds an attribute or two on thousands of nodes, most of them one: held in place, it costs its
// value's block and no other.
struct GAEB_AttributeEntry {
  const char16_t* name;   // pooled
  const char16_t* value;  // own block, or the shared empty text
};

class GAEB_AttributeList {
 public:
  GAEB_AttributeList() = default;
  ~GAEB_AttributeList() { Clear(); }
  GAEB_AttributeList(const GAEB_AttributeList&) = delete;
  GAEB_AttributeList& operator=(const GAEB_AttributeList&) = delete;

  int Count() const { return m_first.name ? 1 + (m_more ? static_cast<int>(m_more->count) : 0) : 0; }
  const GAEB_AttributeEntry& At(int i) const { return i == 0 ? m_first : More()[i - 1]; }
  // Sets the value of the attribute of exactly that pooled name, else appends it; a null value
  // is an empty text. The value may point into this list.
  void Set(const char16_t* pooledName, const char16_t* value);
  bool Remove(int i);
  void Clear();

 private:
  struct Block {
    uint32_t count;
    uint32_t capacity;
  };
  GAEB_AttributeEntry* More() const { return reinterpret_cast<GAEB_AttributeEntry*>(m_more + 1); }
  GAEB_AttributeEntry& Entry(int i) { return i == 0 ? m_first : More()[i - 1]; }
  static std::size_t BlockBytes(uint32_t capacity) {
    return sizeof(Block) + capacity * sizeof(GAEB_AttributeEntry);
  }
  GAEB_AttributeEntry m_first{nullptr, nullptr};  // no name while the list is empty
  Block* m_more = nullptr;                         // the second attribute on
};

// The parts of an extension few nodes need, made on first use.
struct GAEB_ObjectCold {
  int32_t tag = 0;
  int32_t namespaceKind = 0;
  GAEB_String text;
  GAEB_String comment;
  GAEB_String namespacePrefix;
  GAEB_ObjectBase* firstUnknownObject = nullptr;   // also in the child array
  GAEB_ObjectBase* firstUnknownElement = nullptr;  // also in the child array
  GAEB_Error* firstMessage = nullptr;              // owns the whole chain
  // A field's value once the field has an extension (GAEB_ObjectBase::FieldValue); the field
  // owns it.
  GAEB_String* fieldValue = nullptr;
};

// What a node holds beyond its children once it needs more: attributes (the common case in a
// bill, an item's ID or a span's style) beside the children, the rest in a cold part.
struct GAEB_ObjectExt {
  // Within a pool scope from the pool, beside its node.
  static void* operator new(std::size_t bytes) { return GAEB_NodePool::Allocate(bytes); }
  static void operator delete(void* ext, std::size_t bytes) { GAEB_NodePool::Free(ext, bytes); }

  // The node's children once it has an extension.
  std::unique_ptr<GAEB_ChildArray, GAEB_ChildArrayDisposer> children;
  GAEB_AttributeList attributes;
  std::unique_ptr<GAEB_ObjectCold> cold;

  GAEB_ObjectCold& Cold() {
    if (!cold) cold = std::make_unique<GAEB_ObjectCold>();
    return *cold;
  }
  int NamespaceKind() const { return cold ? cold->namespaceKind : 0; }
  const GAEB_String* NamespacePrefix() const { return cold ? &cold->namespacePrefix : nullptr; }
  GAEB_Error* FirstMessage() const { return cold ? cold->firstMessage : nullptr; }
  bool HasUnknown() const { return cold && (cold->firstUnknownObject || cold->firstUnknownElement); }
};

class GAEB_ObjectBase {
 public:
  GAEB_ObjectBase() = default;
  // Inline: most nodes (the member fields above all) hold neither children nor an extension.
  virtual ~GAEB_ObjectBase() {
    if ((m_store & ~kEmbeddedMark) != 0) ReleaseStore();
  }
  // The destructor is virtual, so a delete passes the size of the node's own class.
  GAEB_ObjectBase(const GAEB_ObjectBase&) = delete;
  GAEB_ObjectBase& operator=(const GAEB_ObjectBase&) = delete;

  // --- virtual operations ---
  virtual GXML_GAEB* GetXmlRoot();
  virtual GAEB_GAEB_Root* GetRoot();
  virtual GAEB_ObjectBase* SetElementByName(const GAEB_String& name, const GAEB_String& value);
  virtual void* Output(int kind, GAEB_OutputTarget* target);
  virtual bool HasMessages();
  virtual GAEB_String& GetName(GAEB_String& out);
  const char16_t* SetName(const char* name);
  virtual const char16_t* SetName(const char16_t* name);
  // Takes a name that GAEB_NamePool::Intern answered, without asking the pool again.
  void SetPooledName(const char16_t* pooled) { m_name = pooled; }
  virtual bool HasText();
  virtual const char16_t* GetText();
  virtual GAEB_String& GetTextObject();
  virtual bool SetText(const GAEB_String& text);
  virtual bool SetText(const char16_t* text);
  virtual bool IsCompound() const { return true; }
  virtual bool IsElement() const { return false; }
  // Set for the member fields an element class embeds (GAEB_NumAlphanum::SetEmbeddedMember).
  virtual bool IsEmbeddedMember() const { return (m_store & kEmbeddedMark) != 0; }
  virtual bool IsGaebNode() const { return false; }
  virtual bool IsXmlNode() const { return false; }
  virtual int RemoveChild(GAEB_ObjectBase* child);
  virtual int Check(int mode);
  virtual int Walk(GAEB_WalkBuilder* builder);
  virtual int Accept(GAEB_Visitor* visitor);
  virtual int WriteGaeb2000(int depth);
  virtual int GetTypeId() const = 0;
  virtual int RemoveFromParent() = 0;
  virtual int AddMessageText(int severity, int code, const char16_t* text) = 0;
  virtual bool AttachMessage(GAEB_Error* record);
  virtual int AddMessage(int severity, int code, int index, const GAEB_String& a1,
                         const GAEB_String& a2, const GAEB_String& a3, const GAEB_String& a4) = 0;
  virtual GAEB_Error* GetFirstMessage();

  // --- structure ---
  bool EnsureExtension();
  GAEB_ObjectExt* GetExtension() const {
    return (m_store & kExtensionMark) ? reinterpret_cast<GAEB_ObjectExt*>(m_store & ~kMarks) : nullptr;
  }
  GAEB_ObjectBase* GetParentPointer() const { return m_parent; }
  void SetParent(GAEB_ObjectBase* parent);
  int AddChild(const char16_t* name, GAEB_ObjectBase* child);
  int AddChild(GAEB_ObjectBase* field);
  GAEB_ChildArray* GetChildArray() const {
    if (m_store & (kExtensionMark | kValueMark))
      return (m_store & kExtensionMark) ? GetExtension()->children.get() : nullptr;
    return reinterpret_cast<GAEB_ChildArray*>(m_store & ~kMarks);
  }
  bool HasChildArray() const { return GetChildArray() != nullptr; }
  void ClearChildren();
  bool MoveChildBefore(GAEB_ObjectBase* child, GAEB_ObjectBase* other);
  bool MoveChildAfter(GAEB_ObjectBase* child, GAEB_ObjectBase* other);
  int GetDepth() const;
  int CountObjects() const;
  int CountElements() const;
  GAEB_ObjectBase* GetFirstSameType();
  GAEB_ObjectBase* GetNextSameType();
  GAEB_ChildList* NewChildList() const { return new GAEB_ChildList(this, 1); }
  // Position of this node in its parent's child array, -1 when it is in none.
  int GetIndexInParent() const;
  // The element id of a GAEB 90/2000 node, the member number of an XML node.
  int NodeNumber() const { return m_number; }

  // --- text and position ---
  void SetPosition(int line, int column);
  int GetLine() const { return m_line; }
  int GetColumn() const { return m_column; }
  bool HasComment() const;
  GAEB_String& GetComment(GAEB_String& out) const;
  void SetComment(const char16_t* comment);
  void SetTag(int tag);
  // Whether any node of the process was ever given a tag other than 0; until then every node
  // reads 0, and a walk that only clears tags has nothing to do.
  static bool AnyTagSet();
  int GetTag() const {
    const GAEB_ObjectExt* ext = GetExtension();
    return ext && ext->cold ? ext->cold->tag : 0;
  }
  const char16_t* GetNamePointer() const { return m_name; }

  // --- namespace (XML model) ---
  void SetNamespace(int kind, const GAEB_String& prefix);
  void ClearNamespace();
  int GetNamespaceKind();
  GAEB_String& GetNamespacePrefix(GAEB_String& out);

  // --- attributes: set by exact name, read case-blind ---
  bool SetAttribute(const char16_t* name, const char16_t* value);
  bool SetAttribute(const GAEB_String& name, const GAEB_String& value);
  // The same for a name GAEB_NamePool::Intern answered.
  bool SetPooledAttribute(const char16_t* pooledName, const char16_t* value);
  bool RemoveAttribute(int i);
  bool HasAttribute(const char16_t* name) const;
  const char16_t* GetAttribute(const char16_t* name) const;
  int GetAttributeCount() const;
  const char16_t* GetAttributeName(int i) const;
  const char16_t* GetAttributeValue(int i) const;
  void ClearAttributes();

  // --- unknown elements and objects ---
  GAEB_UnknownElement* NewUnknownElement(const char16_t* name, const char16_t* value);
  GAEB_UnknownObject* NewUnknownObject(const char16_t* name);
  GAEB_ObjectBase* GetUnknownElement(const char16_t* name, int i);
  GAEB_ObjectBase* GetUnknownObject(const char16_t* name, int i);
  const char16_t* GetUnknownElementText(const char16_t* name, int i);
  bool RemoveUnknownElement(GAEB_ObjectBase* child);
  bool RemoveUnknownObject(GAEB_ObjectBase* child);
  GAEB_UnknownElement* AddUnknownElement(int argc, const GAEB_String* argv);
  GAEB_ObjectBase* AddUnknownObject(const char16_t* name, GAEB_ObjectBase* child);
  // Files a newly made child under its element name (reader hook, kept unknown objects, the
  // class's members, the anyObject option); answers 1 when attached, 0 when refused.
  int AttachChild(const GAEB_String& name, GAEB_ObjectBase* child, int line, int column);

 protected:
  // Room in the node's own block for its child array, asked when the first child comes; null
  // for a node whose children take a heap block. A class with a room empties its children
  // in its destructor, before the room goes.
  virtual GAEB_ChildArray* ChildRoom() { return nullptr; }
  // Parent as the GAEB model sees it (GAEB_Object::GetParent); the XML model uses the pointer.
  virtual GAEB_ObjectBase* ParentForSiblings() const { return m_parent; }
  virtual int ElementIdForSiblings() const { return 0; }
  // Whether a kept unknown child may be made here: the root's options, or no root at all.
  bool MayKeepUnknown(const char16_t* name, bool object);
  void SetEmbeddedMark(bool embedded) {
    m_store = embedded ? (m_store | kEmbeddedMark) : (m_store & ~kEmbeddedMark);
  }
  // IsEmbeddedMember without the virtual call, for a destructor's fast path.
  bool HasEmbeddedMark() const { return (m_store & kEmbeddedMark) != 0; }
  // A field's value (GAEB_NumAlphanum, which holds the string itself), null while it has none.
  // A field never needs the word of the child array, so without an extension the pointer to the
  // value takes it (kValueMark); an extension takes the pointer over into its cold part, where
  // the few fields with one keep it.
  GAEB_String* FieldValue() const {
    if (!(m_store & (kValueMark | kExtensionMark))) return nullptr;  // most member fields
    if (m_store & kValueMark) return reinterpret_cast<GAEB_String*>(m_store & ~kMarks);
    const GAEB_ObjectExt* ext = GetExtension();
    return ext->cold ? ext->cold->fieldValue : nullptr;
  }
  // Points the word at the field's value (null: none) and answers the pointer it held.
  // Inline for a field without extension or children, as nearly every field is.
  GAEB_String* ExchangeFieldValue(GAEB_String* value) {
    // The word holds an extension or a child array: the value lives beside them.
    if (!(m_store & kValueMark) && (m_store & ~kMarks) != 0) return ExchangeStoredFieldValue(value);
    GAEB_String* old = (m_store & kValueMark) ? reinterpret_cast<GAEB_String*>(m_store & ~kMarks) : nullptr;
    m_store = (value ? reinterpret_cast<uintptr_t>(value) | kValueMark : 0) | (m_store & kEmbeddedMark);
    return old;
  }
  // Whether the node holds anything beyond the embedded mark: a value, children, an extension.
  bool HoldsStore() const { return (m_store & ~kEmbeddedMark) != 0; }

 private:
  friend class GAEB_ChildArray;
  GAEB_ObjectBase* WalkUnknown(GAEB_ObjectBase* first, const char16_t* name, int i,
                               GAEB_ObjectBase* stopAt, GAEB_ObjectBase** next);
  bool RemoveUnknown(GAEB_ObjectBase*& first, GAEB_ObjectBase* child);
  const GAEB_AttributeList* Attributes() const {
    const GAEB_ObjectExt* ext = GetExtension();
    return ext ? &ext->attributes : nullptr;
  }
  bool MoveChild(GAEB_ObjectBase* child, GAEB_ObjectBase* other, bool before);
  // ExchangeFieldValue for a node with an extension or a child array.
  GAEB_String* ExchangeStoredFieldValue(GAEB_String* value);
  // Replaces the child array (null deletes it), in the extension when there is one.
  void SetChildArray(GAEB_ChildArray* array);
  // The destructor's part for a node that holds children or an extension.
  void ReleaseStore();

  static constexpr uintptr_t kExtensionMark = 1;
  static constexpr uintptr_t kEmbeddedMark = 2;
  static constexpr uintptr_t kValueMark = 4;
  static constexpr uintptr_t kMarks = kExtensionMark | kEmbeddedMark | kValueMark;
  static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ > kMarks, "the marks live in a block's low bits");
  // One owned block in one word: the child array alone until the node needs an extension, then
  // the extension, which takes the array over (kExtensionMark); for a field its value instead of
  // the array (kValueMark); plus the embedded-member mark. Most nodes of a bill hold children
  // and nothing else the extension keeps, and most member fields of an item hold a value or
  // nothing: a read of 50,000 items would otherwise spend a third of its heap on extensions only
  // made to hold an array, or a word per node on a second pointer.
  uintptr_t m_store = 0;
  GAEB_ObjectBase* m_parent = nullptr;
  const char16_t* m_name = nullptr;  // interned in the process-wide name pool
  int32_t m_line = -1;
  int32_t m_column = -1;
  int32_t m_index = -1;  // position in the child array that holds this node

 protected:
  // The element id of a GAEB 90/2000 node, the member number of an XML node: in the base so that
  // a scan over children compares it without knowing which model a child belongs to.
  int32_t m_number = 0;
};

inline int GAEB_ChildArray::IndexOf(const GAEB_ObjectBase* child) const {
  if (!child) return -1;
  const int i = child->m_index;
  return i >= 0 && i < Count() && m_items[static_cast<std::size_t>(i)] == child ? i : -1;
}

// The node's name, or an empty text for a node without one.
inline const char16_t* GAEB_NameOf(const GAEB_ObjectBase* node) {
  return node->GetNamePointer() ? node->GetNamePointer() : u"";
}

// Changes whenever a field could have joined, left, moved within or emptied a chain of
// repetitions; the append of repetitions caches its place in a chain only while this stays put.
// Inline, as every field's destructor counts it.
inline uint64_t& GAEB_FieldChainGeneration() {
  static uint64_t generation = 0;
  return generation;
}

// Interned element names: one process-wide pool, so a name stays valid whatever root or node
// outlives another; equal names are the same pointer everywhere.
class GAEB_NamePool {
 public:
  static const char16_t* Intern(const char16_t* text);
  static const char16_t* Resolve(const char16_t* pooled) { return pooled; }
  static std::size_t Size();
};
