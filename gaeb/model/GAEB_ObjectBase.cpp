/*
 * Keeps the model's tree: nodes hold their children in order and carry names, texts, messages,
 * attributes and unknown entries. One word per node, m_store, holds a child array, a field value
 * or an extension; EnsureExtension moves what the word held into the extension, where the rarer
 * data hang. A child's m_index mirrors its slot in the parent's array, so every change of order
 * has to renumber. When a whole child array goes, the node lets go of it before the children die.
 * While a walk is open on the root, Remove puts deletions off.
 */
#include "gaeb/model/GAEB_ObjectBase.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_SmallList.h"
#include "gaeb/model/GAEB_PrefetchModel.h"
#include "gaeb/model/GAEB_Support.h"

namespace {
// A null pointer gives an empty view, so its length is not measured.
std::u16string_view View(const char16_t* text) {
  return text ? std::u16string_view(text, GAEB_WideLen(text)) : std::u16string_view();
}
}  // namespace

// ---------------------------------------------------------------- name pool

namespace {
// The is_transparent mark on both functors lets find take a u16string_view, so looking up a known
// name builds no string. This works because the standard gives a string and a view of the same
// characters equal hashes.
struct PoolHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
};
struct PoolEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
};
// Node-based: an element's address (and its c_str) never moves on rehash.
std::unordered_set<std::u16string, PoolHash, PoolEqual>& Pool() {
  // Made on first use and never destroyed, so the name pointers held by nodes stay valid even
  // while static objects are torn down.
  static auto* pool = new std::unordered_set<std::u16string, PoolHash, PoolEqual>;
  return *pool;
}
}  // namespace

// Equal texts give the same pointer, which lets GAEB_AttributeList::Set compare names by address.
// The match is exact, so names that differ only in case get separate entries. Null stays null and
// adds nothing.
const char16_t* GAEB_NamePool::Intern(const char16_t* text) {
  if (!text) return nullptr;
  auto& pool = Pool();
  const std::u16string_view key = View(text);
  auto it = pool.find(key);
  if (it == pool.end()) it = pool.emplace(key).first;
  return it->c_str();
}

std::size_t GAEB_NamePool::Size() { return Pool().size(); }

// ---------------------------------------------------------------- child array

void GAEB_ChildArray::DeleteChildren() {
  // The mark rather than the virtual query: a subtree's deletion asks it of every node.
  for (GAEB_ObjectBase* child : m_items) {
    // An embedded child is part of another object's storage, so it only loses its index here; its
    // owner ends its life.
    if (!child->HasEmbeddedMark())
      delete child;
    else
      child->m_index = -1;
  }
}

// Empties an array that lies in its owner's block, so that AddChild can use the room again. The
// owner word doubles as the in-use mark: zero means free.
void GAEB_ChildArray::Vacate() {
  for (GAEB_ObjectBase* child : m_items) {
    if (!child->HasEmbeddedMark())
      delete child;
    else
      child->m_index = -1;
  }
  m_items.reset();
  m_owner = 0;  // last: a child that dies above must not find the room free
}

// An array in the owner's block shares that allocation and can only be emptied; one that AddChild
// made with new is deleted.
void GAEB_ChildArray::Dispose(GAEB_ChildArray* array) {
  if (!array) return;
  if (array->InOwnersBlock())
    array->Vacate();
  else
    delete array;
}

// The index is taken from the size before the push, so it equals the slot the child gets.
// Duplicates are not looked for and the parent is not set; AddChild does both.
bool GAEB_ChildArray::Append(GAEB_ObjectBase* child) {
  child->m_index = static_cast<int32_t>(m_items.size());
  m_items.push_back(child);
  return true;
}

// Restores m_index for the slots from `from` up to but not including `to`, clipped to the array.
// After slot 2 of five is erased, Renumber(2, 4) corrects slots 2 and 3.
void GAEB_ChildArray::Renumber(int from, int to) {
  for (int i = std::max(from, 0); i < to && i < Count(); ++i) m_items[i]->m_index = i;
}

// After a true answer the caller must not use a child that is not embedded: it is deleted, or
// handed to the root while a walk is open, because a snapshot may still point to it. An embedded
// child lives on with index -1.
bool GAEB_ChildArray::Remove(GAEB_ObjectBase* child) {
  const int pos = IndexOf(child);
  if (pos < 0) return false;
  m_items.erase(m_items.begin() + pos);
  Renumber(pos, Count());
  child->m_index = -1;
  if (!child->IsEmbeddedMember()) {  // an embedded member dies with its owner, not here
    GAEB_ObjectBase* owner = Owner();
    // An owner that is no GAEB node takes no part in walks, as in GAEB_WalkScope, so its children
    // die at once.
    GAEB_GAEB_Root* root = owner && owner->IsGaebNode() ? owner->GetRoot() : nullptr;
    if (root && root->InWalk())
      root->DeferDelete(child);
    else
      delete child;
  }
  // An emptied array is not kept. The owner is asked again because the deletion above may have run
  // code that already unhooked this array.
  if (m_items.empty() && Owner() && Owner()->GetChildArray() == this)
    Owner()->SetChildArray(nullptr);  // disposes of this array: nothing may follow
  return true;
}

