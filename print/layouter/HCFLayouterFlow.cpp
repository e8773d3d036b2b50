// Container flow: the items of a container are copied onto the active page one after another, and
// where an item no longer fits, it and the items after it continue on the next page. The model's
// elements keep their positions, so a rejected placement can be repeated after RestorePosition;
// only containers, which are walked and not copied, note where they were placed.
#include "print/layouter/HCFLayouter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TableElement.h"
#include "print/dom/TextElement.h"
#include "print/dom/VariableElement.h"

namespace {

// A rectangle with a preset position whose lower edge lies on the bottom limit moves on; the
// threshold keeps float noise from deciding "exactly on the limit".
constexpr float kPresetRectangleThreshold = 0.00001F;

template <typename T>
std::unique_ptr<T> CopyOf(const T& source) {
  auto copy = std::make_unique<T>();
  *copy = source;
  return copy;
}

// While measuring, a model item that moved to a later page takes its copy's place, so the next
// real placement finds it there. An image's copy holds its lower left corner; the model keeps the
// upper left one.
void TakeCopyValues(IDOMGraphicalElement& item, const IDOMGraphicalElement& copy) {
  if (auto* text = dynamic_cast<IDOMText*>(&item)) {
    *text = static_cast<const IDOMText&>(copy);
  } else if (auto* image = dynamic_cast<IDOMImage*>(&item)) {
    *image = static_cast<const IDOMImage&>(copy);
    DOMDimension& position = image->GetPosition();
    position.SetHeight(position.GetHeight() + image->GetDirection().GetHeight());
  } else if (auto* rectangle = dynamic_cast<IDOMRectangle*>(&item)) {
    *rectangle = static_cast<const IDOMRectangle&>(copy);
  } else if (auto* line = dynamic_cast<IDOMLine*>(&item)) {
    *line = static_cast<const IDOMLine&>(copy);
  }
}

// The tracker takes the element; whether it began a new line below what the tracker held.
// `ownSize` asks for a drop of at least half the element's height.
int CountLine(const IDOMGraphicalElement& element, CMinMaxIdentifier& tracker, bool ownSize) {
  const bool wasEmpty = tracker.IsHeightUndefined();
  const float lowest = tracker.GetYMin();
  tracker.AddObject(element.GetPosition(), element.GetDirection());
  if (wasEmpty) {
    return 1;
  }
  const float now = tracker.GetYMin();
  const bool newLine = ownSize ? now <= lowest - element.GetDirection().GetHeight() / 2 : now < lowest;
  return newLine ? 1 : 0;
}

}  // namespace

struct CHCFLayouter::FlowState {
  IDOMContainer* container;
  DOMDimension& flow;
  bool inFootArea;
  bool latePass;
  int keepLines;
  int linesOnPage;
  int linesTotal;
  bool allowBreak;
  bool addToPage;
  // Takes the extent of every variable element placed; may be null.
  CMinMaxIdentifier* tracker;
  std::vector<IDOMGraphicalElement*> items;
  // The first item of the current pass: paste elements look back no further.
  int passBegin = 0;
  float lowerBorder = 0;
  float reserve = 0;
  // The container's frame until the first line it frames is placed.
  std::unique_ptr<IDOMRectangle> frame;
  // A container that breaks is framed on each page it reaches: the frame as the container made
  // it, the part on the active page (owned by the page), where that part begins, and the height
  // the parts on earlier pages took.
  std::unique_ptr<IDOMRectangle> frameModel;
  IDOMRectangle* framePart = nullptr;
  int frameParts = 0;
  float partX = 0;
  float partTop = 0;
  float frameUsed = 0;

  // The room test: an element with its upper edge at top does not fit.
  bool Fails(float top, float height, float threshold = 0) const {
    return top - height - lowerBorder - reserve < threshold;
  }
  // The upper edge of a line's base line: below the flow by the container's base-line distance.
  float TextY(const IDOMText& text) const {
    const float distance = BaseLineDistance();
    return flow.GetHeight() - (distance > 0 ? distance : text.GetDirection().GetHeight());
  }
  float BaseLineDistance() const {
    const IDOMTextDistances* distances = container->GetTextDistances();
    return distances != nullptr ? distances->GetBaseLineToUpperDistance() : 0;
  }
  // How far a paste element lies right of the flow: the widths of the runs it continues.
  float PasteAdvance(int index) const {
    float advance = 0;
    for (int j = index - 1; j >= passBegin; --j) {
      const auto* text = dynamic_cast<const IDOMText*>(items[static_cast<std::size_t>(j)]);
      const auto* next = dynamic_cast<const IDOMText*>(items[static_cast<std::size_t>(j) + 1]);
      if (text == nullptr || next == nullptr || !next->GetPasteElement()) {
        break;
      }
      advance += text->GetDirection().GetWidth() + text->GetXOffset();
    }
    return advance;
  }
};

