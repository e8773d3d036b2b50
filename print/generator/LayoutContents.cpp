// The head and foot lines of the layout pages: every element of a layout page becomes a page-model
// element; those anchored to the upper paper corners go into the head line, those anchored to the
// lower corners into the foot line, and elements anchored to other elements hang on them through
// relations, which the layouter resolves when it places the line on a page.
#include <map>
#include <memory>
#include <set>

#include "print/dom/GraphicalElement.h"
#include "print/dom/VariableElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/TemplateElements.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/MinMaxIdentifier.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Conversions.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/PlacementOrder.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

namespace {

constexpr const char16_t* kTotalPageNr = u"Layout.TotalPageNr";
constexpr const char16_t* kPageNr = u"Layout.PageNr";

// The page model numbers an element's corners differently from the template's relation points.
DOMVertex VertexOf(RelationPoint point) {
  switch (point) {
    case UpperLeft:
      return DOM_UPPER_LEFT;
    case UpperRight:
      return DOM_UPPER_RIGHT;
    case LowerLeft:
      return DOM_LOWER_LEFT;
    case LowerRight:
      return DOM_LOWER_RIGHT;
    default:
      return static_cast<DOMVertex>(-1);
  }
}

// A container of the head or foot line with the box of what it holds.
struct Line {
  std::unique_ptr<IDOMContainer> container = std::make_unique<IDOMContainer>();
  CMinMaxIdentifier box;

  void Add(std::unique_ptr<IDOMGraphicalElement> element) {
    box.AddObject(element->GetPosition(), element->GetDirection());
    container->Add(element.release());
  }
  bool Holds(const IDOMGraphicalElement* element) const { return container->FindElement(element) >= 0; }
  // The filled container, placed at its box; null when it holds nothing.
  IDOMContainer* Finished() {
    if (container->GetCount() == 0) return nullptr;
    container->SetDirection({box.GetWidth(), box.GetHeight()});
    container->SetPosition({box.GetXMin(), box.GetYMax()});
    return container.release();
  }
};

// One layout page made into page-model elements. Elements that no container or relation took over
// stay owned here and go when the page is done.
class LayoutPageContents {
 public:
  LayoutPageContents(CLayoutPage& page, CReportGenerator& generator, CParagraphDescription* description)
      : m_page(page), m_generator(generator), m_description(description) {
    if (const LayoutRect* paper = page.GetPaperRect()) {
      m_paperWidth = paper->GetLRX();
      m_paperHeight = paper->GetULY();
    }
  }

  void Build() {
    m_page.CalculateOrderedElements();
    for (int i = 0; i < m_page.GetOrderedElementCount(); ++i) {
      CPlaceable* element = m_page.GetOrderedElementAt(i);
      if (!element) continue;
      std::unique_ptr<IDOMGraphicalElement> made = Make(*element);
      if (!made) continue;
      m_made[element] = made.get();
      Place(*element, std::move(made));
    }
    Relate();
  }

  IDOMContainer* HeadLine() { return m_head.Finished(); }
  IDOMContainer* FootLine() { return m_foot.Finished(); }

 private:
  std::unique_ptr<IDOMGraphicalElement> Make(CPlaceable& element) {
    if (auto* valueHolder = dynamic_cast<CValueHolder*>(&element)) {
      m_generator.SetValueHolderFormat(valueHolder);
      return std::unique_ptr<IDOMGraphicalElement>(
          CParagraphFormatter::CreateVariableElement(valueHolder->GetInternalKey(), m_description));
    }
    if (auto* text = dynamic_cast<CText*>(&element)) {
      m_generator.SetTextFormat(text);
      return std::unique_ptr<IDOMGraphicalElement>(
          CParagraphFormatter::CreateParagraph(text->GetTextContent(), m_description));
    }
    if (auto* picture = dynamic_cast<CPicture*>(&element)) return MakeTemplatePicture(*picture);
    if (auto* line = dynamic_cast<CLine*>(&element)) return MakeTemplateLine(*line);
    if (auto* rectangle = dynamic_cast<CRectangle*>(&element)) return MakeTemplateRectangle(*rectangle);
    // Layout pages hold nothing else that prints.
    return nullptr;
  }

