// What the generator measures about a zone: the heights of its height groups before it is placed,
// the lines its placed elements add, and whether a zone of a group kept together fits here, must
// break at the page end or must start on the next page.
#include "print/generator/ReportGenerator.h"

#include <memory>
#include <string>

#include "print/dom/GraphicalElement.h"
#include "print/generator/TemplateElements.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Picture.h"
#include "print/report/PlacementOrder.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

namespace {

// Line boxes are lowered by summed heights; an edge this close to the zone's lowest point does not
// reach below it.
constexpr float kBelowTolerance = 0.01F;

// Clears the measuring flag however the measuring ends.
class CalculatingZone {
 public:
  explicit CalculatingZone(bool& flag) : m_flag(flag) { m_flag = true; }
  CalculatingZone(const CalculatingZone&) = delete;
  CalculatingZone& operator=(const CalculatingZone&) = delete;
  ~CalculatingZone() { m_flag = false; }

 private:
  bool& m_flag;
};

}  // namespace

// ---- height groups -----------------------------------------------------------------------------------

void CReportGenerator::CalculateHeightElements(CReportZone* zone, bool header, bool footer) {
  if (!zone || !m_pParagraphDescription) return;
  for (int g = 0; g < zone->GetHeightElementsCount(); ++g) {
    CAdjustHeightElements* group = zone->GetHeightElementsAt(g);
    if (!group) continue;
    // The group keeps its largest height: measured afresh for every zone record, or one tall record
    // would stretch every later one.
    CAdjustHeightElements fresh;
    for (int i = 0; i < group->GetElementCount(); ++i) fresh.AddElement(group->GetElementAt(i));
    *group = fresh;

    for (int i = 0; i < group->GetElementCount(); ++i) {
      CPlaceable* element = group->GetElementAt(i);
      std::unique_ptr<IDOMGraphicalElement> built;
      if (auto* holder = dynamic_cast<CValueHolder*>(element)) {
        SetValueHolderFormat(holder);
        // Formulas, sums, copies and conditions are left out: the holder is measured by its own key.
        std::u16string text = GetValueHolderDataText(holder, zone, header, footer);
        built = HandleRTFText(text, holder, nullptr);
        if (!built) {
          built = HandleNormalValueHolder(text, holder);
          // Base-line distances change the height the element prints with.
          if (built) HandleContainerBorder(built.get(), holder, text);
        }
      } else if (auto* textElement = dynamic_cast<CText*>(element)) {
        SetTextFormat(textElement);
        const std::u16string text = textElement->GetTextContent();
        built = HandleRTFText(text, nullptr, textElement);
        if (!built) {
          built = MakeFittingParagraph([&] {
            return std::unique_ptr<IDOMGraphicalElement>(
                CParagraphFormatter::CreateParagraph(text.c_str(), m_pParagraphDescription.get()));
          });
          if (built) HandleContainerBorder(built.get(), textElement, text);
        }
      } else if (auto* picture = dynamic_cast<CPicture*>(element)) {
        built = MakeTemplatePicture(*picture);
        // As it is placed: no taller than the body.
        if (built && !header && !footer) FitPictureToBody(built.get());
      } else if (auto* rectangle = dynamic_cast<CRectangle*>(element)) {
        built = MakeTemplateRectangle(*rectangle);
      } else if (auto* line = dynamic_cast<CLine*>(element)) {
        built = MakeTemplateLine(*line);
      }
      // Other kinds (table cells) have no height of their own to give.
      if (built) group->SetElementHeight(element, built->GetDirection().GetHeight());
    }
  }
}

// ---- line counting -----------------------------------------------------------------------------------

int CReportGenerator::CalcZoneLineCount(IDOMGraphicalElement* container, const CPlaceable* element,
                                        DOMDimension& position) {
  // Only the lines of containers count: a picture, rectangle or rule is no line of text.
  auto* box = dynamic_cast<IDOMContainer*>(container);
  if (!box) return 0;
  const float lowestAtStart = m_minMaxIdentifier.GetYMin();
  const bool undefinedAtStart = m_minMaxIdentifier.IsHeightUndefined();
  const CTableCell* cell = element ? element->GetTableCell() : nullptr;

  int lines = 0;
  for (int i = 0; i < box->GetCount(); ++i) {
    IDOMGraphicalElement* child = box->GetElementAt(i);
    if (!child) continue;
    if (dynamic_cast<IDOMContainer*>(child)) {
      lines += CalcZoneLineCount(child, element, position);
      continue;
    }
    // A table row is one line however many lines its cells hold. The row is kept as table and row
    // number: any numbers a template holds, with no row of one table taken for one of another.
    if (cell && !m_setCountedTableRows.insert({cell->GetTableID(), cell->GetRowIndex()}).second) continue;
    const DOMDimension& extent = child->GetDirection();
    m_minMaxIdentifier.AddObject(position, extent);
    position.SetHeight(position.GetHeight() - extent.GetHeight());
    if (undefinedAtStart || m_minMaxIdentifier.GetYMin() < lowestAtStart - kBelowTolerance) ++lines;
  }
  return lines;
}

// ---- zone fitting ------------------------------------------------------------------------------------

void CReportGenerator::CalcZone(const char16_t* zoneName, bool& breakInside, bool& breakBefore) {
  const CalculatingZone calculating(m_bCalculatingZone);
  breakInside = false;
  breakBefore = false;

  // Not frozen: a zone that fits leaves the position behind it for the next zone of the group.
  if (PrintZone(zoneName, false, false, true, false, 0, false)) return;
  const int fitting = m_nZoneLineCount;
  CReportZone* zone = FindReportZone(zoneName);
  if (!zone) return;
  // A group that starts on a page with nothing on it yet stays there: a new page would hold it no
  // better and leave this one blank. Its zones run on over the pages as they are printed.
  CHCFLayouter* layouter = ActiveLayouter();
  if (m_bGroupOnEmptyPage || (layouter && layouter->IsAtBodyTop())) return;

  const int keep = zone->GetPageBreakNrLinesKeep();
  if (zone->GetZoneCanBreak() && keep >= 2) {
    breakInside = true;
    PrintZone(zoneName, false, false, true, true, 0, true);
    // Too few lines fit to keep together here: the zone starts on the next page instead.
    if (m_nZoneLineCount >= 4 && keep > fitting) {
      breakInside = false;
      breakBefore = true;
    }
    return;
  }

  if (!layouter) {
    breakInside = true;
    return;
  }
  // Tried on a fresh page: the zone either moves there whole or fits nowhere.
  layouter->StartAheadMode();
  const bool fitsOnNewPage = PrintZone(zoneName, false, false, true, false, 0, true);
  layouter->EndAheadMode();
  // The trial froze on the page ahead; the frozen position belongs to this page again.
  layouter->FreezePosition();
  layouter->RestorePosition();
  if (fitsOnNewPage)
    breakBefore = true;
  else
    breakInside = true;
}
