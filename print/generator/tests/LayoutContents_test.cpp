// The head and foot lines the generator makes of the layout pages: where an element anchored to a
// paper corner lands and in which line, how elements anchored to other elements hang on them, which
// elements wait for the page count, and that a page without elements gives no lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "print/dom/GraphicalElement.h"
#include "print/dom/VariableElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

namespace orvogenerator::test {
namespace {

constexpr float kWidth = 20;  // millimetres, of every box below
constexpr float kHeight = 10;

// A template whose layout pages the test fills; the generator binds it when asked.
struct LayoutTemplate {
  CReportRootElement root;
  CReportLayout* layout = new CReportLayout();

  LayoutTemplate() {
    root.SetReportDocument(new CReportDocument());
    root.SetReportLayout(layout);
    Page(0).SetPaperRect(new LayoutRect(0, 297, 210, 0));
    Page(0).SetBorderRect(new LayoutRect(20, 277, 190, 20));
  }
  CLayoutPage& Page(int index) { return *layout->GetPageAt(index); }

  template <class Element = CRectangle>
  Element* Add(int page, RelationPoint source, RelationPoint dest, float ox, float oy, CPlaceable* reference) {
    auto* element = new Element();
    element->SetWidth(kWidth);
    element->SetHeight(kHeight);
    Page(page).AddLayoutContent(element);
    element->SetPlaceableRelation(CPlaceableRelation::CreatePlRel(source, dest, ox, oy, reference).release());
    return element;
  }
  CValueHolder* AddKey(int page, const char16_t* key, RelationPoint source, RelationPoint dest, CPlaceable* reference) {
    auto* valueHolder = Add<CValueHolder>(page, source, dest, 0, 0, reference);
    valueHolder->SetInternalKey(key);
    return valueHolder;
  }
  CPlaceable* Paper(int page) { return Page(page).GetPaperObject(); }

