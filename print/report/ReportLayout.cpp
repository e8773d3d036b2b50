/*
 * Reads and writes the pages of a layout file and works out the order in which a page's elements
 * can be placed. The layout's Load picks the older or the current file form by version number,
 * lets each page read its rectangles, elements and relations, and then reads the fonts, which the
 * elements' font names need. Elements and relations find each other through the ID manager shared
 * by the whole load. The placement order is no part of the file: CalculateOrderedElements derives
 * it from the relations, so it must run after the load and before the ordered getters are used.
 */
#include "print/report/ReportLayout.h"

#include <algorithm>
#include <unordered_set>

#include "print/report/Conversions.h"
#include "print/report/ElementRecords.h"
#include "print/report/IDManager.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportXML.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/report/fonts/GlobalFontHandler.h"

using orvoreport::AddIntChild;
using orvoreport::AddTextChild;
using orvoreport::ElementKind;
using orvoreport::ElementRecordKind;
using orvoreport::RecordWalk;
using orvoxmln::CXMLNode;

bool LayoutRect::Load(CXMLNode* node, CIDManager&) {
  // The corners are expected in this order, which Save keeps. A missing one leaves its member as
  // it was, and the walk stays put for the next name.
  RecordWalk walk(node);
  if (const char16_t* text = walk.TakeText(u"Ulx")) m_ulx = StringToFiniteFloat(text);
  if (const char16_t* text = walk.TakeText(u"Uly")) m_uly = StringToFiniteFloat(text);
  if (const char16_t* text = walk.TakeText(u"Lrx")) m_lrx = StringToFiniteFloat(text);
  if (const char16_t* text = walk.TakeText(u"Lry")) m_lry = StringToFiniteFloat(text);
  return true;
}

bool LayoutRect::Save(CXMLNode* node, CIDManager&) {
  const std::pair<const char16_t*, float> corners[] = {
      {u"Ulx", m_ulx}, {u"Uly", m_uly}, {u"Lrx", m_lrx}, {u"Lry", m_lry}};
  for (const auto& [name, value] : corners) {
    char16_t text[64];
    FloatToString(value, text);
    AddTextChild(node, name, text);
  }
  return true;
}

CLayoutPage::CLayoutPage(CReportLayout* owner)
    : m_paper(std::make_unique<LayoutRect>()),
      m_border(std::make_unique<LayoutRect>()),
      m_paperObject(std::make_unique<CPlaceable>()),
      m_owner(owner) {}

// Every element goes once, those inside table cells with them, even one handed to two places.
CLayoutPage::~CLayoutPage() {
  std::unordered_set<CPlaceable*> deleted;
  auto drop = [&deleted](CPlaceable* element) {
    if (element && deleted.insert(element).second) delete element;
  };
  // The cells' contents go first, while every cell can still be asked for them. Deleting cells in
  // the same pass would make a cell listed twice be read after its deletion.
  for (CPlaceable* element : m_content) {
    if (auto* cell = dynamic_cast<CTableCell*>(element)) {
      for (int i = 0; i < cell->GetCellElementCount(); ++i) drop(cell->GetCellElementAt(i));
    }
  }
  for (CPlaceable* element : m_content) drop(element);
}

void CLayoutPage::SetPaperRect(LayoutRect* rect) {
  // Resetting the pointer to the rectangle it already holds would delete that rectangle and keep a
  // dangling pointer.
  if (rect && rect != m_paper.get()) m_paper.reset(rect);
  AssignRectsToObjects();
}

void CLayoutPage::SetBorderRect(LayoutRect* rect) {
  if (rect && rect != m_border.get()) m_border.reset(rect);
  AssignRectsToObjects();
}

void CLayoutPage::AssignRectsToObjects() {
  if (!m_paper) return;
  // With y growing upwards, the corners (0, 297) and (210, 0) give a width of 210 and a height of
  // 297.
  m_paperObject->SetWidth(m_paper->GetLRX() - m_paper->GetULX());
  m_paperObject->SetHeight(m_paper->GetULY() - m_paper->GetLRY());
}

CPlaceable* CLayoutPage::GetLayoutContentAt(int index) const {
  if (index < 0 || index >= GetLayoutContentCount()) return nullptr;
  return m_content[static_cast<std::size_t>(index)];
}

void CLayoutPage::SetLayoutContentAt(CPlaceable* element, int index) {
  if (index < 0 || index >= GetLayoutContentCount()) return;
  m_content[static_cast<std::size_t>(index)] = element;
}

