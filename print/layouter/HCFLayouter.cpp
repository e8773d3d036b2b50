/*
 * Keeps the current position on the pages of a document and dresses the pages with head line, foot
 * line, zone header and zone footer. Borders, lines and zone containers sit in slots for the page
 * types; the page number selects the slot, so it has to be brought up to date with
 * CalcCurrentPageIndex before Current() is used for another page. CreateNewPage closes the page
 * being left, makes the next one and moves the position to the top of its body. A page left only
 * to look ahead is noted as owed its footer, which a later page change or Finish places. Finish
 * comes last, because it also fills the lines that wait for the page count.
 */
#include "print/layouter/HCFLayouter.h"

#include <algorithm>
#include <optional>
#include <set>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"

namespace {

std::locale UserLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    // An environment naming a locale the system lacks: dates in the classic form rather than none.
    return std::locale::classic();
  }
}

// A missing line counts as height 0, so the sums for body and foot area need no case of their own
// for it.
float HeightOf(const std::shared_ptr<IDOMGraphicalElement>& element) {
  return element ? element->GetDirection().GetHeight() : 0.0F;
}

}  // namespace

// Only the first slot gets its zone containers here; the others get theirs from SetBorders or with
// the first element added. The text pools belong to the class IDOMText, not to this layouter, so
// clearing them reaches beyond it.
CHCFLayouter::CHCFLayouter(IDOMDocument* document, bool clearTextPools)
    : m_pDocument(document), m_clock([] { return std::time(nullptr); }), m_timeLocale(UserLocale()) {
  EnsureZoneContainers(m_slots[0]);
  if (clearTextPools) IDOMText::ClearPools();
  // As the factory does: a layouter made directly is ready to place at once.
  CalcCurrentPageIndex();
}

CHCFLayouter::~CHCFLayouter() = default;

// The layouter comes from new, so the caller has to delete it.
CHCFLayouter* CreateHCFLayouter(IDOMDocument* document, bool clearTextPools) {
  auto* layouter = new CHCFLayouter(document, clearTextPools);
  layouter->CalcCurrentPageIndex();
  return layouter;
}

// ---- slots ------------------------------------------------------------------------------------------

int CHCFLayouter::CurrentSlotIndex() const {
  // An index forced out of range falls back to the first slot.
  int index = m_nPageTypeIndex >= 0 && m_nPageTypeIndex < kSlots ? m_nPageTypeIndex : 0;
  // With the first page independent only, slot 2 serves the first page when the contents start
  // there; until it gets borders of its own it is the slot of the other pages.
  if (index == 2 && !m_slots[2].bordersSet) index = 1;
  return index;
}

CHCFLayouter::Slot& CHCFLayouter::Current() { return m_slots[CurrentSlotIndex()]; }

const CHCFLayouter::Slot& CHCFLayouter::Current() const { return m_slots[CurrentSlotIndex()]; }

// Goes straight to the slot of the type, without the step from slot 2 to slot 1 that
// CurrentSlotIndex makes. A setter can therefore fill slot 2 while pages still read slot 1.
CHCFLayouter::Slot& CHCFLayouter::SlotOf(PageType type) { return m_slots[CalcBorderIndex(type)]; }

DOMDimension CHCFLayouter::ActivePageSize() const {
  IDOMPage* page = m_pDocument ? m_pDocument->GetActivePage() : nullptr;
  return page ? page->GetPageSize() : DOMDimension();
}

// What the foot area takes above the lower border, which is not included: a foot line of 24 and a
// zone footer of 35 give 59.
float CHCFLayouter::BottomReserve() const {
  const Slot& slot = Current();
  return HeightOf(slot.footLine) + (slot.zoneFooter ? slot.zoneFooter->GetDirection().GetHeight() : 0.0F);
}

// Creates just what is missing, so it can be called before each addition without losing elements
// or extents already gathered.
void CHCFLayouter::EnsureZoneContainers(Slot& slot) {
  if (!slot.zoneHeader) slot.zoneHeader = std::make_shared<IDOMContainer>();
  if (!slot.zoneHeaderExtent) slot.zoneHeaderExtent = std::make_shared<CMinMaxIdentifier>();
  if (!slot.zoneFooter) slot.zoneFooter = std::make_shared<IDOMContainer>();
  if (!slot.zoneFooterExtent) slot.zoneFooterExtent = std::make_shared<CMinMaxIdentifier>();
}

