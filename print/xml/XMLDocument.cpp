/*
 * Builds, edits, queries, copies and writes the document tree. An element owns its children and
 * attributes and frees them with itself, while query results are only borrowed pointers. Typed
 * getters and setters pass through the XMLConvert functions, so a node or attribute holds nothing
 * but text. Leaves inherit the element interface and refuse the operations that need children or
 * attributes. Saving walks the tree depth first and hands each piece to an XMLOutput, and a save
 * to a path commits the new file only after a successful flush.
 */
#include "print/xml/XMLDocument.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "print/xml/StringConverter.h"
#include "print/xml/XMLConvert.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"
#include "print/xml/XMLOutput.h"
#include "print/xml/XMLSaxHandler.h"
#include "print/xml/XercesPlatform.h"

namespace orvoxmln {

namespace {

bool IsEmpty(const char16_t* text) { return !text || !*text; }

}  // namespace

// ---------------------------------------------------------------- CXMLAttribut

CXMLAttribut::CXMLAttribut(const char16_t* name, const char16_t* value)
    : m_name(name ? name : u""), m_value(value ? value : u"") {}
CXMLAttribut::~CXMLAttribut() = default;

// Typed reads parse the stored text anew on each call; no converted value is kept.
bool CXMLAttribut::GetDateTimeValue(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
  return XMLConvertText2DateTime(m_value.c_str(), year, month, day, hour, minute, second);
}
bool CXMLAttribut::GetDateValue(int& year, int& month, int& day) const {
  return XMLConvertText2Date(m_value.c_str(), year, month, day);
}
bool CXMLAttribut::GetTimeValue(int& hour, int& minute, int& second) const {
  return XMLConvertText2Time(m_value.c_str(), hour, minute, second);
}
bool CXMLAttribut::GetDoubleValue(double& value) const { return XMLConvertText2Double(m_value.c_str(), value); }
bool CXMLAttribut::GetLongValue(int32_t& value) const { return XMLConvertText2Long(m_value.c_str(), value); }
bool CXMLAttribut::GetBoolValue(bool& value) const { return XMLConvertText2Bool(m_value.c_str(), value); }
// SetValue copies the text at once, so the converter's shared buffer may be reused afterwards.
// When a part is out of range the converter raises before SetValue runs, and the old value stays.
void CXMLAttribut::SetDateTimeValue(int year, int month, int day, int hour, int minute, int second) {
  SetValue(XMLConvertDateTime2Text(year, month, day, hour, minute, second));
}
void CXMLAttribut::SetDateValue(int year, int month, int day) { SetValue(XMLConvertDate2Text(year, month, day)); }
void CXMLAttribut::SetTimeValue(int hour, int minute, int second) {
  SetValue(XMLConvertTime2Text(hour, minute, second));
}
void CXMLAttribut::SetDoubleValue(const double& value) { SetValue(XMLConvertDouble2Text(value)); }
void CXMLAttribut::SetLongValue(int32_t value) { SetValue(XMLConvertLong2Text(value)); }
void CXMLAttribut::SetBoolValue(bool value, bool numeric) { SetValue(XMLConvertBool2Text(value, numeric)); }

// ---------------------------------------------------------------- CXMLNode

CXMLNode::CXMLNode(const char16_t* name, CXMLNode* parent) : m_tagName(name ? name : u""), m_parent(parent) {}

// Frees the whole subtree through the children's own destructors. It does not take the node out of
// its parent's list, so whoever deletes a single node must remove it there first, as DeleteChild
// does.
CXMLNode::~CXMLNode() {
  DestroyChildren();
  for (int32_t i = 0; i < m_attributes.Size(); ++i) delete m_attributes.At(i);
}

void CXMLNode::DestroyChildren() {
  for (int32_t i = 0; i < m_children.Size(); ++i) delete m_children.At(i);
  m_children.Clear();
}

void CXMLNode::ThrowNotSupported() { throw CXMLException(1, XMLTEXT_NOT_SUPPORTED); }

void CXMLNode::DeleteChild(CXMLNode* node) {
  // Only direct children are found; a deeper descendant or a null gives -1 and nothing happens.
  const int32_t at = node ? m_children.IndexOf(node) : -1;
  if (at < 0) return;
  // Removed from the list before it is destroyed, so the array never holds a dead pointer. Results
  // of earlier queries are not updated and may still contain the node.
  m_children.RemoveAt(at);
  delete node;
}

const char16_t* CXMLNode::GetTagName() const { return m_tagName.c_str(); }

void CXMLNode::SetTagName(const char16_t* name) {
  // Checked before the assignment, so a refused name leaves the old one in place.
  CheckXMLName(name);
  m_tagName = name;
}

CXMLNode** CXMLNode::GetChildren() const { return m_children.Data(); }
// Without children this is the ending null of the array, so the answer is null and no size test is
// needed.
CXMLNode* CXMLNode::GetFirstChild() const { return m_children.Data()[0]; }
CXMLNode* CXMLNode::GetParentNode() const { return m_parent; }
CXMLAttribut** CXMLNode::GetAttributes() const { return m_attributes.Data(); }
CXMLNode::NodeType CXMLNode::GetNodeType() const { return ELEMENT_NODE; }

// Takes ownership of `child`, which must not be in another list. With children a, b, c and
// `before` = c the index is 2 and the order becomes a, b, child, c.
CXMLNode* CXMLNode::Insert(CXMLNode* child, CXMLNode* before) {
  child->m_parent = this;
  if (!before) {
    m_children.Append(child);
    return child;
  }
  int32_t at = m_children.IndexOf(before);
  if (at < 0) {
    ORVOXML_FAIL();
    // Falls back to the first position, which is valid for an empty list too, so the child is
    // still owned by the tree.
    at = 0;
  }
  m_children.Insert(at, child);
  return child;
}

CXMLNode* CXMLNode::CreateChild(const char16_t* name, CXMLNode* before) {
  // The name is checked before anything is allocated or inserted, so a refusal leaves the element
  // unchanged.
  CheckXMLName(name);
  return Insert(new CXMLNode(name, this), before);
}

CXMLTextNode* CXMLNode::CreateTextChild(const char16_t* text) {
  // A null or empty text is allowed and gives a node holding "". The check comes before the node
  // is made, so a refused text adds no child.
  if (!IsEmpty(text) && !IsXMLText(text)) ThrowInvalidCharacter(text);
  auto* node = new CXMLTextNode(text, this);
  m_children.Append(node);
  return node;
}

// The node starts without data, which the caller supplies with SetData. Like text children, it can
// only be appended.
CXMLBinNode* CXMLNode::CreateBinChild() {
  auto* node = new CXMLBinNode(this);
  m_children.Append(node);
  return node;
}

// The copy is built apart from this tree and inserted when whole, so a node can be copied into
// its own subtree without meeting its copy while it walks.
CXMLNode* CXMLNode::CopyDetached(const CXMLNode& source) {
  // Leaves are copied whole and returned here; only elements go on to attributes and children. The
  // top copy has a null parent until Insert or the document takes it.
  switch (source.GetNodeType()) {
    case TEXT_NODE:
      return new CXMLTextNode(static_cast<const CXMLTextNode&>(source).GetText(), nullptr);
    case BINARY_NODE: {
      auto* copy = new CXMLBinNode(nullptr);
      const unsigned char* bytes = nullptr;
      int32_t length = 0;
      // For a node without data this yields null and 0, which SetData accepts, leaving the copy
      // empty too.
      static_cast<const CXMLBinNode&>(source).GetData(bytes, length);
      copy->SetData(bytes, length);
      return copy;
    }
    case ELEMENT_NODE:
      break;
  }
  // The node destructor is protected, so the default deleter of unique_ptr could not call it; a
  // lambda inside a member function can. If a nested copy raises, the partial element is destroyed
  // with the children it already has.
  auto destroy = [](CXMLNode* node) { delete node; };
  std::unique_ptr<CXMLNode, decltype(destroy)> copy(new CXMLNode(source.m_tagName.c_str(), nullptr), destroy);
  for (int32_t i = 0; i < source.m_attributes.Size(); ++i) {
    const CXMLAttribut* a = source.m_attributes.At(i);
    copy->m_attributes.Append(new CXMLAttribut(a->GetName(), a->GetValue()));
  }
  for (int32_t i = 0; i < source.m_children.Size(); ++i) {
    CXMLNode* child = CopyDetached(*source.m_children.At(i));
    // The child is appended directly and not through Insert, so its parent has to be set by hand.
    child->m_parent = copy.get();
    copy->m_children.Append(child);
  }
  return copy.release();
}

CXMLNode* CXMLNode::CopyChild(const CXMLNode* source, CXMLNode* before) {
  if (!source) throw CXMLException(1, XMLTEXT_BAD_PARAMETERS);
  // A text or binary copy is appended: the position only applies to elements.
  if (source->GetNodeType() != ELEMENT_NODE) before = nullptr;
  // The copy is complete before Insert touches this element, so an exception while copying leaves
  // the tree as it was.
  return Insert(CopyDetached(*source), before);
}

const char16_t* CXMLNode::GetAttributeValue(const char16_t* name) const {
  if (!name) return u"";
  for (int32_t i = 0; i < m_attributes.Size(); ++i) {
    // The string_view makes this a comparison of characters, not of pointers. The returned text
    // belongs to the attribute and lasts only until that is changed or removed.
    if (m_attributes.At(i)->GetName() == std::u16string_view(name)) return m_attributes.At(i)->GetValue();
  }
  return u"";
}

void CXMLNode::SetAttribute(const char16_t* name, const char16_t* value) {
  // The name is checked even when the call is going to remove the attribute.
  CheckXMLName(name);
  int32_t at = -1;
  for (int32_t i = 0; i < m_attributes.Size() && at < 0; ++i) {
    if (m_attributes.At(i)->GetName() == std::u16string_view(name)) at = i;
  }
  if (IsEmpty(value)) {
    if (at >= 0) {
      // The object must be deleted before its slot is removed: RemoveAt moves the following
      // entries down, and the same index would then name the next attribute.
      delete m_attributes.At(at);
      m_attributes.RemoveAt(at);
    }
  } else if (at >= 0) {
    // An existing attribute keeps its place in the order; only a new one goes to the end.
    m_attributes.At(at)->SetValue(value);
  } else {
    m_attributes.Append(new CXMLAttribut(name, value));
  }
}

const char16_t* CXMLNode::GetTextChildValue() const {
  // Three cases: no children gives "", one text child gives its text, and the rest raises, a
  // single binary child included.
  if (m_children.Size() == 0) return u"";
  if (m_children.Size() == 1 && m_children.At(0)->GetNodeType() == TEXT_NODE)
    return static_cast<const CXMLTextNode*>(m_children.At(0))->GetText();
  throw CXMLException(2, XMLTEXT_NO_TEXT_VALUE, m_tagName.c_str());
}

void CXMLNode::SetTextChildValue(const char16_t* text) {
  if (m_children.Size() == 0) {
    // An empty text still adds a text node, so the element then counts as having a child and Save
    // writes a separate end tag for it.
    CreateTextChild(text);
  } else if (m_children.Size() == 1 && m_children.At(0)->GetNodeType() == TEXT_NODE) {
    static_cast<CXMLTextNode*>(m_children.At(0))->SetText(text);
  } else {
    throw CXMLException(6, XMLTEXT_WRONG_FORMAT, m_tagName.c_str());
  }
}

void CXMLNode::IncQueryResult() {
  // The array doubles by itself when an entry is added to a full one.
}

void CXMLNode::AddToQueryResult(CXMLNode* node) {
  // Called before each append as an overridable hook; the array needs no preparation.
  IncQueryResult();
  m_queryResult.Append(node);
}

CXMLNode** CXMLNode::GetNodes(const char16_t* path) {
  // The result array is reused, so each query on this node discards the previous result, even when
  // the path is empty.
  m_queryResult.Clear();
  if (IsEmpty(path)) return m_queryResult.Data();
  const std::u16string_view whole(path);
  // Splits off the first segment: "a/b/c" gives first = "a" and rest = "b/c". Without a slash,
  // substr takes the whole path and rest is null.
  const std::size_t slash = whole.find(u'/');
  const std::u16string_view first = whole.substr(0, slash);
  const char16_t* rest = slash == std::u16string_view::npos ? nullptr : path + slash + 1;
  for (int32_t i = 0; i < m_children.Size(); ++i) {
    CXMLNode* child = m_children.At(i);
    if (child->m_tagName != first) continue;
    // A trailing slash leaves an empty rest, so "a/" selects the same nodes as "a".
    if (IsEmpty(rest)) {
      AddToQueryResult(child);
    } else {
      // Each matching child answers the rest of the path in its own result array, and the entries
      // are copied here in document order. The query therefore also replaces earlier results held
      // by those children.
      for (CXMLNode** found = child->GetNodes(rest); *found; ++found) AddToQueryResult(*found);
    }
  }
  return m_queryResult.Data();
}

// `depth` is the level of this element: its children break to depth + 1 and its end tag returns to
// depth.
void CXMLNode::Save(XMLOutput& out, bool formatted, int depth) const {
  out.StartTag(m_tagName.c_str());
  for (int32_t i = 0; i < m_attributes.Size(); ++i)
    out.Attribute(m_attributes.At(i)->GetName(), m_attributes.At(i)->GetValue());
  if (m_children.Size() == 0) {
    out.CloseEmptyTag();
    return;
  }
  out.CloseStartTag();
  // From the first text or binary child on, children and the end tag stay on the line.
  bool mixed = false;
  for (int32_t i = 0; i < m_children.Size(); ++i) {
    const CXMLNode* child = m_children.At(i);
    // A line break next to text would become part of the content. Once set, the flag stays: for
    // the children element, text, element only the first gets a break before it.
    if (child->GetNodeType() != ELEMENT_NODE) mixed = true;
    if (formatted && !mixed) out.LineBreak(depth + 1);
    // `formatted` is passed on unchanged, because the flag for mixed content is local: an element
    // that follows text still breaks lines among its own children.
    child->Save(out, formatted, depth + 1);
  }
  if (formatted && !mixed) out.LineBreak(depth);
  out.EndTag(m_tagName.c_str());
}

// ---------------------------------------------------------------- CXMLLeafNode

void CXMLLeafNode::SetTagName(const char16_t*) { ThrowNotSupported(); }
// ThrowNotSupported never returns, which is why these overrides need no return value.
CXMLNode* CXMLLeafNode::CreateChild(const char16_t*, CXMLNode*) { ThrowNotSupported(); }
CXMLNode* CXMLLeafNode::CopyChild(const CXMLNode*, CXMLNode*) { ThrowNotSupported(); }
CXMLTextNode* CXMLLeafNode::CreateTextChild(const char16_t*) { ThrowNotSupported(); }
CXMLBinNode* CXMLLeafNode::CreateBinChild() { ThrowNotSupported(); }
void CXMLLeafNode::SetAttribute(const char16_t*, const char16_t*) { ThrowNotSupported(); }
const char16_t* CXMLLeafNode::GetTextChildValue() const { ThrowNotSupported(); }
void CXMLLeafNode::SetTextChildValue(const char16_t*) { ThrowNotSupported(); }
// A leaf cannot gain children, so this is the shared array holding only the null, and a loop over
// the result ends at once.
CXMLNode** CXMLLeafNode::GetNodes(const char16_t*) { return GetChildren(); }


// ---------------------------------------------------------------- CXMLTextNode

CXMLTextNode::CXMLTextNode(const char16_t* text, CXMLNode* parent)
    : CXMLLeafNode(parent), m_text(text ? text : u"") {}

void CXMLTextNode::SetText(const char16_t* text) {
  // Cleared before the check, so a refused text leaves the node empty and not with its old
  // content.
  m_text.clear();
  if (IsEmpty(text)) return;
  if (!IsXMLText(text)) ThrowInvalidCharacter(text);
  m_text = text;
}

void CXMLTextNode::SetDateTimeText(int year, int month, int day, int hour, int minute, int second) {
  // An out-of-range part raises inside the converter, before SetText clears anything, so here the
  // old text survives. The other typed setters follow the same order.
  SetText(XMLConvertDateTime2Text(year, month, day, hour, minute, second));
}
void CXMLTextNode::SetDateText(int year, int month, int day) { SetText(XMLConvertDate2Text(year, month, day)); }
void CXMLTextNode::SetTimeText(int hour, int minute, int second) {
  SetText(XMLConvertTime2Text(hour, minute, second));
}
void CXMLTextNode::SetDoubleText(const double& value) { SetText(XMLConvertDouble2Text(value)); }
void CXMLTextNode::SetLongText(int32_t value) { SetText(XMLConvertLong2Text(value)); }
void CXMLTextNode::SetBoolText(bool value, bool numeric) { SetText(XMLConvertBool2Text(value, numeric)); }

void CXMLTextNode::SetBinaryText(const unsigned char* bytes, int32_t length) {
  if (!bytes || length <= 0) {
    SetText(nullptr);
    return;
  }
  XMLByteBuffer base64;
  AppendBase64(base64, bytes, static_cast<std::size_t>(length));
  // Each base64 byte becomes one 16-bit character, so the sizes are equal.
  std::u16string text(base64.Size(), u'\0');
  for (std::size_t i = 0; i < base64.Size(); ++i) text[i] = static_cast<unsigned char>(base64.Data()[i]);
  SetText(text.c_str());
}

bool CXMLTextNode::GetDateText(int& year, int& month, int& day) const {
  return XMLConvertText2Date(m_text.c_str(), year, month, day);
}
bool CXMLTextNode::GetDateTimeText(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
  return XMLConvertText2DateTime(m_text.c_str(), year, month, day, hour, minute, second);
}
bool CXMLTextNode::GetTimeText(int& hour, int& minute, int& second) const {
  return XMLConvertText2Time(m_text.c_str(), hour, minute, second);
}
bool CXMLTextNode::GetDoubleText(double& value) const { return XMLConvertText2Double(m_text.c_str(), value); }
bool CXMLTextNode::GetLongText(int32_t& value) const { return XMLConvertText2Long(m_text.c_str(), value); }
bool CXMLTextNode::GetBoolText(bool& value) const { return XMLConvertText2Bool(m_text.c_str(), value); }
bool CXMLTextNode::GetBinaryText(const unsigned char*& bytes, uint32_t& length) const {
  return CXMLSaxHandler::GetData(m_text.c_str(), bytes, length);
}

// Layout arguments are ignored: indentation would alter the text.
void CXMLTextNode::Save(XMLOutput& out, bool, int) const { out.Text(m_text); }

// ---------------------------------------------------------------- CXMLBinNode

CXMLBinNode::CXMLBinNode(CXMLNode* parent) : CXMLLeafNode(parent) {}

void CXMLBinNode::SetData(const unsigned char* bytes, int32_t length) {
  // The old data goes first, so a call with null or no bytes simply empties the node.
  DeleteData();
  if (!bytes || length <= 0) return;
  // The array is left uninitialised because the copy fills all of it. The length is set last; if
  // the allocation raises, the node is consistently empty.
  m_data = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(length));
  std::copy(bytes, bytes + length, m_data.get());
  m_length = length;
}