  void Place(CPlaceable& element, std::unique_ptr<IDOMGraphicalElement> made) {
    const CPlaceableRelation* relation = element.GetPlaceableRelation();
    CPlaceable* anchor = relation ? relation->GetRelationObject() : nullptr;
    if (anchor && anchor == m_page.GetPaperObject()) {
      PlaceOnPaper(element, *relation, std::move(made));
      return;
    }
    auto found = anchor ? m_made.find(anchor) : m_made.end();
    if (found != m_made.end()) PlaceAtElement(*relation, *found->second, *made);
    // Held until a relation of its anchor takes it over.
    m_unowned[&element] = std::move(made);
  }

  void PlaceOnPaper(CPlaceable& element, const CPlaceableRelation& relation,
                    std::unique_ptr<IDOMGraphicalElement> made) {
    if (ReachesPageNumber(element)) made->SetLateFormatting(true);
    const float ox = relation.GetRefOffset().GetX();
    const float oy = relation.GetRefOffset().GetY();
    const RelationPoint source = relation.GetSourceRelPt().GetRelationPoint();
    const RelationPoint dest = relation.GetDestRelPt().GetRelationPoint();
    // Upper corners go into the head line, lower ones into the foot line.
    Line* line = dest == UpperLeft || dest == UpperRight   ? &m_head
                 : dest == LowerLeft || dest == LowerRight ? &m_foot
                                                           : nullptr;
    const DOMDimension position = PaperCornerPosition({m_paperWidth, m_paperHeight}, {ox, oy}, VertexOf(dest),
                                                      VertexOf(source), made->GetDirection());
    made->SetPosition(position);
    if (auto* variable = dynamic_cast<IDOMVariableElement*>(made.get())) {
      auto* paper = new IDOMRelation();
      paper->SetSrcVertex(VertexOf(source));
      paper->SetDestVertex(VertexOf(dest));
      paper->SetOffset({ox, oy});
      variable->SetPaperDim({m_paperWidth, m_paperHeight});
      variable->SetPaperRel(paper);
    }
    if (line)
      line->Add(std::move(made));
    else
      m_unowned[&element] = std::move(made);
  }

  // Next to the anchor's corner, moved back by the offset.
  void PlaceAtElement(const CPlaceableRelation& relation, const IDOMGraphicalElement& anchor,
                      IDOMGraphicalElement& made) {
    const float rx = anchor.GetPosition().GetWidth();
    const float ry = anchor.GetPosition().GetHeight();
    const float rw = anchor.GetDirection().GetWidth();
    const float rh = anchor.GetDirection().GetHeight();
    float ax = 0;
    float ay = 0;
    switch (relation.GetDestRelPt().GetRelationPoint()) {
      case UpperLeft:
        ax = rx, ay = ry;
        break;
      case UpperRight:
        ax = rx + rw, ay = ry;
        break;
      case LowerLeft:
        ax = rx, ay = ry - rh;
        break;
      case LowerRight:
        ax = rx + rw, ay = ry - rh;
        break;
      default:
        break;
    }
    const float sx = MMToPDF(relation.GetRefOffset().GetX());
    const float sy = MMToPDF(relation.GetRefOffset().GetY());
    const float w = made.GetDirection().GetWidth();
    const float h = made.GetDirection().GetHeight();
    DOMDimension position;
    switch (relation.GetSourceRelPt().GetRelationPoint()) {
      case UpperLeft:
        position = {ax - sx, ay - sy};
        break;
      case UpperRight:
        position = {ax - w - sx, ay - sy};
        break;
      case LowerLeft:
        position = {ax - sx, ay + h - sy};
        break;
      case LowerRight:
        position = {ax - w - sx, ay + h - sy};
        break;
      default:
        break;
    }
    made.SetPosition(position);
    if (m_head.Holds(&anchor))
      m_head.box.AddObject(position, made.GetDirection());
    else if (m_foot.Holds(&anchor))
      m_foot.box.AddObject(position, made.GetDirection());
  }