  // The generator's lines of the slot.
  std::unique_ptr<CReportGenerator> Bind() {
    auto generator = std::make_unique<CReportGenerator>();
    generator->SetReportRootElement(&root, true, false, true);
    return generator;
  }
};

IDOMContainer* Line(CHCFLayouter& layouter, int slot, bool head) {
  layouter.SetCurrentPageIndex(slot);
  IDOMGraphicalElement* line = head ? layouter.GetHeadLine() : layouter.GetFootLine();
  layouter.SetCurrentPageIndex(0);
  return dynamic_cast<IDOMContainer*>(line);
}

TEST(LayoutContents, AnElementAnchoredToAPaperCornerLandsByTheCornerTable) {
  const float w = MMToPDF(kWidth);
  const float h = MMToPDF(kHeight);
  struct Case {
    RelationPoint dest;    // the paper's corner
    RelationPoint source;  // the element's corner
    float x, y;            // expected upper left corner, points
    int line;              // 1 head, 2 foot, 0 none
  };
  // Offsets keep every box on the paper's side of the origin, where boxes are measured.
  const float ox = -30;
  const float oy = -5;
  const float right = MMToPDF(210 - ox);
  const float left = MMToPDF(-ox);
  const float top = MMToPDF(297 - oy);
  const float bottom = MMToPDF(-oy) + h;
  const Case cases[] = {
      {UpperRight, UpperRight, right - w, top, 1},
      {UpperRight, UpperLeft, right, top, 1},
      {LowerRight, LowerRight, right - w, bottom, 2},
      {LowerRight, LowerLeft, right, bottom, 2},
      {LowerLeft, LowerRight, left - w, bottom, 2},
      {LowerLeft, LowerLeft, left, bottom, 2},
      {UpperLeft, UpperRight, left - w, top, 1},
      {UpperLeft, UpperLeft, left, top, 1},
      {UpperRight, LowerLeft, 0, 0, 1},   // a source corner the row does not name
      {LowerLeft, UpperRight, 0, 0, 2},
      {BaseLineLeft, UpperLeft, 0, 0, 0},  // no paper corner: in no line
  };
  for (const Case& c : cases) {
    LayoutTemplate layout;
    layout.Add(0, c.source, c.dest, ox, oy, layout.Paper(0));
    const auto generator = layout.Bind();
    CHCFLayouter& layouter = *generator->GetLayouter();
    IDOMContainer* head = Line(layouter, 0, true);
    IDOMContainer* foot = Line(layouter, 0, false);
    const std::string what = std::to_string(c.dest) + " <- " + std::to_string(c.source);
    EXPECT_EQ(head != nullptr, c.line == 1) << what;
    EXPECT_EQ(foot != nullptr, c.line == 2) << what;
    IDOMContainer* line = c.line == 1 ? head : foot;
    if (!line) continue;
    ASSERT_EQ(line->GetCount(), 1) << what;
    const IDOMGraphicalElement& box = *line->GetElementAt(0);
    EXPECT_NEAR(box.GetPosition().GetWidth(), c.x, 1e-3) << what;
    EXPECT_NEAR(box.GetPosition().GetHeight(), c.y, 1e-3) << what;
    // The line lies where its box does.
    EXPECT_NEAR(line->GetPosition().GetWidth(), c.x, 1e-3) << what;
    EXPECT_NEAR(line->GetPosition().GetHeight(), c.y, 1e-3) << what;
    EXPECT_NEAR(line->GetDirection().GetWidth(), w, 1e-3) << what;
    EXPECT_NEAR(line->GetDirection().GetHeight(), h, 1e-3) << what;
  }
}

TEST(LayoutContents, AnElementBelowAnotherHangsOnItsRelation) {
  LayoutTemplate layout;
  CRectangle* logo = layout.Add(0, UpperRight, UpperRight, 10, 10, layout.Paper(0));
  layout.Add(0, UpperLeft, LowerLeft, 0, 0, logo);
  const auto generator = layout.Bind();
  IDOMContainer* head = Line(*generator->GetLayouter(), 0, true);
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->GetCount(), 1);
  const IDOMGraphicalElement& above = *head->GetElementAt(0);
  ASSERT_EQ(above.GetRelationCount(), 1);
  const IDOMRelation& relation = *above.GetRelationAt(0);
  EXPECT_EQ(relation.GetSrcVertex(), DOM_LOWER_LEFT);
  EXPECT_EQ(relation.GetDestVertex(), DOM_UPPER_LEFT);
  const IDOMGraphicalElement* below = relation.GetRelationObject();
  ASSERT_NE(below, nullptr);
  // Ten millimetres from the right and the upper paper edge, and right below.
  EXPECT_NEAR(above.GetPosition().GetWidth() + above.GetDirection().GetWidth(), MMToPDF(200), 1e-3);
  EXPECT_NEAR(below->GetPosition().GetWidth(), above.GetPosition().GetWidth(), 1e-3);
  EXPECT_NEAR(below->GetPosition().GetHeight(), MMToPDF(287) - MMToPDF(kHeight), 1e-3);
  // Both boxes make up the head line.
  EXPECT_NEAR(head->GetDirection().GetHeight(), 2 * MMToPDF(kHeight), 1e-3);
}

TEST(LayoutContents, ThePageCountAndWhatLeadsToItWaitForTheLatePass) {
  LayoutTemplate layout;
  CPlaceable* paper = layout.Paper(0);
  // "Seite n von m": the chain from the paper ends at the page count.
  CText* seite = layout.Add<CText>(0, LowerLeft, LowerLeft, -20, -10, paper);
  CValueHolder* number = layout.AddKey(0, u"Layout.PageNr", UpperLeft, UpperRight, seite);
  layout.AddKey(0, u"Layout.TotalPageNr", UpperLeft, UpperRight, number);
  // A page count of its own on the paper, and a date that waits for nothing.
  layout.AddKey(0, u"Layout.TotalPageNr", LowerRight, LowerRight, paper);
  layout.AddKey(0, u"Layout.CurrentDate", UpperRight, UpperRight, paper);
  layout.Add(0, LowerLeft, LowerLeft, -20, -30, paper);
  const auto generator = layout.Bind();
  IDOMContainer* foot = Line(*generator->GetLayouter(), 0, false);
  IDOMContainer* head = Line(*generator->GetLayouter(), 0, true);
  ASSERT_NE(foot, nullptr);
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(foot->GetCount(), 3);
  // "Seite" carries its chain, the page count is a variable element, the box is neither.
  const IDOMGraphicalElement* chain = nullptr;
  const IDOMVariableElement* total = nullptr;
  const IDOMGraphicalElement* box = nullptr;
  for (int i = 0; i < foot->GetCount(); ++i) {
    const IDOMGraphicalElement* child = foot->GetElementAt(i);
    if (const auto* variable = dynamic_cast<const IDOMVariableElement*>(child))
      total = variable;
    else if (child->GetRelationCount() > 0)
      chain = child;
    else
      box = child;
  }
  ASSERT_TRUE(chain && total && box);
  EXPECT_TRUE(chain->GetLateFormatting());
  EXPECT_TRUE(total->GetLateFormatting());
  EXPECT_FALSE(box->GetLateFormatting());
  EXPECT_TRUE(foot->GetLateFormatting());
  ASSERT_EQ(head->GetCount(), 1);
  EXPECT_FALSE(head->GetLateFormatting());
  // A value holder on the paper knows the paper and its corners.
  EXPECT_EQ(std::u16string(total->GetKey()), u"Layout.TotalPageNr");
  EXPECT_EQ(total->GetPaperDim().GetWidth(), 210);
  EXPECT_EQ(total->GetPaperDim().GetHeight(), 297);
  ASSERT_NE(total->GetPaperRel(), nullptr);
  EXPECT_EQ(total->GetPaperRel()->GetSrcVertex(), DOM_LOWER_RIGHT);
  EXPECT_EQ(total->GetPaperRel()->GetDestVertex(), DOM_LOWER_RIGHT);
  // The chain hangs on "Seite": page number, then page count.
  ASSERT_EQ(chain->GetRelationCount(), 1);
  const auto* pageNr = dynamic_cast<const IDOMVariableElement*>(chain->GetRelationAt(0)->GetRelationObject());
  ASSERT_NE(pageNr, nullptr);
  EXPECT_EQ(std::u16string(pageNr->GetKey()), u"Layout.PageNr");
  ASSERT_EQ(pageNr->GetRelationCount(), 1);
  EXPECT_EQ(std::u16string(dynamic_cast<const IDOMVariableElement*>(pageNr->GetRelationAt(0)->GetRelationObject())->GetKey()),
            u"Layout.TotalPageNr");
}

TEST(LayoutContents, APageWithoutElementsGivesItsPageTypeNoLines) {
  LayoutTemplate layout;
  layout.layout->SetFirstPageIndependent(true);
  layout.Page(1).SetPaperRect(new LayoutRect(0, 297, 210, 0));
  layout.Page(1).SetBorderRect(new LayoutRect(20, 277, 190, 20));
  layout.Add(0, UpperLeft, UpperLeft, 0, 0, layout.Paper(0));
  layout.Add(0, LowerLeft, LowerLeft, 0, 0, layout.Paper(0));
  const auto generator = layout.Bind();
  CHCFLayouter& layouter = *generator->GetLayouter();
  EXPECT_NE(Line(layouter, 0, true), nullptr);
  EXPECT_NE(Line(layouter, 0, false), nullptr);
  EXPECT_EQ(Line(layouter, 1, true), nullptr);
  EXPECT_EQ(Line(layouter, 1, false), nullptr);

  // A template whose page has only a head element gets no foot line.
  LayoutTemplate headOnly;
  headOnly.Add(0, UpperLeft, UpperLeft, 0, 0, headOnly.Paper(0));
  const auto second = headOnly.Bind();
  EXPECT_NE(Line(*second->GetLayouter(), 0, true), nullptr);
  EXPECT_EQ(Line(*second->GetLayouter(), 0, false), nullptr);
}

}  // namespace
}  // namespace orvogenerator::test
