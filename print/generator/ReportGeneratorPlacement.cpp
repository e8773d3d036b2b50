// Element placement: every template element of a zone becomes a page-model element (a paragraph,
// a picture, a rectangle, a line or an empty container) and is placed through the layouter against
// the element it is related to, or against the zone's position container. What does not fit on the
// page either ends the trial of the zone or moves on to the next page.
#include <cmath>
#include <memory>
#include <string>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/generator/ReportData.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/TemplateElements.h"
#include "print/generator/ZoneData.h"
#include "print/generator/ZoneWork.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"

namespace {

// Height of a table cell before its content is measured.
constexpr float kTableCellHeight = 11.5F;

// Rounded half away from zero to one decimal; the tiny addend keeps x.x5 from rounding down
// through the binary representation.
double RoundToOneDecimal(double value) {
  const double scaled = value * 10;
  return std::trunc(value < 0 ? scaled - 0.500000001 : scaled + 0.500000001) / 10;
}

bool IsBaseLinePoint(RelationPoint point) { return point == BaseLineLeft || point == BaseLineRight; }

bool HasChildren(const IDOMGraphicalElement* element) {
  const auto* container = dynamic_cast<const IDOMContainer*>(element);
  return container && container->GetCount() > 0;
}

// What takes the place of an element that prints nothing: it keeps the element's width, so that
// what is related to its side stays where it was, and has no height.
std::unique_ptr<IDOMGraphicalElement> EmptyContainer(const CPlaceable& element) {
  auto container = std::make_unique<IDOMContainer>();
  container->SetDirection({MMToPDF(element.GetWidth()), 0});
  return container;
}

// The layouter copies the items of containers onto the page but takes any other element over: a
// single element is placed inside a container of its own so that the pass keeps what it made.
std::unique_ptr<IDOMGraphicalElement> AsContainer(std::unique_ptr<IDOMGraphicalElement> element) {
  if (!element || dynamic_cast<IDOMContainer*>(element.get())) return element;
  auto container = std::make_unique<IDOMContainer>();
  container->SetDirection(element->GetDirection());
  container->Add(element.release());
  return container;
}

// A table cell's placed box narrowed by the cell's text distances while an element of the cell is
// placed against it; the box is put back when the placement ends.
class CellMargins {
 public:
  CellMargins(const CPlaceable& element, const CPlaceable* anchorElement, IDOMGraphicalElement* anchor,
              CSimplePoint& offset) {
    const auto* cell = dynamic_cast<const CTableCell*>(anchorElement);
    const CBorder* border = cell ? cell->GetBorder() : nullptr;
    if (!element.GetTableCell() || !anchor || !border) return;
    m_anchor = anchor;
    m_position = anchor->GetPosition();
    m_direction = anchor->GetDirection();
    const float left = MMToPDF(border->GetLeftTextDistance());
    const float right = MMToPDF(border->GetRightTextDistance());
    anchor->GetPosition().SetWidth(m_position.GetWidth() + left);
    anchor->GetDirection().SetWidth(m_direction.GetWidth() - left - right);
    const float y = border->GetUpperTextDistance() - offset.GetY();
    offset.SetY(y > 0 ? y : 0);
  }
  CellMargins(const CellMargins&) = delete;
  CellMargins& operator=(const CellMargins&) = delete;
  ~CellMargins() {
    if (!m_anchor) return;
    m_anchor->SetPosition(m_position);
    m_anchor->SetDirection(m_direction);
  }
  bool Apply() const { return m_anchor != nullptr; }

 private:
  IDOMGraphicalElement* m_anchor = nullptr;
  DOMDimension m_position;
  DOMDimension m_direction;
};

}  // namespace

// ---- the text of a value holder --------------------------------------------------------------------

