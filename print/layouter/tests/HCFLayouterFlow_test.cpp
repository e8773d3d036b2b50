// Container flow, box placement and tables of the header/content/footer layouter, on scenes built
// in code: texts are given their extents directly, so no font is needed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TableElement.h"
#include "print/dom/TextElement.h"
#include "print/layouter/HCFLayouter.h"

namespace {

// A 600 x 800 page whose body runs from y 700 down to the lower border at 100.
constexpr float kPageWidth = 600;
constexpr float kPageHeight = 800;
constexpr float kFlowLeft = 50;
constexpr float kFlowRight = 50;
constexpr float kFlowUpper = 100;
constexpr float kFlowLower = 100;
constexpr float kBodyTop = kPageHeight - kFlowUpper;

std::u16string Name(const char* prefix, int index) {
  const std::string text = prefix + std::to_string(index);
  return std::u16string(text.begin(), text.end());
}

IDOMText* AddText(IDOMContainer& container, const std::u16string& text, float height, float width = 100) {
  auto* run = new IDOMText(text.c_str());
  run->SetDirection({width, height});
  container.Add(run);
  return run;
}

// A container of `lines` texts "<prefix>1" ... of the given line height.
std::unique_ptr<IDOMContainer> Paragraph(int lines, float height, const char* prefix = "L") {
  auto paragraph = std::make_unique<IDOMContainer>();
  for (int i = 1; i <= lines; ++i) {
    AddText(*paragraph, Name(prefix, i), height);
  }
  paragraph->SetDirection({500, height * static_cast<float>(lines)});
  return paragraph;
}

template <typename T>
std::vector<const T*> On(IDOMDocument& document, int page) {
  std::vector<const T*> found;
  IDOMContainer* container = document.GetPage(page)->GetContainer();
  for (int i = 0; i < container->GetCount(); ++i) {
    if (const auto* element = dynamic_cast<const T*>(container->GetElementAt(i))) {
      found.push_back(element);
    }
  }
  return found;
}

const IDOMText* FindText(IDOMDocument& document, int page, const std::u16string& text) {
  for (const IDOMText* run : On<IDOMText>(document, page)) {
    if (text == run->GetText()) {
      return run;
    }
  }
  return nullptr;
}

// A table of cells that each hold one text of the cell's height, named "<prefix><row>.<column>".
class TableScene {
 public:
  void Header(const std::vector<std::vector<DOMDimension>>& rows) {
    table.BeginHeader();
    Rows(rows, "H");
    table.EndHeader();
  }
  void Body(const std::vector<std::vector<DOMDimension>>& rows) {
    Rows(rows, "B");
    table.EndTable();
  }
  IDOMTable table;

 private:
  void Rows(const std::vector<std::vector<DOMDimension>>& rows, const char* prefix) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t col = 0; col < rows[r].size(); ++col) {
        cells.push_back(std::make_unique<IDOMContainer>());
        const std::string name = prefix + std::to_string(r) + "." + std::to_string(col);
        AddText(*cells.back(), std::u16string(name.begin(), name.end()), rows[r][col].GetHeight(),
                rows[r][col].GetWidth());
        cells.back()->SetDirection(rows[r][col]);
        table.AddTableCell(cells.back().get(), nullptr, nullptr);
      }
      if (r + 1 < rows.size()) {
        table.AddNewLine();
      }
    }
  }
  std::vector<std::unique_ptr<IDOMContainer>> cells;
};

std::vector<std::vector<DOMDimension>> Rows(int count, float height) {
  return std::vector<std::vector<DOMDimension>>(static_cast<std::size_t>(count), {{100, height}, {150, height}});
}

class HCFFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    document = CreateDocumentModel(DOMDimension(kPageWidth, kPageHeight), false);
    layouter.reset(CreateHCFLayouter(document.get(), false));
    layouter->SetBorders(kFlowLeft, kFlowRight, kFlowUpper, kFlowLower, CHCFLayouter::NormalPage);
    layouter->SetPosition(layouter->GetStartingPos());
  }

  // Flows the container from (left border, y) with breaks allowed and copies added.
  void Flow(IDOMContainer& container, float y, int keepLines = 0, int linesOnPage = 0, int linesTotal = 0) {
    DOMDimension flow(kFlowLeft, y);
    layouter->PlaceContainerItems(&container, flow, true, false, nullptr, false, keepLines, linesOnPage, linesTotal,
                                  true, true);
  }

  std::unique_ptr<IDOMDocument> document;
  std::unique_ptr<CHCFLayouter> layouter;
};

// ---- container flow ------------------------------------------------------------------------------------