// ---- page types -------------------------------------------------------------------------------------

int CHCFLayouter::CalcBorderIndex(PageType type) const {
  // The choice has to agree with CalcCurrentPageIndex, or borders set for a type would land in a
  // slot its pages do not read. With no flag set, all types share slot 0.
  if (m_bFirstPageIndependent && m_bEvenOddPagesIndependent) {
    return type >= FirstPage && type <= OddPage ? static_cast<int>(type) - 1 : 0;
  }
  if (m_bFirstPageIndependent) return type == NormalPage ? 1 : 0;
  if (m_bEvenOddPagesIndependent) return type == EvenPage ? 1 : 0;
  return 0;
}

void CHCFLayouter::CalcCurrentPageIndex() {
  // Page numbers count from 0, so an odd n is an even page to the reader: n = 1 is the second
  // page. With both flags set, pages 0, 1, 2, 3 use slots 0, 1, 2, 1.
  const unsigned short n = m_nPageNr;
  const bool odd = n % 2 != 0;
  int index = 0;
  if (m_bFirstPageIndependent && m_bEvenOddPagesIndependent) {
    index = n == 0 ? 0 : (odd ? 1 : 2);
  } else if (m_bFirstPageIndependent) {
    index = n == 0 ? 0 : 1;
  } else if (m_bEvenOddPagesIndependent) {
    index = odd ? 1 : 0;
  }
  // The table of contents begins on the first page: that page is one of the contents' pages.
  if (m_bFirstPageIndependent && n == 0 && m_nTocStartIndex == 0) index = 2;
  m_nPageTypeIndex = index;
}

void CHCFLayouter::SetTocStartIndex(int index) {
  m_nTocStartIndex = index;
  CalcCurrentPageIndex();
}

// Moves the counter and the slot only; the document's active page stays. CreateNewPage and
// ReturnToPage move both.
void CHCFLayouter::CalcNextPageIndex() {
  ++m_nPageNr;
  CalcCurrentPageIndex();
}

void CHCFLayouter::RestorePageIndex() {
  // The number is unsigned, so counting down from 0 would wrap round to a huge page number.
  if (m_nPageNr > 0) --m_nPageNr;
  CalcCurrentPageIndex();
}

// ---- borders ----------------------------------------------------------------------------------------

void CHCFLayouter::SetBorders(float left, float right, float upper, float lower, PageType type) {
  Slot& slot = SlotOf(type);
  slot.left = left;
  slot.right = right;
  slot.upper = upper;
  slot.lower = lower;
  // From now on CurrentSlotIndex accepts slot 2 as a slot of its own.
  slot.bordersSet = true;
  EnsureZoneContainers(slot);
  // The slot just changed need not be the one in use; the position is fitted to the borders of the
  // current page.
  AdjustBorders();
}

// The pointer to member lets one body serve the four setters below. A single border already marks
// the slot as set, so slot 2 then stops standing back for slot 1 and its other borders count with
// the values they hold.
void CHCFLayouter::SetOneBorder(float Slot::*border, float value, PageType type) {
  Slot& slot = SlotOf(type);
  slot.*border = value;
  slot.bordersSet = true;
  AdjustBorders();
}

void CHCFLayouter::SetBorderLeft(float value, PageType type) { SetOneBorder(&Slot::left, value, type); }
void CHCFLayouter::SetBorderRight(float value, PageType type) { SetOneBorder(&Slot::right, value, type); }
void CHCFLayouter::SetBorderUp(float value, PageType type) { SetOneBorder(&Slot::upper, value, type); }
void CHCFLayouter::SetBorderDown(float value, PageType type) { SetOneBorder(&Slot::lower, value, type); }

float CHCFLayouter::GetBorderLeft() const { return Current().left; }
float CHCFLayouter::GetBorderRight() const { return Current().right; }
float CHCFLayouter::GetBorderUp() const { return Current().upper; }
float CHCFLayouter::GetBorderDown() const { return Current().lower; }