void CHCFLayouter::PlaceContainerItems(IDOMContainer* container, DOMDimension& flowPosition, bool /*ignored*/,
                                       bool inFootArea, CMinMaxIdentifier* tracker, bool latePass, int keepLines,
                                       int linesOnPage, int linesTotal, bool allowBreak, bool addToPage) {
  if (container == nullptr) {
    return;
  }
  FlowState state{container, flowPosition, inFootArea, latePass, keepLines, linesOnPage, linesTotal,
                  allowBreak && !inFootArea, addToPage, tracker, {}, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, 0};
  // The x to come back to keeps its distance from the left border, which a break onto another
  // page type may move.
  const float startX = flowPosition.GetWidth();
  const float startLeft = Current().left;
  if (container->GetPosition().IsNull()) {
    container->SetPosition(flowPosition);
  } else {
    flowPosition = container->GetPosition();
  }
  state.frame = container->CreateBorderRectangle();
  if (state.frame) state.frameModel = CopyOf(*state.frame);
  // The bottom limit of the page in use; a break may bring a page of another type.
  const auto readBottom = [&] {
    state.lowerBorder = Current().lower;
    state.reserve = inFootArea ? 0 : BottomReserve();
  };
  readBottom();
  const int count = container->GetCount();
  state.items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    state.items.push_back(container->GetElementAt(i));
  }

  // Every pass runs the break tests; the first item after a break is placed without them, so an
  // item taller than the page body still makes progress and longer contents go on page by page.
  bool afterBreak = false;
  for (;;) {
    int index = state.passBegin;
    for (; index < count; ++index) {
      const bool roomTests = state.allowBreak && !(afterBreak && index == state.passBegin);
      if (!PlaceFlowItem(state, index, roomTests, afterBreak)) {
        break;
      }
    }
    if (index == count) {
      break;
    }
    EndFramePart(state);
    BreakFlow(flowPosition, startX - startLeft, addToPage);
    readBottom();
    state.passBegin = index;
    state.partX = container->GetPosition().GetWidth() - startLeft + Current().left;
    state.partTop = flowPosition.GetHeight();
    afterBreak = true;
  }
  // The last part of a broken container takes what is left of its height, and at least what was
  // placed in it; it never reaches into the foot area.
  if (state.framePart != nullptr && state.frameParts > 1) {
    float height = std::max(state.framePart->GetDirection().GetHeight(), state.partTop - flowPosition.GetHeight());
    if (state.allowBreak) {
      height = std::min(height, state.partTop - state.lowerBorder - state.reserve);
    }
    state.framePart->GetDirection().SetHeight(height);
  }

  // An empty container shows its frame alone, on the next page when it does not fit here.
  if (count == 0 && state.frame) {
    state.frame->SetPosition(container->GetPosition());
    state.frame->SetDirection(container->GetDirection());
    const DOMDimension& at = state.frame->GetPosition();
    if (state.allowBreak && state.Fails(at.GetHeight(), state.frame->GetDirection().GetHeight())) {
      BreakFlow(flowPosition, startX - startLeft, addToPage);
      container->SetPosition(flowPosition);
    }
    AddPendingFrame(state);
  }
  flowPosition.SetWidth(startX - startLeft + Current().left);
}

