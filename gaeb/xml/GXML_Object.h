// The node of the GAEB DA XML model. Every element, typed value, text run, CDATA section, comment
// and foreign element of a document is a GXML_Object or derives from it. It adds a member number
// and the node's own text to the node base shared with the GAEB 90/2000 model.
//
// Depth: walks, copies and text collection recurse once per tree level. The XML reader limits the
// nesting depth of what it builds, so these recursions stay bounded; nothing here recurses per
// sibling.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_ObjectBase.h"
#include "gaeb/model/GAEB_String.h"

class GXML_Object;
class GXML_Root;
class GXML_Visitor;
class GXML_WriteContext;
struct GXML_ClassInfo;

// Type ids of the node classes that are not element or value classes.
inline constexpr int GXML_TYPE_OBJECT = 20000;
inline constexpr int GXML_TYPE_GAEB = 20004;
// Tables indexed by type id or member number: the classes' type ids lie below
// GXML_TYPE_OBJECT + GXML_TYPE_SPAN, the member numbers below GXML_MEMBER_NUMBER_SPAN.
inline constexpr int GXML_TYPE_SPAN = 200;
inline constexpr int GXML_MEMBER_NUMBER_SPAN = 400;

// Receiver of Walk: OnStart before a node's children, OnComment for its comment, OnEnd after the
// children. The walk has no early stop.
class GXML_Callback {
 public:
  virtual ~GXML_Callback() = default;
  virtual int OnComment(GXML_Object* node, const char16_t* comment) = 0;
  virtual int OnStart(GXML_Object* node, const char16_t* name) = 0;
  virtual int OnEnd(GXML_Object* node, const char16_t* name) = 0;
};

class GXML_Object : public GAEB_ObjectBase {
 public:
  GXML_Object() = default;
  ~GXML_Object() override = default;

  // Nodes made within a GAEB_NodePool::Scope come from the pool, the others from the heap.
  static void* operator new(std::size_t bytes) { return GAEB_NodePool::Allocate(bytes); }
  static void operator delete(void* node, std::size_t bytes) { GAEB_NodePool::Free(node, bytes); }

  // --- the base's virtual operations ---
  GXML_GAEB* GetXmlRoot() override;
  bool HasText() override;
  const char16_t* GetText() override;
  GAEB_String& GetTextObject() override;
  // An exact copy: both forms and the OEM flag.
  bool SetText(const GAEB_String& text) override;
  bool SetText(const char16_t* text) override;
  // Takes the text's blocks over as they are (the reader's texts, made for this node alone).
  void TakeText(GAEB_String&& text) { m_text = std::move(text); }
  // What GXML_Object::GetTextObject answers, inline: for a walk over many nodes that knows no
  // class of theirs holds a text of another kind.
  GAEB_String& OwnTextObject() { return m_text; }
  bool IsXmlNode() const override { return true; }
  int GetTypeId() const override { return GXML_TYPE_OBJECT; }
  int RemoveFromParent() override;
  int AddMessageText(int severity, int code, const char16_t* text) override;
  int AddMessage(int severity, int code, int index, const GAEB_String& a1, const GAEB_String& a2,
                 const GAEB_String& a3, const GAEB_String& a4) override;
  // Removes and deletes a child. 0 for null or a node that is not a child.
  int RemoveChild(GAEB_ObjectBase* child) override;
  using GAEB_ObjectBase::SetName;
  using GAEB_ObjectBase::Walk;
  using GAEB_ObjectBase::Accept;
  // Names live in the one process-wide pool, whatever root the node belongs to.
  virtual const char16_t* SetName(const GAEB_String& name);