// Unlike Remove, this leaves the child alive for the caller, with index -1 but its parent pointer
// unchanged. Embedded members are refused, because they cannot be handed over apart from their
// owner.
bool GAEB_ChildArray::Detach(GAEB_ObjectBase* child) {
  const int pos = IndexOf(child);
  if (pos < 0 || child->IsEmbeddedMember()) return false;
  m_items.erase(m_items.begin() + pos);
  Renumber(pos, Count());
  child->m_index = -1;
  if (m_items.empty() && Owner() && Owner()->GetChildArray() == this)
    Owner()->SetChildArray(nullptr);  // disposes of this array: nothing may follow
  return true;
}

// Closes the gaps in one pass and deletes afterwards. With children of types 5, 7, 5, 9 and typeId
// 5, those of types 7 and 9 move to slots 0 and 1, the array is cut to two and the answer is 2.
// With evenInWalk the children die at once, so no open snapshot may still use them.
int GAEB_ChildArray::RemoveType(int typeId, bool evenInWalk) {
  // Mostly a few children of an item leave at once: no heap block for their list.
  GAEB_SmallList<GAEB_ObjectBase, 8> removed;
  std::size_t kept = 0;
  for (GAEB_ObjectBase* child : m_items) {
    if (child->GetTypeId() == typeId) {
      child->m_index = -1;
      removed.push_back(child);
      continue;
    }
    child->m_index = static_cast<int32_t>(kept);
    m_items[kept++] = child;
  }
  if (removed.size() == 0) return 0;
  m_items.truncate(kept);
  // The array is whole again before the first child dies: a dying child may look at it.
  GAEB_ObjectBase* owner = Owner();
  GAEB_GAEB_Root* root = owner && owner->IsGaebNode() ? owner->GetRoot() : nullptr;
  for (std::size_t i = 0; i < removed.size(); ++i) {
    GAEB_ObjectBase* child = removed[i];
    if (child->IsEmbeddedMember()) continue;  // dies with its owner
    if (!evenInWalk && root && root->InWalk())
      root->DeferDelete(child);
    else
      delete child;
  }
  // Embedded members count too, although they have only left the array.
  const int count = static_cast<int>(removed.size());
  if (m_items.empty() && Owner() && Owner()->GetChildArray() == this)
    Owner()->SetChildArray(nullptr);  // disposes of this array: nothing may follow
  return count;
}

// A negative otherPos means the front. Rotating keeps the others in order: from a, b, c, d,
// MoveBefore(3, 1) makes a, d, b, c, and only slots 1 to 3 need new numbers.
bool GAEB_ChildArray::MoveBefore(int pos, int otherPos) {
  if (otherPos < 0) otherPos = 0;
  if (otherPos < pos) {
    std::rotate(m_items.begin() + otherPos, m_items.begin() + pos, m_items.begin() + pos + 1);
    Renumber(otherPos, pos + 1);
  }
  return true;
}

// The child may travel either way. From a, b, c, d, MoveAfter(3, 1) aims at slot 2 and makes a, b,
// d, c, while MoveAfter(0, 2) makes b, c, a, d. A child already right behind the other stays where
// it is.
bool GAEB_ChildArray::MoveAfter(int pos, int otherPos) {
  if (otherPos < 0) return MoveBefore(pos, 0);
  if (otherPos < pos) {
    const int target = otherPos + 1;
    if (target < pos) {
      std::rotate(m_items.begin() + target, m_items.begin() + pos, m_items.begin() + pos + 1);
      Renumber(target, pos + 1);
    }
  } else if (otherPos > pos) {
    std::rotate(m_items.begin() + pos, m_items.begin() + pos + 1, m_items.begin() + otherPos + 1);
    Renumber(pos, otherPos + 1);
  }
  return true;
}

// ---------------------------------------------------------------- snapshots

GAEB_WalkScope::GAEB_WalkScope(const GAEB_ObjectBase* node) {
  // Without a GAEB node there is no root to mark, and the scope does nothing for its whole life.
  // The const_cast below is needed because GetRoot may reset a node's parent pointer.
  if (!node || !node->IsGaebNode()) return;
  m_root = const_cast<GAEB_ObjectBase*>(node)->GetRoot();
  if (m_root) m_root->EnterWalk();
}

// Each copy enters the walk for itself, because each destructor leaves it once.
GAEB_WalkScope::GAEB_WalkScope(const GAEB_WalkScope& other) : m_root(other.m_root) {
  if (m_root) m_root->EnterWalk();
}

GAEB_WalkScope& GAEB_WalkScope::operator=(const GAEB_WalkScope& other) {
  if (other.m_root) other.m_root->EnterWalk();  // first: the two may share their root
  if (m_root) m_root->LeaveWalk();
  m_root = other.m_root;
  return *this;
}

GAEB_WalkScope::~GAEB_WalkScope() {
  if (m_root) m_root->LeaveWalk();
}

// Copies the matching pointers, so adding, moving or removing children does not disturb a loop
// over the list. Kind 1 takes all children, 2 the compound ones and 3 the elements; other kinds
// give an empty list. The walk scope held beside the pointers makes Remove defer its deletions
// while the list lives.
GAEB_ChildList::GAEB_ChildList(const GAEB_ObjectBase* object, int kind)
    : m_owner(object), m_walk(object) {
  const GAEB_ChildArray* array = object ? object->GetChildArray() : nullptr;
  if (!array || kind < 1 || kind > 3) return;
  m_items.reserve(static_cast<std::size_t>(array->Count()));
  for (int i = 0; i < array->Count(); ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    if (kind == 1 || (kind == 2 && child->IsCompound()) || (kind == 3 && child->IsElement()))
      m_items.push_back(child);
  }
}