std::u16string CReportGenerator::ValueHolderText(CValueHolder* holder, CReportZone* zone, bool header, bool footer,
                                                 bool trial, bool printed, ZoneWork& work) {
  std::u16string text;
  const char16_t* key = holder->GetInternalKey();
  const auto level = [&] { return ZoneHierarchyLevel(zone, header, footer); };
  if (holder->IsFormulaValueHolder()) {
    text = GetFormulaResult(holder, zone, header, footer, work, !trial);
    if (!text.empty())
      if (const auto* formula = dynamic_cast<const CFormulaValueHolder*>(holder))
        NoteFormulaValue(formula->GetName(), ReFormatDouble(text.c_str(), m_cDecimalSeparator, m_cThousandsSeparator),
                         level(), work);
  } else if (holder->IsSumValueHolder()) {
    const auto* sum = dynamic_cast<const CSumValueHolder*>(holder);
    if (sum && *sum->GetSumKey()) {
      // Room for the largest double with its separators.
      char16_t buffer[512];
      FormatDouble(GetSumKeyValue(sum->GetSumKey()), 2, buffer, m_cDecimalSeparator, m_cThousandsSeparator);
      text = buffer;
    } else {
      text = GetSumResult(holder, level(), 2, !trial, work);
    }
  } else if (holder->IsCopyValueHolder()) {
    const auto* copy = dynamic_cast<const CCopyValueHolder*>(holder);
    if (const std::u16string* value = copy ? GetCopyVHValue(copy->GetRefZoneID(), copy->GetRefVHID()) : nullptr)
      text = *value;
  } else {
    text = GetValueHolderDataText(holder, zone, header, footer);
    if (!trial) AddSummedValue(holder, zone, header, footer, text, work);
  }
  if (!printed) text.clear();
  const char16_t* zoneName = zone->GetInternalReportZoneName();
  if (!m_bCalculatingZone && !holder->IsCopyValueHolder() && m_pReportDocument &&
      m_pReportDocument->FindCopyValueHolderKey(zoneName, key))
    SetCopyVHValue(zoneName, key, text);
  if (holder->GetNumberToText() && !text.empty()) text = NumberToText(StringToDouble(text.c_str()));
  return text;
}

bool CReportGenerator::AddSummedValue(CValueHolder* holder, CReportZone* zone, bool header, bool footer,
                                      const std::u16string& text, ZoneWork& work) {
  const char16_t* key = holder->GetInternalKey();
  if (!FindSumKey(key) || work.summedKeys.count(key)) return false;
  const CDoubleElement* number = holder->GetValueHolderType() == CValueHolder::Number
                                     ? GetValueHolderContentDouble(key, zone, header, footer)
                                     : nullptr;
  AddSumKey(key,
            number ? number->GetDouble() : ReFormatDouble(text.c_str(), m_cDecimalSeparator, m_cThousandsSeparator));
  work.summedKeys.insert(key);
  work.footerNeedsReprint = true;
  m_bFooterStale = true;
  return true;
}

void CReportGenerator::SumValuesLeftBehind(const ZonePlacement& placement) {
  CReportZone* zone = placement.zone;
  ZoneWork& work = *placement.work;
  const unsigned short page = ActiveLayouter() ? ActiveLayouter()->GetActivePageNr() : 0;
  for (int i = placement.index + 1; i < zone->GetOrderedElementCount(); ++i) {
    auto* holder = dynamic_cast<CValueHolder*>(zone->GetOrderedElementAt(i));
    if (!holder || holder->IsFormulaValueHolder() || holder->IsSumValueHolder() || holder->IsCopyValueHolder() ||
        holder->GetTableCell())
      continue;
    // It goes beside the first placed element of its chain when that stays on this page; a chain
    // through the element that breaks, or from the zone's own corner, goes on with the next page.
    const CPlaceable* anchor = holder;
    const IDOMGraphicalElement* placed = nullptr;
    for (int depth = 0; depth <= i && anchor && !placed; ++depth) {
      const CPlaceableRelation* relation = anchor->GetPlaceableRelation();
      anchor = relation ? relation->GetRelationObject() : nullptr;
      if (!anchor || anchor->IsZoneObject() || anchor == placement.element) anchor = nullptr;
      if (const auto found = work.containerMap.find(anchor); anchor && found != work.containerMap.end())
        placed = found->second;
    }
    if (!placed || placed->GetPageNr() != page) continue;
    AddSummedValue(holder, zone, false, false, GetValueHolderDataText(holder, zone, false, false), work);
  }
}