TEST_F(HCFFlow, KeepLinesMoveTheLastLinesTogether) {
  // From y 185 eight lines of 10 fit above the lower border (185 - 80 - 100 >= 0), the ninth not.
  struct Case {
    int keep;
    int linesOnPage;
    int linesTotal;
    int onFirstPage;
  };
  const Case cases[] = {
      {3, 8, 10, 7},  // 2 would be left for the next page: the break comes after the 7th line
      {0, 8, 10, 8},  // no keep rule: the room decides
      {2, 8, 10, 8},  // 2 lines on the next page are enough
      {5, 8, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    SetUp();
    auto paragraph = Paragraph(10, 10);
    Flow(*paragraph, 185, c.keep, c.linesOnPage, c.linesTotal);
    ASSERT_EQ(document->GetPagesCount(), 2);
    EXPECT_EQ(On<IDOMText>(*document, 0).size(), static_cast<std::size_t>(c.onFirstPage));
    EXPECT_EQ(On<IDOMText>(*document, 1).size(), static_cast<std::size_t>(10 - c.onFirstPage));
    // The first moved line starts the next page's body.
    const IDOMText* moved = FindText(*document, 1, Name("L", c.onFirstPage + 1));
    ASSERT_NE(moved, nullptr);
    EXPECT_FLOAT_EQ(moved->GetPosition().GetHeight(), kBodyTop - 10);
    EXPECT_EQ(layouter->GetActivePageNr(), 1);
  }
}

TEST_F(HCFFlow, ContentsLongerThanAPageGoOnPageByPage) {
  // A body of 600 points holds 60 lines of 10: 130 lines fill two pages and part of a third.
  auto paragraph = Paragraph(130, 10);
  Flow(*paragraph, kBodyTop);
  const int perPage = static_cast<int>((kBodyTop - kFlowLower) / 10);
  ASSERT_EQ(document->GetPagesCount(), 3);
  EXPECT_EQ(On<IDOMText>(*document, 0).size(), static_cast<std::size_t>(perPage));
  EXPECT_EQ(On<IDOMText>(*document, 1).size(), static_cast<std::size_t>(perPage));
  EXPECT_EQ(On<IDOMText>(*document, 2).size(), static_cast<std::size_t>(130 - 2 * perPage));
  for (int page = 0; page < 3; ++page) {
    for (const IDOMText* run : On<IDOMText>(*document, page)) {
      EXPECT_GE(run->GetPosition().GetHeight(), kFlowLower);
    }
  }
}

TEST_F(HCFFlow, IsContainerOnActivePageCountsLinesAndKeepsThemTogether) {
  struct Case {
    float top;
    float extentHeight;
    int keep;
    bool onPage;
    int linesOnPage;
    int linesTotal;
  };
  // Ten lines of 10; the room below `top` is top - 100.
  const Case cases[] = {
      {125, 0, 3, false, 2, 10},  // 2 of 10 lines here, 3 must stay together
      {125, 0, 2, true, 2, 10},
      {125, 0, 0, true, 2, 10},
      {185, 100, 3, false, 8, 10},  // the box does not fit whole
      {kBodyTop, 100, 3, true, 10, 10},
      {-5, 100, 3, true, 10, 10},  // a box not above 0 is not tested
      {100, 0, 3, true, 0, 10},    // no room at all: no line counts as on the page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    auto box = Paragraph(10, 10);
    box->SetPosition({kFlowLeft, c.top});
    box->SetDirection({500, c.extentHeight});
    int linesOnPage = -7;
    int linesTotal = -7;
    EXPECT_EQ(layouter->IsContainerOnActivePage(box.get(), linesOnPage, linesTotal, c.keep, 0), c.onPage);
    EXPECT_EQ(linesOnPage, c.linesOnPage);
    EXPECT_EQ(linesTotal, c.linesTotal);
  }
}

TEST_F(HCFFlow, IsContainerOnActivePageGivesAnUnplacedBoxTheCurrentPosition) {
  layouter->SetPosition({kFlowLeft, 400});
  auto box = Paragraph(3, 10);
  int linesOnPage = 0;
  int linesTotal = 0;
  EXPECT_TRUE(layouter->IsContainerOnActivePage(box.get(), linesOnPage, linesTotal, 0, 0));
  EXPECT_FLOAT_EQ(box->GetPosition().GetHeight(), 400);
  EXPECT_EQ(linesTotal, 3);
  // Runs that continue a line are no lines of their own.
  auto runs = Paragraph(2, 10);
  AddText(*runs, u"more", 10)->SetPasteElement(true);
  EXPECT_TRUE(layouter->IsContainerOnActivePage(runs.get(), linesOnPage, linesTotal, 0, 0));
  EXPECT_EQ(linesTotal, 2);
  EXPECT_EQ(linesOnPage, 2);
}

TEST_F(HCFFlow, AFramedContainerWhoseFirstLineDoesNotFitMovesWithItsFrame) {
  struct Case {
    float top;
    int framePage;
    float frameY;
  };
  const Case cases[] = {{105, 1, kBodyTop}, {400, 0, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    SetUp();
    auto framed = Paragraph(2, 10);
    IDOMBorder border;
    border.SetWidths(1, 1, 1, 1);
    framed->SetBorderWidths(&border);
    Flow(*framed, c.top);
    ASSERT_EQ(document->GetPagesCount(), c.framePage + 1);
    EXPECT_TRUE(On<IDOMRectangle>(*document, 0).size() == (c.framePage == 0 ? 1U : 0U));
    const std::vector<const IDOMRectangle*> frames = On<IDOMRectangle>(*document, c.framePage);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_FLOAT_EQ(frames[0]->GetPosition().GetWidth(), kFlowLeft);
    EXPECT_FLOAT_EQ(frames[0]->GetPosition().GetHeight(), c.frameY);
    EXPECT_FLOAT_EQ(frames[0]->GetDirection().GetHeight(), 20);
    EXPECT_EQ(frames[0]->GetPageNr(), c.framePage);
    // Both lines go with the frame, below its upper edge.
    ASSERT_EQ(On<IDOMText>(*document, c.framePage).size(), 2U);
    EXPECT_FLOAT_EQ(FindText(*document, c.framePage, u"L1")->GetPosition().GetHeight(), c.frameY - 10);
    EXPECT_FLOAT_EQ(FindText(*document, c.framePage, u"L2")->GetPosition().GetHeight(), c.frameY - 20);
    EXPECT_FLOAT_EQ(framed->GetPosition().GetHeight(), c.frameY);
  }
}

// A framed paragraph that breaks is framed on every page it reaches, each frame around the lines on
// its page and inside the body, and the heights of the parts add up to the paragraph's.
TEST_F(HCFFlow, AFramedContainerThatBreaksIsFramedOnEachPage) {
  struct Case {
    float top;
    int lines;
    std::vector<int> linesPerPage;
  };
  const Case cases[] = {
      {185, 10, {8, 2}},         // eight lines of 10 fit above the lower border, the rest goes on
      {kBodyTop, 130, {60, 60, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    SetUp();
    auto framed = Paragraph(c.lines, 10);
    IDOMBorder border;
    border.SetWidths(1, 1, 1, 1);
    framed->SetBorderWidths(&border);
    Flow(*framed, c.top);
    ASSERT_EQ(document->GetPagesCount(), static_cast<int>(c.linesPerPage.size()));
    float framedHeight = 0;
    for (int page = 0; page < document->GetPagesCount(); ++page) {
      SCOPED_TRACE(page);
      const std::vector<const IDOMRectangle*> frames = On<IDOMRectangle>(*document, page);
      ASSERT_EQ(frames.size(), 1U);
      const float top = frames[0]->GetPosition().GetHeight();
      const float height = frames[0]->GetDirection().GetHeight();
      EXPECT_FLOAT_EQ(frames[0]->GetPosition().GetWidth(), kFlowLeft);
      EXPECT_FLOAT_EQ(top, page == 0 ? c.top : kBodyTop);
      EXPECT_FLOAT_EQ(height, 10.0F * static_cast<float>(c.linesPerPage[static_cast<std::size_t>(page)]));
      EXPECT_GE(top - height, kFlowLower);
      EXPECT_EQ(frames[0]->GetPageNr(), page);
      framedHeight += height;
      const std::vector<const IDOMText*> texts = On<IDOMText>(*document, page);
      EXPECT_EQ(static_cast<int>(texts.size()), c.linesPerPage[static_cast<std::size_t>(page)]);
      for (const IDOMText* run : texts) {
        EXPECT_LE(run->GetPosition().GetHeight() + run->GetDirection().GetHeight(), top);
        EXPECT_GE(run->GetPosition().GetHeight(), top - height);
      }
    }
    EXPECT_FLOAT_EQ(framedHeight, framed->GetDirection().GetHeight());
  }
}

TEST_F(HCFFlow, AnEmptyFramedContainerShowsItsFrame) {
  struct Case {
    float top;
    int framePage;
  };
  const Case cases[] = {{400, 0}, {110, 1}};  // 110 - 30 lies below the lower border
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    SetUp();
    IDOMContainer empty;
    const DOMColor grey(0.5F, 0.5F, 0.5F);
    empty.SetBackgroundColor(&grey);
    empty.SetDirection({200, 30});
    Flow(empty, c.top);
    ASSERT_EQ(document->GetPagesCount(), c.framePage + 1);
    ASSERT_EQ(On<IDOMRectangle>(*document, c.framePage).size(), 1U);
    EXPECT_FLOAT_EQ(On<IDOMRectangle>(*document, c.framePage)[0]->GetPosition().GetHeight(),
                    c.framePage == 0 ? c.top : kBodyTop);
  }
}

TEST_F(HCFFlow, NothingBreaksInTheFootArea) {
  struct Case {
    bool inFootArea;
    int pages;
  };
  for (const Case c : {Case{true, 1}, Case{false, 2}}) {
    SCOPED_TRACE(c.inFootArea);
    SetUp();
    auto paragraph = Paragraph(3, 10);
    DOMDimension flow(kFlowLeft, 105);
    layouter->PlaceContainerItems(paragraph.get(), flow, true, c.inFootArea, nullptr, false, 0, 0, 0, true, true);
    EXPECT_EQ(document->GetPagesCount(), c.pages);
    EXPECT_EQ(On<IDOMText>(*document, c.pages - 1).size(), 3U);
  }
}

TEST_F(HCFFlow, ARectangleOnTheBottomLimitMovesOn) {
  struct Case {
    bool preset;
    float top;
    int page;
  };
  const Case cases[] = {
      {true, 150, 1},       // lower edge exactly on the limit
      {true, 150.01F, 0},   // just above it
      {false, 150, 0},      // at the flow the limit itself still fits
      {false, 149.99F, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    SetUp();
    IDOMContainer box;
    auto* rectangle = new IDOMRectangle();
    rectangle->SetDirection({100, 50});
    if (c.preset) {
      rectangle->SetPosition({60, c.top});
    }
    box.Add(rectangle);
    Flow(box, c.preset ? kBodyTop : c.top);
    // The preset one is tested where it stands, the other at the flow.
    ASSERT_EQ(document->GetPagesCount(), c.page + 1);
    const std::vector<const IDOMRectangle*> placed = On<IDOMRectangle>(*document, c.page);
    ASSERT_EQ(placed.size(), 1U);
    const float expectedY = c.preset ? c.top : (c.page == 0 ? c.top : kBodyTop);
    EXPECT_FLOAT_EQ(placed[0]->GetPosition().GetHeight(), expectedY);
  }
}

TEST_F(HCFFlow, ThePageChangeHookRunsOnTheOldPageAndLeavesTheFlowAsItWas) {
  // The pages active when the hook ran; the hook moves the position and the zone state about, as
  // laying out a zone footer does.
  std::vector<int> pages;
  layouter->SetBeforePageChange([&] {
    pages.push_back(layouter->GetActivePageNr());
    layouter->SetPosition({0, 0});
    layouter->FreezePosition();
    layouter->ZoneStart(1);
  });
  auto paragraph = Paragraph(130, 10);
  Flow(*paragraph, kBodyTop);
  EXPECT_EQ(pages, (std::vector<int>{0, 1}));
  const int perPage = static_cast<int>((kBodyTop - kFlowLower) / 10);
  ASSERT_EQ(document->GetPagesCount(), 3);
  for (int page = 0; page < 3; ++page) {
    const std::vector<const IDOMText*> lines = On<IDOMText>(*document, page);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(page < 2 ? perPage : 130 - 2 * perPage)) << page;
    ASSERT_FALSE(lines.empty());
    EXPECT_FLOAT_EQ(lines.front()->GetPosition().GetHeight(), kBodyTop - 10) << page;
    EXPECT_FLOAT_EQ(lines.front()->GetPosition().GetWidth(), kFlowLeft) << page;
  }

  // Measuring changes no page of the caller's.
  pages.clear();
  auto measured = Paragraph(80, 10);
  DOMDimension flow(kFlowLeft, kBodyTop);
  layouter->PlaceContainerItems(measured.get(), flow, true, false, nullptr, false, 0, 0, 0, true, false);
  EXPECT_TRUE(pages.empty());
}

TEST_F(HCFFlow, ThePageChangeHookSkipsTheAheadPageAndLeavesTheZoneLimitAsItWas) {
  int calls = 0;
  layouter->SetBeforePageChange([&] {
    ++calls;
    layouter->ZoneStart(1);
  });
  layouter->StartAheadMode();
  layouter->EndAheadMode();
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(document->GetPagesCount(), 2);
  // Onto the page made ahead: the hook runs, and the zone's line limit it set does not hold after it.
  layouter->CreateNewPage(true);
  EXPECT_EQ(calls, 1);
  auto paragraph = Paragraph(5, 10);
  Flow(*paragraph, kBodyTop);
  EXPECT_EQ(document->GetPagesCount(), 2);
  EXPECT_EQ(On<IDOMText>(*document, 1).size(), 5U);
}

TEST_F(HCFFlow, MeasuringAddsNothingButCountsPagesAndKeepsPositions) {
  auto paragraph = Paragraph(4, 10);
  DOMDimension flow(kFlowLeft, 125);  // two lines fit
  layouter->PlaceContainerItems(paragraph.get(), flow, true, false, nullptr, false, 0, 0, 0, true, false);
  EXPECT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(document->GetPage(0)->GetContainer()->GetCount(), 0);
  EXPECT_EQ(layouter->GetActivePageNr(), 1);
  // Lines placed on the first page leave the model as it was; moved ones carry their places.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(paragraph->GetElementAt(i)->GetPosition().IsNull());
  }
  for (int i = 2; i < 4; ++i) {
    const IDOMGraphicalElement* line = paragraph->GetElementAt(i);
    EXPECT_FLOAT_EQ(line->GetPosition().GetWidth(), kFlowLeft);
    EXPECT_FLOAT_EQ(line->GetPosition().GetHeight(), kBodyTop - 10 * static_cast<float>(i - 1));
    EXPECT_EQ(line->GetPageNr(), 1);
  }
  EXPECT_FLOAT_EQ(flow.GetHeight(), kBodyTop - 20);
}

TEST_F(HCFFlow, PasteElementsContinueTheLine) {
  for (const float baseLine : {0.0F, 8.0F}) {
    SCOPED_TRACE(baseLine);
    SetUp();
    IDOMContainer line;
    IDOMTextDistances distances;
    distances.SetBaseLineToUpperDistance(baseLine);
    line.SetTextDistances(&distances);
    AddText(line, u"A", 10, 40);
    IDOMText* second = AddText(line, u"B", 10, 30);
    second->SetPasteElement(true);
    second->SetXOffset(5);
    IDOMText* third = AddText(line, u"C", 10, 20);
    third->SetPasteElement(true);
    third->SetXOffset(2);
    AddText(line, u"D", 10, 40);
    Flow(line, 500);
    const float baseY = 500 - (baseLine > 0 ? baseLine : 10);
    const IDOMText* a = FindText(*document, 0, u"A");
    const IDOMText* b = FindText(*document, 0, u"B");
    const IDOMText* c = FindText(*document, 0, u"C");
    const IDOMText* d = FindText(*document, 0, u"D");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_FLOAT_EQ(a->GetPosition().GetHeight(), baseY);
    EXPECT_FLOAT_EQ(b->GetPosition().GetHeight(), baseY);
    EXPECT_FLOAT_EQ(c->GetPosition().GetHeight(), baseY);
    EXPECT_FLOAT_EQ(b->GetPosition().GetWidth(), kFlowLeft + 40 + 5);
    EXPECT_FLOAT_EQ(c->GetPosition().GetWidth(), kFlowLeft + 40 + 30 + 5 + 2);
    // Only the line starts moved the flow: D is the second line.
    EXPECT_FLOAT_EQ(d->GetPosition().GetHeight(), baseY - 10);
    EXPECT_EQ(layouter->GetLinesSinceLastBox(), 2);
  }
}

TEST_F(HCFFlow, LateElementsWaitWithWhatHangsOnThem) {
  // A late container whose relation carries a second container to its right, and a normal text.
  auto build = [] {
    auto zone = std::make_unique<IDOMContainer>();
    zone->SetPosition({kFlowLeft, 600});
    auto* late = new IDOMContainer();
    AddText(*late, u"Seite", 10, 30);
    late->SetDirection({30, 10});
    late->SetLateFormatting(true);
    auto* hanging = new IDOMContainer();
    AddText(*hanging, u"3", 10, 10);
    hanging->SetDirection({10, 10});
    auto* relation = new IDOMRelation();
    relation->SetSrcVertex(DOM_UPPER_RIGHT);
    relation->SetDestVertex(DOM_UPPER_LEFT);
    relation->SetRelationObject(hanging);
    late->AddRelation(relation);
    zone->Add(late);
    AddText(*zone, u"Datum", 10, 50);
    return zone;
  };
  struct Case {
    bool latePass;
    std::vector<std::u16string> placed;
    std::vector<std::u16string> skipped;
  };
  const Case cases[] = {{false, {u"Datum"}, {u"Seite", u"3"}}, {true, {u"Seite", u"3"}, {u"Datum"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latePass);
    SetUp();
    auto zone = build();
    DOMDimension flow;
    layouter->PlaceContainerItems(zone.get(), flow, true, true, nullptr, c.latePass, 0, 0, 0, false, true);
    for (const std::u16string& text : c.placed) {
      EXPECT_NE(FindText(*document, 0, text), nullptr);
    }
    for (const std::u16string& text : c.skipped) {
      EXPECT_EQ(FindText(*document, 0, text), nullptr);
    }
    if (c.latePass) {
      // The hanging text starts at the late one's upper right corner.
      const IDOMGraphicalElement* late = zone->GetElementAt(0);
      EXPECT_FLOAT_EQ(FindText(*document, 0, u"3")->GetPosition().GetWidth(),
                      late->GetPosition().GetWidth() + late->GetDirection().GetWidth());
    }
  }
}

TEST_F(HCFFlow, APendingBookmarkFollowsTheBreak) {
  // Each scene starts at y 105, where nothing fits, right after the bookmark was made.
  struct Case {
    const char* what;
    std::function<void(CHCFLayouter&)> place;
  };
  const Case cases[] = {
      {"container",
       [](CHCFLayouter& layouter) {
         auto paragraph = Paragraph(2, 10);
         DOMDimension flow = layouter.GetPosition();
         layouter.PlaceContainerItems(paragraph.get(), flow, true, false, nullptr, false, 0, 0, 0, true, true);
       }},
      {"table",
       [](CHCFLayouter& layouter) {
         TableScene scene;
         scene.Header(Rows(1, 20));
         scene.Body(Rows(1, 15));
         layouter.AddTable(&scene.table, false);
       }},
      {"image",
       [](CHCFLayouter& layouter) {
         IDOMImage image;
         image.SetDirection({80, 60});
         layouter.AddBox(&image, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto* head = new IDOMContainer();
    AddText(*head, u"Kopf", 30);
    head->SetDirection({500, 30});
    layouter->SetHeadLine(head, false);
    layouter->AddAllLayoutContents();
    layouter->SetPosition({kFlowLeft, 105});
    layouter->CreateBookmark(u"Titel", 0, u"d1");
    c.place(*layouter);
    ASSERT_EQ(document->GetPagesCount(), 2);
    ASSERT_EQ(document->GetBookmarkCount(), 1);
    EXPECT_EQ(document->GetBookmarkAt(0)->GetPage(), 1);
    EXPECT_FLOAT_EQ(document->GetBookmarkAt(0)->GetHeight(), kBodyTop - 30);
  }
}

TEST_F(HCFFlow, APlacedItemSettlesTheBookmark) {
  layouter->SetPosition({kFlowLeft, 500});
  layouter->CreateBookmark(u"Titel", 0, u"d1");
  auto paragraph = Paragraph(80, 10);
  DOMDimension flow = layouter->GetPosition();
  layouter->PlaceContainerItems(paragraph.get(), flow, true, false, nullptr, false, 0, 0, 0, true, true);
  ASSERT_EQ(document->GetPagesCount(), 2);
  EXPECT_EQ(document->GetBookmarkAt(0)->GetPage(), 0);
  EXPECT_FLOAT_EQ(document->GetBookmarkAt(0)->GetHeight(), 500);
}

TEST_F(HCFFlow, LineCountsOfOneElement) {
  struct Case {
    float y;
    int lineCount;
    int excludingOwnSize;
  };
  // The tracker holds a line from 500 down to 490; each element is 10 high.
  const Case cases[] = {
      {500, 0, 0},  // the same line
      {496, 1, 0},  // reaches below the box, by less than half its own height
      {495, 1, 1},  // by exactly half
      {480, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    IDOMText element(u"x");
    element.SetPosition({kFlowLeft, c.y});
    element.SetDirection({10, 10});
    CMinMaxIdentifier first;
    first.AddObject({kFlowLeft, 500}, {10, 10});
    CMinMaxIdentifier second = first;
    EXPECT_EQ(CHCFLayouter::CalcElementLineCount(&element, first), c.lineCount);
    EXPECT_EQ(CHCFLayouter::CalcElementLineCountExcludingOwnSize(&element, second), c.excludingOwnSize);
    CMinMaxIdentifier empty;
    EXPECT_EQ(CHCFLayouter::CalcElementLineCount(&element, empty), 1);
  }
}

TEST_F(HCFFlow, TheZoneLineLimitBreaksOnlyAtANewLine) {
  struct Case {
    float top;
    int page;
  };
  // Two lines from 500 down to 480 reach the limit of 2; a column beside the second line (its
  // top at 490) adds no line, one below it does and goes to the next page.
  const Case cases[] = {{490, 0}, {480, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    SetUp();
    layouter->ZoneStart(2);
    auto paragraph = Paragraph(2, 10);
    Flow(*paragraph, 500);
    ASSERT_EQ(layouter->GetZoneLineCount(), 2);
    auto column = Paragraph(1, 10, "C");
    Flow(*column, c.top);
    ASSERT_EQ(document->GetPagesCount(), c.page + 1);
    EXPECT_NE(FindText(*document, c.page, u"C1"), nullptr);
  }
}

TEST_F(HCFFlow, TheZoneLineLimitBreaksOnceWhetherPlacingOrMeasuring) {
  for (const bool addToPage : {true, false}) {
    SCOPED_TRACE(addToPage);
    SetUp();
    layouter->ZoneStart(2);
    auto paragraph = Paragraph(6, 10);
    DOMDimension flow(kFlowLeft, 500);
    layouter->PlaceContainerItems(paragraph.get(), flow, true, false, nullptr, false, 0, 0, 0, true, addToPage);
    EXPECT_EQ(layouter->GetActivePageNr(), 1);
    EXPECT_EQ(document->GetPagesCount(), addToPage ? 2 : 1);
    // The four lines after the limit share the next page, one below the other.
    EXPECT_FLOAT_EQ(flow.GetHeight(), kBodyTop - 40);
    if (addToPage) {
      EXPECT_EQ(On<IDOMText>(*document, 1).size(), 4U);
    } else {
      EXPECT_FLOAT_EQ(paragraph->GetElementAt(5)->GetPosition().GetHeight(), kBodyTop - 40);
    }
  }
}

// ---- boxes ----------------------------------------------------------------------------------------------

TEST_F(HCFFlow, StackingToTheRightBuildsARow) {
  IDOMContainer first;
  first.SetPosition({kFlowLeft, 600});
  first.SetDirection({100, 20});
  const DOMDimension cells[] = {{80, 30}, {60, 10}};
  std::vector<std::unique_ptr<IDOMContainer>> row;
  float right = kFlowLeft + 100;
  for (const DOMDimension& extent : cells) {
    row.push_back(std::make_unique<IDOMContainer>());
    row.back()->SetDirection(extent);
    EXPECT_TRUE(layouter->AddBoxAdjusted(&first, row.back().get(), ADJUST_RIGHT, true, START_AT_REFERENCE, false,
                                         {0, 0}, NoFixedPoint, NoFixedPoint, 0, 0, 0, 0, 0, false));
    EXPECT_FLOAT_EQ(row.back()->GetPosition().GetWidth(), right);
    EXPECT_FLOAT_EQ(row.back()->GetPosition().GetHeight(), 600);
    right += extent.GetWidth();
  }
  EXPECT_FLOAT_EQ(first.GetDirection().GetWidth(), 100 + 80 + 60);
  EXPECT_FLOAT_EQ(first.GetDirection().GetHeight(), 30);
}

TEST_F(HCFFlow, RelationPointsJoinCornersWithTheOffset) {
  struct Case {
    RelationPoint source;
    RelationPoint target;
    float x;
    float y;
  };
  // Reference at (100, 600), 200 x 40; element 50 x 20; offset (10, 5).
  const Case cases[] = {
      {UpperLeft, UpperLeft, 100 - 10, 600 - 5},
      {UpperLeft, LowerRight, 300 - 10, 560 - 5},
      {LowerRight, UpperRight, 300 - 50 - 10, 600 + 20 - 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source * 10 + c.target);
    SetUp();
    IDOMContainer reference;
    reference.SetPosition({100, 600});
    reference.SetDirection({200, 40});
    IDOMContainer element;
    element.SetDirection({50, 20});
    AddText(element, u"E", 10, 50);
    EXPECT_TRUE(layouter->AddBoxAdjusted(&reference, &element, ADJUST_DOWN, true, START_AT_REFERENCE, false, {10, 5},
                                         c.source, c.target, 0, 0, 0, 0, 0, false));
    EXPECT_FLOAT_EQ(element.GetPosition().GetWidth(), c.x);
    EXPECT_FLOAT_EQ(element.GetPosition().GetHeight(), c.y);
    const IDOMText* text = FindText(*document, 0, u"E");
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->GetPosition().GetWidth(), c.x);
    EXPECT_FLOAT_EQ(text->GetPosition().GetHeight(), c.y - 10);
  }
}

TEST_F(HCFFlow, AContainerThatDoesNotFitIsRefusedWithoutBreaks) {
  auto before = Paragraph(3, 10);
  Flow(*before, 500);
  ASSERT_EQ(layouter->GetLinesSinceLastBox(), 3);
  const int placed = document->GetPage(0)->GetContainer()->GetCount();
  IDOMContainer reference;
  reference.SetPosition({kFlowLeft, 150});
  auto element = Paragraph(10, 10);
  EXPECT_FALSE(layouter->AddBoxAdjusted(&reference, element.get(), ADJUST_DOWN, true, START_AT_REFERENCE, false,
                                        {0, 0}, UpperLeft, UpperLeft, 0, 0, 0, 0, 0, false));
  EXPECT_EQ(document->GetPage(0)->GetContainer()->GetCount(), placed);
  EXPECT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(layouter->GetLinesSinceLastBox(), 0);
  // With breaks allowed it is placed over two pages and still reported as not fitting here.
  EXPECT_FALSE(layouter->AddBoxAdjusted(&reference, element.get(), ADJUST_DOWN, true, START_AT_REFERENCE, false,
                                        {0, 0}, UpperLeft, UpperLeft, 0, 0, 0, 0, 0, true));
  EXPECT_EQ(document->GetPagesCount(), 2);
  EXPECT_EQ(On<IDOMText>(*document, 0).size() + On<IDOMText>(*document, 1).size(), 13U);
}

TEST_F(HCFFlow, AnInvalidStartOrReferenceChangesNothing) {
  IDOMContainer element;
  element.SetDirection({10, 10});
  IDOMContainer reference;
  reference.SetPosition({kFlowLeft, 500});
  EXPECT_FALSE(layouter->AddBoxAdjusted(&reference, &element, ADJUST_DOWN, true, static_cast<STARTMODE>(7), false,
                                        {0, 0}, UpperLeft, UpperLeft, 0, 0, 0, 0, 0, false));
  IDOMText notAContainer(u"x");
  EXPECT_TRUE(layouter->AddBoxAdjusted(&notAContainer, &element, ADJUST_DOWN, true, START_AT_REFERENCE, false,
                                       {0, 0}, UpperLeft, UpperLeft, 0, 0, 0, 0, 0, false));
  EXPECT_TRUE(element.GetPosition().IsNull());
}

TEST_F(HCFFlow, KeptHeightKeepsTheLowerEdge) {
  IDOMContainer reference;
  reference.SetPosition({kFlowLeft, 500});
  IDOMContainer element;
  element.SetDirection({10, 10});
  // The element was 40 high with its top at 480, so its lower edge was at 440.
  EXPECT_TRUE(layouter->AddBoxAdjusted(&reference, &element, ADJUST_DOWN, true, START_AT_REFERENCE, false, {0, 0},
                                       UpperLeft, UpperLeft, 40, 480, 0, 0, 0, false));
  EXPECT_FLOAT_EQ(element.GetPosition().GetHeight() - element.GetDirection().GetHeight(), 440);
}

TEST_F(HCFFlow, AnElementAgainstAReferenceOnAnEarlierPage) {
  // The reference lies on page 0, the layouter on page 1 (an element before moved on). With room
  // below the reference the element goes there and the layouter comes back; without room it starts
  // at the layouter's y, and the layouter stays below it. The reference keeps its page: a second
  // element against it lands below the first, never over it.
  struct Case {
    float referenceTop;
    int page;
    float firstTop;
    float layouterAfter;
  };
  const Case cases[] = {{600, 0, 580, 400}, {125, 1, 400, 380}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.referenceTop);
    SetUp();
    IDOMContainer reference;
    reference.SetPosition({kFlowLeft, c.referenceTop});
    reference.SetDirection({100, 20});
    layouter->CreateNewPage(true);
    layouter->SetPosition({kFlowLeft, 400});
    auto first = Paragraph(2, 10, "A");
    auto second = Paragraph(1, 10, "B");
    EXPECT_TRUE(layouter->AddBoxAdjusted(&reference, first.get(), ADJUST_DOWN, true, START_AT_REFERENCE, false,
                                         {0, 0}, UpperLeft, LowerLeft, 0, 0, 0, 0, 0, false));
    EXPECT_FLOAT_EQ(first->GetPosition().GetHeight(), c.firstTop);
    EXPECT_EQ(first->GetPageNr(), c.page);
    EXPECT_EQ(On<IDOMText>(*document, c.page).size(), 2U);
    EXPECT_EQ(layouter->GetActivePageNr(), 1);
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), c.layouterAfter);
    EXPECT_EQ(reference.GetPageNr(), 0);
    EXPECT_TRUE(layouter->AddBoxAdjusted(&reference, second.get(), ADJUST_DOWN, true, START_AT_REFERENCE, false,
                                         {0, 0}, UpperLeft, LowerLeft, 0, 0, 0, 0, 0, false));
    if (c.page == 1) {
      EXPECT_EQ(second->GetPageNr(), 1);
      EXPECT_FLOAT_EQ(second->GetPosition().GetHeight(), 380);
      EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), 370);
    }
  }
}

TEST_F(HCFFlow, AddBoxBreaksBeforeAnImageThatDoesNotFit) {
  struct Case {
    float top;
    int page;
  };
  const Case cases[] = {{400, 0}, {150, 1}};  // 150 - 60 lies below the lower border
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    SetUp();
    layouter->SetPosition({kFlowLeft, c.top});
    IDOMImage image;
    image.SetDirection({80, 60});
    layouter->AddBox(&image, true);
    ASSERT_EQ(document->GetPagesCount(), c.page + 1);
    const float startY = c.page == 0 ? c.top : layouter->GetStartingPos().GetHeight();
    const std::vector<const IDOMImage*> placed = On<IDOMImage>(*document, c.page);
    ASSERT_EQ(placed.size(), 1U);
    // Placed by its lower left corner; the position moves down by the image's height.
    EXPECT_FLOAT_EQ(placed[0]->GetPosition().GetHeight(), startY - 60);
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), startY - 60);
    EXPECT_EQ(placed[0]->GetPageNr(), c.page);
  }
}

