/*
 * Implements the node of the XML tree: its text and name, building and finding children,
 * traversal, and deep copy. A node whose Info() gives a class record takes its members, declared
 * attributes and visitor calls from that record; a generic node has no record and falls back to
 * plain handling. The namespace kind put on a child when it is created later steers plain text
 * collection, path names, qualified lookup and copying. Siblings are matched by member number
 * together with type id. Loops that call out to callbacks or visitors fetch the child array anew
 * at each step.
 */
#include "gaeb/xml/GXML_Object.h"

#include <vector>

#include "gaeb/model/GAEB_SmallList.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"
#include "gaeb/xml/GXML_Writer.h"

namespace {
// Child i of the node's current children (the array may go away while callbacks run).
GAEB_ObjectBase* ChildAt(const GAEB_ObjectBase* node, int i) {
  const GAEB_ChildArray* array = node->GetChildArray();
  return array ? array->GetAt(i) : nullptr;
}

int ChildCount(const GAEB_ObjectBase* node) {
  const GAEB_ChildArray* array = node->GetChildArray();
  return array ? array->Count() : 0;
}

GAEB_String PrefixOf(const GAEB_ObjectBase* node) {
  const GAEB_ObjectExt* ext = node->GetExtension();
  return ext && ext->NamespacePrefix() ? *ext->NamespacePrefix() : GAEB_String();
}

// Position of the ":" that splits "prefix:name", -1 when the name carries no prefix.
int PrefixColon(const char16_t* name) {
  // Starts at 1, so a leading colon does not count as a separator and a prefix has at least one
  // character. The test of name[0] keeps the loop from reading past the end of an empty name.
  // "orvo:Item" gives 4, ":Item" gives -1.
  for (int i = 1; name[0] && name[i]; ++i)
    if (name[i] == u':') return i;
  return -1;
}
}  // namespace

// Kind 0 is the answer for a null node and for one without an extension record, so plain GAEB
// elements need no record. Elsewhere here, 1 marks a prefixed element and 2 a foreign one.
int GXML_NamespaceKind(const GAEB_ObjectBase* node) {
  const GAEB_ObjectExt* ext = node ? node->GetExtension() : nullptr;
  return ext ? ext->NamespaceKind() : 0;
}

// ---------------------------------------------------------------- base operations

GXML_GAEB* GXML_Object::GetXmlRoot() {
  // Climbs without recursion; a root node or a node of the other model answers for the rest.
  GAEB_ObjectBase* node = this;
  for (;;) {
    GAEB_ObjectBase* parent = node->GetParentPointer();
    // A node that is its own parent ends the climb; without this test the loop would never finish.
    if (parent == node) return nullptr;
    if (!parent) return GXML_DefaultRoot();
    // The parent's virtual GetXmlRoot answers from here on, so a root class or the other model
    // decides what its root is. The cast is valid only because IsXmlNode is tested first.
    if (!parent->IsXmlNode() || static_cast<GXML_Object*>(parent)->IsXmlRoot())
      return parent->GetXmlRoot();
    node = parent;
  }
}

bool GXML_Object::HasText() { return m_text.GetLength() > 0; }

const char16_t* GXML_Object::GetText() { return m_text.GetWide(); }

GAEB_String& GXML_Object::GetTextObject() { return m_text; }

bool GXML_Object::SetText(const GAEB_String& text) {
  m_text.Copy(text);
  return true;
}

bool GXML_Object::SetText(const char16_t* text) {
  // Null is stored as empty text, so the assignment never sees a null pointer.
  m_text = text ? text : u"";
  return true;
}

const char16_t* GXML_Object::SetName(const GAEB_String& name) {
  GAEB_String copy(name);
  return GAEB_ObjectBase::SetName(static_cast<const char16_t*>(copy.GetWide()));
}

// Ownership lies with the parent: when an XML parent answers 1, this object has been deleted and
// must not be touched again. Without a parent nothing happens and the answer is 0.
int GXML_Object::RemoveFromParent() {
  GAEB_ObjectBase* parent = GetParentPointer();
  return parent ? parent->RemoveChild(this) : 0;
}