// ---- one element ----------------------------------------------------------------------------------

bool CReportGenerator::HandleContainer(CPlaceable* element, CReportZone* zone, IDOMDocument* document,
                                       CHCFLayouter* layouter, bool header, bool footer, bool trial,
                                       bool countLines, bool freeze, ZoneWork& work) {
  if (!layouter) return true;
  const bool printed = ConditionCheck(element, zone, header, footer, work, !trial);
  if (!m_bFOMode) {
    if (header) {
      layouter->LockHeader();
    } else if (footer) {
      layouter->LockFooter();
    } else {
      IDOMPage* page = document ? document->GetActivePage() : nullptr;
      work.pageElementCount = page ? page->GetContainer()->GetCount() : 0;
    }
  }
  const unsigned short activePage = layouter->GetActivePageNr();

  std::unique_ptr<IDOMGraphicalElement> made;
  std::u16string text;
  auto* holder = dynamic_cast<CValueHolder*>(element);
  int keep = 0;
  int min = 0;
  bool splittable = false;
  bool richInCell = false;
  // The element is a plain paragraph of `text`, which a table cell may wrap anew.
  bool plainText = false;
  float zoneHeight = 0;
  float zoneStart = 0;

  if (holder) {
    SetValueHolderFormat(holder);
    const char16_t* key = holder->GetInternalKey();
    text = ValueHolderText(holder, zone, header, footer, trial, printed, work);

    if (holder->GetValueHolderType() == CValueHolder::Graphic) {
      made = HandleGraphicValueHolder(text, holder, m_pReportData ? m_pReportData->GetAdditionalDataAt(key) : nullptr);
      if (made && text.empty()) made->SetPageNr(activePage);
      if (made && !header && !footer) FitPictureToBody(made.get());
    } else if ((made = HandleRTFText(text, holder, nullptr))) {
      splittable = !holder->GetTableCell();
      richInCell = !splittable;
    } else {
      const char16_t* colour = m_pReportData ? m_pReportData->GetKeyColorref(key) : nullptr;
      const char16_t* font = m_pReportData ? m_pReportData->GetKeyLogfont(key) : nullptr;
      if (colour) HandleColorref(colour);
      if (font) HandleLogfont(font);
      const std::u16string value = text;
      made = MakeFittingParagraph([&] {
        text = value;
        return HandleNormalValueHolder(text, holder);
      });
      if (made) HandleContainerBorder(made.get(), holder, text);
      plainText = true;
      if (colour) RestoreColorref();
      if (font) RestoreLogfont();
    }
    keep = holder->GetPageBreakNrLinesKeep();
    min = holder->GetPageBreakNrLinesMin();
  } else if (auto* textElement = dynamic_cast<CText*>(element)) {
    if (printed) text = textElement->GetTextContent();
    SetTextFormat(textElement);
    made = HandleRTFText(text, nullptr, textElement);
    if (!made) {
      made = MakeFittingParagraph([&] {
        return std::unique_ptr<IDOMGraphicalElement>(
            CParagraphFormatter::CreateParagraph(text.c_str(), m_pParagraphDescription.get()));
      });
      if (made) HandleContainerBorder(made.get(), textElement, text);
      plainText = true;
    }
    if (made && text.empty()) made->SetPageNr(activePage);
  } else if (auto* picture = dynamic_cast<CPicture*>(element)) {
    if (printed) made = MakeTemplatePicture(*picture);
    if (made) made->SetPageNr(activePage);
    if (made && !header && !footer) FitPictureToBody(made.get());
  } else if (auto* rectangle = dynamic_cast<CRectangle*>(element)) {
    if (printed) made = MakeTemplateRectangle(*rectangle);
    if (made) made->SetPageNr(activePage);
  } else if (auto* line = dynamic_cast<CLine*>(element)) {
    if (printed) {
      if (line->GetExtendToReportZoneEnd() && !trial) {
        zoneHeight = m_fCalculatedZoneHeight;
        zoneStart = m_fZoneStartPos;
      }
      made = MakeTemplateLine(*line);
      if (made) made->SetPageNr(activePage);
    }
  } else if (auto* cell = dynamic_cast<CTableCell*>(element)) {
    made = std::make_unique<IDOMContainer>();
    made->SetDirection({MMToPDF(cell->GetWidth()), kTableCellHeight});
    if (const DOMDimension* size = FindTableCellDimension(cell, header, footer)) made->SetDirection(*size);
    made->SetPageNr(activePage);
    work.tableCells.push_back(cell);
  } else {
    // No kind the zones print.
    return true;
  }

  // A value that yields no element, and an element that is not printed, leave an empty place.
  if (!made) {
    made = EmptyContainer(*element);
    made->SetPageNr(activePage);
  }
  if (const float maxHeight = zone->GetMaxHeightOfElement(element); maxHeight > 0)
    made->GetDirection().SetHeight(maxHeight);
  IDOMGraphicalElement* pageElement = work.Keep(AsContainer(std::move(made)));

  const bool fitted = HandleContainerLayout(pageElement, element, zone, work, header, footer, trial, countLines,
                                            zoneHeight, zoneStart, keep, min, splittable);
  if (!fitted && !header && !footer) {
    if (richInCell) {
      std::pair<int, int>& lines = m_mapElementLines[element];
      if (min == 0 || lines.second < min || lines.first < keep) {
        ClearMapsOnPageBreak(work, freeze);
        lines = {0, 0};
        return false;
      }
    } else if (splittable && !trial) {
      m_fCalculatedZoneHeight = layouter->CalculateZoneHeight();
      m_fZoneStartPos = layouter->CalculateZoneStartPos();
    } else if (!trial) {
      SetContainerOnNextPage(work, pageElement, element, zone, header, footer, trial, countLines, keep, min);
    } else if (!countLines) {
      ClearMapsOnPageBreak(work, freeze);
      return false;
    }
  }

  // A contents entry takes the page of its zone's first value holder that has a contents level.
  if (holder && !trial && !m_bTocMode && m_pReportData) {
    const int level = m_pReportData->GetTocAt(holder->GetInternalKey());
    if (level > 0) {
      if (!work.pendingToc) {
        work.pendingToc = std::make_unique<CTocEntry>();
        char16_t page[16];
        IntToString(pageElement->GetPageNr() + 1, page);
        work.pendingToc->AddEntry(kTocPageNrKey, page);
      }
      work.pendingToc->AddEntry(holder->GetInternalKey(), text.c_str());
      work.pendingToc->SetDepth(level);
    }
  }
  return HandleTableCellParent(work, zone, pageElement, element, plainText ? &text : nullptr, header, footer, trial,
                               countLines, freeze);
}

