// The layouter that fills a page-model document page by page: a head line, a body and a foot line
// on every page, with up to three page types (first, even, odd) that each have their own borders,
// head and foot lines and a zone header and footer repeated at the top and bottom of the body.
// Containers flow into the body item by item and break to the next page where they no longer fit;
// the print generator places every zone of a report through this class.
//
// Lengths are points, y grows upwards; a position is an element's upper left corner. Placing never
// moves the model's own elements: every placed item is a copy owned by its page, so a zone can be
// placed again after RestorePosition when the keep rules reject the first attempt.
//
// Owned elements are held by shared pointers, so a copy of a layouter (member by member) shares
// them instead of deleting them twice.
#pragma once

#include <ctime>
#include <functional>
#include <locale>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/dom/DOMTypes.h"
#include "print/layouter/BoxPlacement.h"
#include "print/layouter/LayouterExport.h"
#include "print/layouter/MinMaxIdentifier.h"

class IDOMContainer;
class IDOMDocument;
class IDOMGraphicalElement;
class IDOMImage;
class IDOMLine;
class IDOMTable;
class IDOMVariableElement;

class ORVOLAYOUTER_API CHCFLayouter {
 public:
  enum PageType : int { NormalPage = 0, FirstPage = 1, EvenPage = 2, OddPage = 3 };

  // The clock the date and time fields read; the system clock unless a test sets another.
  using Clock = std::function<std::time_t()>;

  // With clearTextPools the shared font-name and encoding pools of the texts are emptied. The
  // page-type index is computed at once, as the factory does.
  CHCFLayouter(IDOMDocument* document, bool clearTextPools);
  CHCFLayouter(const CHCFLayouter&) = default;
  CHCFLayouter& operator=(const CHCFLayouter&) = default;
  virtual ~CHCFLayouter();

  // ---- page types and borders ---------------------------------------------------------------------
  // Store the flag only; the page-type index is computed at the next page change.
  void SetFirstPageIndependent(bool value) { m_bFirstPageIndependent = value; }
  void SetEvenOddPagesIndependent(bool value) { m_bEvenOddPagesIndependent = value; }
  bool GetFirstPageIndependent() const { return m_bFirstPageIndependent; }
  bool GetEvenOddPagesIndependent() const { return m_bEvenOddPagesIndependent; }
  // The slot (0-2) a page type's settings live in under the two flags.
  int CalcBorderIndex(PageType type) const;
  // The slot of the active page from the page number.
  void CalcCurrentPageIndex();
  void SetCurrentPageIndex(int index) { m_nPageTypeIndex = index; }
  int GetCurrentPageIndex() const { return m_nPageTypeIndex; }
  void SetTocStartIndex(int index);
  // One page on and back, for building the next page type's zone header in advance.
  void CalcNextPageIndex();
  void RestorePageIndex();

  // Makes the slot's zone header and footer when missing, then keeps the position in the body.
  void SetBorders(float left, float right, float upper, float lower, PageType type);
  void SetBorderLeft(float value, PageType type);
  void SetBorderRight(float value, PageType type);
  void SetBorderUp(float value, PageType type);
  void SetBorderDown(float value, PageType type);
  // Borders of the current slot.
  float GetBorderLeft() const;
  float GetBorderRight() const;
  float GetBorderUp() const;
  float GetBorderDown() const;
  void AdjustBorders();

  // ---- head and foot lines (current slot) -----------------------------------------------------------
  // The layouter takes the element over; the slot's previous one is deleted.
  void SetHeadLine(IDOMGraphicalElement* element, bool keepOwnPosition);
  void SetFootLine(IDOMGraphicalElement* element, bool keepOwnPosition);
  IDOMGraphicalElement* GetHeadLine() const;
  IDOMGraphicalElement* GetFootLine() const;
  void AddHeadAndFootLineToPage(bool latePass);
  void AddAllLayoutContents();
  void AddHeaderOffset(float offset);
  void AddFooterOffset(float offset);
  bool GetHeadAndFootLinesPlaced() const { return m_bHeadAndFootLinesPlaced; }

  // ---- zone header and footer (current slot) --------------------------------------------------------
  void ClearHeader();
  void ClearFooter();
  // The zone header or footer takes the element over.
  void AddToHeader(IDOMGraphicalElement* element);
  void InsertToHeader(IDOMGraphicalElement* element);
  void AddToFooter(IDOMGraphicalElement* element);
  void InsertToFooter(IDOMGraphicalElement* element);
  void AddToHeaderIdent(float height);
  void AddToFooterIdent(float height);
  void LockHeader();
  void LockFooter();
  void ResetHeader();
  void ResetFooter();
  void AddHeaderToModel();
  void AddFooterToModel();
  // Null for a slot that has none.
  IDOMContainer* GetZoneHeader() const;
  IDOMContainer* GetZoneFooter() const;
  const CMinMaxIdentifier* GetZoneHeaderExtent() const;
  const CMinMaxIdentifier* GetZoneFooterExtent() const;