GAEB_ObjectBase* GAEB_ChildList::GetAt(int i) const {
  return i >= 0 && i < Count() ? m_items[i] : nullptr;
}

int GAEB_ChildList::IndexOf(const GAEB_ObjectBase* child) const {
  const auto it = std::find(m_items.begin(), m_items.end(), child);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

GAEB_ObjectBase* GAEB_ChildIterator::Current() const { return m_list ? m_list->GetAt(m_pos) : nullptr; }

// Steps first and tests afterwards, so the position can run past the last child, where Current
// answers null.
bool GAEB_ChildIterator::Next() {
  ++m_pos;
  return m_list && m_pos >= 0 && m_pos < m_list->Count();
}

bool GAEB_ChildIterator::Prev() {
  --m_pos;
  return m_pos >= 0;
}

// A child that is not in the list leaves the position as it was.
bool GAEB_ChildIterator::Seek(const GAEB_ObjectBase* child) {
  const int i = m_list ? m_list->IndexOf(child) : -1;
  if (i < 0) return false;
  m_pos = i;
  return true;
}

// ---------------------------------------------------------------- object base

// Every node of a deleted subtree that holds anything passes here: the steps of ClearChildren
// and ExchangeFieldValue are spelled out for the three kinds of word, in their order.
void GAEB_ObjectBase::ReleaseStore() {
  if (!(m_store & (kExtensionMark | kValueMark))) {  // the child array alone: most inner nodes
    GAEB_ChildArray* array = reinterpret_cast<GAEB_ChildArray*>(m_store & ~kMarks);
    m_store &= kEmbeddedMark;  // out of the node before it goes: a dying child may look here
    GAEB_ChildArray::Dispose(array);
    return;
  }
  if (m_store & kValueMark) {  // the value is the field's own
    m_store &= kEmbeddedMark;
    return;
  }
  // The messages go first and then the children, while the word still points to the extension, so
  // a dying child that looks back finds a live block. The cold part's pointers are dropped rather
  // than deleted: the value is the field's own, and unknown entries listed as children have died
  // with the array.
  GAEB_ObjectExt* ext = GetExtension();
  GAEB_ObjectCold* cold = ext->cold.get();
  if (cold) {
    GAEB_Error::DeleteChain(cold->firstMessage);
    cold->firstMessage = nullptr;
  }
  ext->children.reset();
  if (cold) {
    cold->firstUnknownObject = nullptr;
    cold->firstUnknownElement = nullptr;
    cold->fieldValue = nullptr;
  }
  // The embedded mark outlasts whatever the word held, because the child arrays read it to decide
  // whether the node may be deleted.
  m_store &= kEmbeddedMark;
  delete ext;
}

GXML_GAEB* GAEB_ObjectBase::GetXmlRoot() { return nullptr; }

// Climbs to the topmost node and lets it answer. A top that is not of the root type falls back to
// GAEB_DefaultRoot, so a loose node gets a root too. A node that is its own parent counts as
// parentless, which also keeps the climb from looping.
GAEB_GAEB_Root* GAEB_ObjectBase::GetRoot() {
  if (m_parent == this) m_parent = nullptr;
  // Iterative: a deep chain of parents must not cost stack.
  GAEB_ObjectBase* top = this;
  while (top->m_parent && top->m_parent != top) top = top->m_parent;
  if (top != this) return top->GetRoot();
  if (GetTypeId() == GAEB_TYPE_ROOT) return static_cast<GAEB_GAEB_Root*>(this);
  return GAEB_DefaultRoot();
}

GAEB_ObjectBase* GAEB_ObjectBase::SetElementByName(const GAEB_String&, const GAEB_String&) {
  return nullptr;
}

void* GAEB_ObjectBase::Output(int, GAEB_OutputTarget*) { return nullptr; }

// Descends into compound children only, so a message on an element child does not make its parent
// answer true. The node's own chain is looked at last.
bool GAEB_ObjectBase::HasMessages() {
  if (const GAEB_ChildArray* children = GetChildArray()) {
    for (int i = 0; i < children->Count(); ++i) {
      GAEB_ObjectBase* child = children->GetAt(i);
      if (child->IsCompound() && child->HasMessages()) return true;
    }
  }
  return GetExtension() && GetExtension()->FirstMessage() != nullptr;
}

GAEB_String& GAEB_ObjectBase::GetName(GAEB_String& out) {
  if (m_name)
    out = m_name;
  else
    out.Empty(true);
  return out;
}

// Null is ignored here and keeps the current name, while the wide overload clears it. The
// converted string may die on return because the pool keeps its own copy.
const char16_t* GAEB_ObjectBase::SetName(const char* name) {
  if (!name) return nullptr;
  const GAEB_String wide(GAEB_AnsiToWide(name));
  return SetName(static_cast<const char16_t*>(const_cast<GAEB_String&>(wide).GetWide()));
}

const char16_t* GAEB_ObjectBase::SetName(const char16_t* name) {
  m_name = GAEB_NamePool::Intern(name);
  return m_name;
}

bool GAEB_ObjectBase::HasText() {
  const GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->cold && ext->cold->text.GetLength() > 0;
}

const char16_t* GAEB_ObjectBase::GetText() {
  GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->cold ? ext->cold->text.GetWide() : u"";
}

GAEB_String& GAEB_ObjectBase::GetTextObject() {
  // With an extension the caller may write into the answer and finds it again.
  if (GetExtension()) return GetExtension()->Cold().text;
  // Without an extension, callers share this one string. What they write into it is not stored
  // with the node and is gone at the next such call, so the reference must not be kept.
  static GAEB_String* shared = new GAEB_String;
  shared->Empty(true);  // a caller may have written into the one answered before
  return *shared;
}

bool GAEB_ObjectBase::SetText(const GAEB_String& text) {
  if (!EnsureExtension()) return false;
  GetExtension()->Cold().text = text;
  return true;
}

bool GAEB_ObjectBase::SetText(const char16_t* text) {
  if (!EnsureExtension()) return false;
  GetExtension()->Cold().text = text;
  return true;
}

int GAEB_ObjectBase::RemoveChild(GAEB_ObjectBase* child) {
  if (!child || child->IsEmbeddedMember() || !m_parent) return 0;
  GAEB_ChildArray* array = m_parent->GetChildArray();
  return array && array->Remove(child) ? 1 : 0;
}

int GAEB_ObjectBase::Check(int) { return 0; }
int GAEB_ObjectBase::Walk(GAEB_WalkBuilder*) { return 0; }
int GAEB_ObjectBase::Accept(GAEB_Visitor*) { return 0; }
int GAEB_ObjectBase::WriteGaeb2000(int) { return 1; }

// The node takes over the record: ReleaseStore and ClearChildren delete the chain from its first
// message. The first record is its own head and tail, and later ones are appended through it.
bool GAEB_ObjectBase::AttachMessage(GAEB_Error* record) {
  if (!record || !EnsureExtension()) return false;
  GAEB_ObjectCold& cold = GetExtension()->Cold();
  if (!cold.firstMessage) {
    cold.firstMessage = record;
    record->head = record;
    record->tail = record;
  } else {
    cold.firstMessage->Append(record);
  }
  return true;
}

GAEB_Error* GAEB_ObjectBase::GetFirstMessage() { return GetExtension() ? GetExtension()->FirstMessage() : nullptr; }

// Turns the word into a pointer to an extension and moves over what it held: a field value into
// the cold part, otherwise the child array, which may be null. Only the pointers move, so the
// value and the array keep their addresses. Further calls change nothing.
bool GAEB_ObjectBase::EnsureExtension() {
  if (GetExtension()) return true;
  auto* ext = new GAEB_ObjectExt;
  if (GAEB_String* value = FieldValue())
    ext->Cold().fieldValue = value;
  else
    ext->children.reset(GetChildArray());
  // The embedded mark has to be carried over, or an array would later delete a node that is part
  // of its owner.
  m_store = reinterpret_cast<uintptr_t>(ext) | kExtensionMark | (m_store & kEmbeddedMark);
  return true;
}

// Hands back the value stored before, or null if there was none; the old value is not deleted
// here.
GAEB_String* GAEB_ObjectBase::ExchangeStoredFieldValue(GAEB_String* value) {
  GAEB_ObjectExt* ext = GetExtension();
  if (!ext) {
    // A child array (of a field made to hold children) keeps its word: a value goes into an
    // extension beside it.
    if (!value) return nullptr;
    EnsureExtension();
    ext = GetExtension();
  }
  // Storing null where no cold part exists would create one for nothing.
  if (!value && !ext->cold) return nullptr;
  GAEB_String* old = ext->Cold().fieldValue;
  ext->cold->fieldValue = value;
  return old;
}

// Replaces the child array and disposes of the old one together with its children. With null it
// only drops the old one.
void GAEB_ObjectBase::SetChildArray(GAEB_ChildArray* array) {
  if (m_store & (kExtensionMark | kValueMark)) {
    if (!(m_store & kExtensionMark)) {  // a field's value holds the word: an array needs an extension
      if (!array) return;
      EnsureExtension();
    }
    GetExtension()->children.reset(array);
    return;
  }
  // Out of the node before it goes, as a unique_ptr's reset does: a dying child may look here.
  GAEB_ChildArray* old = GetChildArray();
  m_store = reinterpret_cast<uintptr_t>(array) | (m_store & kEmbeddedMark);
  GAEB_ChildArray::Dispose(old);
}

void GAEB_ObjectBase::SetParent(GAEB_ObjectBase* parent) { m_parent = parent == this ? nullptr : parent; }

int GAEB_ObjectBase::AddChild(const char16_t*, GAEB_ObjectBase* child) { return AddChild(child); }

// Every node a reader builds passes here: the common steps are spelled out rather than called.
int GAEB_ObjectBase::AddChild(GAEB_ObjectBase* child) {
  // The parent is set before the duplicate test, so a child already listed gets 1 and keeps its
  // slot. The array of an earlier parent is not touched; the child has to be detached there first,
  // or both arrays would list it.
  if (!child || child == this) return 0;
  child->m_parent = this;
  GAEB_ChildArray* children = GetChildArray();
  if (!children) {
    // The room while it is free: a child that dies as the room is vacated may add one.
    GAEB_ChildArray* room = ChildRoom();
    if (room && room->m_owner == 0) {
      children = room;
      // The flag in the owner word tells Dispose that this array must not be deleted.
      children->m_owner = reinterpret_cast<uintptr_t>(this) | GAEB_ChildArray::kInOwnersBlock;
    } else {
      children = new GAEB_ChildArray;
      children->m_owner = reinterpret_cast<uintptr_t>(this);
    }
    if (m_store & (kExtensionMark | kValueMark))
      SetChildArray(children);
    else  // the word held no block: the array takes it
      m_store = reinterpret_cast<uintptr_t>(children) | (m_store & kEmbeddedMark);
  } else if (children->IndexOf(child) >= 0) {
    return 1;
  }
  if (!child->HasEmbeddedMark() && child->IsElement()) ++GAEB_FieldChainGeneration();
  GAEB_ChildSlots& items = children->m_items;
  child->m_index = static_cast<int32_t>(items.size());
  items.push_back(child);
  return 1;
}

void GAEB_ObjectBase::ClearChildren() {
  // Most nodes hold their child array in the word or nothing: every node of a deleted subtree
  // passes here.
  if (!(m_store & (kExtensionMark | kValueMark))) {
    GAEB_ChildArray* old = reinterpret_cast<GAEB_ChildArray*>(m_store & ~kMarks);
    if (!old) return;
    m_store &= kEmbeddedMark;  // out of the node before it goes: a dying child may look here
    GAEB_ChildArray::Dispose(old);
    return;
  }
  // Messages and the first-unknown pointers go with the children, but text, attributes and field
  // value stay in the extension, unlike in ReleaseStore.
  GAEB_ObjectExt* ext = GetExtension();
  GAEB_ObjectCold* cold = ext ? ext->cold.get() : nullptr;
  if (cold) {
    GAEB_Error::DeleteChain(cold->firstMessage);
    cold->firstMessage = nullptr;
  }
  SetChildArray(nullptr);
  if (cold) {
    cold->firstUnknownObject = nullptr;
    cold->firstUnknownElement = nullptr;
  }
}

// Both nodes must be children of this one, otherwise nothing moves and the answer is false.
// Without `other` the child goes to the front, whichever side was asked for.
bool GAEB_ObjectBase::MoveChild(GAEB_ObjectBase* child, GAEB_ObjectBase* other, bool before) {
  GAEB_ChildArray* children = GetChildArray();
  if (!child || !children) return false;
  GAEB_ChildArray& array = *children;
  const int pos = array.IndexOf(child);
  const int otherPos = other ? array.IndexOf(other) : -1;
  if (pos < 0 || (other && otherPos < 0)) return false;
  ++GAEB_FieldChainGeneration();
  return before ? array.MoveBefore(pos, otherPos) : array.MoveAfter(pos, otherPos);
}

bool GAEB_ObjectBase::MoveChildBefore(GAEB_ObjectBase* child, GAEB_ObjectBase* other) {
  return MoveChild(child, other, true);
}

bool GAEB_ObjectBase::MoveChildAfter(GAEB_ObjectBase* child, GAEB_ObjectBase* other) {
  return MoveChild(child, other, false);
}

// A node without a parent has depth 1 and its child depth 2. The loop also ends at a node that is
// its own parent.
int GAEB_ObjectBase::GetDepth() const {
  int depth = 1;
  for (const GAEB_ObjectBase* p = m_parent; p && p != this; p = p->m_parent) ++depth;
  return depth;
}

// Counts the compound nodes of the whole subtree without the node itself. If A holds an element
// and a compound B, and B holds a compound C, A answers 2. Elements are neither counted nor
// searched.
int GAEB_ObjectBase::CountObjects() const {
  const GAEB_ChildArray* array = GetChildArray();
  if (!array) return 0;
  const std::span<GAEB_ObjectBase* const> children = array->Items();
  int n = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Counting a child takes less time than a line takes to come in.
    GAEB_FetchSubtreesAhead<2>(children, i);
    const GAEB_ObjectBase* child = children[i];
    if (child->IsCompound()) n += 1 + child->CountObjects();
  }
  return n;
}