int GXML_Object::RemoveChild(GAEB_ObjectBase* child) {
  if (!child) return 0;
  GAEB_ChildArray* array = GetChildArray();
  // Membership is checked before Remove, so a node belonging to another parent is refused with 0
  // and stays alive.
  if (!array || array->IndexOf(child) < 0) return 0;
  return array->Remove(child) ? 1 : 0;
}

int GXML_Object::AddMessage(int severity, int code, int index, const GAEB_String& a1,
                            const GAEB_String& a2, const GAEB_String& a3, const GAEB_String& a4) {
  GXML_ReportMessage(GetXmlRoot(), this, severity, code, -1, -1, GAEB_String(GAEB_NameOf(this)), index,
                     a1, a2, a3, a4);
  return 1;
}

int GXML_Object::AddMessageText(int severity, int code, const char16_t* text) {
  // GAEB_MESSAGE_LITERAL takes the place of the index that AddMessage passes, and the caller's
  // text travels as the first argument.
  GXML_ReportMessage(GetXmlRoot(), this, severity, code, -1, -1, GAEB_String(GAEB_NameOf(this)),
                     GAEB_MESSAGE_LITERAL, GAEB_String(text ? text : u""));
  return 1;
}

// ---------------------------------------------------------------- node operations

GAEB_String GXML_Object::GetPathName() {
  std::vector<GXML_Object*> chain;
  for (GXML_Object* p = this; p; p = GXML_AsXml(p->GetParentPointer())) chain.push_back(p);
  std::u16string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GXML_Object* node = *it;
    if (it != chain.rbegin()) path += u'.';
    GAEB_String prefix = PrefixOf(node);
    // The prefix is shown only when there is one to show: a foreign element made without a prefix
    // has kind 2 and an empty prefix, and would otherwise start with a bare colon.
    if (GXML_NamespaceKind(node) != 0 && prefix.GetLength() > 0) {
      path += prefix.GetWide();
      path += u':';
    }
    path += GAEB_NameOf(node);
    const char16_t* part = node->GetAttribute(u"RNoPart");
    // The number goes in parentheses, and RNoIndex is looked at only when RNoPart is present.
    // RNoPart "0010" with RNoIndex "A" gives "(0010.A)"; an index alone adds nothing.
    if (part[0]) {
      path += u'(';
      path += part;
      const char16_t* index = node->GetAttribute(u"RNoIndex");
      if (index[0]) {
        path += u'.';
        path += index;
      }
      path += u')';
    }
  }
  return GAEB_String(path.c_str());
}

int GXML_Object::Reset() {
  ClearChildren();
  return 1;
}

// Text, children, attributes and whatever the extension reports as unknown each make the node
// non-empty.
bool GXML_Object::IsEmpty() {
  if (ChildCount(this) > 0 || GetAttributeCount() > 0) return false;
  const GAEB_ObjectExt* ext = GetExtension();
  if (ext && ext->HasUnknown()) return false;
  return m_text.GetLength() == 0;
}

bool GXML_Object::SetValue(int value) {
  m_text.Format("%d", value);
  return true;
}

bool GXML_Object::SetValue(const char* utf8) {
  m_text.SetUtf8(utf8 ? utf8 : "");
  return true;
}

GAEB_String GXML_Object::GetPlainText(int kind) {
  std::u16string out;
  CollectPlainText(kind, out);
  return GAEB_String(out.c_str());
}