  // ---- positions -----------------------------------------------------------------------------------
  void SetPosition(DOMDimension position) { m_position = position; }
  const DOMDimension& GetPosition() const { return m_position; }
  void Linefeed(float distance) { m_position.SetHeight(m_position.GetHeight() - distance); }
  void FreezePosition();
  void RestorePosition();
  float CalculateZoneStartPos() const;
  float CalculateZoneHeight() const;
  // The height between the top of the active page's body (below the head line and the zone
  // header) and the foot area: the most any element can take on a page.
  float GetBodyHeight() const;
  // Whether the position stands at the top of the active page's body: nothing placed there yet.
  bool IsAtBodyTop() const;
  DOMDimension GetStartingPos() const;
  DOMDimension GetStartingPosUpperRight() const;
  unsigned short GetActivePageNr() const { return m_nPageNr; }
  void SetPageOffset(unsigned short offset) { m_nPageOffset = offset; }
  unsigned short GetPageOffset() const { return m_nPageOffset; }

  // ---- page changes and end --------------------------------------------------------------------------
  void CreateNewPage(bool withZoneHeader);
  // Runs before every page change, a flow breaking onto a new page included, but not for the page
  // the ahead mode looks at: the caller may lay the zone footer out anew for the page being left.
  // The placement under way keeps its position and zone state across the call.
  using PageChangeHook = std::function<void()>;
  void SetBeforePageChange(PageChangeHook hook) { m_beforePageChange = std::move(hook); }
  void StartAheadMode();
  void EndAheadMode();
  // Places the last zone footer and, when a head or foot line waits for the page count, fills it
  // in on every page.
  void Finish();

  // ---- lines stretched down to the foot area at the next page change ------------------------------
  void AddLineToExtend(IDOMLine* line) { m_linesToExtend.push_back(line); }
  int GetLineToExtendCount() const { return static_cast<int>(m_linesToExtend.size()); }
  IDOMLine* GetLineToExtendAt(int index) const { return m_linesToExtend.at(static_cast<std::size_t>(index)); }
  void ClearLinesToExtend() { m_linesToExtend.clear(); }
  void CalculateLinesToExtend();

  // ---- boxes ---------------------------------------------------------------------------------------
  // Places a container or an image at the position and moves the position below it. Without
  // copyImage the page takes the caller's image over.
  void AddBox(IDOMGraphicalElement* element, bool copyImage);
  // Places an element against a reference container, by relation points or stacked next to it;
  // true when it fitted on the current page. `passOn` goes to PlaceContainerItems unused. An element
  // that is no container is added to the page itself, which takes it over.
  bool AddBoxAdjusted(IDOMGraphicalElement* reference, IDOMGraphicalElement* element, DOMAdjustment side,
                      bool addToPage, STARTMODE start, bool passOn, DOMDimension offset,
                      RelationPoint sourcePoint, RelationPoint targetPoint, float keptHeight, float keptTop,
                      int keepLines, int linesOnPage, int linesTotal, bool allowBreak);
  // A new empty container (the caller's) a zone's elements are placed against.
  IDOMContainer* CreatePositionContainer(bool atTop, bool atBottom);
  // Adds the line (or a copy) to the active page without moving anything; without copy the page
  // takes the line over.
  void AddLine(IDOMLine* line, bool copy);

  // ---- container flow ----------------------------------------------------------------------------------
  // Flows the container's items from `flowPosition` onto the active page (copies), breaking to new
  // pages when allowed. `ignored` is accepted for the callers and not used.
  void PlaceContainerItems(IDOMContainer* container, DOMDimension& flowPosition, bool ignored, bool inFootArea,
                           CMinMaxIdentifier* tracker, bool latePass, int keepLines, int linesOnPage,
                           int linesTotal, bool allowBreak, bool addToPage);
  // Places the elements that hang on `element` through its relations.
  void AdjustRelElements(IDOMGraphicalElement* element, DOMDimension& flowPosition, bool ignored, bool inFootArea,
                         CMinMaxIdentifier* tracker, bool allowBreak, bool addToPage);
  // Whether the box may start on the current page; linesOnPage and linesTotal are what the keep
  // rule of AddBoxAdjusted needs. The last argument is not used.
  bool IsContainerOnActivePage(IDOMGraphicalElement* box, int& linesOnPage, int& linesTotal, int keepLines,
                               int unused);
  int CountLinesInContainer(IDOMContainer* container, float& room, int& linesOnPage, DOMDimension& position,
                            CMinMaxIdentifier& tracker);
  static int CalcElementLineCount(IDOMGraphicalElement* element, CMinMaxIdentifier& tracker);
  static int CalcElementLineCountExcludingOwnSize(IDOMGraphicalElement* element, CMinMaxIdentifier& tracker);
  void ZoneStart(int limit);
  int GetLinesSinceLastBox() const { return m_nLinesSinceLastBox; }
  int GetZoneLineCount() const { return m_nZoneLineCount; }