void CHCFLayouter::AdjustBorders() {
  if (!m_pDocument || !m_pDocument->GetActivePage()) return;
  const Slot& slot = Current();
  const DOMDimension page = ActivePageSize();
  float x = m_position.GetWidth();
  float y = m_position.GetHeight();
  // Pulls the position into the borders: with a page 595 wide and borders of 57, x = 20 becomes 57
  // and x = 580 becomes 538. The later test wins when the borders leave no room, so the right
  // border beats the left and the lower beats the upper.
  if (x < slot.left) x = slot.left;
  if (x > page.GetWidth() - slot.right) x = page.GetWidth() - slot.right;
  if (y > page.GetHeight() - slot.upper) y = page.GetHeight() - slot.upper;
  if (y < slot.lower) y = slot.lower;
  m_position = DOMDimension(x, y);
}

// ---- head and foot lines ------------------------------------------------------------------------------

void CHCFLayouter::SetHeadLine(IDOMGraphicalElement* element, bool keepOwnPosition) {
  Slot& slot = Current();
  // The slot owns the line. Resetting a shared pointer to the element it already holds would
  // delete that element and keep a dangling pointer, so setting the same line again changes only
  // the flag.
  if (slot.headLine.get() != element) slot.headLine.reset(element);
  slot.headLineKeepsPosition = keepOwnPosition;
}

void CHCFLayouter::SetFootLine(IDOMGraphicalElement* element, bool keepOwnPosition) {
  Slot& slot = Current();
  // The same pointer must not be reset here either, for the reason given in SetHeadLine.
  if (slot.footLine.get() != element) slot.footLine.reset(element);
  slot.footLineKeepsPosition = keepOwnPosition;
}

IDOMGraphicalElement* CHCFLayouter::GetHeadLine() const { return Current().headLine.get(); }
IDOMGraphicalElement* CHCFLayouter::GetFootLine() const { return Current().footLine.get(); }

void CHCFLayouter::PlaceHeadLineItems(IDOMGraphicalElement& head, DOMDimension origin, bool latePass) {
  // A line that is no container has no items to place; it gets no header rectangle on the page
  // either.
  auto* container = dynamic_cast<IDOMContainer*>(&head);
  if (!container) return;
  if (container->GetCount() > 0) {
    // The height is measured once, from what the first placing brings.
    std::optional<CMinMaxIdentifier> tracker;
    if (head.GetDirection().GetHeight() == 0) tracker.emplace();
    PlaceContainerItems(container, origin, true, false, tracker ? &*tracker : nullptr, latePass, 0, 0, 0, false, true);
    // The offset becomes part of the line's height: 30 measured and an offset of 6 give 36. As the
    // height is then no longer 0, later pages do not measure again.
    if (tracker) head.GetDirection().SetHeight(tracker->GetHeight() + m_fHeaderOffset);
  }
  const DOMDimension& at = head.GetPosition();
  const DOMDimension& extent = head.GetDirection();
  if (IDOMPage* page = m_pDocument->GetActivePage()) {
    // The rectangle leaves the offset out again: at y 785 with height 36 and offset 6 it ends at
    // 755.
    page->SetHeaderRect(DOMRect(at.GetWidth(), at.GetHeight(), at.GetWidth() + extent.GetWidth(),
                                at.GetHeight() - extent.GetHeight() + m_fHeaderOffset));
  }
}

void CHCFLayouter::PlaceFootLineItems(IDOMGraphicalElement& foot, DOMDimension origin, bool latePass) {
  auto* container = dynamic_cast<IDOMContainer*>(&foot);
  if (!container) return;
  if (container->GetCount() > 0) {
    std::optional<CMinMaxIdentifier> tracker;
    if (foot.GetDirection().GetHeight() == 0) tracker.emplace();
    PlaceContainerItems(container, origin, true, true, tracker ? &*tracker : nullptr, latePass, 0, 0, 0, false, true);
    if (tracker) {
      // Placed from the lower border up: the line now reaches the measured height above it.
      const float height = tracker->GetHeight() + m_fFooterOffset;
      // An unmeasured foot line was put at the lower border itself. With a border of 57, a
      // measured height of 20 and an offset of 4 its upper edge moves to 81; on later pages the
      // known height gives 81 from the start.
      foot.GetPosition().SetHeight(foot.GetPosition().GetHeight() + height);
      foot.GetDirection().SetHeight(height);
    }
  }
  const DOMDimension& at = foot.GetPosition();
  const DOMDimension& extent = foot.GetDirection();
  if (IDOMPage* page = m_pDocument->GetActivePage()) {
    page->SetFooterRect(DOMRect(at.GetWidth(), at.GetHeight() + m_fFooterOffset, at.GetWidth() + extent.GetWidth(),
                                at.GetHeight() - extent.GetHeight() + m_fFooterOffset));
  }
}