void CXMLBinNode::GetData(const unsigned char*& bytes, int32_t& length) const {
  // The bytes remain the node's property and are valid until the next SetData or the node's end.
  bytes = m_data.get();
  length = m_length;
}

void CXMLBinNode::DeleteData() {
  // Pointer and length are reset together, since GetData and Save pass them on as a pair.
  m_data.reset();
  m_length = 0;
}

void CXMLBinNode::Save(XMLOutput& out, bool, int) const {
  out.Data(m_data.get(), static_cast<std::size_t>(m_length), true);
}

// ---------------------------------------------------------------- CXMLDocument

CXMLDocument::CXMLDocument(const char16_t* dtdName, const char16_t* dtdPath) { SetDTDRef(dtdName, dtdPath); }

CXMLDocument::~CXMLDocument() { delete m_root; }

// The destructor is protected, so outside callers release a document here; the pointer is dead
// afterwards.
void CXMLDocument::Delete() { delete this; }

CXMLNode* CXMLDocument::CreateRoot(const char16_t* name) {
  // Checked before the old root is destroyed, so a refused name keeps the existing tree.
  CheckXMLName(name);
  delete m_root;
  // Cleared in between so that, if creating the new node raises, the destructor does not delete
  // the old root a second time.
  m_root = nullptr;
  m_root = new CXMLNode(name, nullptr);
  return m_root;
}