bool CHCFLayouter::PlaceFlowItem(FlowState& state, int index, bool roomTests, bool afterBreak) {
  IDOMGraphicalElement* item = state.items[static_cast<std::size_t>(index)];
  DOMDimension& flow = state.flow;
  item->SetPageNr(m_nPageNr);
  // Late elements wait for the page count, and what hangs on them waits with them.
  if (item->GetLateFormatting() != state.latePass) {
    return true;
  }
  // The container notes where its first item went; only the first pass moves its page number,
  // which the caller compares to find a break inside.
  const auto takeFlowPosition = [&] {
    if (index == 0) {
      state.container->SetPosition(flow);
      if (!afterBreak) {
        state.container->SetPageNr(m_nPageNr);
      }
    }
  };

  std::unique_ptr<IDOMGraphicalElement> copy;
  if (auto* text = dynamic_cast<IDOMText*>(item)) {
    auto placed = CopyOf(*text);
    const float height = placed->GetDirection().GetHeight();
    if (!placed->GetPosition().IsNull()) {
      if (roomTests && state.Fails(placed->GetPosition().GetHeight(), height)) {
        return false;
      }
    } else if (placed->GetPasteElement()) {
      const float distance = state.BaseLineDistance();
      placed->SetPosition({flow.GetWidth() + state.PasteAdvance(index) + placed->GetXOffset(),
                           flow.GetHeight() + (distance > 0 ? height - distance : 0)});
    } else {
      const DOMDimension at(flow.GetWidth() + placed->GetXOffset(), state.TextY(*placed));
      if (roomTests) {
        // The keep rule and the zone's line limit decide the first break only: a new page ends
        // the limit, and the lines kept together are on it.
        const bool limitReached = !afterBreak && m_nZoneLineLimit > 0 && m_nZoneLineCount == m_nZoneLineLimit;
        const bool keepTogether = !afterBreak && state.keepLines > 0 && state.linesOnPage > 0 &&
                                  state.linesTotal - state.linesOnPage < state.keepLines &&
                                  m_nLinesSinceLastBox == state.linesTotal - state.keepLines;
        bool needBreak = state.Fails(flow.GetHeight(), height) || keepTogether || limitReached;
        // At the zone's line limit only a text that really starts a new line breaks.
        if (needBreak && limitReached) {
          placed->SetPosition(at);
          needBreak = CalcElementLineCountExcludingOwnSize(placed.get(), m_zoneExtent) > 0;
        }
        if (needBreak) {
          return false;
        }
      }
      ++m_nLinesSinceLastBox;
      takeFlowPosition();
      AddPendingFrame(state);
      placed->SetPosition(at);
      m_nZoneLineCount += CalcElementLineCount(placed.get(), m_zoneExtent);
    }
    copy = std::move(placed);
  } else if (auto* image = dynamic_cast<IDOMImage*>(item)) {
    auto placed = CopyOf(*image);
    const float height = placed->GetDirection().GetHeight();
    if (placed->GetPosition().IsNull()) {
      if (roomTests && state.Fails(flow.GetHeight(), height)) {
        return false;
      }
      placed->SetPosition({flow.GetWidth(), flow.GetHeight() - height});
      takeFlowPosition();
    } else {
      const DOMDimension at = placed->GetPosition();
      if (roomTests && state.Fails(at.GetHeight(), height)) {
        return false;
      }
      placed->SetPosition({at.GetWidth(), at.GetHeight() - height});
    }
    copy = std::move(placed);
  } else if (auto* child = dynamic_cast<IDOMContainer*>(item)) {
    PlaceContainerItems(child, flow, true, state.inFootArea, nullptr, false, state.keepLines, state.linesOnPage,
                        state.linesTotal, state.allowBreak, state.addToPage);
    if (afterBreak) {
      child->SetPosition(flow);
      child->SetPageNr(m_nPageNr);
    }
  } else if (auto* rectangle = dynamic_cast<IDOMRectangle*>(item)) {
    auto placed = CopyOf(*rectangle);
    const float height = placed->GetDirection().GetHeight();
    if (placed->GetPosition().IsNull()) {
      if (roomTests && state.Fails(flow.GetHeight(), height)) {
        return false;
      }
      placed->SetPosition(flow);
      takeFlowPosition();
    } else if (roomTests && state.Fails(placed->GetPosition().GetHeight(), height, kPresetRectangleThreshold)) {
      return false;
    }
    copy = std::move(placed);
  } else if (auto* line = dynamic_cast<IDOMLine*>(item)) {
    auto placed = CopyOf(*line);
    DOMDimension& extent = placed->GetDirection();
    extent.SetHeight(std::max(extent.GetHeight(), state.container->GetDirection().GetHeight()));
    if (placed->GetPosition().IsNull()) {
      if (roomTests && state.Fails(flow.GetHeight(), extent.GetHeight())) {
        return false;
      }
      placed->SetPosition(flow);
      takeFlowPosition();
    } else if (roomTests && state.Fails(placed->GetPosition().GetHeight(), extent.GetHeight())) {
      return false;
    }
    copy = std::move(placed);
  } else if (auto* variable = dynamic_cast<IDOMVariableElement*>(item)) {
    std::unique_ptr<IDOMGraphicalElement> made(HandleVariableTextElement(variable));
    if (auto* paragraph = dynamic_cast<IDOMContainer*>(made.get())) {
      variable->SetPosition(paragraph->GetPosition());
      variable->SetDirection(paragraph->GetDirection());
      PlaceContainerItems(paragraph, flow, true, state.inFootArea, nullptr, false, state.keepLines, 0, 0,
                          state.allowBreak, state.addToPage);
      if (state.tracker != nullptr) {
        state.tracker->AddObject(paragraph->GetPosition(), paragraph->GetDirection());
      }
    }
  } else if (auto* table = dynamic_cast<IDOMTable*>(item)) {
    AddTable(table, !state.addToPage);
  }

  if (copy) {
    copy->SetPageNr(m_nPageNr);
    // A copy that lies below the flow moves it down; a paste element on the same line does not.
    if (copy->GetPosition().GetHeight() < flow.GetHeight()) {
      flow.SetHeight(flow.GetHeight() - copy->GetDirection().GetHeight());
    }
    if (state.addToPage) {
      if (auto* line = dynamic_cast<IDOMLine*>(copy.get()); line != nullptr && line->GetExtendToLayoutFooter()) {
        AddLineToExtend(line);
      }
      AddToActivePage(std::move(copy));
    } else if (afterBreak) {
      TakeCopyValues(*item, *copy);
    }
  }
  AdjustRelElements(item, flow, true, state.inFootArea, nullptr, state.allowBreak, state.addToPage);
  m_bBookmarkPending = false;
  return true;
}