void CHCFLayouter::AddHeadAndFootLineToPage(bool latePass) {
  if (!m_pDocument || !m_pDocument->GetActivePage()) return;
  const Slot& slot = Current();
  const DOMDimension page = ActivePageSize();
  const float bodyTop = page.GetHeight() - slot.upper;

  // The lines are placed before the position is set below, because placing may be what first gives
  // the head line its height.
  if (IDOMGraphicalElement* head = slot.headLine.get()) {
    if (!slot.headLineKeepsPosition) head->SetPosition(DOMDimension(slot.left, bodyTop));
    PlaceHeadLineItems(*head, head->GetPosition(), latePass);
  }
  if (IDOMGraphicalElement* foot = slot.footLine.get()) {
    if (!slot.footLineKeepsPosition) {
      foot->SetPosition(DOMDimension(slot.left, foot->GetDirection().GetHeight() + slot.lower));
    }
    PlaceFootLineItems(*foot, foot->GetPosition(), latePass);
  }
  if (slot.headLine) {
    // A negative y set before the page was dressed counts from the lower edge of the head line.
    const float belowHead = bodyTop - slot.headLine->GetDirection().GetHeight();
    const float y = m_position.GetHeight();
    m_position.SetHeight(y < 0 ? belowHead + y : belowHead);
  }
  m_pDocument->GetActivePage()->SetBorderRect(DOMRect(slot.left, bodyTop, page.GetWidth() - slot.right, slot.lower));
  // A zone running on from an earlier page is measured from here. A zone that began on this page
  // has its start moved along, so that the head line does not count as part of its height.
  m_pageBodyStartPosition = m_position;
  if (m_nZoneStartPage == m_nPageNr) m_zoneStartPosition = m_position;
}

void CHCFLayouter::AddAllLayoutContents() {
  // The flag keeps repeated calls from placing the same items again. Pages made by CreateNewPage
  // are dressed there.
  if (m_bHeadAndFootLinesPlaced) return;
  AddHeadAndFootLineToPage(false);
  AddHeadAndFootLineToPage(true);
  m_bHeadAndFootLinesPlaced = true;
}

void CHCFLayouter::AddHeaderOffset(float offset) {
  m_fHeaderOffset = offset;
  for (Slot& slot : m_slots) {
    // A line without a position of its own gets the offset when it is measured. Here the height is
    // added to, so each further call makes such a line taller again.
    if (slot.headLine && slot.headLineKeepsPosition) {
      DOMDimension& extent = slot.headLine->GetDirection();
      extent.SetHeight(extent.GetHeight() + offset);
    }
  }
}

void CHCFLayouter::AddFooterOffset(float offset) {
  m_fFooterOffset = offset;
  for (Slot& slot : m_slots) {
    if (slot.footLine && slot.footLineKeepsPosition) {
      DOMDimension& extent = slot.footLine->GetDirection();
      extent.SetHeight(extent.GetHeight() + offset);
      // PlaceFootLineItems adds the offset back for the footer rectangle, whose upper edge
      // therefore stays: y 81 less an offset of 4 is 77, and 77 + 4 is 81.
      DOMDimension& at = slot.footLine->GetPosition();
      at.SetHeight(at.GetHeight() - offset);
    }
  }
}

// ---- zone header and footer ---------------------------------------------------------------------------

void CHCFLayouter::ClearHeader() {
  // The old container goes with its elements once no copy of this layouter shares it.
  Slot& slot = Current();
  slot.zoneHeader = std::make_shared<IDOMContainer>();
  slot.zoneHeaderExtent = std::make_shared<CMinMaxIdentifier>();
}

// Replaces the container instead of emptying it, so a copy of this layouter that shares the old
// one keeps its elements.
void CHCFLayouter::ClearFooter() {
  Slot& slot = Current();
  slot.zoneFooter = std::make_shared<IDOMContainer>();
  slot.zoneFooterExtent = std::make_shared<CMinMaxIdentifier>();
}