// Appends the node's own text first, then its children in order. `out` is shared by the whole
// recursion, so a test on it sees everything collected so far, not just this node's share.
void GXML_Object::CollectPlainText(int kind, std::u16string& out) {
  out += m_text.GetWide();
  for (int i = 0; i < ChildCount(this); ++i) {
    GXML_Object* child = GXML_AsXml(ChildAt(this, i));
    if (!child) continue;
    // The kind filters only the direct children of the node asked. The recursive calls pass 3, so
    // everything below an accepted child is taken, whatever its namespace.
    if (kind != 3 && GXML_NamespaceKind(child) != kind) continue;
    switch (child->GetMemberNumber()) {
      case GXML_NO_p:
        // The break separates a paragraph from earlier text, so none is written at the very start:
        // two paragraphs "A" and "B" give "A\r\nB".
        if (!out.empty()) out += u"\r\n";
        child->CollectPlainText(3, out);
        break;
      case GXML_NO_br:
        out += u"\r\n";
        break;
      case GXML_NO_Image:
      case GXML_NO_image:
        out += u" [Bild] ";
        break;
      case GXML_NO_ComplCaption:
      case GXML_NO_ComplBody:
      case GXML_NO_ComplTail:
        // Each part of a complement is padded on both sides, so it cannot run into the
        // neighbouring words; two adjoining parts end up with two spaces between them.
        out += u' ';
        child->CollectPlainText(3, out);
        out += u' ';
        break;
      default:
        child->CollectPlainText(3, out);
    }
  }
}

int GXML_Object::Walk(GXML_Callback* callback) {
  if (!callback) return 0;
  callback->OnStart(this, GAEB_NameOf(this));
  if (HasComment()) {
    GAEB_String comment;
    GetComment(comment);
    if (comment.GetLength() > 0) callback->OnComment(this, comment.GetWide());
  }
  // The count is read again on every turn because a callback may change the children. What the
  // children's walks return is dropped; the caller gets only this node's OnEnd result.
  for (int i = 0; i < ChildCount(this); ++i)
    if (GXML_Object* child = GXML_AsXml(ChildAt(this, i))) child->Walk(callback);
  return callback->OnEnd(this, GAEB_NameOf(this));
}

GXML_Object* GXML_Object::CreateMemberByName(const char16_t* name) {
  const GXML_ClassInfo* info = Info();
  if (!info || !name) return nullptr;
  const GXML_MemberInfo* member = GXML_FindMemberByName(*info, name);
  return member ? member->add(this) : nullptr;
}

GXML_Object* GXML_Object::CreateChildByName(const char16_t* name, const char16_t* text) {
  if (!name) return nullptr;
  // Below a foreign element everything is foreign.
  const GXML_ClassInfo* info =
      GXML_NamespaceKind(this) == 0 ? GXML_FindClassByElementName(name) : nullptr;
  // A known element takes the table's spelling, so "item" becomes "Item". `text` is applied only
  // to the foreign node made further down.
  if (info) {
    GXML_Object* child = info->create();
    AddChild(child);
    child->SetName(info->name);
    return child;
  }
  auto* child = new GXML_Object;
  AddChild(child);
  child->SetName(name);
  if (text) child->SetText(text);
  // Kind 2 also marks the subtree: a later CreateChildByName on this node finds a kind other than
  // 0 and skips the class table.
  child->SetNamespace(2, GAEB_String(u""));
  return child;
}

GXML_Object* GXML_Object::CreateQualifiedChild(const char16_t* name, const char16_t* text) {
  if (!name) return nullptr;
  const int colon = PrefixColon(name);
  if (colon < 0) return CreateChildByName(name, text);
  // The local name alone selects the class, so "orvo:Item" can still give an Item object. The
  // namespace is set afterwards because creation gives a foreign node kind 2, which has to become
  // 1 here.
  GXML_Object* child = CreateChildByName(name + colon + 1, text);
  const std::u16string prefix(name, static_cast<std::size_t>(colon));
  child->SetNamespace(1, GAEB_String(prefix.c_str()));
  return child;
}

GXML_Object* GXML_Object::FindChild(const char16_t* name, int index) {
  if (!name || index < 0) return nullptr;
  const GAEB_ChildArray* array = GetChildArray();
  if (!array) return nullptr;
  // Nothing here changes the children: one pass over the array as it stands.
  for (GAEB_ObjectBase* node : array->Items()) {
    GXML_Object* child = GXML_AsXml(node);
    // A name the pool answered is the child's own name pointer when they are equal.
    if (child && (child->GetNamePointer() == name || GAEB_StrEqualNoCase(GAEB_NameOf(child), name)) &&
        index-- == 0)
      return child;
  }
  return nullptr;
}