// ---- placing it -----------------------------------------------------------------------------------

bool CReportGenerator::HandleContainerLayout(IDOMGraphicalElement* pageElement, CPlaceable* element,
                                             CReportZone* /*zone*/, ZoneWork& work, bool header, bool footer,
                                             bool trial, bool countLines, float zoneHeight, float zoneStart,
                                             int keep, int min, bool splittable) {
  CHCFLayouter* layouter = ActiveLayouter();
  std::pair<int, int>& lines = m_mapElementLines[element];
  work.containerMap[element] = pageElement;

  const CPlaceableRelation* relation = element->GetPlaceableRelation();
  if (!relation) {
    if (header || footer) {
      if (!trial) {
        // Stacked below the zone's top, as an element related to the zone itself would be.
        if (pageElement->GetPosition().IsNull()) {
          if (!m_pPositionContainer) m_pPositionContainer.reset(layouter->CreatePositionContainer(header, footer));
          DOMDimension& top = m_pPositionContainer->GetPosition();
          pageElement->SetPosition(top);
          top.SetHeight(top.GetHeight() - pageElement->GetDirection().GetHeight());
        }
        AddToZoneArea(work, pageElement, header);
      }
      return true;
    }
    if (trial) {
      int onPage = 0;
      int total = 0;
      if (!layouter->IsContainerOnActivePage(pageElement, onPage, total, 0, 0)) {
        layouter->RestorePosition();
        return false;
      }
    } else {
      layouter->AddBox(pageElement, false);
    }
    return true;
  }

  // The anchor: the placed element of the reference, else the zone's position container when the
  // reference is the zone itself (or missing).
  const CPlaceable* anchorElement = relation->GetRelationObject();
  IDOMGraphicalElement* anchor = nullptr;
  if (const auto found = work.containerMap.find(anchorElement); anchorElement && found != work.containerMap.end()) {
    anchor = found->second;
  } else if (!anchorElement || anchorElement->IsZoneObject()) {
    if (!m_pPositionContainer) m_pPositionContainer.reset(layouter->CreatePositionContainer(header, footer));
    anchor = m_pPositionContainer.get();
  }
  const bool zoneAnchor = !anchorElement || anchorElement->IsZoneObject();

  CSimplePoint offsetMM = relation->GetRefOffset();
  const CellMargins margins(*element, anchorElement, anchor, offsetMM);

  // An empty container related by its base line hands its anchor on to the next element that shows
  // something and is related without offset.
  RelationPoint source = relation->GetSourceRelPt().GetRelationPoint();
  RelationPoint destination = relation->GetDestRelPt().GetRelationPoint();
  if (IsBaseLinePoint(source) && IsBaseLinePoint(destination) && dynamic_cast<IDOMContainer*>(pageElement) &&
      !HasChildren(pageElement))
    m_pEmptyContainerRelation = relation;
  if (m_pEmptyContainerRelation) {
    const CSimplePoint& own = relation->GetRefOffset();
    if (own.GetX() != 0 || own.GetY() != 0) {
      m_pEmptyContainerRelation = nullptr;
    } else if (HasChildren(pageElement)) {
      const auto found = work.containerMap.find(m_pEmptyContainerRelation->GetRelationObject());
      if (found != work.containerMap.end()) anchor = found->second;
      source = m_pEmptyContainerRelation->GetSourceRelPt().GetRelationPoint();
      destination = m_pEmptyContainerRelation->GetDestRelPt().GetRelationPoint();
      m_pEmptyContainerRelation = nullptr;
    }
  }

  DOMDimension offset(MMToPDF(offsetMM.GetX()), MMToPDF(offsetMM.GetY()));
  if (RoundToOneDecimal(pageElement->GetDirection().GetHeight()) == 0 && !zoneAnchor && !margins.Apply())
    offset.SetHeight(0);

  const auto side = static_cast<DOMAdjustment>(3);
  const auto start = static_cast<STARTMODE>(0);
  if (header || footer) {
    layouter->FreezePosition();
    layouter->AddBoxAdjusted(anchor, pageElement, side, false, start, false, offset, source, destination, zoneHeight,
                             zoneStart, 0, 0, 0, false);
    if (trial) {
      DOMDimension position = pageElement->GetPosition();
      m_nZoneLineCount += CalcZoneLineCount(pageElement, element, position);
      lines = {0, 0};
    } else {
      AddToZoneArea(work, pageElement, header);
      layouter->RestorePosition();
    }
    return true;
  }

  int placed = trial ? 0 : lines.first;
  int total = trial ? 0 : lines.second;
  const bool fitted = layouter->AddBoxAdjusted(anchor, pageElement, side, !trial, start, false, offset, source,
                                               destination, zoneHeight, zoneStart, keep, placed, total, splittable);
  // A trial measures a rich text that does not fit as any other element, so that the zone is split
  // by its keep rule (or moved) instead of breaking wherever the page ends.
  if (!fitted && !trial) return false;

  // Elements related to the same empty anchor without offset go one below the other.
  const float height = pageElement->GetDirection().GetHeight();
  if (anchor && height != 0 && offsetMM.GetY() == 0 && anchor->GetDirection().GetHeight() == 0 &&
      !element->GetTableCell()) {
    DOMDimension& position = anchor->GetPosition();
    position.SetHeight(position.GetHeight() - height);
  }

  if (trial) {
    if (!layouter->IsContainerOnActivePage(pageElement, placed, total, keep, min) && !countLines) {
      if (placed < total) m_nZoneLineCount += placed;
      lines = {placed, total};
      layouter->RestorePosition();
      return false;
    }
    DOMDimension position = pageElement->GetPosition();
    m_nZoneLineCount += CalcZoneLineCount(pageElement, element, position);
    lines = {0, 0};
  }

  // A container that broke to another page goes with its first part there.
  if (auto* container = dynamic_cast<IDOMContainer*>(pageElement)) {
    for (int i = 0; i < container->GetCount(); ++i) {
      const auto* child = dynamic_cast<const IDOMContainer*>(container->GetElementAt(i));
      if (child && child->GetPageNr() != container->GetPageNr()) {
        container->SetPageNr(child->GetPageNr());
        container->SetPosition(child->GetPosition());
        break;
      }
    }
  }
  return true;
}