void CHCFLayouter::AddToHeader(IDOMGraphicalElement* element) {
  if (!element) return;
  Slot& slot = Current();
  EnsureZoneContainers(slot);
  slot.zoneHeaderExtent->AddObject(element->GetPosition(), element->GetDirection());
  slot.zoneHeader->Add(element);
}

void CHCFLayouter::InsertToHeader(IDOMGraphicalElement* element) {
  if (!element) return;
  Slot& slot = Current();
  EnsureZoneContainers(slot);
  slot.zoneHeaderExtent->AddObject(element->GetPosition(), element->GetDirection());
  // The lock counts elements from the front. Insert before LockHeader, since an element put in
  // front afterwards pushes the last locked one past the limit that ResetHeader keeps.
  slot.zoneHeader->InsertElementAt(0, element);
}

void CHCFLayouter::AddToFooter(IDOMGraphicalElement* element) {
  if (!element) return;
  Slot& slot = Current();
  EnsureZoneContainers(slot);
  slot.zoneFooterExtent->AddObject(element->GetPosition(), element->GetDirection());
  slot.zoneFooter->Add(element);
  // BottomReserve reads the container's own extent, so it has to follow each addition for the body
  // to shrink at once. The header needs this only when AddHeaderToModel places it.
  slot.zoneFooter->SetDirection(DOMDimension(slot.zoneFooterExtent->GetWidth(), slot.zoneFooterExtent->GetHeight()));
}

void CHCFLayouter::InsertToFooter(IDOMGraphicalElement* element) {
  if (!element) return;
  Slot& slot = Current();
  EnsureZoneContainers(slot);
  slot.zoneFooterExtent->AddObject(element->GetPosition(), element->GetDirection());
  slot.zoneFooter->InsertElementAt(0, element);
  slot.zoneFooter->SetDirection(DOMDimension(slot.zoneFooterExtent->GetWidth(), slot.zoneFooterExtent->GetHeight()));
}

namespace {

// Makes the box taller by `height` below its upper edge.
void Indent(CMinMaxIdentifier& extent, float height) {
  // A box from 785 down to 765, indented by 10, is joined with one of height 30 from the same
  // upper edge and then reaches 755. The width of 1 is there to leave a wider box as wide as it
  // was.
  extent.AddObject(DOMDimension(extent.GetXMin(), extent.GetYMax()), DOMDimension(1, extent.GetHeight() + height));
}

void ResetTo(IDOMContainer* container, int lock) {
  if (!container) return;
  // Runs from the end so that the remaining indices stay valid: with 5 elements and a lock of 2 it
  // removes 4, 3 and 2. A lock at or above the count removes nothing. Each removed element is
  // freed at the end of its pass.
  for (int index = container->GetCount() - 1; index >= lock && index >= 0; --index) {
    std::unique_ptr<IDOMGraphicalElement> removed = container->DeleteElementAt(index);
  }
}

}  // namespace

// Reserves room without an element: AddHeaderToModel continues at the lower edge of this extent,
// so the body starts further down.
void CHCFLayouter::AddToHeaderIdent(float height) {
  Slot& slot = Current();
  EnsureZoneContainers(slot);
  Indent(*slot.zoneHeaderExtent, height);
}

void CHCFLayouter::AddToFooterIdent(float height) {
  Slot& slot = Current();
  EnsureZoneContainers(slot);
  Indent(*slot.zoneFooterExtent, height);
}

// Notes how many elements ResetHeader is to keep. There is one number for the layouter but a
// header per slot, so lock and reset have to happen on pages that use the same slot.
void CHCFLayouter::LockHeader() {
  const Slot& slot = Current();
  m_nHeaderLock = slot.zoneHeader ? slot.zoneHeader->GetCount() : 0;
}

void CHCFLayouter::LockFooter() {
  const Slot& slot = Current();
  m_nFooterLock = slot.zoneFooter ? slot.zoneFooter->GetCount() : 0;
}

void CHCFLayouter::ResetHeader() { ResetTo(Current().zoneHeader.get(), m_nHeaderLock); }

void CHCFLayouter::ResetFooter() { ResetTo(Current().zoneFooter.get(), m_nFooterLock); }