void CLayoutPage::AddLayoutContent(CPlaceable* element) { m_content.push_back(element); }

bool CLayoutPage::Load(CXMLNode* node, CIDManager& ids) {
  RecordWalk walk(node);
  // In the older form this node is the file's root, where the version and ID stand before the
  // rectangles, so everything up to the first LayoutRect is skipped. Position alone tells the two
  // apart: the first is the paper, one directly behind it the border. Without a LayoutRect the
  // walk ends here and no elements are read.
  CXMLNode* paper = nullptr;
  while (!walk.AtEnd() && !(paper = walk.Take(u"LayoutRect"))) walk.Skip();
  if (paper) {
    m_paper->Load(paper, ids);
    if (CXMLNode* border = walk.Take(u"LayoutRect")) m_border->Load(border, ids);
  }
  AssignRectsToObjects();
  LoadElements(walk, ids);
  while (CXMLNode* record = walk.Take(u"PlRel")) {
    RecordWalk relationWalk(record);
    // A walk of its own peeks at the ID, and the relation then loads from the whole record. Only a
    // relation already known under that ID is filled, which is why the elements are read first.
    const char16_t* id = relationWalk.TakeText(u"PlRelID");
    CPlaceableRelation* relation = id ? ids.FindObject<CPlaceableRelation>(StringToInt(id)) : nullptr;
    if (!relation) continue;
    relation->Load(record, ids);
    if (!relation->GetRelationObject()) relation->SetRelationObject(m_paperObject.get());
  }
  return true;
}

// Each record makes a new element, registered under its ID, which the page owns. The value
// holders and texts behind a table cell belong to it; a page holds no copy value holders.
void CLayoutPage::LoadElements(RecordWalk& walk, CIDManager& ids) {
  const bool oldTextDistances = m_owner && m_owner->GetVersionNr() < 2;
  // The open cell is held back and listed only when the next cell or the end comes. The records
  // cell A, text 1, picture P, cell B give the content P, A, B, with text 1 inside A; a text
  // between P and B would still go into A.
  CTableCell* cell = nullptr;
  for (;;) {
    CXMLNode* record = walk.Current();
    const ElementRecordKind* kind = orvoreport::FindElementRecordKind(record);
    if (!kind || kind->kind == ElementKind::CopyValueHolder) break;
    walk.Skip();
    CPlaceable* element = kind->create();
    int id = 0;
    if (orvoreport::ElementRecordID(record, *kind, id)) ids.SetObjectWithID(id, element);
    ids.ClaimOwnership(element);
    element->Load(record, ids);
    const bool isText = dynamic_cast<CText*>(element) != nullptr;
    // The conversion works on the distances just read, so it has to follow the element's Load.
    if (isText && oldTextDistances) element->UpdateTextDistancesToVersion2();
    switch (kind->kind) {
      case ElementKind::TableCell:
        if (cell) AddLayoutContent(cell);
        cell = static_cast<CTableCell*>(element);
        break;
      case ElementKind::ValueHolder:
      case ElementKind::FormulaValueHolder:
      case ElementKind::Text:
        if (cell) {
          element->SetTableCell(cell);
          cell->AddCellElement(element);
        } else {
          AddLayoutContent(element);
        }
        break;
      default:
        AddLayoutContent(element);
    }
  }
  // No further cell follows to list the last one; without this the page would neither show nor
  // delete it.
  if (cell) AddLayoutContent(cell);
}

namespace {

bool WritesRecord(const CPlaceable* element) {
  return dynamic_cast<const CText*>(element) || dynamic_cast<const CPicture*>(element) ||
         dynamic_cast<const CRectangle*>(element) || dynamic_cast<const CLine*>(element) ||
         dynamic_cast<const CTableCell*>(element);
}

}  // namespace