void CHCFLayouter::AddPendingFrame(FlowState& state) {
  if (!state.frame) {
    return;
  }
  std::unique_ptr<IDOMRectangle> frame = std::move(state.frame);
  const DOMDimension& at = state.container->GetPosition();
  if (state.frameParts == 0) {
    state.partX = at.GetWidth();
    state.partTop = at.GetHeight();
  }
  DOMDimension extent = state.container->GetDirection();
  extent.SetHeight(std::max(0.0F, extent.GetHeight() - state.frameUsed));
  frame->SetPosition({state.partX, state.partTop});
  frame->SetDirection(extent);
  frame->SetPageNr(m_nPageNr);
  ++state.frameParts;
  if (state.addToPage) {
    state.framePart = frame.get();
    AddToActivePage(std::move(frame));
  }
}

void CHCFLayouter::EndFramePart(FlowState& state) {
  // A frame not placed yet goes on with the lines to the next page.
  if (state.framePart == nullptr) {
    return;
  }
  const float height = std::max(0.0F, state.partTop - state.flow.GetHeight());
  state.framePart->GetDirection().SetHeight(height);
  state.frameUsed += height;
  state.framePart = nullptr;
  state.frame = CopyOf(*state.frameModel);
}

void CHCFLayouter::BreakFlow(DOMDimension& flow, float fromLeftBorder, bool addToPage) {
  NewPageMovingBookmark(addToPage);
  if (addToPage) {
    m_nZoneStartPage = m_nPageNr;
  }
  flow = m_position;
  m_pageBodyStartPosition = m_position;
  flow.SetWidth(Current().left + fromLeftBorder);
}

void CHCFLayouter::NewPageMovingBookmark(bool addToPage) {
  // Dressing the new page flows its head and foot lines, which must not take the pending mark.
  const bool bookmarkPending = m_bBookmarkPending;
  if (addToPage) {
    CreateNewPage(true);
  } else {
    MeasuringBreak();
  }
  if (bookmarkPending && m_pDocument != nullptr) {
    m_pDocument->AdjustLastBookmark(m_nPageNr, m_position.GetHeight());
    m_bBookmarkPending = false;
  }
}

void CHCFLayouter::MeasuringBreak() {
  ++m_nPageNr;
  m_position = GetStartingPos();
}

void CHCFLayouter::AddToActivePage(std::unique_ptr<IDOMGraphicalElement> element) {
  if (IDOMPage* page = m_pDocument != nullptr ? m_pDocument->GetActivePage() : nullptr) {
    page->GetContainer()->Add(element.release());
  }
}