void CHCFLayouter::AddHeaderToModel() {
  Slot& slot = Current();
  // Without elements nothing is placed and the position stays where it is.
  if (!slot.zoneHeader || slot.zoneHeader->GetCount() == 0 || !slot.zoneHeaderExtent) return;
  const CMinMaxIdentifier& extent = *slot.zoneHeaderExtent;
  slot.zoneHeader->SetDirection(DOMDimension(extent.GetWidth(), extent.GetHeight()));
  PlaceContainerItems(slot.zoneHeader.get(), m_position, true, false, nullptr, false, 0, 0, 0, false, true);
  // The lower edge comes from the positions the elements were added with, not from the current
  // position less a height: a header recorded from 749 to 725 continues at 725.
  m_position.SetHeight(extent.GetYMin());
}

void CHCFLayouter::AddFooterToModel() {
  Slot& slot = Current();
  if (!slot.zoneFooter || slot.zoneFooter->GetCount() == 0 || !slot.zoneFooterExtent) return;
  const CMinMaxIdentifier& extent = *slot.zoneFooterExtent;
  slot.zoneFooter->SetDirection(DOMDimension(extent.GetWidth(), extent.GetHeight()));
  // The origin is the footer's upper edge. With a lower border of 57, a foot line of 24 and a
  // footer of 35 it lies at 116, so the footer ends at 81, right on top of the foot line.
  DOMDimension origin(slot.left, slot.lower + HeightOf(slot.footLine) + extent.GetHeight());
  PlaceContainerItems(slot.zoneFooter.get(), origin, true, true, nullptr, false, 0, 0, 0, false, true);
}

IDOMContainer* CHCFLayouter::GetZoneHeader() const { return Current().zoneHeader.get(); }
IDOMContainer* CHCFLayouter::GetZoneFooter() const { return Current().zoneFooter.get(); }
const CMinMaxIdentifier* CHCFLayouter::GetZoneHeaderExtent() const { return Current().zoneHeaderExtent.get(); }
const CMinMaxIdentifier* CHCFLayouter::GetZoneFooterExtent() const { return Current().zoneFooterExtent.get(); }

// ---- positions ----------------------------------------------------------------------------------------

void CHCFLayouter::FreezePosition() {
  // Marks the start of a zone: RestorePosition comes back to this page and position, and the
  // zone's height is measured from here.
  m_zoneStartPosition = m_position;
  m_nZoneStartPage = m_nPageNr;
  m_pageBodyStartPosition = m_position;
}

// Moves the document's active page, the counter and the slot together. The position is left to the
// caller, as RestorePosition and EndAheadMode show.
void CHCFLayouter::ReturnToPage(unsigned short page) {
  if (m_pDocument && page < m_pDocument->GetPagesCount()) m_pDocument->SetActivePage(page);
  const bool changed = page != m_nPageNr;
  m_nPageNr = page;
  // Another page may be of another type; its borders and lines hold there, not the later page's.
  if (changed) CalcCurrentPageIndex();
}

void CHCFLayouter::RestorePosition() {
  ReturnToPage(m_nZoneStartPage);
  m_position = m_zoneStartPosition;
}

// Heights on different pages cannot be subtracted from each other, so a zone begun on an earlier
// page counts from the body start of the current one.
float CHCFLayouter::CalculateZoneStartPos() const {
  return m_nZoneStartPage == m_nPageNr ? m_zoneStartPosition.GetHeight() : m_pageBodyStartPosition.GetHeight();
}

// Covers the part on the current page only: a zone begun at y 300 one page earlier, with the body
// starting at 749 and the position at 700, gives 49.
float CHCFLayouter::CalculateZoneHeight() const { return CalculateZoneStartPos() - m_position.GetHeight(); }

float CHCFLayouter::BodyTop() const {
  const Slot& slot = Current();
  // For a page 842 high, an upper border of 57 and a head line of 36 this is 749. A zone header
  // reaching down to 725 lowers it to 725; one that ends higher changes nothing.
  float y = ActivePageSize().GetHeight() - slot.upper - HeightOf(slot.headLine);
  if (slot.zoneHeaderExtent && slot.zoneHeaderExtent->GetHeight() != 0 && y > slot.zoneHeaderExtent->GetYMin()) {
    y = slot.zoneHeaderExtent->GetYMin();
  }
  return y;
}

// With a body top of 725, a lower border of 57 and a reserve of 59 the body is 609 high. Head and
// foot areas that meet give 0, never a negative height.
float CHCFLayouter::GetBodyHeight() const { return std::max(0.0F, BodyTop() - Current().lower - BottomReserve()); }