  // --- the node's own virtual operations ---
  // The class of an element or value class; null for a generic node.
  virtual const GXML_ClassInfo* Info() const { return nullptr; }
  virtual GAEB_String GetPathName();
  // Generic node: deletes children and the node's messages; text and attributes stay.
  virtual int Reset();
  virtual void ReleaseMessages() {}
  virtual bool IsEmpty();
  virtual const char16_t* GetValue() { return GetText(); }
  virtual bool SetValue(const GAEB_String& value) { return SetText(value); }
  virtual bool SetValue(int value);
  virtual bool SetValue(const char* utf8);  // read as UTF-8
  // Readable text of the subtree; kind 0, 1 or 2 takes only children of that namespace kind,
  // 3 takes all.
  virtual GAEB_String GetPlainText(int kind);
  virtual bool IsText() { return !IsDecimal() && !IsInteger(); }
  virtual bool IsInteger() { return false; }
  virtual bool IsDecimal() { return false; }
  virtual int Digits() { return -1; }
  virtual int FractionDigits() { return -1; }
  virtual int Walk(GXML_Callback* callback);
  // A new member child of that element name (ignoring case), null when the class has none.
  virtual GXML_Object* CreateMemberByName(const char16_t* name);
  // A new child of the class the name table gives, else a generic foreign node; null only for a
  // null name.
  virtual GXML_Object* CreateChildByName(const char16_t* name, const char16_t* text);
  // As CreateChildByName; a "prefix:" name gives namespace kind 1 and keeps the prefix.
  virtual GXML_Object* CreateQualifiedChild(const char16_t* name, const char16_t* text);
  // The index-th child (from 0) of that element name, ignoring case.
  virtual GXML_Object* FindChild(const char16_t* name, int index);
  // The same for a name that may carry a prefix: only prefixed children of that prefix count.
  virtual GXML_Object* FindQualifiedChild(const char16_t* name, int index);
  virtual const char16_t* GetChildText(const char16_t* name, int index);
  virtual const char16_t* GetQualifiedChildText(const char16_t* name, int index);
  // The declared spelling of an attribute of the class (ignoring case), null when undeclared.
  virtual const char16_t* LookupAttribute(const char16_t* name);
  virtual int Accept(GXML_Visitor* visitor);
  virtual GXML_Object* AddTextNode();
  virtual GXML_Object* AddCDATA();
  virtual GXML_Object* AddComment();

  // --- schema checks (GXML_Check.cpp) ---
  // Checks the node and its subtree against the schema rules; answers the number of findings.
  // Level 1 is the application's level; some rules apply at level 1 only.
  int Check(int level) override;
  // A finding of severity 1 or 3 on this node, in the document root's list too. Line -1 takes
  // the node's own position.
  int ReportError(int code, int line, int column, int index, const GAEB_String& a1 = GAEB_String(),
                  const GAEB_String& a2 = GAEB_String(), const GAEB_String& a3 = GAEB_String(),
                  const GAEB_String& a4 = GAEB_String());
  int ReportHint(int code, int line, int column, int index, const GAEB_String& a1 = GAEB_String(),
                 const GAEB_String& a2 = GAEB_String(), const GAEB_String& a3 = GAEB_String(),
                 const GAEB_String& a4 = GAEB_String());

  // --- writing (GXML_Writer.cpp) ---
  using GAEB_ObjectBase::Output;
  // Writes the node and its subtree: kind 5 (GXML_OUTPUT_FILE) UTF-8 into the context's file
  // sink, kind 7 (GXML_OUTPUT_WIDE) UTF-16 into its wide text. 0 written, 1 a write failed,
  // 2 left out.
  int Output(int kind, GXML_WriteContext& context);
  // The node with its subtree as XML text: with `declaration` an XML declaration in front,
  // with `namespaces` the document's namespace declarations on the first start tag, with
  // `gaebOnly` no element of another namespace. Answers `out`.
  GAEB_String& ToXmlString(GAEB_String& out, bool declaration = false, bool namespaces = false,
                           bool gaebOnly = false);
  // The XML text of the children, without the node's own tags; `omitForeign` leaves out every
  // element of another namespace. "**** Fehler ****" when a child cannot be written.
  GAEB_String GetInnerXml(bool omitForeign);

  // --- parsing (GXML_Reader.cpp) ---
  // Parses an XML fragment as further content of this node (children, text, comments, CDATA
  // after what it holds); false when the fragment is cut off or nested too deeply.
  bool ParseInnerXml(const char16_t* fragment);
  bool ParseInnerXml(const GAEB_String& fragment);
  // The same on a text the reader may take over: no copy of a long text.
  bool ParseInnerXml(std::u16string&& fragment);

