// Zones on pages: every zone is first tried at the current position; one that does not fit is
// counted, split where enough lines stay together on each page or moved whole to the next page, and
// then placed for real. Header and footer groups are laid out into the layouter's zone header and
// footer, which the layouter repeats on every page.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/generator/ReportData.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/ZoneWork.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/SetLocaleSwitch.h"

// ---- the working collections of a pass ---------------------------------------------------------------

ZoneWork::ZoneWork() = default;
ZoneWork::~ZoneWork() = default;

IDOMGraphicalElement* ZoneWork::Keep(std::unique_ptr<IDOMGraphicalElement> element) {
  m_owned.push_back(std::move(element));
  return m_owned.back().get();
}

std::unique_ptr<IDOMGraphicalElement> ZoneWork::Release(const IDOMGraphicalElement* element) {
  const auto found = std::find_if(m_owned.begin(), m_owned.end(),
                                  [element](const std::unique_ptr<IDOMGraphicalElement>& owned) { return owned.get() == element; });
  if (found == m_owned.end()) return nullptr;
  std::unique_ptr<IDOMGraphicalElement> released = std::move(*found);
  m_owned.erase(found);
  return released;
}

void ZoneWork::DropElements() {
  containerMap.clear();
  m_owned.clear();
}

int ZoneSplitLines(int keep, int fit, int total) {
  // Zones of up to three lines never split, and each page keeps at least `keep` lines.
  if (total < 4 || fit < keep) return -1;
  return std::min(fit, total - keep);
}

// ---- what the reader hands over ------------------------------------------------------------------

bool CReportGenerator::PrintDataZone(const char16_t* name, bool header, bool footer, bool trial, int startLine) {
  if (m_bZoneIDMode) return PrintZone(StringToInt(name), header, footer, trial, false, startLine, true);
  return PrintZone(name, header, footer, trial, false, startLine, true);
}

void CReportGenerator::PrintZoneXML(CNextZoneData& data) {
  const char16_t* name = data.GetZoneName();
  if (m_bFOMode) {
    // The XSL-FO output writes the zone itself; the passes only measure and fill it.
    if (!m_pLayouter) return;
    if (!data.GetPageBreak() && !data.GetStartToc()) {
      m_pLayouter->FreezePosition();
      PrintDataZone(name, false, false, true, 0);
      PrintDataZone(name, false, false, false, 0);
      m_pLayouter->RestorePosition();
    }
  }
  if (!m_bFOMode) AdoptCodepage();
  CHCFLayouter* layouter = ActiveLayouter();
  if (m_bFOMode) {
    // A header group begun goes into the flow after the zone, as it reaches the pages after it.
  } else if (data.GetPageBreak()) {
    CreateNextPage(false);
  } else if (data.GetStartToc()) {
    const int requested = m_pReportData ? m_pReportData->GetStartToc() : 0;
    m_nTocStartPage = requested != 0 ? requested : (m_pLayouter ? m_pLayouter->GetActivePageNr() + 1 : 1);
    if (layouter) layouter->SetTocStartIndex(m_nTocStartPage - 1);
  } else if (m_bZoneIDMode) {
    if (!PrintDataZone(name, false, false, true, 0) && !(layouter && layouter->IsAtBodyTop())) {
      CreateNextPage(true);
      PrintDataZone(name, false, false, true, 0);
    }
    PrintDataZone(name, false, false, false, 0);
  } else if (layouter) {
    PrintNamedZone(name, *layouter);
  }

  if (m_pReportData && m_pReportData->GetHeaderChange()) {
    LayOutZoneGroup(GroupNames(m_pReportData->GetActiveHeader()), true);
    ClearHeaderTableMaps();
    m_pReportData->SetHeaderChange(false);
  }
}