// Looks at direct children only, unlike CountObjects.
int GAEB_ObjectBase::CountElements() const {
  const GAEB_ChildArray* array = GetChildArray();
  if (!array) return 0;
  int n = 0;
  for (int i = 0; i < array->Count(); ++i) n += array->GetAt(i)->IsElement() ? 1 : 0;
  return n;
}

// May answer the node itself. Element ids are not compared, so the sibling found can carry another
// id than this node.
GAEB_ObjectBase* GAEB_ObjectBase::GetFirstSameType() {
  GAEB_ObjectBase* parent = ParentForSiblings();
  const GAEB_ChildArray* array = parent ? parent->GetChildArray() : nullptr;
  if (!array) return nullptr;
  const int type = GetTypeId();
  for (int i = 0; i < array->Count(); ++i)
    if (array->GetAt(i)->GetTypeId() == type) return array->GetAt(i);
  return nullptr;
}

// An element id other than 0 has to match as well as the type. A node that is missing from the
// array, such as one with only its parent set, searches from the front.
GAEB_ObjectBase* GAEB_ObjectBase::GetNextSameType() {
  GAEB_ObjectBase* parent = ParentForSiblings();
  const GAEB_ChildArray* array = parent ? parent->GetChildArray() : nullptr;
  if (!array) return nullptr;
  const int type = GetTypeId();
  const int elementId = ElementIdForSiblings();
  const int pos = array->IndexOf(this);
  for (int i = pos < 0 ? 0 : pos + 1; i < array->Count(); ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    if (child->GetTypeId() != type) continue;
    if (elementId != 0 && child->ElementIdForSiblings() != elementId) continue;
    return child;
  }
  return nullptr;
}