  // --- member number ---
  int GetMemberNumber() const { return m_number; }
  void SetMemberNumber(int number) { m_number = number; }

  // --- siblings: the parent's children with the same type id and member number ---
  // Each step starts at the node's own position (known without a scan), so stepping through n
  // siblings costs O(n) in all. A node its parent does not list starts from the parent's front.
  GXML_Object* FirstSibling();
  GXML_Object* NextSibling();
  GXML_Object* PrevSibling();

  // --- tree queries ---
  // This node or the first descendant (document order) whose trimmed "ID" equals the text,
  // ignoring case.
  GXML_Object* FindById(const char16_t* id);
  // Whether this node or a descendant is a bidder's text complement; formatted texts are not
  // searched.
  bool HasBidderTextComplement();
  // Deep copy of the source's text, attributes and children into this node, added to what it
  // holds. A source that contains this node changes nothing: the copy would feed on itself.
  void CopyFrom(GXML_Object* source);
  // The first child that carries the member number, null when none.
  GXML_Object* FindMember(int number);
  // The same among children of the member's class (what the element classes' member lookups
  // answer).
  GXML_Object* FirstMember(int number, int typeId) const;

  // --- bill of quantities (breakdown of the document's first bill) ---
  GXML_Object* FindBoQBkdn();
  GXML_Object* FindBoQBkdnIndex();
  // The ordinal number of a category, item or markup item, one fixed-width field per level.
  GAEB_String GetOZ();

 protected:
  // Whether this is a root node, where the climb of GetXmlRoot ends.
  virtual bool IsXmlRoot() const { return false; }

 private:
  void CollectPlainText(int kind, std::u16string& out);
  // Appends a new text, CDATA or comment node named by a pooled name.
  template <class T>
  GXML_Object* AddTextKind(const char16_t* pooled, int number);

  GAEB_String m_text;
};

// The breakdown of a document's first bill read once, for the ordinal numbers of many nodes of
// that document: Compose(node) answers what node->GetOZ() answers while the breakdown stays as
// it was when the layout was made, the nodes stay where they are and the categories' numbers
// ("RNoPart") stay as they were when first composed.
class GXML_OZLayout {
 public:
  explicit GXML_OZLayout(GXML_Object* anyNode);
  GAEB_String Compose(GXML_Object* node) const;
  // The same text appended to `out` as composed, in the wide form, before Compose turns it
  // into its narrow form (which a character outside the code page does not survive).
  void ComposeWide(GXML_Object* node, std::u16string& out) const;

 private:
  enum class Kind { Item, Index, Level, Other };
  struct Entry {
    Kind kind;
    int width;
    bool zeros;
    bool rightAligned;
  };
  std::vector<Entry> m_entries;
  // The fields an item's number has before its own, composed last: those of the categories
  // `levels` (by level, null for none) up to entry `entries`, after which the level is `level`;
  // the levels are those of `parent`, the parent of the item composed last.
  static constexpr int kLevels = 5;  // the levels a number has
  struct Prefix {
    bool valid = false;
    GAEB_ObjectBase* parent = nullptr;
    GAEB_ObjectBase* levels[kLevels] = {};
    std::size_t entries = 0;
    int level = 0;
    std::u16string text;
  };
  mutable Prefix m_prefix;
};

// The node as a GAEB DA XML node; null for null or a GAEB 90/2000 node.
inline GXML_Object* GXML_AsXml(GAEB_ObjectBase* node) {
  return node && node->IsXmlNode() ? static_cast<GXML_Object*>(node) : nullptr;
}

// The member's text; empty for an absent member.
inline const char16_t* GXML_TextOf(GXML_Object* member) { return member ? member->GetText() : u""; }

// The "RNoPart" of the category standing for breakdown level 0 to 4 on the way from the node up
// (a category at depth 5 + 2 x level); empty with found false when there is none.
GAEB_String GXML_GetRNoPartForLevel(GXML_Object* node, int level, bool& found);

// Namespace kind and prefix of a node without making its extension record.
int GXML_NamespaceKind(const GAEB_ObjectBase* node);