GXML_Object* GXML_Object::FindQualifiedChild(const char16_t* name, int index) {
  if (!name) return nullptr;
  const int colon = PrefixColon(name);
  // A name without a prefix goes to FindChild, which ignores namespaces and so can also return a
  // prefixed child with that local name.
  if (colon < 0) return FindChild(name, index);
  const std::u16string prefix(name, static_cast<std::size_t>(colon));
  const char16_t* local = name + colon + 1;
  int counted = 0;
  // `i` counts children with the local name, `counted` only those that also have the prefix. For
  // "orvo:Item" and index 0 among Item, x:Item, orvo:Item, the first two are passed over and i = 2
  // is returned. The loop ends when FindChild runs out.
  for (int i = 0;; ++i) {
    GXML_Object* child = FindChild(local, i);
    if (!child) return nullptr;
    if (GXML_NamespaceKind(child) != 1) continue;
    GAEB_String childPrefix = PrefixOf(child);
    if (!GAEB_StrEqualNoCase(childPrefix.GetWide(), prefix.c_str())) continue;
    if (counted++ == index) return child;
  }
}

// A missing child and a child without text look the same to the caller; use FindChild where the
// difference matters.
const char16_t* GXML_Object::GetChildText(const char16_t* name, int index) {
  GXML_Object* child = FindChild(name, index);
  return child ? child->GetText() : u"";
}

const char16_t* GXML_Object::GetQualifiedChildText(const char16_t* name, int index) {
  GXML_Object* child = FindQualifiedChild(name, index);
  return child ? child->GetText() : u"";
}

const char16_t* GXML_Object::LookupAttribute(const char16_t* name) {
  const GXML_ClassInfo* info = Info();
  if (!info || !name) return nullptr;
  for (const char16_t* declared : info->attributes)
    if (GAEB_StrEqualNoCase(declared, name)) return declared;
  return nullptr;
}

// Enters the node, visits the children, then leaves it, merging the flags on the way. STOP returns
// at once through every level, without the leave calls of the nodes still open.
int GXML_Object::Accept(GXML_Visitor* visitor) {
  if (!visitor) return 0;
  const GXML_ClassInfo* info = Info();
  int flags = info ? info->enter(visitor, this) : visitor->EnterNode(this);
  if (flags & GXML_VISIT_STOP) return flags;
  // SKIP omits both the children and the leave call, whereas SKIP_CHILDREN still leaves the node.
  // Either bit is cleared once obeyed, so that it does not reach the parent's flags.
  if (flags & GXML_VISIT_SKIP) return flags & ~GXML_VISIT_SKIP;
  if (flags & GXML_VISIT_SKIP_CHILDREN) {
    flags &= ~GXML_VISIT_SKIP_CHILDREN;
  } else {
    for (int i = 0; i < ChildCount(this); ++i) {
      GXML_Object* child = GXML_AsXml(ChildAt(this, i));
      if (!child) continue;
      flags |= child->Accept(visitor);
      if (flags & GXML_VISIT_STOP) return flags;
    }
  }
  return flags | (info ? info->leave(visitor, this) : visitor->LeaveNode(this));
}

template <class T>
GXML_Object* GXML_Object::AddTextKind(const char16_t* pooled, int number) {
  auto* node = new T;
  AddChild(node);
  node->SetPooledName(pooled);
  node->SetMemberNumber(number);
  return node;
}

GXML_Object* GXML_Object::AddTextNode() {
  // Interned once, on the first call; later nodes share the pooled pointer and need no name
  // lookup.
  static const char16_t* const name = GAEB_NamePool::Intern(u"TextNode");
  return AddTextKind<GXML_TextNode>(name, GXML_NO_TextNode);
}
GXML_Object* GXML_Object::AddCDATA() {
  static const char16_t* const name = GAEB_NamePool::Intern(u"CDDATA");
  return AddTextKind<GXML_CDDATA>(name, GXML_NO_CDDATA);
}
GXML_Object* GXML_Object::AddComment() {
  static const char16_t* const name = GAEB_NamePool::Intern(u"Comment");
  return AddTextKind<GXML_Comment>(name, GXML_NO_Comment);
}

