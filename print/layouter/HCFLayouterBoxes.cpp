// Boxes: one element placed at the current position, or against a reference container by joining
// corners or stacking beside it; the geometry itself lives in BoxPlacement.
#include "print/layouter/HCFLayouter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"

using orvolayouter::BoxFitsAboveBottom;
using orvolayouter::BoxStartPoint;
using orvolayouter::IsStacking;
using orvolayouter::KeptExtentHeight;
using orvolayouter::PageBody;
using orvolayouter::RelationElementPosition;
using orvolayouter::RelationTargetCorner;
using orvolayouter::StackBox;

void CHCFLayouter::AddBox(IDOMGraphicalElement* element, bool copyImage) {
  if (auto* container = dynamic_cast<IDOMContainer*>(element)) {
    if (container->GetCount() > 0 && !m_bHeadAndFootLinesPlaced) {
      AddHeadAndFootLineToPage(false);
      m_bHeadAndFootLinesPlaced = true;
    }
    container->SetPageNr(m_nPageNr);
    PlaceContainerItems(container, m_position, copyImage, false, nullptr, false, 0, 0, 0, false, true);
    return;
  }
  auto* image = dynamic_cast<IDOMImage*>(element);
  if (image == nullptr) {
    return;
  }
  // Without a copy the page takes the caller's image over.
  std::unique_ptr<IDOMImage> placed;
  if (copyImage) {
    placed = std::make_unique<IDOMImage>();
    *placed = *image;
  } else {
    placed.reset(image);
  }
  const float height = placed->GetDirection().GetHeight();
  if (Current().lower + BottomReserve() > m_position.GetHeight() - height) {
    NewPageMovingBookmark(true);
  }
  placed->SetPosition({m_position.GetWidth(), m_position.GetHeight() - height});
  m_position.SetHeight(m_position.GetHeight() - height);
  placed->SetPageNr(m_nPageNr);
  AddToActivePage(std::move(placed));
}

bool CHCFLayouter::AddBoxAdjusted(IDOMGraphicalElement* reference, IDOMGraphicalElement* element,
                                  DOMAdjustment side, bool addToPage, STARTMODE start, bool passOn,
                                  DOMDimension offset, RelationPoint sourcePoint, RelationPoint targetPoint,
                                  float keptHeight, float keptTop, int keepLines, int linesOnPage, int linesTotal,
                                  bool allowBreak) {
  auto* referenceBox = dynamic_cast<IDOMContainer*>(reference);
  if (referenceBox == nullptr) {
    return true;
  }
  const unsigned short entryPage = m_nPageNr;
  const DOMDimension entryPosition = m_position;
  const bool besideEarlier = addToPage && !allowBreak && start == static_cast<STARTMODE>(0) &&
                             ReturnToEarlierReferencePage(*referenceBox, element, offset, sourcePoint, targetPoint,
                                                          keptHeight, keptTop);
  const auto leaveEarlierPage = [&] {
    if (besideEarlier) {
      ReturnToPage(entryPage);
      m_position = entryPosition;
    }
  };
  const float lowerBorder = Current().lower;
  const PageBody body{Current().left, Current().upper, lowerBorder, ActivePageSize().GetHeight()};
  const std::optional<DOMDimension> startPoint = BoxStartPoint(start, referenceBox->GetPosition(), body);
  if (!startPoint) {
    return false;
  }
  if (element == nullptr) {
    return true;
  }
  DOMDimension origin = *startPoint;
  DOMDimension referenceExtent = referenceBox->GetDirection();
  const DOMDimension elementExtent = element->GetDirection();

  // A reference left on an earlier page: the element continues at the current position.
  bool moved = false;
  if (referenceBox->GetPageNr() < m_nPageNr) {
    origin.SetHeight(m_position.GetHeight());
    referenceExtent.SetHeight(0);
    moved = true;
  }

  DOMDimension position;
  if (IsStacking(sourcePoint, targetPoint)) {
    const orvolayouter::StackedBox stacked =
        StackBox(side, start, origin, referenceExtent, referenceBox->GetDirection(), elementExtent, offset);
    referenceBox->SetDirection(stacked.referenceExtent);
    position = stacked.position;
  } else {
    const DOMDimension target =
        RelationTargetCorner(targetPoint, origin, referenceExtent, referenceBox->GetUpperDistToBaseLine());
    position = RelationElementPosition(sourcePoint, target, elementExtent, offset, element->GetUpperDistToBaseLine());
  }

  auto* box = dynamic_cast<IDOMContainer*>(element);
  if (moved) {
    // A moved element that would start in the foot area starts at the current position, on the
    // next page when there is one already.
    float reserve = BottomReserve();
    if (box != nullptr && box->GetCount() > 0) {
      if (const auto* text = dynamic_cast<const IDOMText*>(box->GetElementAt(0))) {
        reserve += text->GetDirection().GetHeight();
      }
    }
    if (std::fabs(position.GetHeight()) < lowerBorder + reserve) {
      position.SetHeight(m_position.GetHeight());
      if (m_pDocument != nullptr && m_nPageNr + 1 < m_pDocument->GetPagesCount()) {
        ReturnToPage(static_cast<unsigned short>(m_nPageNr + 1));
      }
    }
  }

  element->SetPosition(position);
  if (keptHeight != 0) {
    element->GetDirection().SetHeight(KeptExtentHeight(keptHeight, keptTop, position.GetHeight()));
  }

  bool fits = true;
  if (box != nullptr) {
    m_nLinesSinceLastBox = 0;
    fits = BoxFitsAboveBottom(position.GetHeight(), element->GetDirection().GetHeight(), lowerBorder,
                              BottomReserve());
  }
  if (!fits && !allowBreak) {
    leaveEarlierPage();
    return false;
  }
  if (box == nullptr) {
    if (addToPage) {
      AddToActivePage(std::unique_ptr<IDOMGraphicalElement>(element));
    }
    return true;
  }

  const float savedY = m_position.GetHeight();
  unsigned short placedPage = m_nPageNr;
  m_nLinesSinceLastBox = 0;
  // A reference left on an earlier page keeps its page: its position is there.
  if (fits && !moved) {
    referenceBox->SetPageNr(m_nPageNr);
    if (box->GetCount() == 0 && box->GetPageNr() > referenceBox->GetPageNr() &&
        referenceBox->GetPosition().GetHeight() >= position.GetHeight()) {
      box->SetPageNr(referenceBox->GetPageNr());
    }
  }
  PlaceContainerItems(box, m_position, passOn, false, nullptr, false, keepLines, linesOnPage, linesTotal,
                      allowBreak, addToPage);
  if (!fits) {
    return false;
  }
  if (besideEarlier) {
    leaveEarlierPage();
    return true;
  }
  if (box->GetPageNr() != referenceBox->GetPageNr()) {
    placedPage = box->GetPageNr();
    if (!moved) {
      referenceBox->SetPageNr(placedPage);
    }
    moved = true;
  }
  // Back to where placing ended: the lower of the flow and the entry position on the same page.
  // An element that broke onto a later page here leaves the layouter on its entry page and height,
  // so the elements beside it start there; one that was already on this page when it came (moved
  // on before, or placed below a reference left on an earlier page) keeps the flow below it, or the
  // next element would be printed over it.
  if (moved && placedPage == m_nPageNr && m_nPageNr != entryPage) {
    ReturnToPage(entryPage);
    m_position.SetHeight(savedY);
  } else if (moved || placedPage == m_nPageNr) {
    m_position.SetHeight(std::min(m_position.GetHeight(), savedY));
  }
  return true;
}