int GAEB_ObjectBase::GetIndexInParent() const {
  const GAEB_ChildArray* array = m_parent ? m_parent->GetChildArray() : nullptr;
  return array ? array->IndexOf(this) : -1;
}

void GAEB_ObjectBase::SetPosition(int line, int column) {
  m_line = line;
  m_column = column;
}

bool GAEB_ObjectBase::HasComment() const {
  const GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->cold && ext->cold->comment.HasText();
}

GAEB_String& GAEB_ObjectBase::GetComment(GAEB_String& out) const {
  if (HasComment())
    out = GetExtension()->cold->comment;
  else
    out.Empty(true);
  return out;
}

void GAEB_ObjectBase::SetComment(const char16_t* comment) {
  if (EnsureExtension()) GetExtension()->Cold().comment = comment;
}

namespace {
// Raised by the first non-zero tag on any node and not lowered again, so true means only that a
// tag was set at some time. The relaxed order covers the flag alone, not the tags themselves.
std::atomic<bool> g_anyTagSet{false};
}  // namespace

void GAEB_ObjectBase::SetTag(int tag) {
  if (tag != 0) g_anyTagSet.store(true, std::memory_order_relaxed);
  if (EnsureExtension()) GetExtension()->Cold().tag = tag;
}

bool GAEB_ObjectBase::AnyTagSet() { return g_anyTagSet.load(std::memory_order_relaxed); }