bool CHCFLayouter::IsAtBodyTop() const {
  // Half a point keeps float noise from telling a page with nothing on it from one that has.
  constexpr float kTolerance = 0.5F;
  // With the body top at 725, a position of 724.6 still counts as the top and 724.4 does not.
  return m_position.GetHeight() >= BodyTop() - kTolerance;
}

// The corner of the borders alone; unlike BodyTop it does not allow for a head line or zone
// header.
DOMDimension CHCFLayouter::GetStartingPos() const {
  const Slot& slot = Current();
  return DOMDimension(slot.left, ActivePageSize().GetHeight() - slot.upper);
}

DOMDimension CHCFLayouter::GetStartingPosUpperRight() const {
  const Slot& slot = Current();
  const DOMDimension page = ActivePageSize();
  return DOMDimension(page.GetWidth() - slot.right, page.GetHeight() - slot.upper);
}

// ---- page changes and end -------------------------------------------------------------------------------

void CHCFLayouter::RunPageChangeHook() {
  // Looking ahead does not leave the page, so the hook waits for the real change. The last test
  // stops a page change made inside the hook from calling it again.
  if (!m_beforePageChange || m_bAheadMode || m_bInPageChangeHook) return;
  // The hook may lay zones out into the footer; the zone being placed goes on where it was.
  const DOMDimension position = m_position;
  const DOMDimension zoneStart = m_zoneStartPosition;
  const DOMDimension bodyStart = m_pageBodyStartPosition;
  const unsigned short zoneStartPage = m_nZoneStartPage;
  const int linesSinceLastBox = m_nLinesSinceLastBox;
  const int zoneLines = m_nZoneLineCount;
  const int zoneLineLimit = m_nZoneLineLimit;
  const CMinMaxIdentifier zoneExtent = m_zoneExtent;
  m_bInPageChangeHook = true;
  m_beforePageChange();
  m_bInPageChangeHook = false;
  // Whatever zone state the hook's own layout may change has to be saved above and put back here;
  // a new member of that kind belongs in both lists.
  m_position = position;
  m_zoneStartPosition = zoneStart;
  m_pageBodyStartPosition = bodyStart;
  m_nZoneStartPage = zoneStartPage;
  m_nLinesSinceLastBox = linesSinceLastBox;
  m_nZoneLineCount = zoneLines;
  m_nZoneLineLimit = zoneLineLimit;
  m_zoneExtent = zoneExtent;
}

void CHCFLayouter::CreateNewPage(bool withZoneHeader) {
  if (!m_pDocument) return;
  RunPageChangeHook();
  if (m_nPageNr + 1 < m_pDocument->GetPagesCount()) {
    // The page exists (made ahead, or a reserved one): it is dressed already, only the position
    // moves to the top of its body. A page left for the first time now gets the footer it was
    // owed when the next page was made ahead, with the sums added to it since.
    if (!m_bAheadMode) CloseOwedPage();
    // The owed footer has to be placed before this, because CloseOwedPage works with the number,
    // slot and active page of the page being left.
    ++m_nPageNr;
    m_pDocument->SetActivePage(m_nPageNr);
    CalcCurrentPageIndex();
    AdjustBorders();
    // Only y is set anew; x stays as AdjustBorders left it. The body top already allows for the
    // zone header placed when the page was dressed.
    m_position.SetHeight(BodyTop());
    return;
  }

  m_nZoneLineCount = 0;
  m_nZoneLineLimit = 0;
  // A page made ahead only looks at the next page: what follows may still add to this one, so
  // its footer and the lines reaching down to it wait until it is really left.
  if (m_bAheadMode) {
    m_owedPages.insert(m_nPageNr);
  } else {
    CloseActivePage();
  }
  // The old page is closed by now, as its footer needs the old slot. The new number and slot must
  // in turn be in place before the borders and lines of the new page are used.
  m_pDocument->CreatePage();
  ++m_nPageNr;
  CalcCurrentPageIndex();
  AdjustBorders();
  GiveWaterMarkToNewPage();
  const Slot& slot = Current();
  // Starts at the upper border and is lowered in two steps: 785 here, 749 under a head line of 36,
  // then 725 under a zone header ending there.
  m_position = DOMDimension(slot.left, ActivePageSize().GetHeight() - slot.upper);
  AddHeadAndFootLineToPage(false);
  if (withZoneHeader) AddHeaderToModel();
}