bool CLayoutPage::Save(CXMLNode* node, CIDManager& ids) {
  m_paper->Save(node->CreateChild(u"LayoutRect", nullptr), ids);
  m_border->Save(node->CreateChild(u"LayoutRect", nullptr), ids);
  CGlobalFontHandler* fonts = m_owner ? m_owner->GetFontHandler() : nullptr;
  std::vector<CPlaceable*> written;
  auto write = [&](CPlaceable* element) {
    element->Save(node, ids);
    written.push_back(element);
  };
  // The free elements first, then the cells: a read puts every text and value holder behind a
  // cell into that cell, so a free text written behind one would come back inside it.
  for (const bool cells : {false, true}) {
    for (CPlaceable* element : m_content) {
      auto* cell = dynamic_cast<CTableCell*>(element);
      // The first round takes what is not a cell, the second only cells. Elements of kinds that
      // have no record are left out, and so are their relations.
      if (!element || !WritesRecord(element) || (cell != nullptr) != cells) continue;
      if (fonts) orvoreport::UniqueFontName(*fonts, element);
      write(element);
      // The inner texts follow their cell directly, because a read assigns them to the cell it met
      // last.
      for (int i = 0; cell && i < cell->GetCellElementCount(); ++i) {
        CPlaceable* inner = cell->GetCellElementAt(i);
        if (dynamic_cast<CText*>(inner)) write(inner);
      }
    }
  }
  // The relations come after all elements: LoadElements stops at the first record that is no
  // element, so a relation in between would cut off the elements behind it.
  for (CPlaceable* element : written) {
    if (CPlaceableRelation* relation = element->GetPlaceableRelation()) relation->Save(node, ids);
  }
  return true;
}

CPlaceable* CLayoutPage::GetOrderedElementAt(int index) const { return m_order.At(index); }

int CLayoutPage::FindOrderedElement(const CPlaceable* element) const { return m_order.Find(element); }

void CLayoutPage::InsertOrdered(int position, CPlaceable* element) { m_order.Insert(position, element); }

CPredecessors* CLayoutPage::GetPredecessorsAt(CPlaceable* element) const {
  const auto found = m_predecessors.find(element);
  return found == m_predecessors.end() ? nullptr : found->second.get();
}

void CLayoutPage::ClearPredecessors() { m_predecessors.clear(); }

void CLayoutPage::CalculateOrderedElements() {
  // Elements or relations changed after a successful run do not alter the order. A conflict leaves
  // the flag unset, so the next call clears the partial result and starts again.
  if (m_orderCalculated) return;
  m_order.Clear();
  ClearPredecessors();
  m_stepped.clear();
  for (CPlaceable* element : m_content) AddRelationsToOrderVector(element);
  m_stepped.clear();
  m_orderCalculated = true;
}

// The chain of references is followed in a loop, not by recursion, so a long chain cannot exhaust
// the stack. A step that ran once leaves its element behind its reference and listed with it, and
// placed elements keep their order: running it again changes nothing, so the chain ends there.
void CLayoutPage::AddRelationsToOrderVector(CPlaceable* element) {
  for (CPlaceable* at = element; at && m_stepped.insert(at).second;) at = OrderStep(at);
}

// Places one element against its reference and keeps the relative order of those already placed.
// Take C relative to B, B relative to A, and A without a relation: the step for C lists B, C; the
// step for B puts A in front, giving A, B, C; the step for A changes nothing and ends the chain.
CPlaceable* CLayoutPage::OrderStep(CPlaceable* element) {
  const CPlaceableRelation* relation = element->GetPlaceableRelation();
  const int position = FindOrderedElement(element);
  if (!relation) {
    if (position < 0) InsertOrdered(GetOrderedElementCount(), element);
    return nullptr;
  }
  CPlaceable* reference = relation->GetRelationObject();
  // A relation to the element itself can never be satisfied.
  if (reference == element) CPFExceptionHandler::GetInstance().ThrowException(PFKey::OrderVectorNotSortable);
  // A relation that names no reference stands for one to the paper, as a load makes it.
  if (!reference || reference == m_paperObject.get()) {
    // The paper itself is never listed, so the front is always a valid place. Of two such elements
    // the one met later stands first.
    if (position < 0) InsertOrdered(0, element);
    return nullptr;
  }
  auto& predecessors = m_predecessors[reference];
  if (!predecessors) predecessors = std::make_unique<CPredecessors>();
  // Each element's step runs once per calculation, so it is entered here once. Elements placed
  // against the paper have returned above and are not recorded.
  predecessors->AddPredecessor(element);
  const int referencePosition = FindOrderedElement(reference);
  if (position < 0 && referencePosition < 0) {
    InsertOrdered(GetOrderedElementCount(), reference);
    InsertOrdered(GetOrderedElementCount(), element);
  } else if (referencePosition < 0) {
    InsertOrdered(position, reference);
  } else if (position < 0) {
    // The place directly behind the reference precedes elements put there earlier: with A, B
    // listed, a new D relative to A gives A, D, B.
    InsertOrdered(referencePosition + 1, element);
  } else if (position < referencePosition) {
    // This is how a circle shows. If A refers to B and B to A, the step for A lists B, A; the step
    // for B then finds its reference behind it.
    CPFExceptionHandler::GetInstance().ThrowException(PFKey::OrderVectorNotSortable);
  }
  return reference;
}

