// The XML library's in-memory tree: a document with an optional DOCTYPE and one root element;
// elements with a tag, attributes in insertion order and ordered children; text and binary leaves.
// Arrays handed out (children, attributes, query results) are null-ended, belong to the tree and
// stay valid until that part of the tree changes. Documents are made by CXMLManager and Clone and
// released with Delete; nodes belong to their parent.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <new>
#include <string>

#include "print/xml/XMLExport.h"

namespace orvoxmln {

class CXMLDocument;
class CXMLTextNode;
class CXMLBinNode;
class CXMLManager;
class CMySAXHandler;
class XMLOutput;

namespace detail {

// A null-ended pointer array that grows by doubling. It does not own what it points to. Without
// entries it hands out a shared array holding only the null.
template <class T>
class NullEndedArray {
 public:
  NullEndedArray() = default;
  NullEndedArray(const NullEndedArray&) = delete;
  NullEndedArray& operator=(const NullEndedArray&) = delete;

  T** Data() const { return m_items ? m_items.get() : const_cast<T**>(&kNoEntries); }
  int32_t Size() const { return m_count - 1; }
  T* At(int32_t i) const { return m_items[i]; }
  void Set(int32_t i, T* item) { m_items[i] = item; }
  void Append(T* item) { Insert(Size(), item); }
  void Insert(int32_t at, T* item);
  void RemoveAt(int32_t at);
  void Clear() {
    m_count = 1;
    if (m_items) m_items[0] = nullptr;
  }
  int32_t IndexOf(const T* item) const {
    for (int32_t i = 0; i < Size(); ++i) {
      if (m_items[i] == item) return i;
    }
    return -1;
  }

 private:
  static constexpr T* kNoEntries = nullptr;
  std::unique_ptr<T*[]> m_items;
  int32_t m_capacity = 0;
  int32_t m_count = 1;  // entries in use, the ending null included
};

}  // namespace detail

// One attribute of an element, or of an attribute list given to the writer. Null texts become "".
class ORVOXML_API CXMLAttribut {
 public:
  CXMLAttribut(const char16_t* name, const char16_t* value);
  ~CXMLAttribut();
  CXMLAttribut(const CXMLAttribut&) = delete;
  CXMLAttribut& operator=(const CXMLAttribut&) = delete;

  const char16_t* GetName() const { return m_name.c_str(); }
  const char16_t* GetValue() const { return m_value.c_str(); }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }
  void SetValue(const char16_t* value) { m_value = value ? value : u""; }

  // Typed reads of the value (false for an empty or unreadable value) and typed writes.
  bool GetDateTimeValue(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
  bool GetDateValue(int& year, int& month, int& day) const;
  bool GetTimeValue(int& hour, int& minute, int& second) const;
  bool GetDoubleValue(double& value) const;
  bool GetLongValue(int32_t& value) const;
  bool GetBoolValue(bool& value) const;
  void SetDateTimeValue(int year, int month, int day, int hour, int minute, int second);
  void SetDateValue(int year, int month, int day);
  void SetTimeValue(int hour, int minute, int second);
  void SetDoubleValue(const double& value);
  void SetLongValue(int32_t value);
  void SetBoolValue(bool value, bool numeric);

 private:
  std::u16string m_name;
  std::u16string m_value;
};

// An element; also the base of the two leaf kinds, on which element operations raise id 1.
class ORVOXML_API CXMLNode {
 public:
  enum NodeType { ELEMENT_NODE = 0, TEXT_NODE = 1, BINARY_NODE = 2 };

  CXMLNode(const CXMLNode&) = delete;
  CXMLNode& operator=(const CXMLNode&) = delete;

