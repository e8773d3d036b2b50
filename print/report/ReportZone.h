// A report zone: one band of a report template that the print generator prints once for every zone
// record of the print data naming it (title block, item line, group footer ...). The zone owns the
// elements of the band, table cells together with the elements inside them, keeps the page-break
// rules and the keys that formulas and conditions read, and works out the order in which its
// elements are placed (each element after the one it is placed relative to) and which elements
// share one height.
//
// Zones are not copyable: they own their elements.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "print/report/OrderedList.h"
#include "print/report/PlacementOrder.h"
#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

class CAvailableValueHolderBase;
class CFormulaValueHolder;
class CLine;
class CPicture;
class CPlaceable;
class CRectangle;
class CTableCell;
class CText;
class CValueHolder;
namespace orvoreport {
class RecordWalk;
}

class ORVOREPORT_API CReportZone {
 public:
  CReportZone();
  CReportZone(const CReportZone&) = delete;
  CReportZone& operator=(const CReportZone&) = delete;
  virtual ~CReportZone();

  // `node` is the "ReportZone" element; Save creates "ReportZone" under `node`. Both answer true.
  // An ID child takes the object registered under the ID, or a new empty one of the kind the
  // child names; an object of another kind, or one a zone, page or cell already holds, is passed
  // over.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

  // The element lists. Getters answer null outside their range; a replace puts the pointer at
  // the index and neither deletes nor takes the old one (outside the range it does nothing); an
  // append hands the element to the zone.
  int GetValueHolderCount() const { return Count(m_valueHolders); }
  CValueHolder* GetValueHolderAt(int index) const;
  void SetValueHolderAt(CValueHolder* valueHolder, int index);
  void AddValueHolder(CValueHolder* valueHolder);
  int GetTextElementCount() const { return Count(m_texts); }
  CText* GetTextElementAt(int index) const;
  void SetTextElementAt(CText* text, int index);
  void AddTextElement(CText* text);
  int GetPictureElementCount() const { return Count(m_pictures); }
  CPicture* GetPictureElementAt(int index) const;
  void SetPictureElementAt(CPicture* picture, int index);
  void AddPictureElement(CPicture* picture);
  int GetRectangleElementCount() const { return Count(m_rectangles); }
  CRectangle* GetRectangleElementAt(int index) const;
  void SetRectangleElementAt(CRectangle* rectangle, int index);
  void AddRectangleElement(CRectangle* rectangle);
  int GetLineElementCount() const { return Count(m_lines); }
  CLine* GetLineElementAt(int index) const;
  void SetLineElementAt(CLine* line, int index);
  void AddLineElement(CLine* line);

  // Table cells: the zone owns each cell and the elements inside it. The getter sorts first.
  int GetTableCellCount() const { return Count(m_tableCells); }
  CTableCell* GetTableCellAt(int index);
  void AddTableCell(CTableCell* cell);
  // Index in the sorted list of the first cell with the given cell's table, row and column; -1.
  int GetTableCellIndex(CTableCell* cell);
  // From the last placed element back: the position of the first table cell of the given cell's
  // table in an earlier row or an earlier column; -1 when none.
  int FindTableCellPos(const CTableCell* cell) const;
  // Fills the two lists of value holders inside cells from the sorted cells.
  void FillValueHoldersInTableCells();
  int GetValueHoldersInTableCellsCount() const { return Count(m_valueHoldersInCells); }
  CValueHolder* GetValueHoldersInTableCellsAt(int index) const;
  int GetFormulaValueHoldersInTableCellsCount() const { return Count(m_formulasInCells); }
  CFormulaValueHolder* GetFormulaValueHoldersInTableCellsAt(int index) const;

  // Formula value holders that belong to the zone without being placed; owned.
  int GetDefinedFormulaValueHoldersCount() const { return Count(m_definedFormulas); }
  CFormulaValueHolder* GetDefinedFormulaValueHolderAt(int index) const;
  void AddDefinedFormulaValueHolder(CFormulaValueHolder* valueHolder);

  // Names of zones to keep on one page with this one; the text is copied, null is passed over.
  int GetZonesKeepTogetherCount() const { return Count(m_keepTogether); }
  const char16_t* GetZonesKeepTogetherAt(int index) const;
  void AddZonesKeepTogether(const char16_t* zoneName);
  void ClearZonesKeepTogether() { m_keepTogether.clear(); }

  // The value-holder keys that formulas and conditions read, and a footer zone's sum keys: worked
  // out anew by IdentifyFormulaValueHolderKeys before printing.
  int GetFormulaValueHolderKeyCount() const { return Count(m_formulaKeys); }
  const char16_t* GetFormulaValueHolderKeyAt(int index) const;
  int GetSumValueHolderKeyCount() const { return Count(m_sumKeys); }
  const char16_t* GetSumValueHolderKeyAt(int index) const;
  void IdentifyFormulaValueHolderKeys();
  // Appends the formula's variable names not listed yet; a formula that does not scan adds none.
  void CollectFormulaVariables(const char16_t* formula);

  // Value providers by internal key; not owned, the first one of a key stays.
  void AddAvailableValueHolder(CAvailableValueHolderBase* provider);
  CAvailableValueHolderBase* GetAvailableValueHolder(const char16_t* key) const;