CReportLayout::CReportLayout() : m_fonts(std::make_unique<CGlobalFontHandler>()) {
  // One page exists from the start, which the older file form relies on when it loads into the
  // front page.
  m_pages.push_back(std::make_unique<CLayoutPage>(this));
}

CReportLayout::~CReportLayout() = default;

void CReportLayout::SetFirstPageIndependent(bool independent) {
  m_firstPageIndependent = independent;
  if (independent) m_pages.push_back(std::make_unique<CLayoutPage>(this));
}

void CReportLayout::SetEvenOddPagesIndependent(bool independent) {
  m_evenOddIndependent = independent;
  if (independent) m_pages.push_back(std::make_unique<CLayoutPage>(this));
}

CLayoutPage* CReportLayout::GetPageAt(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<std::size_t>(index)].get();
}

// A page's role follows from its index and both flags. With neither, page 0 serves all; with only
// the first page independent, page 0 is the first and page 1 the rest; with only even and odd,
// page 0 is odd and page 1 even; with both, the pages are first, even, odd.
CLayoutPage* CReportLayout::GetFirstPage() const {
  if (m_evenOddIndependent && !m_firstPageIndependent) return nullptr;
  return GetPageAt(0);
}

CLayoutPage* CReportLayout::GetOddPage() const {
  if (m_firstPageIndependent) return GetPageAt(m_evenOddIndependent ? 2 : 1);
  return GetPageAt(0);
}

CLayoutPage* CReportLayout::GetEvenPage() const {
  return GetPageAt(m_firstPageIndependent || m_evenOddIndependent ? 1 : 0);
}

CLayoutPage* CReportLayout::GetNormalPage() const {
  if (m_evenOddIndependent) return nullptr;
  return GetPageAt(m_firstPageIndependent ? 1 : 0);
}

bool CReportLayout::Load(CXMLNode* node, CIDManager& ids) {
  // Elements that relations named and no record made go with the zone objects.
  const orvoreport::UnownedHandOver handOver(ids);
  RecordWalk walk(node);
  if (const char16_t* version = walk.TakeText(u"VersionNr")) m_version = StringToInt(version);
  // The ID is not used, but it has to be taken so that the walk reaches the flags behind it.
  walk.Take(u"ReportLayoutID");
  if (m_version > 2) {
    // The flags must be handled before the page records, since each one that is on adds the page
    // that a later record fills.
    if (const char16_t* flag = walk.TakeText(u"FirstPageIndependent")) SetFirstPageIndependent(StringToBool(flag));
    if (const char16_t* flag = walk.TakeText(u"EvenOddPagesIndependent")) SetEvenOddPagesIndependent(StringToBool(flag));
    // Pages the flags do not give are passed over.
    for (std::size_t page = 0; CXMLNode* record = walk.Take(u"LayoutPage"); ++page) {
      if (page < m_pages.size() && page < 3) m_pages[page]->Load(record, ids);
    }
  } else {
    // The older form: the page's records stand directly under the root, the fonts behind them.
    m_pages.front()->Load(node, ids);
    // A layout without fonts goes on at its encodings.
    while (!walk.AtEnd() && !orvoreport::IsNamed(walk.Current(), u"FontInformation") &&
           !orvoreport::IsNamed(walk.Current(), u"EncodingInformation"))
      walk.Skip();
  }
  orvoreport::LoadFontRecords(walk, *m_fonts, ids);
  for (const auto& page : m_pages) {
    for (CPlaceable* element : page->m_content) {
      if (element) orvoreport::LocalizeFontName(*m_fonts, element);
    }
  }
  return true;
}

bool CReportLayout::Save(CXMLNode* node, CIDManager& ids) {
  // The number goes out as held, while the pages are always written in the current form. A layout
  // loaded from an older file needs SetCurrentVersionNr first, because Load chooses its branch by
  // this number.
  AddIntChild(node, u"VersionNr", m_version);
  char16_t id[16];
  ids.GetIDStringFromObject(CIDManager::Identity(this), id);
  AddTextChild(node, u"ReportLayoutID", id);
  if (m_firstPageIndependent) AddTextChild(node, u"FirstPageIndependent", u"1");
  if (m_evenOddIndependent) AddTextChild(node, u"EvenOddPagesIndependent", u"1");
  for (const auto& page : m_pages) page->Save(node->CreateChild(u"LayoutPage", nullptr), ids);
  orvoreport::SaveFontRecords(node, *m_fonts, ids);
  return true;
}