  // Destroys the node with its subtree when it is a child of this one; otherwise does nothing.
  virtual void DeleteChild(CXMLNode* node);
  virtual const char16_t* GetTagName() const;
  virtual void SetTagName(const char16_t* name);
  virtual CXMLNode** GetChildren() const;
  virtual CXMLNode* GetFirstChild() const;
  // A new element inserted before `before`, or appended when it is null. A `before` that is no
  // child puts the new element first (and reports a failed check).
  virtual CXMLNode* CreateChild(const char16_t* name, CXMLNode* before);
  // A deep copy of `source` (of any document, this node's own subtree included). A text source
  // is always appended.
  virtual CXMLNode* CopyChild(const CXMLNode* source, CXMLNode* before);
  virtual CXMLTextNode* CreateTextChild(const char16_t* text);
  virtual CXMLBinNode* CreateBinChild();
  virtual CXMLAttribut** GetAttributes() const;
  // The value of the attribute with exactly this name, or "".
  virtual const char16_t* GetAttributeValue(const char16_t* name) const;
  // Sets or appends; a null or empty value removes the attribute.
  virtual void SetAttribute(const char16_t* name, const char16_t* value);
  virtual NodeType GetNodeType() const;
  // "" without children, the text of a single text child; otherwise raises id 2.
  virtual const char16_t* GetTextChildValue() const;
  // Sets the text of a single text child or adds one to an empty element; otherwise raises id 6.
  virtual void SetTextChildValue(const char16_t* text);
  // The nodes a slash path of child tags selects; the result belongs to this node until its next
  // query (an empty segment selects text and binary children).
  virtual CXMLNode** GetNodes(const char16_t* path);
  virtual CXMLNode* GetParentNode() const;

 protected:
  CXMLNode(const char16_t* name, CXMLNode* parent);
  virtual ~CXMLNode();
  virtual void Save(XMLOutput& out, bool formatted, int depth) const;
  virtual void IncQueryResult();
  virtual void AddToQueryResult(CXMLNode* node);

  [[noreturn]] static void ThrowNotSupported();

 private:
  friend class CXMLDocument;
  friend class CMySAXHandler;
  CXMLNode* Insert(CXMLNode* child, CXMLNode* before);
  static CXMLNode* CopyDetached(const CXMLNode& source);
  void DestroyChildren();

  std::u16string m_tagName;
  detail::NullEndedArray<CXMLNode> m_children;       // owned
  detail::NullEndedArray<CXMLAttribut> m_attributes;  // owned
  detail::NullEndedArray<CXMLNode> m_queryResult;     // not owned
  CXMLNode* m_parent;
};

// What text and binary nodes share: element operations raise id 1 (text 13), queries find nothing.
class ORVOXML_API CXMLLeafNode : public CXMLNode {
 public:
  void SetTagName(const char16_t* name) override;
  CXMLNode* CreateChild(const char16_t* name, CXMLNode* before) override;
  CXMLNode* CopyChild(const CXMLNode* source, CXMLNode* before) override;
  CXMLTextNode* CreateTextChild(const char16_t* text) override;
  CXMLBinNode* CreateBinChild() override;
  void SetAttribute(const char16_t* name, const char16_t* value) override;
  const char16_t* GetTextChildValue() const override;
  void SetTextChildValue(const char16_t* text) override;
  CXMLNode** GetNodes(const char16_t* path) override;

 protected:
  explicit CXMLLeafNode(CXMLNode* parent) : CXMLNode(nullptr, parent) {}
};

class ORVOXML_API CXMLTextNode : public CXMLLeafNode {
 public:
  NodeType GetNodeType() const override { return TEXT_NODE; }

  // Null or empty gives "". A text XML cannot carry raises id 5 and leaves the node empty.
  virtual void SetText(const char16_t* text);
  virtual void SetDateTimeText(int year, int month, int day, int hour, int minute, int second);
  virtual void SetDateText(int year, int month, int day);
  virtual void SetTimeText(int hour, int minute, int second);
  virtual void SetDoubleText(const double& value);
  virtual void SetLongText(int32_t value);
  virtual void SetBoolText(bool value, bool numeric);
  // Base64 as Xerces writes it; no bytes or a length of 0 or less empty the text.
  virtual void SetBinaryText(const unsigned char* bytes, int32_t length);
  virtual const char16_t* GetText() const { return m_text.c_str(); }
  virtual bool GetDateText(int& year, int& month, int& day) const;
  virtual bool GetDateTimeText(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
  virtual bool GetTimeText(int& hour, int& minute, int& second) const;
  virtual bool GetDoubleText(double& value) const;
  virtual bool GetLongText(int32_t& value) const;
  virtual bool GetBoolText(bool& value) const;
  // CXMLSaxHandler::GetData on the text: the bytes live until the next GetData.
  virtual bool GetBinaryText(const unsigned char*& bytes, uint32_t& length) const;

 protected:
  CXMLTextNode(const char16_t* text, CXMLNode* parent);
  void Save(XMLOutput& out, bool formatted, int depth) const override;

 private:
  friend class CXMLNode;
  std::u16string m_text;
};

class ORVOXML_API CXMLBinNode : public CXMLLeafNode {
 public:
  NodeType GetNodeType() const override { return BINARY_NODE; }