// ---------------------------------------------------------------- siblings

namespace {
// The first XML child of the array with that member number and type id.
GXML_Object* FirstOfMember(const GAEB_ChildArray* array, int number, int typeId) {
  if (!array) return nullptr;
  for (GAEB_ObjectBase* node : array->Items()) {
    // The number first, without a virtual call; then that it is an XML node (a GAEB node's
    // number is an element id) of the member's class.
    if (node->NodeNumber() == number && node->IsXmlNode() && node->GetTypeId() == typeId)
      return static_cast<GXML_Object*>(node);
  }
  return nullptr;
}
}  // namespace

// The answer can be this node itself, when no earlier child has the same number and type.
GXML_Object* GXML_Object::FirstSibling() {
  GAEB_ObjectBase* parent = GetParentPointer();
  return parent ? FirstOfMember(parent->GetChildArray(), m_number, GetTypeId()) : nullptr;
}

GXML_Object* GXML_Object::NextSibling() {
  GAEB_ObjectBase* parent = GetParentPointer();
  const GAEB_ChildArray* array = parent ? parent->GetChildArray() : nullptr;
  if (!array) return nullptr;
  const int type = GetTypeId();
  const int pos = array->IndexOf(this);
  // A node the parent does not list has position -1 and starts from the front; a listed one starts
  // just behind itself.
  for (int i = pos < 0 ? 0 : pos + 1; i < array->Count(); ++i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
    if (child && child->m_number == m_number && child->GetTypeId() == type)
      return child;
  }
  return nullptr;
}

GXML_Object* GXML_Object::PrevSibling() {
  GAEB_ObjectBase* parent = GetParentPointer();
  const GAEB_ChildArray* array = parent ? parent->GetChildArray() : nullptr;
  if (!array) return nullptr;
  const int type = GetTypeId();
  // For the first child, or for a node the parent does not list, the start index is already
  // negative and the answer is null.
  for (int i = array->IndexOf(this) - 1; i >= 0; --i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
    if (child && child->m_number == m_number && child->GetTypeId() == type)
      return child;
  }
  return nullptr;
}

// ---------------------------------------------------------------- tree queries

namespace {
// Pre-order walk with an explicit stack, children in document order. `visit` answers true to
// stop (the node is the answer); `enter` says whether a node's children are searched.
template <class Visit, class Enter>
GXML_Object* SearchPreOrder(GXML_Object* start, Visit visit, Enter enter) {
  // A usual search keeps a few dozen pending nodes: held without a heap block.
  GAEB_SmallList<GXML_Object, 32> stack;
  stack.push_back(start);
  while (!stack.empty()) {
    GXML_Object* node = stack.pop_back();
    if (visit(node)) return node;
    if (!enter(node)) continue;
    // Pushed last to first, so the first child is popped next and its whole subtree is finished
    // before its sibling's turn. That order makes the first hit the first in the document.
    for (int i = ChildCount(node) - 1; i >= 0; --i)
      if (GXML_Object* child = GXML_AsXml(ChildAt(node, i))) stack.push_back(child);
  }
  return nullptr;
}
}  // namespace

GXML_Object* GXML_Object::FindById(const char16_t* id) {
  if (!id) return nullptr;
  return SearchPreOrder(
      this,
      [id](GXML_Object* node) {
        // Only the stored value is trimmed, on a copy; `id` is compared as given. Nodes with an
        // empty ID never match, not even for an empty `id`.
        GAEB_String value(node->GetAttribute(u"ID"));
        value.Trim(true);
        return value.GetLength() > 0 && GAEB_StrEqualNoCase(value.GetWide(), id);
      },
      [](GXML_Object*) { return true; });
}

