// The page half of a report template, kept in its own layout file: one to three layout pages with
// the paper and border rectangles of a page and the fixed elements printed on it (head and foot
// lines, logos, page numbers), chosen for the first, even, odd or every page by two flags, and the
// fonts and encodings their texts use.
//
// Pages and layouts are not copyable: they own their elements and pages.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "print/report/OrderedList.h"
#include "print/report/PlacementOrder.h"
#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

class CGlobalFontHandler;
class CPlaceable;
class CReportLayout;
namespace orvoreport {
class RecordWalk;
}

// A rectangle by its upper-left and lower-right corners in millimetres; y grows upwards, so the
// height of a page rectangle is Uly - Lry.
class ORVOREPORT_API LayoutRect {
 public:
  LayoutRect() = default;
  LayoutRect(float ulx, float uly, float lrx, float lry) : m_ulx(ulx), m_uly(uly), m_lrx(lrx), m_lry(lry) {}
  LayoutRect(const LayoutRect&) = default;
  LayoutRect& operator=(const LayoutRect&) = default;
  virtual ~LayoutRect() = default;

  // `node` is the "LayoutRect" element for both. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

  float GetULX() const { return m_ulx; }
  void SetULX(float value) { m_ulx = value; }
  float GetULY() const { return m_uly; }
  void SetULY(float value) { m_uly = value; }
  float GetLRX() const { return m_lrx; }
  void SetLRX(float value) { m_lrx = value; }
  float GetLRY() const { return m_lry; }
  void SetLRY(float value) { m_lry = value; }

 private:
  float m_ulx = 0;
  float m_uly = 0;
  float m_lrx = 0;
  float m_lry = 0;
};

class ORVOREPORT_API CLayoutPage {
 public:
  explicit CLayoutPage(CReportLayout* owner);
  CLayoutPage(const CLayoutPage&) = delete;
  CLayoutPage& operator=(const CLayoutPage&) = delete;
  virtual ~CLayoutPage();

  // `node` is the "LayoutPage" element for both. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

  // The page takes the rectangle over; the one held so far goes unless it is the same. Null
  // keeps the one held.
  void SetPaperRect(LayoutRect* rect);
  void SetBorderRect(LayoutRect* rect);
  const LayoutRect* GetPaperRect() const { return m_paper.get(); }
  const LayoutRect* GetBorderRect() const { return m_border.get(); }
  // The element standing for the sheet: the reference of relations that name no element.
  CPlaceable* GetPaperObject() const { return m_paperObject.get(); }
  // The paper object takes the paper rectangle's width and height.
  void AssignRectsToObjects();

  // The page's elements. The getter answers null outside its range; a replace puts the pointer at
  // the index and neither deletes nor takes the old one; an append hands the element to the page,
  // which deletes it with the elements inside it when it is a table cell.
  int GetLayoutContentCount() const { return static_cast<int>(m_content.size()); }
  CPlaceable* GetLayoutContentAt(int index) const;
  void SetLayoutContentAt(CPlaceable* element, int index);
  void AddLayoutContent(CPlaceable* element);

  // The placement order, worked out once: every reference before the elements placed relative
  // to it. A conflict raises "OrderVectorNotSortable".
  void CalculateOrderedElements();
  int GetOrderedElementCount() const { return m_order.Size(); }
  CPlaceable* GetOrderedElementAt(int index) const;
  int FindOrderedElement(const CPlaceable* element) const;
  // The elements placed relative to the element, in the order met; null when there are none.
  CPredecessors* GetPredecessorsAt(CPlaceable* element) const;
  void ClearPredecessors();

 protected:
  // One step of the placement order for the element and the chain of references behind it.
  void AddRelationsToOrderVector(CPlaceable* element);

 private:
  friend class CReportLayout;
  // The step's own work for one element: the reference to go on with, or null.
  CPlaceable* OrderStep(CPlaceable* element);
  void InsertOrdered(int position, CPlaceable* element);
  void LoadElements(orvoreport::RecordWalk& walk, CIDManager& ids);

  std::vector<CPlaceable*> m_content;
  std::unique_ptr<LayoutRect> m_paper;
  std::unique_ptr<LayoutRect> m_border;
  std::unique_ptr<CPlaceable> m_paperObject;
  orvoreport::OrderedList m_order;
  bool m_orderCalculated = false;
  // The elements whose step ran while the order is worked out.
  std::unordered_set<const CPlaceable*> m_stepped;
  std::unordered_map<const CPlaceable*, std::unique_ptr<CPredecessors>> m_predecessors;
  CReportLayout* m_owner;
};

class ORVOREPORT_API CReportLayout {
 public:
  static constexpr int kCurrentVersion = 3;

  CReportLayout();
  CReportLayout(const CReportLayout&) = delete;
  CReportLayout& operator=(const CReportLayout&) = delete;
  virtual ~CReportLayout();

  // `node` is the layout file's root element "ReportLayout" for both. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

  // Switching a flag on appends a new empty page; switching it off removes none.
  void SetFirstPageIndependent(bool independent);
  void SetEvenOddPagesIndependent(bool independent);
  bool GetFirstPageIndependent() const { return m_firstPageIndependent; }
  bool GetEvenOddPagesIndependent() const { return m_evenOddIndependent; }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // Null outside 0 to count - 1.
  CLayoutPage* GetPageAt(int index) const;

  // The page to print on by the two flags; null where the flags give that page none.
  CLayoutPage* GetFirstPage() const;
  CLayoutPage* GetOddPage() const;
  CLayoutPage* GetEvenPage() const;
  CLayoutPage* GetNormalPage() const;

  int GetVersionNr() const { return m_version; }
  void SetCurrentVersionNr() { m_version = kCurrentVersion; }
  CGlobalFontHandler* GetFontHandler() const { return m_fonts.get(); }

 private:
  std::unique_ptr<CGlobalFontHandler> m_fonts;
  int m_version = kCurrentVersion;
  bool m_firstPageIndependent = false;
  bool m_evenOddIndependent = false;
  std::vector<std::unique_ptr<CLayoutPage>> m_pages;
};