void CReportGenerator::PrintNamedZone(const char16_t* name, CHCFLayouter& layouter) {
  if (PrintZone(name, false, false, true, false, 0, true)) {
    PrintZone(name, false, false, false, false, 0, true);
    return;
  }
  // The next page has borders of its own: its zone header is laid out for it in advance.
  const bool otherBorders = (layouter.GetFirstPageIndependent() && layouter.GetActivePageNr() == 0) ||
                            layouter.GetEvenOddPagesIndependent();
  if (otherBorders) {
    layouter.CalcNextPageIndex();
    LayOutZoneGroup(GroupNames(m_pReportData ? m_pReportData->GetActiveHeader() : nullptr), true);
    ClearHeaderTableMaps();
    layouter.RestorePageIndex();
  }

  int fit = m_nZoneLineCount;
  bool split = false;
  if (CReportZone* zone = FindReportZone(name)) {
    const int keep = zone->GetPageBreakNrLinesKeep();
    bool onNewPage = false;
    if (layouter.IsAtBodyTop()) {
      // Nothing stands on this page yet: a new page would hold the zone no better and stay blank.
      split = true;
      fit = 0;
    } else if (zone->GetZoneCanBreak() && keep >= 2) {
      // The counting pass leaves the zone's lines in all.
      PrintZone(name, false, false, true, true, 0, true);
      const int lines = ZoneSplitLines(keep, fit, m_nZoneLineCount);
      split = lines >= 0;
      if (split) fit = lines;
    } else {
      CreateNextPage(true);
      onNewPage = true;
      if (!PrintZone(name, false, false, true, false, 0, true)) {
        // It fits nowhere: it starts on the new page and runs on.
        split = true;
        fit = 0;
      }
    }
    if (!split) {
      if (!onNewPage) CreateNextPage(true);
      m_fCalculatedZoneHeight = layouter.CalculateZoneHeight();
      m_fZoneStartPos = layouter.CalculateZoneStartPos();
      ClearBodyTableMaps();
      PrintZone(name, false, false, true, false, 0, true);
    }
  }
  PrintZone(name, false, false, false, false, split ? fit : 0, true);
}

// ---- one zone ----------------------------------------------------------------------------------------

bool CReportGenerator::PrintZone(CReportZone* zone, bool header, bool footer, bool trial, bool countLines,
                                 int startLine, bool freeze) {
  if (!zone) CPFExceptionHandler::GetInstance().ThrowException(PFKey::NoZoneAvailable);
  CountZonePass(header, footer, trial, countLines);
  const CSetLocaleSwitch neutralNumbers;
  CHCFLayouter* layouter = ActiveLayouter();
  if (!m_bFOMode && layouter) {
    if (!trial)
      layouter->ZoneStart(startLine);
    else if (freeze)
      layouter->FreezePosition();
  }
  DeletePositionContainer();
  m_nZoneLineCount = 0;
  m_minMaxIdentifier.Reset();
  m_setCountedTableRows.clear();
  m_pEmptyContainerRelation = nullptr;

  zone->CalculateOrderedElements(true);
  CalculateHeightElements(zone, header, footer);

  ZoneWork work;
  work.header = header;
  work.footer = footer;
  BeginFormulaSums(zone, work, trial, countLines);
  IDOMDocument* document = ActiveDocument();
  {
    // A real body pass tells a page change inside it where it stands; a footer laid out then keeps it.
    const bool placing = !trial && !header && !footer && !m_bFOMode;
    const ZonePlacement outer = m_zonePlacement;
    if (placing) m_zonePlacement = ZonePlacement{zone, &work, 0, nullptr};
    const struct Restore {
      ZonePlacement& slot;
      ZonePlacement value;
      ~Restore() { slot = value; }
    } restore{m_zonePlacement, outer};
    for (int i = 0; i < zone->GetOrderedElementCount(); ++i) {
      CPlaceable* element = zone->GetOrderedElementAt(i);
      if (!element) continue;
      if (placing) {
        m_zonePlacement.index = i;
        m_zonePlacement.element = element;
      }
      if (!HandleContainer(element, zone, document, layouter, header, footer, trial, countLines, freeze, work))
        return false;
    }
  }

  HandleTableCellsBorder(work, header, footer, trial, countLines);
  if (!trial) {
    // The pages hold copies: what the pass made goes with its working collections.
    if (header) {
      ClearTableIdentMap(m_mapHeaderTableIdents);
      if (!m_bFOMode) ClearTableCellSizeMap(m_mapHeaderCellSizes);
    } else if (footer) {
      ClearTableIdentMap(m_mapFooterTableIdents);
      if (!m_bFOMode) ClearTableCellSizeMap(m_mapFooterCellSizes);
    } else {
      ClearTableIdentMap(m_mapBodyTableIdents);
      if (!m_bFOMode) ClearTableCellSizeMap(m_mapBodyCellSizes);
    }
  } else {
    if (layouter) {
      m_fCalculatedZoneHeight = layouter->CalculateZoneHeight();
      m_fZoneStartPos = layouter->CalculateZoneStartPos();
      if (freeze) layouter->RestorePosition();
    }
    ClearContainerMap(work);
  }
  ClearTableCellMap(work.cellBoxes);
  ClearFormulaHelperMap(work.formulaResults);
  DeletePositionContainer();

  // A footer that shows sums is laid out again once a sum changed; the footer's own sums do not
  // start it over again.
  const bool sumsChanged = work.footerNeedsReprint || (m_bFooterStale && !header && !trial);
  if (sumsChanged && !footer && m_pReportData) PrintFooterXML(m_pReportData->GetActiveFooter());
  if (!trial && work.pendingToc) m_vecTocEntries.push_back(std::move(work.pendingToc));
  if (m_bFOMode && !trial && !countLines) {
    HandleFOZone(TableCellsOf(*zone));
    ClearBodyTableMaps();
  }
  return true;
}