void GAEB_ObjectBase::SetNamespace(int kind, const GAEB_String& prefix) {
  if (!EnsureExtension()) return;
  GAEB_ObjectCold& cold = GetExtension()->Cold();
  cold.namespaceKind = kind;
  cold.namespacePrefix = prefix;
}

// A node without a cold part has no namespace to clear, and none is created for it.
void GAEB_ObjectBase::ClearNamespace() {
  GAEB_ObjectExt* ext = GetExtension();
  if (!ext || !ext->cold) return;
  ext->cold->namespaceKind = 0;
  ext->cold->namespacePrefix.Empty(true);
}

// Not a pure read: a node without an extension gets one here, as it does in GetNamespacePrefix.
int GAEB_ObjectBase::GetNamespaceKind() { return EnsureExtension() ? GetExtension()->NamespaceKind() : 0; }

GAEB_String& GAEB_ObjectBase::GetNamespacePrefix(GAEB_String& out) {
  const GAEB_String* prefix = EnsureExtension() ? GetExtension()->NamespacePrefix() : nullptr;
  if (prefix && prefix->HasText())
    out = *prefix;
  else
    out.Empty(true);
  return out;
}

// ---------------------------------------------------------------- attributes

namespace {
// Stands for null and empty values alike, so these take no block. FreeAttributeValue recognises it
// by its address and must not hand it to the pool.
constexpr char16_t kEmptyAttributeValue[1] = {0};

// Values and entry blocks come from the node pool within its scopes, beside their node.
const char16_t* CopyAttributeValue(const char16_t* value) {
  const std::size_t length = value ? GAEB_WideLen(value) : 0;
  if (length == 0) return kEmptyAttributeValue;
  auto* copy = static_cast<char16_t*>(GAEB_NodePool::Allocate((length + 1) * sizeof(char16_t)));
  std::memcpy(copy, value, (length + 1) * sizeof(char16_t));
  return copy;
}

// The value is measured only where the pool reads the size: a released text tree frees one
// value for most of its nodes.
void FreeAttributeValue(const char16_t* value) {
  if (value == kEmptyAttributeValue) return;
  // The size has to match what CopyAttributeValue asked for, terminator included: a value of 3
  // characters takes (3 + 1) * 2 = 8 bytes.
  const std::size_t bytes = GAEB_NodePool::kReadsBytes ? (GAEB_WideLen(value) + 1) * sizeof(char16_t) : 0;
  GAEB_NodePool::Free(const_cast<char16_t*>(value), bytes);
}
}  // namespace