TEST_F(HCFFlow, AddBoxFlowsAContainerWithoutBreaks) {
  layouter->SetPosition({kFlowLeft, 120});
  auto paragraph = Paragraph(4, 10);
  layouter->AddBox(paragraph.get(), false);
  // No break inside a box: the last lines run into the foot area.
  EXPECT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(On<IDOMText>(*document, 0).size(), 4U);
  EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), 120 - 40);
  EXPECT_FLOAT_EQ(layouter->GetPosition().GetWidth(), kFlowLeft);
  EXPECT_TRUE(layouter->GetHeadAndFootLinesPlaced());
  EXPECT_EQ(paragraph->GetPageNr(), 0);
  // Other elements than containers and images are not placed.
  IDOMText loose(u"lose");
  layouter->AddBox(&loose, false);
  EXPECT_EQ(FindText(*document, 0, u"lose"), nullptr);
}

TEST_F(HCFFlow, PositionContainersStartBelowTheHeadLineOrAboveTheFootArea) {
  struct Case {
    bool atTop;
    bool atBottom;
    float headerHeight;  // 0: empty zone header
    float expectedY;
  };
  // Head line 30 high, foot line 25 high.
  const Case cases[] = {
      {true, false, 0, kBodyTop - 30},
      {true, false, 20, kBodyTop - 30 - 20},
      {false, true, 0, kFlowLower + 25},
      {false, false, 0, kBodyTop - 30},  // the current position, which the head line moved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedY);
    SetUp();
    auto* head = new IDOMContainer();
    AddText(*head, u"Kopf", 30);
    head->SetDirection({500, 30});
    layouter->SetHeadLine(head, false);
    auto* foot = new IDOMContainer();
    AddText(*foot, u"Fuss", 25);
    foot->SetDirection({500, 25});
    layouter->SetFootLine(foot, false);
    if (c.headerHeight > 0) {
      auto* header = new IDOMContainer();
      header->SetPosition({kFlowLeft, kBodyTop - 30});
      header->SetDirection({500, c.headerHeight});
      layouter->AddToHeader(header);
    }
    layouter->SetPosition({kFlowLeft, 333});
    std::unique_ptr<IDOMContainer> container(layouter->CreatePositionContainer(c.atTop, c.atBottom));
    EXPECT_FLOAT_EQ(container->GetPosition().GetWidth(), kFlowLeft);
    EXPECT_FLOAT_EQ(container->GetPosition().GetHeight(), c.expectedY);
    EXPECT_FLOAT_EQ(container->GetDirection().GetWidth(), kPageWidth - kFlowLeft - kFlowRight);
    EXPECT_TRUE(layouter->GetHeadAndFootLinesPlaced());
    EXPECT_NE(FindText(*document, 0, u"Kopf"), nullptr);
  }
}