bool CReportGenerator::PrintZone(int index, bool header, bool footer, bool trial, bool countLines, int startLine,
                                 bool freeze) {
  CReportZone* zone = m_pReportDocument ? m_pReportDocument->GetReportZoneAt(index) : nullptr;
  return PrintZone(zone, header, footer, trial, countLines, startLine, freeze);
}

bool CReportGenerator::PrintZone(const char16_t* name, bool header, bool footer, bool trial, bool countLines,
                                 int startLine, bool freeze) {
  CReportZone* zone = FindReportZone(name);
  if (!zone) return true;
  return PrintZone(zone, header, footer, trial, countLines, startLine, freeze);
}

// ---- header and footer groups -------------------------------------------------------------------------

std::vector<std::u16string> CReportGenerator::GroupNames(const CHeaderData* group) {
  std::vector<std::u16string> names;
  if (!group) return names;
  for (int i = 0; i < group->GetReportZoneDataCount(); ++i)
    if (const CReportZoneData* zone = group->GetReportZoneData(i)) names.emplace_back(zone->GetInternalKey());
  return names;
}

std::vector<std::u16string> CReportGenerator::GroupNames(const CHeaderList* list) {
  std::vector<std::u16string> names;
  if (!list) return names;
  for (int i = 0; i < list->GetHeaderCount(); ++i)
    if (const char16_t* name = list->GetHeaderAt(i)) names.emplace_back(name);
  return names;
}

void CReportGenerator::LayOutZoneGroup(const std::vector<std::u16string>& names, bool isHeader) {
  CHCFLayouter* layouter = ActiveLayouter();
  if (!layouter) return;
  // The group goes into the zone header or footer; the body goes on where it was.
  const DOMDimension position = layouter->GetPosition();
  const auto clearArea = [&] {
    if (isHeader)
      layouter->ClearHeader();
    else
      layouter->ClearFooter();
  };
  clearArea();
  if (isHeader)
    ClearHeaderTableMaps();
  else
    ClearFooterTableMaps();
  if (!names.empty()) {
    for (const std::u16string& name : names) PrintDataZone(name.c_str(), isHeader, !isHeader, true, 0);
    clearArea();
    for (const std::u16string& name : names) PrintDataZone(name.c_str(), isHeader, !isHeader, false, 0);
  }
  layouter->SetPosition(position);
  if (m_bFOMode) WriteFOZoneGroup(names, isHeader);
}

void CReportGenerator::PrintHeaderXML(CHeaderData* header) {
  AdoptCodepage();
  LayOutZoneGroup(GroupNames(header), true);
  ClearHeaderTableMaps();
  if (m_pReportData) m_pReportData->SetHeaderChange(false);
  // The XSL-FO output carries header groups in markers, not on the pages of its zones.
  if (CHCFLayouter* layouter = ActiveLayouter(); layouter && !m_bFOMode) layouter->AddHeaderToModel();
}

void CReportGenerator::PrintFooterXML(CHeaderData* footer) {
  AdoptCodepage();
  LayOutZoneGroup(GroupNames(footer), false);
  ClearFooterTableMaps();
  if (!m_bTocMode) m_bFooterStale = false;
}

void CReportGenerator::AddHeaderList(const char16_t* name, CHeaderList* list) {
  m_mapHeaderLists.emplace(name ? name : u"", list);
}

void CReportGenerator::AddFooterList(const char16_t* name, CHeaderList* list) {
  m_mapFooterLists.emplace(name ? name : u"", list);
}

CHeaderList* CReportGenerator::GetHeaderListAt(const char16_t* name) const {
  const auto found = m_mapHeaderLists.find(name ? name : u"");
  return found == m_mapHeaderLists.end() ? nullptr : found->second;
}

CHeaderList* CReportGenerator::GetFooterListAt(const char16_t* name) const {
  const auto found = m_mapFooterLists.find(name ? name : u"");
  return found == m_mapFooterLists.end() ? nullptr : found->second;
}

void CReportGenerator::SetActiveHeader(const char16_t* name) { SetActiveGroup(name, true); }

void CReportGenerator::SetActiveFooter(const char16_t* name) { SetActiveGroup(name, false); }