void CXMLDocument::SetDTDRef(const char16_t* name, const char16_t* path) {
  // Name and path are stored together or not at all, which lets SaveTo test the name alone.
  if (IsEmpty(name) || IsEmpty(path)) {
    m_dtdName.clear();
    m_dtdPath.clear();
  } else {
    m_dtdName = name;
    m_dtdPath = path;
  }
}

// An absent DOCTYPE is reported as null, not "", and Clone passes that on to CreateDocument.
const char16_t* CXMLDocument::GetDTDName() const { return m_dtdName.empty() ? nullptr : m_dtdName.c_str(); }
const char16_t* CXMLDocument::GetDTDPath() const { return m_dtdPath.empty() ? nullptr : m_dtdPath.c_str(); }

CXMLDocument* CXMLDocument::Clone() const {
  CXMLDocument* copy = CXMLManager::GetInstance().CreateDocument(GetDTDName(), GetDTDPath());
  // The copied tree is hung in directly as the root; a document without a root gives a clone
  // without one.
  if (m_root) copy->m_root = CXMLNode::CopyDetached(*m_root);
  return copy;
}

CXMLNode** CXMLDocument::GetNodes(const char16_t* path) {
  // The two slots hold at most the root and the ending null; the second is never written and stays
  // null.
  m_queryResult[0] = nullptr;
  if (IsEmpty(path) || !m_root) return m_queryResult;
  const std::u16string_view whole(path);
  const std::size_t slash = whole.find(u'/');
  // With a root "a", the paths "a" and "a/" select the root and "a/b" asks it for "b", while "b"
  // finds nothing.
  if (m_root->m_tagName != whole.substr(0, slash)) return m_queryResult;
  if (slash == std::u16string_view::npos || slash + 1 == whole.size()) {
    m_queryResult[0] = m_root;
    return m_queryResult;
  }
  // This result lives in the root node's array, so a later query on the root itself replaces it as
  // well.
  return m_root->GetNodes(path + slash + 1);
}