bool GXML_Object::HasBidderTextComplement() {
  // A file write found the answers of its descriptions in the walk before it.
  if (const int known = GXML_KnownBidderTextComplement(this); known >= 0) return known != 0;
  // A complement answers from its own "Kind"; the search goes neither into complements nor into
  // formatted texts below the start. Pre-order, children in document order. A node with neither
  // extension nor children has no "Kind" and nothing below: it is not taken on the stack.
  GAEB_SmallList<GXML_Object, 32> stack;
  stack.push_back(this);
  while (!stack.empty()) {
    GXML_Object* node = stack.pop_back();
    const int type = node->GetTypeId();
    if (type == GXML_TextComplement::kTypeId) {
      if (GAEB_StrEqualNoCase(node->GetAttribute(u"Kind"), u"Bidder")) return true;
      continue;
    }
    // The start node is exempt, so a call made on a formatted text itself does search its content.
    if (node != this && type == GXML_FText::kTypeId) continue;
    if (const GAEB_ChildArray* array = node->GetChildArray()) {
      const auto items = array->Items();
      for (auto each = items.rbegin(); each != items.rend(); ++each)
        if (((*each)->GetExtension() || (*each)->GetChildArray()) && (*each)->IsXmlNode())
          stack.push_back(static_cast<GXML_Object*>(*each));
    }
  }
  return false;
}

void GXML_Object::CopyFrom(GXML_Object* source) {
  if (!source) return;
  // Climbs from this node to the top and gives up if the source is met, which also covers copying
  // a node into itself.
  for (GAEB_ObjectBase* p = this; p; p = p->GetParentPointer())
    if (p == source) return;
  // Text replaces what this node holds, while children are appended. A source without text leaves
  // the existing text alone.
  if (source->HasText()) SetText(source->GetTextObject());
  for (int i = 0; i < source->GetAttributeCount(); ++i) {
    // An attribute this node has under another case keeps its spelling.
    const char16_t* name = source->GetAttributeName(i);
    for (int j = 0; j < GetAttributeCount(); ++j) {
      if (GAEB_StrEqualNoCase(GetAttributeName(j), name)) {
        name = GetAttributeName(j);
        break;
      }
    }
    SetAttribute(name, source->GetAttributeValue(i));
  }
  const int count = ChildCount(source);
  for (int i = 0; i < count; ++i) {
    GXML_Object* from = GXML_AsXml(ChildAt(source, i));
    if (!from) continue;
    // A prefixed or foreign child ("orvo:Item") is no member even when its local name is one:
    // made a member it would lose its prefix and join the bill as a real element.
    GXML_Object* to = GXML_NamespaceKind(from) == 0 ? CreateMemberByName(GAEB_NameOf(from)) : nullptr;
    // Tried in order: a member of this class, then a text, CDATA or comment node by type id, then
    // creation by name. The last also takes prefixed and foreign children, whose kind and prefix
    // are then set again from the source.
    if (!to) {
      switch (from->GetTypeId()) {
        case GXML_CDDATA::kTypeId:
          to = AddCDATA();
          break;
        case GXML_Comment::kTypeId:
          to = AddComment();
          break;
        case GXML_TextNode::kTypeId:
          to = AddTextNode();
          break;
        default:
          to = CreateChildByName(GAEB_NameOf(from), u"");
          if (const int kind = GXML_NamespaceKind(from)) to->SetNamespace(kind, PrefixOf(from));
      }
    }
    // `to` is attached before it is filled, so the whole copy is built in place, one recursion per
    // tree level.
    to->CopyFrom(from);
  }
}

GXML_Object* GXML_Object::FirstMember(int number, int typeId) const {
  return FirstOfMember(GetChildArray(), number, typeId);
}

// Compares the member number alone; FirstMember also requires the type id.
GXML_Object* GXML_Object::FindMember(int number) {
  for (int i = 0; i < ChildCount(this); ++i) {
    GXML_Object* child = GXML_AsXml(ChildAt(this, i));
    if (child && child->m_number == number) return child;
  }
  return nullptr;
}