TEST_F(HCFFlow, AddLineAddsWithoutMoving) {
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy);
    SetUp();
    layouter->SetPosition({kFlowLeft, 444});
    auto line = std::make_unique<IDOMLine>();
    line->SetPosition({70, 300});
    line->SetDirection({1, 50});
    IDOMLine* original = line.get();
    layouter->AddLine(copy ? line.get() : line.release(), copy);
    const std::vector<const IDOMLine*> placed = On<IDOMLine>(*document, 0);
    ASSERT_EQ(placed.size(), 1U);
    EXPECT_EQ(placed[0] == original, !copy);
    EXPECT_FLOAT_EQ(placed[0]->GetPosition().GetHeight(), 300);
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), 444);
  }
}

// ---- tables ---------------------------------------------------------------------------------------------

TEST_F(HCFFlow, ATableWhoseHeaderAndFirstRowDoNotFitStartsANewPage) {
  struct Case {
    float top;
    int headerPage;
  };
  // Header 20 and first row 15 need 35 above the lower border.
  const Case cases[] = {{136, 0}, {134, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    SetUp();
    TableScene scene;
    scene.Header(Rows(1, 20));
    scene.Body(Rows(1, 15));
    layouter->SetPosition({kFlowLeft, c.top});
    layouter->AddTable(&scene.table, false);
    const IDOMText* header = FindText(*document, c.headerPage, u"H0.0");
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(header->GetPosition().GetHeight(), (c.headerPage == 0 ? c.top : kBodyTop) - 20);
    EXPECT_NE(FindText(*document, c.headerPage, u"B0.1"), nullptr);
  }
}

TEST_F(HCFFlow, RowsThatDoNotFitMoveWithTheHeaderRepeatedInTheSamePlace) {
  // Two header rows whose first cells differ in width; 40 body rows of 30 need three pages.
  TableScene scene;
  scene.Header({{{100, 20}, {150, 20}}, {{60, 12}, {90, 12}, {40, 12}}});
  scene.Body(Rows(40, 30));
  const float startY = 650;
  layouter->SetPosition({kFlowLeft, startY});
  layouter->AddTable(&scene.table, false);
  ASSERT_GE(document->GetPagesCount(), 3);

  const char16_t* headerTexts[] = {u"H0.0", u"H0.1", u"H1.0", u"H1.1", u"H1.2"};
  // Where each header text lies relative to the top the header started at, on the first page.
  std::vector<DOMDimension> first;
  for (const char16_t* text : headerTexts) {
    const IDOMText* run = FindText(*document, 0, text);
    ASSERT_NE(run, nullptr);
    first.emplace_back(run->GetPosition().GetWidth(), run->GetPosition().GetHeight() - startY);
  }
  // Cells of a row sit side by side from the left, as wide as each cell before them.
  EXPECT_FLOAT_EQ(first[1].GetWidth(), kFlowLeft + 100);
  EXPECT_FLOAT_EQ(first[3].GetWidth(), kFlowLeft + 60);
  EXPECT_FLOAT_EQ(first[4].GetWidth(), kFlowLeft + 60 + 90);
  for (int page = 1; page < document->GetPagesCount(); ++page) {
    SCOPED_TRACE(page);
    for (std::size_t i = 0; i < first.size(); ++i) {
      const IDOMText* run = FindText(*document, page, headerTexts[i]);
      ASSERT_NE(run, nullptr);
      EXPECT_FLOAT_EQ(run->GetPosition().GetWidth(), first[i].GetWidth());
      EXPECT_FLOAT_EQ(run->GetPosition().GetHeight() - kBodyTop, first[i].GetHeight());
    }
  }
  // Every row is placed once, whole, above the lower border and below the header.
  int rows = 0;
  for (int page = 0; page < document->GetPagesCount(); ++page) {
    const float headerBottom = (page == 0 ? startY : kBodyTop) - 32;
    for (const IDOMText* run : On<IDOMText>(*document, page)) {
      if (run->GetText()[0] != u'B') {
        continue;
      }
      EXPECT_GE(run->GetPosition().GetHeight(), kFlowLower);
      EXPECT_LE(run->GetPosition().GetHeight(), headerBottom);
      rows += run->GetText()[std::u16string(run->GetText()).size() - 1] == u'0' ? 1 : 0;
    }
  }
  EXPECT_EQ(rows, 40);
}

TEST_F(HCFFlow, ATableWithoutBodyCellsStillPlacesItsHeader) {
  TableScene scene;
  scene.Header(Rows(2, 20));
  scene.Body({});
  layouter->SetPosition({kFlowLeft, 500});
  layouter->AddTable(&scene.table, false);
  EXPECT_EQ(document->GetPagesCount(), 1);
  EXPECT_FLOAT_EQ(FindText(*document, 0, u"H0.0")->GetPosition().GetHeight(), 500 - 20);
  EXPECT_FLOAT_EQ(FindText(*document, 0, u"H1.1")->GetPosition().GetHeight(), 500 - 40);
  EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), 500 - 40);
}

TEST_F(HCFFlow, MeasuringATableAddsNothing) {
  TableScene scene;
  scene.Header(Rows(1, 20));
  scene.Body(Rows(30, 30));
  IDOMContainer zone;
  zone.Add(&scene.table);
  // Tables work at the layouter's position.
  DOMDimension flow(kFlowLeft, 650);
  layouter->SetPosition(flow);
  layouter->PlaceContainerItems(&zone, flow, true, false, nullptr, false, 0, 0, 0, true, false);
  IDOMGraphicalElement* handedBack = zone.ReleaseElementAt(0).release();  // the scene owns the table
  EXPECT_EQ(handedBack, &scene.table);
  EXPECT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(document->GetPage(0)->GetContainer()->GetCount(), 0);
  EXPECT_GE(layouter->GetActivePageNr(), 1);
}

TEST(CTableFormatter, MakesEmptyTables) {
  std::unique_ptr<IDOMTable> table(CTableFormatter::CreateTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetTableSize(), 0);
  EXPECT_EQ(table->GetHeaderSize(), 0);
}

}  // namespace