bool CHCFLayouter::ReturnToEarlierReferencePage(const IDOMContainer& reference, const IDOMGraphicalElement* element,
                                                DOMDimension offset, RelationPoint sourcePoint,
                                                RelationPoint targetPoint, float keptHeight, float keptTop) {
  // An element placed against a reference that stayed on an earlier page while an element before
  // it moved on goes beside the reference when it fits there whole, so a row is not torn apart.
  const auto* box = dynamic_cast<const IDOMContainer*>(element);
  const unsigned short page = reference.GetPageNr();
  if (box == nullptr || box->GetCount() == 0 || page >= m_nPageNr || IsStacking(sourcePoint, targetPoint) ||
      m_pDocument == nullptr || page >= m_pDocument->GetPagesCount()) {
    return false;
  }
  const DOMDimension target = RelationTargetCorner(targetPoint, reference.GetPosition(), reference.GetDirection(),
                                                   reference.GetUpperDistToBaseLine());
  const DOMDimension position =
      RelationElementPosition(sourcePoint, target, element->GetDirection(), offset, element->GetUpperDistToBaseLine());
  const float height = keptHeight != 0 ? KeptExtentHeight(keptHeight, keptTop, position.GetHeight())
                                       : element->GetDirection().GetHeight();
  const unsigned short entryPage = m_nPageNr;
  ReturnToPage(page);
  if (position.GetHeight() > 0 && BoxFitsAboveBottom(position.GetHeight(), height, Current().lower, BottomReserve())) {
    return true;
  }
  ReturnToPage(entryPage);
  return false;
}

IDOMContainer* CHCFLayouter::CreatePositionContainer(bool atTop, bool atBottom) {
  const Slot& slot = Current();
  const DOMDimension pageSize = ActivePageSize();
  auto* container = new IDOMContainer();
  container->SetDirection({pageSize.GetWidth() - slot.left - slot.right, 0});
  if ((slot.headLine || slot.footLine) && !m_bHeadAndFootLinesPlaced) {
    AddHeadAndFootLineToPage(false);
    m_bHeadAndFootLinesPlaced = true;
  }
  // Placing the head and foot lines may have given them their heights.
  const Slot& placed = Current();
  const float headHeight = placed.headLine ? placed.headLine->GetDirection().GetHeight() : 0;
  const float footHeight = placed.footLine ? placed.footLine->GetDirection().GetHeight() : 0;
  const bool headerFilled = placed.zoneHeader && placed.zoneHeader->GetCount() > 0 && placed.zoneHeaderExtent;
  const bool footerFilled = placed.zoneFooter && placed.zoneFooter->GetCount() > 0 && placed.zoneFooterExtent;
  if (atTop) {
    const float header = headerFilled ? placed.zoneHeaderExtent->GetHeight() : 0;
    container->SetPosition({placed.left, pageSize.GetHeight() - placed.upper - headHeight - header});
  } else if (atBottom) {
    const float footer = footerFilled ? placed.zoneFooterExtent->GetHeight() : 0;
    container->SetPosition({placed.left, placed.lower + footHeight + footer});
  } else {
    container->SetPosition(m_position);
  }
  container->SetPageNr(m_nPageNr);
  return container;
}

void CHCFLayouter::AddLine(IDOMLine* line, bool copy) {
  if (line == nullptr) {
    return;
  }
  if (copy) {
    auto placed = std::make_unique<IDOMLine>();
    *placed = *line;
    AddToActivePage(std::move(placed));
  } else {
    AddToActivePage(std::unique_ptr<IDOMGraphicalElement>(line));
  }
}