void CReportGenerator::AddToZoneArea(ZoneWork& work, IDOMGraphicalElement* pageElement, bool header) {
  CHCFLayouter* layouter = ActiveLayouter();
  std::unique_ptr<IDOMGraphicalElement> owned = work.Release(pageElement);
  if (!owned || !layouter) return;
  if (header)
    layouter->AddToHeader(owned.release());
  else
    layouter->AddToFooter(owned.release());
}

void CReportGenerator::SetContainerOnNextPage(ZoneWork& work, IDOMGraphicalElement* pageElement,
                                              CPlaceable* element, CReportZone* zone, bool header, bool footer,
                                              bool trial, bool countLines, int keep, int min) {
  // Tables handle their own page ends.
  if (element->GetTableCell()) return;
  HandleTableCellsBorder(work, header, footer, trial, countLines);
  // A real pass has no frozen position to go back to.
  ClearMapsOnPageBreak2(work, false);
  m_mapElementLines.erase(element);
  CHCFLayouter* layouter = ActiveLayouter();
  // On a page with nothing on it yet the element starts where it is: a new page would stay blank.
  const bool emptyPage = layouter && layouter->IsAtBodyTop();
  if (!emptyPage) {
    CreateNextPage(true);
    if (layouter) SetContainerPageNr(layouter->GetActivePageNr(), *pageElement);
    work.containerMap.erase(element);
    if (HandleContainerLayout(pageElement, element, zone, work, header, footer, trial, countLines, 0, 0, keep, min,
                              false))
      return;
  }
  // Taller than a whole page: rather than lose it, its lines run on over the following pages.
  work.containerMap.erase(element);
  HandleContainerLayout(pageElement, element, zone, work, header, footer, trial, countLines, 0, 0, keep, min, true);
}