// Requires a root; both Save functions return before this call when there is none.
void CXMLDocument::SaveTo(XMLOutput& out, bool formatted) const {
  out.Declaration();
  if (!m_dtdName.empty()) {
    if (formatted) out.LineBreak(0);
    out.DocType(m_dtdName.c_str(), m_dtdPath.c_str());
  }
  if (formatted) out.LineBreak(0);
  m_root->Save(out, formatted, 0);
}

void CXMLDocument::Save(std::ostream& stream, bool formatted) const {
  // Tested before the root, so a bad stream raises even when there is nothing to write.
  if (!stream.good()) throw CXMLException(1, XMLTEXT_SAVE_FAILED, u"Stream");
  if (!m_root) return;
  XMLOutput out(stream);
  SaveTo(out, formatted);
  if (!out.Flush()) throw CXMLException(1, XMLTEXT_SAVE_FAILED, u"Stream");
}

void CXMLDocument::Save(const char16_t* path, bool formatted) const {
  // Returns before the replacing file is created, so an existing file is not touched.
  if (!m_root || !path) return;
  XMLReplacingFile file(path);
  XMLOutput out(file.Stream());
  SaveTo(out, formatted);
  if (!out.Flush()) throw CXMLException(1, XMLTEXT_SAVE_FAILED, path);
  // Reached only after the whole tree was written and flushed; an exception before this point
  // skips the commit.
  file.Commit();
}

}  // namespace orvoxmln