  const char16_t* GetInternalReportZoneName() const { return m_name.c_str(); }
  void SetInternalReportZoneName(const char16_t* name) { m_name = name ? name : u""; }
  bool GetFooterZone() const { return m_footerZone; }
  void SetFooterZone(bool footer) { m_footerZone = footer; }
  bool GetZoneCanBreak() const { return m_canBreak; }
  void SetZoneCanBreak(bool canBreak) { m_canBreak = canBreak; }
  int GetPageBreakNrLinesKeep() const { return m_linesKeep; }
  void SetPageBreakNrLinesKeep(int lines) { m_linesKeep = lines; }
  bool GetPageBreakNotLastZone() const { return m_notLastZone; }
  void SetPageBreakNotLastZone(bool notLast) { m_notLastZone = notLast; }

  // The placement order, worked out once: every reference before the elements placed relative
  // to it. A conflict raises "OrderVectorNotSortable" when strict and is passed over otherwise.
  void CalculateOrderedElements(bool strict);
  int GetOrderedElementCount() const { return m_order.Size(); }
  CPlaceable* GetOrderedElementAt(int index) const;
  int FindOrderedElement(const CPlaceable* element) const;

  // Height groups: each element joins the first group that holds either of the two.
  void AddHeightElements(CPlaceable* first, CPlaceable* second);
  // The maximum of the first group holding the element; 0 when none does.
  float GetMaxHeightOfElement(CPlaceable* element) const;
  void ClearHeightElements();
  int GetHeightElementsCount() const { return Count(m_heightGroups); }
  CAdjustHeightElements* GetHeightElementsAt(int index) const;

 protected:
  void SortTableCells();
  int FindFormulaValueHolderKey(const char16_t* key) const;
  // One step of the placement order for the element and the chain of references behind it.
  void AddRelationsToOrderVector(CPlaceable* element, bool strict);

 private:
  template <class T>
  static int Count(const std::vector<T>& list) {
    return static_cast<int>(list.size());
  }
  void AddFormulaKey(const std::u16string& key);
  void IdentifyFormulaKeys(const CFormulaValueHolder& valueHolder);
  void CollectConditionVariables(const CPlaceable& element);
  void InsertOrdered(int position, CPlaceable* element);
  void AppendOrdered(CPlaceable* element) { InsertOrdered(GetOrderedElementCount(), element); }
  // The step's own work for one element: false when the chain ends there, else the reference
  // to go on with in `next`.
  bool OrderStep(CPlaceable* element, bool strict, CPlaceable*& next, CPlaceable*& partner);
  void RepeatStep(CPlaceable* element);
  // Positions behind the reference for an element placed relative to it.
  int PositionBehind(int referencePosition, const CPlaceable* reference);
  void LoadTableCell(orvoxmln::CXMLNode* cellChild, orvoreport::RecordWalk& walk, CIDManager& ids);

  std::u16string m_name;
  std::vector<std::unique_ptr<CValueHolder>> m_valueHolders;
  std::vector<std::unique_ptr<CText>> m_texts;
  std::vector<std::unique_ptr<CPicture>> m_pictures;
  std::vector<std::unique_ptr<CRectangle>> m_rectangles;
  std::vector<std::unique_ptr<CLine>> m_lines;
  std::map<std::u16string, CAvailableValueHolderBase*> m_providers;

  orvoreport::OrderedList m_order;
  // Counts the inserts that were no append: while it stays, every position before the end holds
  // what it held, and the run of elements behind a reference that share it is where it was.
  unsigned m_insertsBefore = 0;
  // The last element of the run behind each reference as its scan found it, with the count of
  // inserts then: a later scan for the reference goes on from there while the count is the same.
  struct RunMemo {
    const CPlaceable* last;
    unsigned insertsBefore;
  };
  std::unordered_map<const CPlaceable*, RunMemo> m_runs;
  bool m_orderCalculated = false;
  std::vector<std::unique_ptr<CAdjustHeightElements>> m_heightGroups;
  // The first group of each grouped element, so a lookup needs no walk through the groups.
  std::unordered_map<const CPlaceable*, std::size_t> m_firstGroup;
  // Counts every change of the height groups.
  unsigned m_heightVersion = 0;
  // What the step of each element did while the order is worked out: the height-group partner
  // and the reference it went on with. A second step for the element repeats only these, as
  // placed elements keep their order; `quietAt` is the height version at which repeating the
  // chain from the element was seen to change nothing.
  struct StepMemo {
    CPlaceable* partner = nullptr;
    CPlaceable* next = nullptr;
    unsigned quietAt = ~0u;
  };
  std::unordered_map<const CPlaceable*, StepMemo> m_steps;

  std::vector<std::u16string> m_formulaKeys;
  std::vector<std::u16string> m_sumKeys;
  bool m_footerZone = false;
  bool m_cellsSorted = true;
  std::vector<std::unique_ptr<CTableCell>> m_tableCells;
  bool m_canBreak = true;
  int m_linesKeep = 2;
  bool m_notLastZone = false;
  std::vector<std::u16string> m_keepTogether;
  std::vector<CValueHolder*> m_valueHoldersInCells;
  std::vector<CFormulaValueHolder*> m_formulasInCells;
  std::vector<std::unique_ptr<CFormulaValueHolder>> m_definedFormulas;
  // Defined formula value holders a later load of the record emptied out of the list: the load's
  // identifiers may still name them, so they stay until the zone goes.
  std::vector<std::unique_ptr<CFormulaValueHolder>> m_retiredFormulas;
};