void CHCFLayouter::CloseActivePage() {
  if (Current().zoneFooter) AddFooterToModel();
  CalculateLinesToExtend();
}

void CHCFLayouter::CloseOwedPage() {
  // erase returns the number of entries removed, so a page gets its owed footer once and a second
  // call does nothing.
  if (m_owedPages.erase(m_nPageNr) != 0) CloseActivePage();
}

void CHCFLayouter::StartAheadMode() {
  // There is room for one saved position only, so EndAheadMode has to come before the next start.
  m_aheadPosition = m_position;
  m_nAheadPage = m_nPageNr;
  m_bAheadMode = true;
  CreateNewPage(true);
  // The flag covers just the making of the page. Page changes met while placing on it are ordinary
  // ones, with hook and footer.
  m_bAheadMode = false;
}

// The page made ahead stays in the document; the next CreateNewPage finds it there and moves onto
// it instead of making another.
void CHCFLayouter::EndAheadMode() {
  ReturnToPage(m_nAheadPage);
  m_position = m_aheadPosition;
}

void CHCFLayouter::Finish() {
  if (!m_pDocument) return;
  // The last page gets its footer on the next line; left in the set, it would get a second one
  // from the loop below.
  m_owedPages.erase(m_nPageNr);
  if (Current().zoneFooter) AddFooterToModel();
  // A page that placing left for a page made ahead without a page change.
  if (!m_owedPages.empty()) {
    const unsigned short last = m_nPageNr;
    // Loops over a copy, because CloseOwedPage erases from the set and would invalidate the
    // iterator.
    for (const unsigned short owed : std::set<unsigned short>(m_owedPages)) {
      ReturnToPage(owed);
      CloseOwedPage();
    }
    ReturnToPage(last);
  }

  // Any page type may wait for the page count, not only the one the layout ended on.
  auto late = [](const std::shared_ptr<IDOMGraphicalElement>& line) { return line && line->GetLateFormatting(); };
  bool anyLate = false;
  for (const Slot& slot : m_slots) anyLate = anyLate || late(slot.headLine) || late(slot.footLine);
  if (!anyLate) return;

  // The reserved pages have to be visited too, so they are included before the count is taken.
  m_pDocument->SetIncludeReservedPages(true);
  const int count = m_pDocument->GetPagesCount();
  for (int page = 0; page < count; ++page) {
    m_pDocument->SetActivePage(page);
    m_nPageNr = static_cast<unsigned short>(page);
    // The lines differ by page type, so the slot is chosen anew for each page before its late
    // items are placed.
    CalcCurrentPageIndex();
    const Slot& slot = Current();
    if (late(slot.headLine)) PlaceHeadLineItems(*slot.headLine, DOMDimension(), true);
    if (late(slot.footLine)) PlaceFootLineItems(*slot.footLine, DOMDimension(), true);
    // Finished pages are written on the way, except reserved ones and the last two: of 5 pages, 0,
    // 1 and 2 can go.
    if (page + 2 < count && !m_pDocument->IsReservedPage(m_nPageNr)) m_pDocument->WriteActivePage();
  }
  m_pDocument->SetIncludeReservedPages(false);
  // The layout ends on the last page of the page list.
  const int last = m_pDocument->GetPagesCount() - 1;
  // The count was taken again without the reserved pages; an empty list gives -1 and leaves the
  // state alone.
  if (last >= 0) {
    m_pDocument->SetActivePage(last);
    m_nPageNr = static_cast<unsigned short>(last);
    CalcCurrentPageIndex();
  }
}

void CHCFLayouter::CalculateLinesToExtend() {
  const Slot& slot = Current();
  // Only border and foot line count, so the lines run down past the zone footer: with 57 and 24
  // the bottom is 81, and a line starting at y 700 gets a height of 619.
  const float bottom = slot.lower + HeightOf(slot.footLine);
  for (IDOMLine* line : m_linesToExtend) {
    if (!line) continue;
    // The line's lower end comes to lie on the top of the foot area.
    line->GetDirection().SetHeight(line->GetPosition().GetHeight() - bottom);
  }
  // The lines belong to the page being closed; kept in the list, they would be stretched again at
  // the next one.
  m_linesToExtend.clear();
}