  // ---- tables ------------------------------------------------------------------------------------------
  // Lays the table out row by row, repeating its header rows on every page it continues on.
  void AddTable(IDOMTable* table, bool measureOnly);

  // ---- variable texts, watermarks and bookmarks ---------------------------------------------------
  // A new paragraph container (the caller's) with the element's text: page number, page count, date
  // or time; placed on the paper when the element has a paper relation.
  IDOMGraphicalElement* HandleVariableTextElement(IDOMVariableElement* element);
  // The layouter takes the image over; pages that show a replaced image keep it alive.
  void SetWaterMarkImage(IDOMImage* image);
  // Copies the strings; every page gets the layouter's copies, which stay alive while a page
  // shows them.
  void SetWaterMarkText(const char16_t* text, const char16_t* fontName, float size);
  void SetWaterMarkImageOnOff(bool on);
  void SetWaterMarkTextOnOff(bool on);
  void CreateBookmark(const char16_t* title, int depth, const char16_t* destination);

  // The clock and the locale of "Layout.CurrentDate", "Layout.CurrentTime" and
  // "Layout.PrintingDate"; the system clock and the user's locale by default.
  void SetClock(Clock clock) { m_clock = std::move(clock); }
  void SetTimeLocale(const std::locale& locale) { m_timeLocale = locale; }
  // "%x" or "%X" of the clock's time in the time locale; empty when it does not fit the field.
  std::u16string FormatClock(const wchar_t* format) const;

  IDOMDocument* GetDocument() const { return m_pDocument; }

 protected:
  void AddTableHeader(IDOMTable* table, bool measureOnly);

 private:
  // ---- container flow and table steps ------------------------------------------------------------
  // The state of one PlaceContainerItems call.
  struct FlowState;
  // Places item `index` of the flow; false when it does not fit and it and the items after it go
  // to the next page. `roomTests` switches the break tests on; `afterBreak` marks items that
  // moved past a page break in this call.
  bool PlaceFlowItem(FlowState& state, int index, bool roomTests, bool afterBreak);
  void AddPendingFrame(FlowState& state);
  // Ends the container's frame on the active page at the flow, before the flow breaks.
  void EndFramePart(FlowState& state);
  // The flow's page break: a new page, or one counted only while measuring. The flow goes on at
  // `fromLeftBorder` right of the new page's left border.
  void BreakFlow(DOMDimension& flow, float fromLeftBorder, bool addToPage);
  void MeasuringBreak();
  // A new page (or a counted one while measuring); a bookmark made for what follows moves to it.
  void NewPageMovingBookmark(bool addToPage);
  // The page takes the element over; dropped when there is no active page.
  void AddToActivePage(std::unique_ptr<IDOMGraphicalElement> element);
  // A row's first cell: placed like AddBox, or only measured.
  void PlaceFirstCell(IDOMGraphicalElement* cell, bool copyImage, bool measureOnly);
  // A new page (or a counted one while measuring) in the middle of a table, keeping its column.
  // A page type with another left border moves the column along.
  void BreakTable(float& startX, bool measureOnly);

 private:
  static constexpr int kSlots = 3;

  // Settings of one page type.
  struct Slot {
    std::shared_ptr<IDOMGraphicalElement> headLine;
    std::shared_ptr<IDOMGraphicalElement> footLine;
    bool headLineKeepsPosition = false;
    bool footLineKeepsPosition = false;
    float left = 0;
    float right = 0;
    float upper = 0;
    float lower = 0;
    bool bordersSet = false;
    std::shared_ptr<IDOMContainer> zoneHeader;
    std::shared_ptr<CMinMaxIdentifier> zoneHeaderExtent;
    std::shared_ptr<IDOMContainer> zoneFooter;
    std::shared_ptr<CMinMaxIdentifier> zoneFooterExtent;
  };