// The name must come from GAEB_NamePool, because entries are compared by address; the same text
// from elsewhere would add a second entry. A name already present keeps its place and only gets
// the new value.
void GAEB_AttributeList::Set(const char16_t* pooledName, const char16_t* value) {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    GAEB_AttributeEntry& entry = Entry(i);
    if (entry.name != pooledName) continue;
    const char16_t* old = entry.value;
    entry.value = CopyAttributeValue(value);  // before the old goes: `value` may lie in it
    FreeAttributeValue(old);
    return;
  }
  if (count == 0) {
    m_first = {pooledName, CopyAttributeValue(value)};
    return;
  }
  if (!m_more || m_more->count == m_more->capacity) {
    // The first entry lies in the list itself, the others in a block that doubles when full: the
    // second entry allocates room for 1, the third for 2 and the fourth for 4.
    const uint32_t capacity = m_more ? m_more->capacity * 2 : 1;
    auto* block = static_cast<Block*>(GAEB_NodePool::Allocate(BlockBytes(capacity)));
    block->count = 0;
    block->capacity = capacity;
    if (m_more) {
      block->count = m_more->count;
      // The entries are plain pointers, so copying their bytes hands the values over, and only the
      // old block is freed afterwards.
      std::memcpy(reinterpret_cast<GAEB_AttributeEntry*>(block + 1), More(),
                  m_more->count * sizeof(GAEB_AttributeEntry));
      GAEB_NodePool::Free(m_more, BlockBytes(m_more->capacity));
    }
    m_more = block;
  }
  More()[m_more->count] = {pooledName, CopyAttributeValue(value)};
  ++m_more->count;
}

// From a, b, c, Remove(0) leaves b, c, so a caller looping over indexes must expect later entries
// to shift down. The block stays allocated even when it becomes empty; Clear frees it.
bool GAEB_AttributeList::Remove(int i) {
  const int count = Count();
  if (i < 0 || i >= count) return false;
  FreeAttributeValue(Entry(i).value);
  // Every later entry moves up one place, the second into the first.
  for (int k = i; k + 1 < count; ++k) Entry(k) = Entry(k + 1);
  if (count == 1)
    m_first = {nullptr, nullptr};
  else
    --m_more->count;
  return true;
}

void GAEB_AttributeList::Clear() {
  const int count = Count();
  for (int i = 0; i < count; ++i) FreeAttributeValue(Entry(i).value);
  if (m_more) GAEB_NodePool::Free(m_more, BlockBytes(m_more->capacity));
  m_more = nullptr;
  m_first = {nullptr, nullptr};
}

bool GAEB_ObjectBase::SetAttribute(const char16_t* name, const char16_t* value) {
  if (!name) return false;
  return SetPooledAttribute(GAEB_NamePool::Intern(name), value);
}

// Spares the pool lookup for callers that already hold an interned name. A null value is stored as
// an empty one.
bool GAEB_ObjectBase::SetPooledAttribute(const char16_t* pooledName, const char16_t* value) {
  if (!pooledName || !EnsureExtension()) return false;
  GetExtension()->attributes.Set(pooledName, value);
  return true;
}

bool GAEB_ObjectBase::SetAttribute(const GAEB_String& name, const GAEB_String& value) {
  GAEB_String n(name), v(value);
  return SetAttribute(n.GetWide(), v.GetWide());
}

bool GAEB_ObjectBase::RemoveAttribute(int i) {
  GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->attributes.Remove(i);
}

bool GAEB_ObjectBase::HasAttribute(const char16_t* name) const {
  const GAEB_AttributeList* list = Attributes();
  if (!name || !list) return false;
  for (int i = 0; i < list->Count(); ++i)
    if (GAEB_StrEqualNoCase(list->At(i).name, name)) return true;
  return false;
}

// Case is ignored here although storing tells it apart: with both Id and ID set, the one earlier
// in the list answers. A missing attribute and an empty one look the same; HasAttribute tells them
// apart.
const char16_t* GAEB_ObjectBase::GetAttribute(const char16_t* name) const {
  const GAEB_AttributeList* list = Attributes();
  if (!name || !list) return u"";
  for (int i = 0; i < list->Count(); ++i)
    if (GAEB_StrEqualNoCase(list->At(i).name, name)) return list->At(i).value;
  return u"";
}

int GAEB_ObjectBase::GetAttributeCount() const {
  const GAEB_AttributeList* list = Attributes();
  return list ? list->Count() : 0;
}

const char16_t* GAEB_ObjectBase::GetAttributeName(int i) const {
  // The cast turns a negative index into a very large number, so one comparison rejects both ends.
  // It also covers a node without a list, whose count is 0.
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(GetAttributeCount())) return u"";
  return Attributes()->At(i).name;
}

const char16_t* GAEB_ObjectBase::GetAttributeValue(int i) const {
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(GetAttributeCount())) return u"";
  return Attributes()->At(i).value;
}

void GAEB_ObjectBase::ClearAttributes() {
  if (GAEB_ObjectExt* ext = GetExtension()) ext->attributes.Clear();
}

// ---------------------------------------------------------------- unknown children

bool GAEB_ObjectBase::MayKeepUnknown(const char16_t* name, bool object) {
  if (name && name[0] == u'_') return true;
  GAEB_GAEB_Root* root = GetRoot();
  if (!root) return true;
  return object ? root->GetOptions().anyObject : root->GetOptions().anyElement;
}

// The first argument is the name and the rest become the text, joined by bars: X, a, b gives an
// element X with the text a|b, and a name alone gives an empty text. The root's options are not
// asked here, so that is up to the caller.
GAEB_UnknownElement* GAEB_ObjectBase::AddUnknownElement(int argc, const GAEB_String* argv) {
  if (argc < 1 || !argv || !EnsureExtension()) return nullptr;
  GAEB_String joined(u"");
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined.Append(u"|");
    GAEB_String part(argv[i]);
    joined.Append(part.GetWide());
  }
  auto* element = new GAEB_UnknownElement;
  GAEB_String name(argv[0]);
  element->SetName(static_cast<const char16_t*>(name.GetWide()));
  element->SetText(joined);  // before the parent is set: the caller decides about the array
  element->SetParent(this);
  GAEB_ObjectCold& cold = GetExtension()->Cold();
  if (!cold.firstUnknownElement) cold.firstUnknownElement = element;
  return element;
}