  // Keeps an own copy; null bytes or a length of 0 or less leave the node without data.
  virtual void SetData(const unsigned char* bytes, int32_t length);
  // The node's own bytes (null when none) and their count.
  virtual void GetData(const unsigned char*& bytes, int32_t& length) const;

 protected:
  explicit CXMLBinNode(CXMLNode* parent);
  void Save(XMLOutput& out, bool formatted, int depth) const override;

 private:
  friend class CXMLNode;
  virtual void DeleteData();
  std::unique_ptr<unsigned char[]> m_data;
  int32_t m_length = 0;
};

class ORVOXML_API CXMLDocument {
 public:
  CXMLDocument(const CXMLDocument&) = delete;
  CXMLDocument& operator=(const CXMLDocument&) = delete;

  // Destroys the document with its tree.
  virtual void Delete();
  // Writes the declaration, the DOCTYPE and the tree as UTF-8; a stream that is not good before or
  // after raises id 1 (text 4, "Stream"). Without a root nothing is written.
  virtual void Save(std::ostream& stream, bool formatted) const;
  // Replaces the file through a temporary one in the same folder; on any failure the previous
  // file stays. A read-only file is not replaced (id 1, text 4). Without a root or a path nothing
  // happens.
  virtual void Save(const char16_t* path, bool formatted) const;
  virtual CXMLNode* GetRoot() const { return m_root; }
  // A new root element; an existing root is destroyed with its tree.
  virtual CXMLNode* CreateRoot(const char16_t* name);
  // A new document with the same DOCTYPE and a copy of the tree; raises id 4 when the XML platform
  // is not initialised.
  virtual CXMLDocument* Clone() const;
  // Both are kept only when both are non-empty; otherwise the DOCTYPE is removed.
  virtual void SetDTDRef(const char16_t* name, const char16_t* path);
  virtual const char16_t* GetDTDName() const;
  virtual const char16_t* GetDTDPath() const;
  // A slash path that starts with the root's tag.
  virtual CXMLNode** GetNodes(const char16_t* path);

 protected:
  CXMLDocument(const char16_t* dtdName, const char16_t* dtdPath);
  virtual ~CXMLDocument();

 private:
  friend class CXMLManager;
  friend class CMySAXHandler;
  void SaveTo(XMLOutput& out, bool formatted) const;

  CXMLNode* m_root = nullptr;
  std::u16string m_dtdName;  // both empty: no DOCTYPE
  std::u16string m_dtdPath;
  CXMLNode* m_queryResult[2] = {nullptr, nullptr};
};

namespace detail {

template <class T>
void NullEndedArray<T>::Insert(int32_t at, T* item) {
  if (m_count >= m_capacity) {
    if (m_capacity > INT32_MAX / 2) throw std::bad_alloc();
    const int32_t capacity = m_capacity ? m_capacity * 2 : 2;
    auto items = std::make_unique<T*[]>(static_cast<std::size_t>(capacity));
    for (int32_t i = 0; i < m_count - 1; ++i) items[i] = m_items[i];
    m_items = std::move(items);
    m_capacity = capacity;
  }
  for (int32_t i = m_count - 1; i > at; --i) m_items[i] = m_items[i - 1];
  m_items[at] = item;
  ++m_count;
  m_items[m_count - 1] = nullptr;
}

template <class T>
void NullEndedArray<T>::RemoveAt(int32_t at) {
  for (int32_t i = at; i < m_count - 1; ++i) m_items[i] = m_items[i + 1];
  --m_count;
}

}  // namespace detail

}  // namespace orvoxmln