  // Each element hangs the elements placed against it on relations, which then own them.
  void Relate() {
    for (int i = 0; i < m_page.GetOrderedElementCount(); ++i) {
      CPlaceable* element = m_page.GetOrderedElementAt(i);
      auto holder = m_made.find(element);
      const CPredecessors* dependants = element ? m_page.GetPredecessorsAt(element) : nullptr;
      if (holder == m_made.end() || !dependants) continue;
      for (int j = 0; j < dependants->GetPredecessorCount(); ++j) {
        CPlaceable* dependant = dependants->GetPredecessorAt(j);
        auto owned = m_unowned.find(dependant);
        if (owned == m_unowned.end()) continue;
        const CPlaceableRelation* relation = dependant->GetPlaceableRelation();
        auto* link = new IDOMRelation();
        link->SetSrcVertex(VertexOf(relation->GetDestRelPt().GetRelationPoint()));
        link->SetDestVertex(VertexOf(relation->GetSourceRelPt().GetRelationPoint()));
        link->SetOffset({-relation->GetRefOffset().GetX(), -relation->GetRefOffset().GetY()});
        link->SetRelationObject(owned->second.release());
        m_unowned.erase(owned);
        holder->second->AddRelation(link);
      }
    }
  }

  // The element is a page number or the page count, or one is placed against it, directly or further
  // on. Page numbers wait too: contents pages inserted at the end move the pages after them.
  bool ReachesPageNumber(CPlaceable& element) {
    std::set<const CPlaceable*> seen;
    std::vector<CPlaceable*> open{&element};
    while (!open.empty()) {
      CPlaceable* next = open.back();
      open.pop_back();
      if (!seen.insert(next).second) continue;
      if (auto* valueHolder = dynamic_cast<const CValueHolder*>(next))
        if (const std::u16string_view key = valueHolder->GetInternalKey(); key == kTotalPageNr || key == kPageNr)
          return true;
      if (const CPredecessors* dependants = m_page.GetPredecessorsAt(next))
        for (int j = 0; j < dependants->GetPredecessorCount(); ++j)
          if (CPlaceable* dependant = dependants->GetPredecessorAt(j)) open.push_back(dependant);
    }
    return false;
  }

  CLayoutPage& m_page;
  CReportGenerator& m_generator;
  CParagraphDescription* m_description;
  float m_paperWidth = 0;
  float m_paperHeight = 0;
  Line m_head;
  Line m_foot;
  std::map<const CPlaceable*, IDOMGraphicalElement*> m_made;
  std::map<const CPlaceable*, std::unique_ptr<IDOMGraphicalElement>> m_unowned;
};

}  // namespace

void CReportGenerator::CreateLayoutContents() {
  CHCFLayouter* layouter = ActiveLayouter();
  const CReportLayout* layout = m_pRootElement ? m_pRootElement->GetReportLayout() : nullptr;
  if (!layouter || !layout) return;
  for (int i = 0; i < layout->GetPageCount(); ++i) {
    CLayoutPage* page = layout->GetPageAt(i);
    if (!page) continue;
    layouter->SetCurrentPageIndex(i);
    LayoutPageContents contents(*page, *this, m_pParagraphDescription.get());
    contents.Build();
    if (page->GetOrderedElementCount() == 0) continue;
    if (IDOMContainer* head = contents.HeadLine()) layouter->SetHeadLine(head, true);
    if (IDOMContainer* foot = contents.FootLine()) layouter->SetFootLine(foot, true);
  }
  layouter->SetCurrentPageIndex(0);
}