// Only the first object is remembered, because WalkUnknown reaches the others from it through
// GetNextSameType. That needs them in the child array, and parent and array are left to the
// caller, as in NewUnknownObject.
GAEB_ObjectBase* GAEB_ObjectBase::AddUnknownObject(const char16_t*, GAEB_ObjectBase* child) {
  if (!child || !EnsureExtension()) return nullptr;
  GAEB_ObjectCold& cold = GetExtension()->Cold();
  if (!cold.firstUnknownObject) cold.firstUnknownObject = child;
  return child;
}

// The options are asked before the extension is made, so a refused name leaves the node unchanged.
// The new element belongs to this node through AddChild; the caller gets a borrowed pointer.
GAEB_UnknownElement* GAEB_ObjectBase::NewUnknownElement(const char16_t* name, const char16_t* value) {
  if (!name || !MayKeepUnknown(name, false) || !EnsureExtension()) return nullptr;
  // AddUnknownElement with one value, without its joined copies: the converters mark every item.
  auto* element = new GAEB_UnknownElement;
  element->SetName(name);
  // The value goes in as one wide copy, as SetText of a string made from it would store it.
  element->SetWideValue(value ? value : u"");
  element->SetParent(this);
  GAEB_ObjectCold& cold = GetExtension()->Cold();
  if (!cold.firstUnknownElement) cold.firstUnknownElement = element;
  AddChild(element);
  return element;
}

GAEB_UnknownObject* GAEB_ObjectBase::NewUnknownObject(const char16_t* name) {
  if (!name || !MayKeepUnknown(name, true)) return nullptr;
  auto* object = new GAEB_UnknownObject(GetRoot(), name);
  object->SetParent(this);
  AddUnknownObject(name, object);
  AddChild(object);
  return object;
}

// Works in two ways. With stopAt, name and i are ignored; the walk shows that stopAt is in the
// chain and hands out its successor. Otherwise matches are counted from 0, without regard to case,
// and a null name matches every entry: name X with i = 1 gives the second X.
GAEB_ObjectBase* GAEB_ObjectBase::WalkUnknown(GAEB_ObjectBase* first, const char16_t* name, int i,
                                              GAEB_ObjectBase* stopAt, GAEB_ObjectBase** next) {
  int counted = 0;
  for (GAEB_ObjectBase* p = first; p; p = p->GetNextSameType()) {
    if (stopAt) {
      if (p == stopAt) {
        if (next) *next = p->GetNextSameType();
        return p;
      }
      continue;
    }
    if (name && !GAEB_StrEqualNoCase(p->GetNamePointer(), name)) continue;
    if (counted++ == i) return p;
  }
  return nullptr;
}

GAEB_ObjectBase* GAEB_ObjectBase::GetUnknownElement(const char16_t* name, int i) {
  const GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->cold ? WalkUnknown(ext->cold->firstUnknownElement, name, i, nullptr, nullptr) : nullptr;
}

GAEB_ObjectBase* GAEB_ObjectBase::GetUnknownObject(const char16_t* name, int i) {
  const GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->cold ? WalkUnknown(ext->cold->firstUnknownObject, name, i, nullptr, nullptr) : nullptr;
}

// A missing element and one with an empty text both give an empty string; GetUnknownElement tells
// them apart.
const char16_t* GAEB_ObjectBase::GetUnknownElementText(const char16_t* name, int i) {
  GAEB_ObjectBase* element = GetUnknownElement(name, i);
  return element ? element->GetText() : u"";
}

// A child that is not in the chain starting at `first` is refused, so an ordinary child cannot be
// removed this way. The walk also fetches the successor, which has to happen before Remove, since
// that may delete the child.
bool GAEB_ObjectBase::RemoveUnknown(GAEB_ObjectBase*& first, GAEB_ObjectBase* child) {
  if (!child) return false;
  GAEB_ObjectBase* next = nullptr;
  if (!WalkUnknown(first, nullptr, 0, child, &next)) return false;
  // Decided before the removal, while `first` still names a listed entry. If the first one goes,
  // the new first is sought from the front of the array, or is null when there was no successor.
  const bool wasFirst = child == first;
  GAEB_ChildArray* array = GetChildArray();
  if (!array || !array->Remove(child)) return false;
  // `first` lives in the extension's cold part, which outlives the removal.
  if (wasFirst) first = next ? next->GetFirstSameType() : nullptr;
  return true;
}

// A node without a cold part has recorded no unknown entries, so the answer is false and no
// extension is made.
bool GAEB_ObjectBase::RemoveUnknownElement(GAEB_ObjectBase* child) {
  GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->cold && RemoveUnknown(ext->cold->firstUnknownElement, child);
}

bool GAEB_ObjectBase::RemoveUnknownObject(GAEB_ObjectBase* child) {
  GAEB_ObjectExt* ext = GetExtension();
  return ext && ext->cold && RemoveUnknown(ext->cold->firstUnknownObject, child);
}