// ---- clearing -------------------------------------------------------------------------------------

void CReportGenerator::ClearContainerMap(ZoneWork& work) { work.DropElements(); }

void CReportGenerator::ClearTableCellSizeMap(std::map<const CTableCell*, std::unique_ptr<DOMDimension>>& sizes) {
  sizes.clear();
}

void CReportGenerator::ClearTableCellMap(std::map<const CTableCell*, std::unique_ptr<CMinMaxIdentifier>>& boxes) {
  boxes.clear();
}

void CReportGenerator::ClearTableIdentMap(std::map<int, std::unique_ptr<CTableIdentifier>>& identifiers) {
  identifiers.clear();
}

void CReportGenerator::ClearBodyTableMaps() {
  ClearTableCellSizeMap(m_mapBodyCellSizes);
  ClearTableIdentMap(m_mapBodyTableIdents);
}

void CReportGenerator::ClearHeaderTableMaps() {
  ClearTableCellSizeMap(m_mapHeaderCellSizes);
  ClearTableIdentMap(m_mapHeaderTableIdents);
}

void CReportGenerator::ClearFooterTableMaps() {
  ClearTableCellSizeMap(m_mapFooterCellSizes);
  ClearTableIdentMap(m_mapFooterTableIdents);
}

void CReportGenerator::DeletePositionContainer() { m_pPositionContainer.reset(); }