void CReportGenerator::SetActiveGroup(const char16_t* name, bool isHeader) {
  std::u16string& active = isHeader ? m_strActiveHeader : m_strActiveFooter;
  const bool noneBefore = active.empty();
  active = name ? name : u"";
  LayOutZoneGroup(GroupNames(isHeader ? GetHeaderListAt(name) : GetFooterListAt(name)), isHeader);
  if (isHeader)
    ClearHeaderTableMaps();
  else
    ClearFooterTableMaps();
  // The first group goes on the page at once; a later one from the next page on.
  CHCFLayouter* layouter = ActiveLayouter();
  // The XSL-FO output carries the groups in markers, not on the pages of its zones.
  if (!noneBefore || !layouter || m_bFOMode) return;
  if (isHeader)
    layouter->AddHeaderToModel();
  else
    layouter->AddFooterToModel();
}

void CReportGenerator::ClearHeader() {
  if (m_pLayouter) m_pLayouter->ClearHeader();
}

void CReportGenerator::AddHeaderOffset(float offset) {
  if (m_pLayouter) m_pLayouter->AddHeaderOffset(offset);
}

void CReportGenerator::AddFooterOffset(float offset) {
  if (m_pLayouter) m_pLayouter->AddFooterOffset(offset);
}

// ---- page changes ------------------------------------------------------------------------------------

void CReportGenerator::CreateNextPage(bool printHeader) {
  // The layouter runs BeforePageChange, as it does when a flow breaks onto a new page by itself.
  if (CHCFLayouter* layouter = ActiveLayouter())
    layouter->CreateNewPage(printHeader);
  else
    BeforePageChange();
}

void CReportGenerator::BeforePageChange() {
  if (!m_pReportData) return;
  CHeaderData* footer = m_pReportData->GetActiveFooter();
  // A zone that breaks onto the next page has added its values on this one: the footer that stays
  // behind shows them.
  if (!m_bTocMode && !m_bFOMode && !m_bCalculatingZone) {
    if (m_zonePlacement.work) SumValuesLeftBehind(m_zonePlacement);
    if (m_bFooterStale) LayOutFooterKeepingZone(footer);
  }
  const std::map<std::u16string, double> before = m_mapSumKeys;
  ResetSumKeysInFooter(footer);
  if (m_mapSumKeys != before) m_bFooterStale = true;
}

void CReportGenerator::LayOutFooterKeepingZone(CHeaderData* footer) {
  const float zoneHeight = m_fCalculatedZoneHeight;
  const float zoneStart = m_fZoneStartPos;
  std::unique_ptr<IDOMContainer> positionContainer = std::move(m_pPositionContainer);
  const CPlaceableRelation* emptyContainerRelation = m_pEmptyContainerRelation;
  const int zoneLines = m_nZoneLineCount;
  const CMinMaxIdentifier zoneBox = m_minMaxIdentifier;
  std::set<std::pair<int, int>> countedRows = std::move(m_setCountedTableRows);
  std::unique_ptr<CParagraphDescription> description = std::move(m_pParagraphDescription);
  m_pParagraphDescription = std::make_unique<CParagraphDescription>();
  if (description) m_pParagraphDescription->SetFontHandler(description->GetFontHandler());

  PrintFooterXML(footer);

  m_fCalculatedZoneHeight = zoneHeight;
  m_fZoneStartPos = zoneStart;
  m_pPositionContainer = std::move(positionContainer);
  m_pEmptyContainerRelation = emptyContainerRelation;
  m_nZoneLineCount = zoneLines;
  m_minMaxIdentifier = zoneBox;
  m_setCountedTableRows = std::move(countedRows);
  m_pParagraphDescription = std::move(description);
}

void CReportGenerator::ClearMapsOnPageBreak(ZoneWork& work, bool freeze) {
  ClearMapsOnPageBreak2(work, freeze);
  ClearContainerMap(work);
}

void CReportGenerator::ClearMapsOnPageBreak2(ZoneWork& work, bool freeze) {
  if (CHCFLayouter* layouter = ActiveLayouter()) {
    m_fCalculatedZoneHeight = layouter->CalculateZoneHeight();
    m_fZoneStartPos = layouter->CalculateZoneStartPos();
    if (freeze) layouter->RestorePosition();
  }
  ClearTableCellMap(work.cellBoxes);
  ClearFormulaHelperMap(work.formulaResults);
  DeletePositionContainer();
  if (work.header)
    ClearTableIdentMap(m_mapHeaderTableIdents);
  else if (work.footer)
    ClearTableIdentMap(m_mapFooterTableIdents);
  else
    ClearTableIdentMap(m_mapBodyTableIdents);
}