  // The slot whose settings apply now (a slot that never got borders falls back to slot 1, as the
  // first page does when the contents start at page 0), and the one a page type writes to.
  Slot& Current();
  const Slot& Current() const;
  int CurrentSlotIndex() const;
  Slot& SlotOf(PageType type);
  DOMDimension ActivePageSize() const;
  // Foot line height plus zone footer height of the current slot.
  float BottomReserve() const;
  // Where the body of the active page begins: below the head line, or below the zone header.
  float BodyTop() const;
  static void EnsureZoneContainers(Slot& slot);
  void SetOneBorder(float Slot::*border, float value, PageType type);
  // Places a head or foot line container's items from `origin` (its own position when it has one),
  // measures its height while that is unknown and gives the active page the line's rectangle.
  void PlaceHeadLineItems(IDOMGraphicalElement& head, DOMDimension origin, bool latePass);
  void PlaceFootLineItems(IDOMGraphicalElement& foot, DOMDimension origin, bool latePass);
  // The watermark a new page gets: the image and text that are set and switched on.
  void GiveWaterMarkToNewPage();
  void GiveWaterMarkImage();
  void GiveWaterMarkText();
  // Back on an earlier page: the page type follows the page number.
  void ReturnToPage(unsigned short page);
  void RunPageChangeHook();
  // The end of the active page's body: its zone footer and the lines that reach down to it.
  void CloseActivePage();
  // Closes the active page when a page made ahead left it open.
  void CloseOwedPage();
  // Makes the reference's earlier page active when the element fits there beside it; see AddBoxAdjusted.
  bool ReturnToEarlierReferencePage(const IDOMContainer& reference, const IDOMGraphicalElement* element,
                                    DOMDimension offset, RelationPoint sourcePoint, RelationPoint targetPoint,
                                    float keptHeight, float keptTop);

  IDOMDocument* m_pDocument;
  unsigned short m_nPageNr = 0;
  unsigned short m_nPageOffset = 0;
  DOMDimension m_position;
  Slot m_slots[kSlots];
  bool m_bFirstPageIndependent = false;
  bool m_bEvenOddPagesIndependent = false;
  bool m_bHeadAndFootLinesPlaced = false;
  float m_fHeaderOffset = 0;
  float m_fFooterOffset = 0;
  DOMDimension m_zoneStartPosition;
  DOMDimension m_pageBodyStartPosition;
  unsigned short m_nZoneStartPage = 0;
  std::vector<IDOMLine*> m_linesToExtend;
  int m_nLinesSinceLastBox = 0;
  int m_nZoneLineCount = 0;
  int m_nZoneLineLimit = 0;
  CMinMaxIdentifier m_zoneExtent;
  std::shared_ptr<IDOMImage> m_pWaterMarkImage;
  std::shared_ptr<const std::u16string> m_pWaterMarkText;
  std::shared_ptr<const std::u16string> m_pWaterMarkFontName;
  float m_fWaterMarkFontSize = 0;
  bool m_bWaterMarkImageOn = false;
  bool m_bWaterMarkTextOn = false;
  DOMDimension m_aheadPosition;
  unsigned short m_nAheadPage = 0;
  bool m_bAheadMode = false;
  // Pages whose next page was made ahead and which have not been closed since.
  std::set<unsigned short> m_owedPages;
  PageChangeHook m_beforePageChange;
  bool m_bInPageChangeHook = false;
  bool m_bBookmarkPending = false;
  int m_nPageTypeIndex = -1;
  int m_nTocStartIndex = -1;
  int m_nHeaderLock = 0;
  int m_nFooterLock = 0;
  Clock m_clock;
  std::locale m_timeLocale;
};

// Where an element of extent `extent` (points) lies when its corner `source` sits on the paper's
// corner `target` (paper and offset in millimetres, the offset pointing away from the corner).
// (0, 0) for corners that do not lie on the same upper or lower edge.
ORVOLAYOUTER_API DOMDimension PaperCornerPosition(const DOMDimension& paper, const DOMDimension& offset,
                                                  DOMVertex target, DOMVertex source, const DOMDimension& extent);

// A new layouter on the document with its page-type index computed; the caller owns it.
ORVOLAYOUTER_API CHCFLayouter* CreateHCFLayouter(IDOMDocument* document, bool clearTextPools);

// The factory of empty tables for the print generator.
class ORVOLAYOUTER_API CTableFormatter {
 public:
  CTableFormatter() = delete;
  // A new empty table owned by the caller.
  static IDOMTable* CreateTable();
};