void CHCFLayouter::AdjustRelElements(IDOMGraphicalElement* element, DOMDimension& flowPosition, bool /*ignored*/,
                                     bool inFootArea, CMinMaxIdentifier* tracker, bool allowBreak, bool addToPage) {
  if (element == nullptr) {
    return;
  }
  for (int r = 0; r < element->GetRelationCount(); ++r) {
    IDOMRelation* relation = element->GetRelationAt(r);
    IDOMGraphicalElement* target = relation->GetRelationObject();
    if (target == nullptr) {
      continue;
    }
    std::unique_ptr<IDOMGraphicalElement> made;
    IDOMContainer* placed = nullptr;
    if (auto* variable = dynamic_cast<IDOMVariableElement*>(target)) {
      made.reset(HandleVariableTextElement(variable));
      placed = dynamic_cast<IDOMContainer*>(made.get());
      if (placed != nullptr) {
        target->SetPosition(placed->GetPosition());
        target->SetDirection(placed->GetDirection());
      }
    } else {
      placed = dynamic_cast<IDOMContainer*>(target);
    }
    // Only containers and variable texts can be placed against an element.
    if (placed == nullptr) {
      continue;
    }
    const DOMDimension position = element->AdjustElement(target, relation);
    placed->SetPosition(position);
    target->SetPosition(position);
    target->SetPageNr(placed->GetPageNr());
    PlaceContainerItems(placed, flowPosition, true, inFootArea, tracker, false, 0, 0, 0, allowBreak, addToPage);
    made.reset();
    AdjustRelElements(target, flowPosition, true, inFootArea, tracker, allowBreak, addToPage);
  }
}

bool CHCFLayouter::IsContainerOnActivePage(IDOMGraphicalElement* box, int& linesOnPage, int& linesTotal,
                                           int keepLines, int /*unused*/) {
  if (box == nullptr) {
    return true;
  }
  const float reserve = BottomReserve();
  const float lower = Current().lower;
  if (box->GetPosition().IsNull()) {
    box->SetPosition(m_position);
    box->SetPageNr(m_nPageNr);
  }
  const float top = box->GetPosition().GetHeight();
  float room = top - lower - reserve;
  CMinMaxIdentifier tracker;
  DOMDimension start = ActivePageSize();
  linesOnPage = 0;
  linesTotal = CountLinesInContainer(dynamic_cast<IDOMContainer*>(box), room, linesOnPage, start, tracker);
  if (!(top > 0)) {
    return true;
  }
  if (lower + reserve > top - box->GetDirection().GetHeight()) {
    return false;
  }
  return !(linesOnPage > 0 && linesOnPage != linesTotal && linesOnPage < keepLines);
}

int CHCFLayouter::CountLinesInContainer(IDOMContainer* container, float& room, int& linesOnPage,
                                        DOMDimension& position, CMinMaxIdentifier& tracker) {
  if (container == nullptr) {
    return 0;
  }
  int lines = 0;
  for (int i = 0; i < container->GetCount(); ++i) {
    IDOMGraphicalElement* item = container->GetElementAt(i);
    if (auto* child = dynamic_cast<IDOMContainer*>(item)) {
      lines += CountLinesInContainer(child, room, linesOnPage, position, tracker);
      continue;
    }
    const auto* text = dynamic_cast<const IDOMText*>(item);
    // A paste element continues the line before it.
    if (text == nullptr || text->GetPasteElement()) {
      continue;
    }
    const bool wasEmpty = tracker.IsHeightUndefined();
    const float lowest = tracker.GetYMin();
    tracker.AddObject(position, text->GetDirection());
    position.SetHeight(position.GetHeight() - text->GetDirection().GetHeight());
    if (!(room > 0) || tracker.GetHeight() <= room) {
      ++linesOnPage;
    }
    if (wasEmpty || tracker.GetYMin() < lowest) {
      ++lines;
    }
  }
  if (room == 0) {
    linesOnPage = 0;
  }
  return lines;
}

int CHCFLayouter::CalcElementLineCount(IDOMGraphicalElement* element, CMinMaxIdentifier& tracker) {
  return element == nullptr ? 0 : CountLine(*element, tracker, false);
}

int CHCFLayouter::CalcElementLineCountExcludingOwnSize(IDOMGraphicalElement* element, CMinMaxIdentifier& tracker) {
  return element == nullptr ? 0 : CountLine(*element, tracker, true);
}

void CHCFLayouter::ZoneStart(int limit) {
  m_nZoneLineCount = 0;
  m_nZoneLineLimit = limit;
  m_zoneExtent.Reset();
}
