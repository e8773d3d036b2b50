// The value-holder catalogue: loads a report template and answers, zone by zone, which value
// holders and texts it holds (keys, formula names and formulas, sum and dynamic names, the
// number-to-text flag, the sizes of graphic value holders) and the zone's elements in placement
// order. Programs outside use it to offer a template's fields; ours do not.
//
// Zone indexes are positions in the report document's zone list. Value-holder indexes count over
// the zone's value holders, then its value holders in table cells, then its formula value holders
// in table cells. An index outside its range answers null, 0 or false.
#pragma once

#include <memory>
#include <string>

#include "print/report/ReportExport.h"

class CReportDocument;
class CReportRootElement;
class CReportZone;
class CValueHolder;

// One element of a zone in placement order: a value holder by its key, a text by its content, or
// any other element. Copies by value.
class ORVOREPORT_API CReportOrderedElement {
 public:
  CReportOrderedElement() = default;
  CReportOrderedElement(const CReportOrderedElement&) = default;
  CReportOrderedElement& operator=(const CReportOrderedElement&) = default;
  virtual ~CReportOrderedElement() = default;

  bool IsValueHolder() const { return m_kind == Kind::ValueHolder; }
  bool IsText() const { return m_kind == Kind::Text; }
  bool IsOtherElement() const { return m_kind == Kind::Other; }
  const char16_t* GetValueHolderKey() const { return m_valueHolderKey.c_str(); }
  const char16_t* GetTextContent() const { return m_textContent.c_str(); }

  // Each setter makes the element of its kind; a null text changes nothing. The other text stays
  // as it was.
  void SetValueHolderKey(const char16_t* key);
  void SetTextContent(const char16_t* text);
  void SetOtherElement() { m_kind = Kind::Other; }

 private:
  enum class Kind : int { ValueHolder = 0, Text = 1, Other = 2 };
  std::u16string m_valueHolderKey;
  std::u16string m_textContent;
  Kind m_kind = Kind::ValueHolder;
};

// Owns the template it loaded. Not copyable.
class ORVOREPORT_API CReportValueHolders {
 public:
  CReportValueHolders();
  CReportValueHolders(const CReportValueHolders&) = delete;
  CReportValueHolders& operator=(const CReportValueHolders&) = delete;
  virtual ~CReportValueHolders();

  // Frees the template held, points the font pool and the framework's messages at the two
  // folders and loads the report file alone (no layout). A failed load raises the template's
  // exceptions and leaves the catalogue without zones.
  void LoadReport(const char16_t* reportFile, const char16_t* fontPoolFolder,
                  const char16_t* messageFolder);
  CReportRootElement* GetRootElement() const { return m_root.get(); }

  int GetReportZoneCount() const;
  const char16_t* GetReportZoneInternalName(int zone) const;
  // The first zone whose internal name equals the text exactly; -1 when none does.
  int GetReportZoneNr(const char16_t* name) const;

  int GetReportZoneValueHolderCount(int zone) const;
  const char16_t* GetReportZoneValueHolderInternalNameAt(int zone, int index) const;
  bool GetReportZoneValueHolderNumberToText(int zone, int index) const;
  // Of a formula value holder; null for any other.
  const char16_t* GetReportZoneValueHolderFormulaNameAt(int zone, int index) const;
  const char16_t* GetReportZoneValueHolderFormulaAt(int zone, int index) const;
  // Of a formula value holder: 1 empty when a value is empty, 2 empty when zero, 4 result is a
  // truth value; 0 for any other value holder.
  int GetReportZoneValueHolderFormulaOptionsAt(int zone, int index) const;
  // Of a sum or a dynamic value holder; null for any other.
  const char16_t* GetReportZoneValueHolderSumNameAt(int zone, int index) const;
  const char16_t* GetReportZoneValueHolderDynNameAt(int zone, int index) const;

  // The keys that the zone's formulas and conditions read, as the load worked them out.
  int GetReportZoneFormulaValueHolderKeyCount(int zone) const;
  const char16_t* GetReportZoneFormulaValueHolderKeyAt(int zone, int index) const;

  // The zone's own text elements and the content of each.
  int GetReportZoneTextCount(int zone) const;
  const char16_t* GetReportZoneTextAt(int zone, int index) const;

  // The zone's elements in placement order, worked out on first use; a conflict in the order
  // raises "OrderVectorNotSortable". The answer is the catalogue's one ordered element, which
  // the next call overwrites; an index without an element leaves it as the last call did.
  int GetReportZoneOrderedElementCount(int zone);
  CReportOrderedElement& GetReportZoneOrderedElementAt(int zone, int index);

  // The size of the first graphic value holder of the zone itself (not in a table cell) whose
  // key equals the text exactly; false, and the outputs untouched, when there is none.
  bool GetGraphicValueHolderDimensions(int zone, const char16_t* key, float& width,
                                       float& height) const;

 private:
  CReportZone* Zone(int zone) const;
  // Over the three lists; null outside them.
  CValueHolder* ValueHolderAt(int zone, int index) const;
  template <class T>
  const T* ValueHolderAs(int zone, int index) const;

  std::unique_ptr<CReportRootElement> m_root;
  CReportDocument* m_document = nullptr;
  CReportOrderedElement m_orderedElement;
};
