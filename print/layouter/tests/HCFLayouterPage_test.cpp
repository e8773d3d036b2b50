// The header/content/footer layouter on whole pages: page types and their slots, borders, head and
// foot lines, zone header and footer, page changes, ahead mode, the end of the layout with its late
// page count, variable texts, watermarks and bookmarks. Scenes are built in code on the page model.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/dom/VariableElement.h"
#include "print/dom/tests/DocumentOutputSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/pdf/OutputStream.h"
#include "print/report/Conversions.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using orvodom::test::RecordingCreator;
using orvodom::test::WatchedDocument;
using orvodom::test::WriteCall;

// The page extent is in PDF points with y growing upwards. With the four borders below, the body
// spans x 40 to 550 and y 60 to 792, the numbers behind most expectations here. The borders differ
// from each other, so two swapped sides give a wrong number instead of passing by chance.
constexpr float kWidth = 595;
constexpr float kHeight = 842;
constexpr float kLeft = 40;
constexpr float kRight = 45;
constexpr float kUpper = 50;
constexpr float kLower = 60;

using Layouter = std::unique_ptr<CHCFLayouter>;

// Takes over the raw pointer of the factory, so the layouter is deleted with its scope. The
// layouter works on the document by pointer; the tests therefore declare the document first, which
// destroys it last.
Layouter MakeLayouter(IDOMDocument& document) { return Layouter(CreateHCFLayouter(&document, false)); }

// A container of the given extent, with nothing in it unless filled later.
IDOMContainer* Box(float width, float height) {
  auto* box = new IDOMContainer();
  // What the model calls direction is the extent: x carries the width, y the height. The position
  // stays at its default, so a caller that needs a fixed place has to set it.
  box->SetDirection(DOMDimension(width, height));
  return box;
}

// The caller takes the raw pointer and hands it on to a container or to the layouter. In the zone
// tests the position is the upper edge: a text at y 700 with height 12 reaches down to 688.
IDOMText* Text(const char16_t* content, DOMDimension position, DOMDimension extent) {
  auto* text = new IDOMText(content);
  text->SetPosition(position);
  text->SetDirection(extent);
  return text;
}

// Walks depth first and appends in element order, so a paragraph split into several texts comes
// out in its reading order as stored. The pointers are borrowed and hold only as long as the
// container keeps its elements.
void CollectTexts(const IDOMContainer& container, std::vector<const IDOMText*>& texts) {
  for (int index = 0; index < container.GetCount(); ++index) {
    const IDOMGraphicalElement* element = container.GetElementAt(index);
    if (const auto* text = dynamic_cast<const IDOMText*>(element)) texts.push_back(text);
    if (const auto* child = dynamic_cast<const IDOMContainer*>(element)) CollectTexts(*child, texts);
  }
}

std::vector<const IDOMText*> TextsOn(IDOMPage* page) {
  std::vector<const IDOMText*> texts;
  CollectTexts(*page->GetContainer(), texts);
  return texts;
}

int CountText(IDOMPage* page, const std::u16string& content) {
  int count = 0;
  // The left operand is a string object, so this compares characters, not pointers, and the whole
  // text has to match: a page number 15 is not counted as a 5.
  for (const IDOMText* text : TextsOn(page)) count += content == text->GetText() ? 1 : 0;
  return count;
}

// Cuts each 16-bit unit down to one char, which is right for ASCII only. It is used for variable
// keys in messages and for a date of digits and slashes.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Widens the decimal digits one by one, so 15 becomes the two characters of the text that a page
// shows for it.
std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

void ExpectRect(const DOMRect& rect, float ulx, float uly, float lrx, float lry, const char* what) {
  // The first corner is the upper left, the second the lower right; with y growing upwards, the
  // first y is the larger one. The checks are not fatal, so one run reports each side that is off.
  EXPECT_FLOAT_EQ(rect.GetULX(), ulx) << what;
  EXPECT_FLOAT_EQ(rect.GetULY(), uly) << what;
  EXPECT_FLOAT_EQ(rect.GetLRX(), lrx) << what;
  EXPECT_FLOAT_EQ(rect.GetLRY(), lry) << what;
}

// ---- page types and slots ---------------------------------------------------------------------------

TEST(HCFLayouterSlots, PageTypeMapsToTheSlotOfTheFlags) {
  using T = CHCFLayouter::PageType;
  struct Case {
    bool first;
    bool evenOdd;
    T type;
    int slot;
  };
  // Without flags each listed type falls into slot 0. With only the first page independent, normal
  // pages move to slot 1; with only even and odd, even pages do. With both flags, first, even and
  // odd pages get slots 0, 1 and 2.
  const Case cases[] = {
      {false, false, T::NormalPage, 0}, {false, false, T::FirstPage, 0}, {false, false, T::OddPage, 0},
      {true, false, T::FirstPage, 0},   {true, false, T::NormalPage, 1}, {true, false, T::EvenPage, 0},
      {true, false, T::OddPage, 0},     {false, true, T::OddPage, 0},    {false, true, T::EvenPage, 1},
      {false, true, T::NormalPage, 0},  {false, true, T::FirstPage, 0},  {true, true, T::FirstPage, 0},
      {true, true, T::EvenPage, 1},     {true, true, T::OddPage, 2},
  };
  auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
  for (const Case& c : cases) {
    // A new layouter for each row starts with unset flags, so no row depends on the one before it.
    CHCFLayouter layouter(document.get(), false);
    layouter.SetFirstPageIndependent(c.first);
    layouter.SetEvenOddPagesIndependent(c.evenOdd);
    EXPECT_EQ(layouter.CalcBorderIndex(c.type), c.slot) << c.first << c.evenOdd << " type " << c.type;
  }
}

TEST(HCFLayouterSlots, PageNumberSelectsTheSlot) {
  struct Case {
    bool first;
    bool evenOdd;
    int tocStart;
    std::vector<int> slotsOfPages;  // pages 0, 1, 2, 3
  };
  // Page index 0 is the first page and counts as odd. With both flags the pages therefore run
  // first, even, odd, even: slots 0, 1, 2, 1. A contents start of 0 sends page 0 to slot 2 when
  // the first page is independent, and changes nothing without that flag; a start of 1 leaves the
  // listed pages as they are.
  const Case cases[] = {
      {false, false, -1, {0, 0, 0, 0}}, {true, false, -1, {0, 1, 1, 1}}, {true, false, 0, {2, 1, 1, 1}},
      {false, true, -1, {0, 1, 0, 1}},  {false, true, 0, {0, 1, 0, 1}},  {true, true, -1, {0, 1, 2, 1}},
      {true, true, 0, {2, 1, 2, 1}},    {true, false, 1, {0, 1, 1, 1}},
  };
  auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
  for (const Case& c : cases) {
    Layouter layouter = MakeLayouter(*document);
    EXPECT_EQ(layouter->GetCurrentPageIndex(), 0) << "the factory computes the index";
    layouter->SetFirstPageIndependent(c.first);
    layouter->SetEvenOddPagesIndependent(c.evenOdd);
    // The index is a stored value that the two setters do not touch. A caller that changes the
    // flags needs a later step that computes it again before the slot can be relied on.
    EXPECT_EQ(layouter->GetCurrentPageIndex(), 0) << "the flags alone change nothing";
    // Page 0 is checked in the loop without a page step in between, so the new slot, 2 in two of
    // the rows, has to show as soon as the contents start is set.
    layouter->SetTocStartIndex(c.tocStart);
    for (std::size_t page = 0; page < c.slotsOfPages.size(); ++page) {
      if (page > 0) layouter->CalcNextPageIndex();
      EXPECT_EQ(layouter->GetCurrentPageIndex(), c.slotsOfPages[page])
          << c.first << c.evenOdd << " toc " << c.tocStart << " page " << page;
    }
    // The loop ends on page 3. One step back has to lower the page number to 2 and also compute
    // the slot for that page; a slot left over from page 3 would be 1 where the row with both
    // flags expects 2.
    layouter->RestorePageIndex();
    EXPECT_EQ(layouter->GetActivePageNr(), 2);
    EXPECT_EQ(layouter->GetCurrentPageIndex(), c.slotsOfPages[2]);
  }
  // Made without the factory, a layouter has its index too, not the unset -1.
  CHCFLayouter direct(document.get(), false);
  EXPECT_EQ(direct.GetCurrentPageIndex(), 0);
}

TEST(HCFLayouterSlots, EveryPageUsesTheBordersOfItsPageType) {
  using T = CHCFLayouter::PageType;
  struct Borders {
    T type;
    float left;
  };
  struct Case {
    const char* name;
    bool first;
    bool evenOdd;
    int tocStart;
    // The order matters when two types share a slot, because the later call wins. Without flags,
    // 10 for the normal page is overwritten by 13 for the odd page, and pages 0 to 3 all read 13.
    std::vector<Borders> set;       // in this order
    std::vector<float> leftOfPages;  // pages 0, 1, 2, 3
  };
  const Case cases[] = {
      {"no flags: every type writes slot 0", false, false, -1, {{T::NormalPage, 10}, {T::OddPage, 13}}, {13, 13, 13, 13}},
      {"first page", true, false, -1, {{T::FirstPage, 11}, {T::NormalPage, 10}}, {11, 10, 10, 10}},
      {"contents on the first page take the other pages' settings", true, false, 0,
       {{T::FirstPage, 11}, {T::NormalPage, 10}}, {10, 10, 10, 10}},
      {"even and odd", false, true, -1, {{T::OddPage, 13}, {T::EvenPage, 12}}, {13, 12, 13, 12}},
      {"first, even and odd", true, true, -1, {{T::FirstPage, 11}, {T::EvenPage, 12}, {T::OddPage, 13}},
       {11, 12, 13, 12}},
      {"contents on the first page of first, even and odd", true, true, 0,
       {{T::FirstPage, 11}, {T::EvenPage, 12}, {T::OddPage, 13}}, {13, 12, 13, 12}},
  };
  auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
  for (const Case& c : cases) {
    Layouter layouter = MakeLayouter(*document);
    layouter->SetFirstPageIndependent(c.first);
    layouter->SetEvenOddPagesIndependent(c.evenOdd);
    for (const Borders& b : c.set) layouter->SetBorders(b.left, kRight, kUpper, kLower, b.type);
    // The contents start comes after the borders, so it only chooses which of the stored settings
    // page 0 reads. With first, even and odd set to 11, 12 and 13, page 0 then reads 13 instead of
    // 11.
    layouter->SetTocStartIndex(c.tocStart);
    std::vector<IDOMContainer*> headers;
    for (std::size_t page = 0; page < c.leftOfPages.size(); ++page) {
      if (page > 0) layouter->CalcNextPageIndex();
      EXPECT_FLOAT_EQ(layouter->GetBorderLeft(), c.leftOfPages[page]) << c.name << ", page " << page;
      EXPECT_FLOAT_EQ(layouter->GetBorderRight(), kRight) << c.name;
      EXPECT_NE(layouter->GetZoneHeader(), nullptr) << c.name << ", page " << page;
      EXPECT_NE(layouter->GetZoneFooter(), nullptr) << c.name << ", page " << page;
      // The pointer itself is kept, not the contents, because the comparison below is about
      // identity: which pages work on the same container.
      headers.push_back(layouter->GetZoneHeader());
    }
    // Pages of one type share one zone header; a page of another type has its own.
    for (std::size_t page = 0; page < headers.size(); ++page) {
      for (std::size_t other = 0; other < headers.size(); ++other) {
        // The left border stands for the page type here, which works because a row gives each type
        // its own value. In the row with contents on the first page and no even and odd pages,
        // page 0 is in slot 2 and the rest in slot 1, yet they share one header as well as the
        // border 10.
        EXPECT_EQ(headers[page] == headers[other], c.leftOfPages[page] == c.leftOfPages[other])
            << c.name << ", pages " << page << " and " << other;
      }
    }
  }
}

TEST(HCFLayouterSlots, OneBorderChangesOnlyItsSideOfItsPageType) {
  using Set = void (CHCFLayouter::*)(float, CHCFLayouter::PageType);
  using Get = float (CHCFLayouter::*)() const;
  struct Side {
    const char* name;
    Set set;
    Get get;
  };
  // Each row pairs a setter with the getter of the same side. The value 33 set below equals none
  // of the four borders, so a setter that writes to a wrong side or page type cannot go unnoticed.
  const Side sides[] = {
      {"left", &CHCFLayouter::SetBorderLeft, &CHCFLayouter::GetBorderLeft},
      {"right", &CHCFLayouter::SetBorderRight, &CHCFLayouter::GetBorderRight},
      {"upper", &CHCFLayouter::SetBorderUp, &CHCFLayouter::GetBorderUp},
      {"lower", &CHCFLayouter::SetBorderDown, &CHCFLayouter::GetBorderDown},
  };
  auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
  for (const Side& side : sides) {
    Layouter layouter = MakeLayouter(*document);
    layouter->SetFirstPageIndependent(true);
    layouter->SetEvenOddPagesIndependent(true);
    // With both flags on, these three types fill the three slots. A slot left out here would read
    // some other value and fail the check for unchanged sides.
    for (auto type : {CHCFLayouter::FirstPage, CHCFLayouter::EvenPage, CHCFLayouter::OddPage}) {
      layouter->SetBorders(kLeft, kRight, kUpper, kLower, type);
    }
    ((*layouter).*side.set)(33, CHCFLayouter::EvenPage);
    // Read with the index of the sides table, so the order left, right, upper, lower has to be the
    // same in both.
    const float unchanged[] = {kLeft, kRight, kUpper, kLower};
    // Pages 0, 1 and 2 are the first, an even and an odd page.
    for (int page = 0; page < 3; ++page) {
      if (page > 0) layouter->CalcNextPageIndex();
      for (std::size_t other = 0; other < std::size(sides); ++other) {
        // The outer loop variable is a reference into the table, so equal addresses mean the same
        // side. Of the twelve values read for one setter, exactly one may be 33: that side on page
        // 1, the even page.
        const bool changed = page == 1 && &sides[other] == &side;
        EXPECT_FLOAT_EQ(((*layouter).*sides[other].get)(), changed ? 33 : unchanged[other])
            << side.name << " set, " << sides[other].name << " read on page " << page;
      }
    }
  }
}

TEST(HCFLayouterSlots, BordersKeepThePositionInsideTheBody) {
  struct Case {
    DOMDimension before;
    DOMDimension after;
  };
  // The body runs from x 40 to 550 and from y 60 to 792. A coordinate outside goes to the nearest
  // edge while the other one stays: 580 becomes 550, 830 becomes 792, -20 becomes 60. A point
  // inside is not moved.
  const Case cases[] = {
      {{10, 400}, {kLeft, 400}},
      {{580, 400}, {kWidth - kRight, 400}},
      {{100, 830}, {100, kHeight - kUpper}},
      {{100, -20}, {100, kLower}},
      {{100, 400}, {100, 400}},
  };
  auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
  for (const Case& c : cases) {
    Layouter layouter = MakeLayouter(*document);
    // The position has to be set before the borders, since it is the call that sets the borders
    // which pulls it into the body.
    layouter->SetPosition(c.before);
    layouter->SetBorders(kLeft, kRight, kUpper, kLower, CHCFLayouter::NormalPage);
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetWidth(), c.after.GetWidth()) << c.before.GetWidth();
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), c.after.GetHeight()) << c.before.GetHeight();
    // Both starting points lie on the top edge of the body, at y 792: one at the left border, x
    // 40, the other at the right border, x 550. They follow from the borders, not from the
    // position.
    const DOMDimension start = layouter->GetStartingPos();
    const DOMDimension upperRight = layouter->GetStartingPosUpperRight();
    EXPECT_FLOAT_EQ(start.GetWidth(), kLeft);
    EXPECT_FLOAT_EQ(start.GetHeight(), kHeight - kUpper);
    EXPECT_FLOAT_EQ(upperRight.GetWidth(), kWidth - kRight);
    EXPECT_FLOAT_EQ(upperRight.GetHeight(), kHeight - kUpper);
  }
}

// ---- head and foot lines ----------------------------------------------------------------------------

class HCFLayouterPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static call, so the state it clears is not tied to one document and would otherwise carry
    // over from the test before.
    IDOMText::ClearPools();
    m_document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
    m_layouter = MakeLayouter(*m_document);
    m_layouter->SetBorders(kLeft, kRight, kUpper, kLower, CHCFLayouter::NormalPage);
  }

  IDOMPage* Page(int index) { return m_document->GetPage(index); }
  float Y() const { return m_layouter->GetPosition().GetHeight(); }

  // Members are destroyed in reverse order, so the layouter goes before the document it points to.
  // Swapping the two lines would leave the layouter with a dangling pointer while it is destroyed.
  std::unique_ptr<IDOMDocument> m_document;
  Layouter m_layouter;
};

TEST_F(HCFLayouterPage, HeadLinePutsTheBodyBelowItAndANegativeYIsAnOffsetBelowIt) {
  constexpr float kHead = 30;
  constexpr float kFoot = 25;
  struct Case {
    float yBefore;
    float yAfter;
  };
  // The body starts at 842 - 50 - 30 = 762. A y of zero or more before the call is dropped, so 0
  // and 400 both end at 762. A negative y is kept as a gap below the head line: -15 ends at 747
  // and -0.5 at 761.5.
  const Case cases[] = {
      {-15, kHeight - kUpper - kHead - 15},
      {-0.5F, kHeight - kUpper - kHead - 0.5F},
      {0, kHeight - kUpper - kHead},
      {400, kHeight - kUpper - kHead},
  };
  m_layouter->SetHeadLine(Box(500, kHead), false);
  m_layouter->SetFootLine(Box(500, kFoot), false);
  for (const Case& c : cases) {
    // The y set here is input to the next call, which reads it as an offset or discards it, and so
    // it has to be set again for each row.
    m_layouter->SetPosition(DOMDimension(kLeft, c.yBefore));
    m_layouter->AddHeadAndFootLineToPage(false);
    EXPECT_FLOAT_EQ(Y(), c.yAfter) << c.yBefore;
    EXPECT_FLOAT_EQ(m_layouter->CalculateZoneStartPos(), c.yAfter) << "the body starts there";
  }
  IDOMGraphicalElement* head = m_layouter->GetHeadLine();
  IDOMGraphicalElement* foot = m_layouter->GetFootLine();
  EXPECT_FLOAT_EQ(head->GetPosition().GetWidth(), kLeft);
  EXPECT_FLOAT_EQ(head->GetPosition().GetHeight(), kHeight - kUpper);
  EXPECT_FLOAT_EQ(foot->GetPosition().GetWidth(), kLeft);
  // The foot line stands on the lower border, and its position is its upper edge: 60 + 25 = 85.
  // Its rectangle on the page below therefore runs from 85 down to 60.
  EXPECT_FLOAT_EQ(foot->GetPosition().GetHeight(), kLower + kFoot);
  ExpectRect(Page(0)->GetHeaderRect(), kLeft, kHeight - kUpper, kLeft + 500, kHeight - kUpper - kHead, "head");
  ExpectRect(Page(0)->GetFooterRect(), kLeft, kLower + kFoot, kLeft + 500, kLower, "foot");
  ExpectRect(Page(0)->GetBorderRect(), kLeft, kHeight - kUpper, kWidth - kRight, kLower, "border");
}

TEST_F(HCFLayouterPage, HeadAndFootLinesThatKeepTheirPositionGrowByTheOffsets) {
  struct Case {
    bool keep;
    float headHeight;
    float footY;
    float footHeight;
  };
  constexpr float kHeaderOffset = 6;
  constexpr float kFooterOffset = 4;
  // With the flag set, the offsets are worked into the lines at once: the head line grows from 30
  // to 36, and the foot line starts at 96 instead of 100 and grows from 25 to 29. Without it, the
  // lines stay unchanged by the two calls.
  const Case cases[] = {{true, 30 + kHeaderOffset, 100 - kFooterOffset, 25 + kFooterOffset}, {false, 30, 100, 25}};
  for (const Case& c : cases) {
    Layouter layouter = MakeLayouter(*m_document);
    // The raw pointers stay in use after the lines are handed over, because the test reads the
    // changed extents from the same objects. They are good as long as the layouter of this row
    // lives.
    IDOMContainer* head = Box(500, 30);
    IDOMContainer* foot = Box(500, 25);
    foot->SetPosition(DOMDimension(kLeft, 100));
    layouter->SetHeadLine(head, c.keep);
    layouter->SetFootLine(foot, c.keep);
    layouter->AddHeaderOffset(kHeaderOffset);
    layouter->AddFooterOffset(kFooterOffset);
    EXPECT_FLOAT_EQ(head->GetDirection().GetHeight(), c.headHeight) << c.keep;
    EXPECT_FLOAT_EQ(foot->GetPosition().GetHeight(), c.footY) << c.keep;
    EXPECT_FLOAT_EQ(foot->GetDirection().GetHeight(), c.footHeight) << c.keep;
  }
}

TEST_F(HCFLayouterPage, HeadLineItemsGoOnEveryNewPage) {
  IDOMContainer* head = Box(500, 30);
  // The text has no place of its own. The head line starts at 792 and the text is 12 high, so its
  // copy is expected at 780 on each page.
  head->Add(Text(u"Kopfzeile", DOMDimension(), DOMDimension(60, 12)));
  m_layouter->SetHeadLine(head, false);
  m_layouter->AddAllLayoutContents();
  // The second call has to find the lines already placed. Without that check the page would carry
  // the head line twice, which the count below would show.
  m_layouter->AddAllLayoutContents();
  EXPECT_TRUE(m_layouter->GetHeadAndFootLinesPlaced());
  EXPECT_EQ(CountText(Page(0), u"Kopfzeile"), 1) << "placed once however often it is asked";
  m_layouter->CreateNewPage(false);
  m_layouter->CreateNewPage(false);
  ASSERT_EQ(m_document->GetPagesCount(), 3);
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(CountText(Page(page), u"Kopfzeile"), 1) << page;
    // Taking the first text is allowed because the assertion before it has ended the test if the
    // page did not hold exactly one.
    const IDOMText* copy = TextsOn(Page(page)).front();
    // The head line is the pattern for the pages still to come. If a page took the element itself,
    // the same object would sit in several containers.
    EXPECT_NE(copy, head->GetElementAt(0)) << "pages own copies";
    EXPECT_FLOAT_EQ(copy->GetPosition().GetHeight(), kHeight - kUpper - 12) << page;
  }
  EXPECT_FLOAT_EQ(Y(), kHeight - kUpper - 30);
  EXPECT_EQ(m_layouter->GetActivePageNr(), 2);
}

TEST_F(HCFLayouterPage, ACopySharesTheLinesAndZonesItWasMadeFrom) {
  m_layouter->SetHeadLine(Box(500, 30), false);
  m_layouter->AddToHeader(Text(u"Spalten", DOMDimension(kLeft, 700), DOMDimension(100, 12)));
  {
    // The inner scope ends the life of both copies while the original goes on. If copying
    // duplicated a pointer without sharing ownership, the checks after the scope would read freed
    // lines and zones.
    CHCFLayouter copy(*m_layouter);
    EXPECT_EQ(copy.GetHeadLine(), m_layouter->GetHeadLine());
    EXPECT_EQ(copy.GetZoneHeader(), m_layouter->GetZoneHeader());
    CHCFLayouter assigned(m_document.get(), false);
    // The target already has lines and zones state of its own, so this takes the path of
    // assignment, not of copy construction. The extent is compared by address, which shows that it
    // is shared and not equal by value.
    assigned = copy;
    EXPECT_EQ(assigned.GetZoneHeaderExtent(), m_layouter->GetZoneHeaderExtent());
  }
  // Both copies are gone; the original still owns what they shared.
  ASSERT_NE(m_layouter->GetHeadLine(), nullptr);
  EXPECT_FLOAT_EQ(m_layouter->GetHeadLine()->GetDirection().GetHeight(), 30);
  ASSERT_EQ(m_layouter->GetZoneHeader()->GetCount(), 1);
  m_layouter->SetPosition(DOMDimension(kLeft, 720));
  // The position goes to the lower edge of the header, 700 - 12 = 688, wherever it was before; the
  // 720 set above leaves no trace in the result.
  m_layouter->AddHeaderToModel();
  EXPECT_FLOAT_EQ(Y(), 688);
}

// ---- zone header and footer -------------------------------------------------------------------------

TEST_F(HCFLayouterPage, ZoneHeaderMovesThePositionOnlyWhenItHasElements) {
  struct Case {
    const char* name;
    std::vector<DOMDimension> positions;  // of texts 100 x 12
    float yAfter;
    int elementsOnPage;
  };
  // The position ends below the lowest line: 700 - 12 = 688 for one text, 688 - 12 = 676 for two.
  // An empty header leaves the 500 alone instead of moving to an undefined extent.
  const Case cases[] = {
      {"empty", {}, 500, 0},
      {"one line", {{kLeft, 700}}, 688, 1},
      {"two lines", {{kLeft, 700}, {kLeft, 688}}, 676, 2},
  };
  for (const Case& c : cases) {
    // A document for each row keeps the element count of page 0 at what that row has placed.
    auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
    Layouter layouter = MakeLayouter(*document);
    for (const DOMDimension& at : c.positions) layouter->AddToHeader(Text(u"Spalte", at, DOMDimension(100, 12)));
    layouter->SetPosition(DOMDimension(kLeft, 500));
    layouter->AddHeaderToModel();
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), c.yAfter) << c.name;
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetWidth(), kLeft) << c.name;
    EXPECT_EQ(document->GetPage(0)->GetContainer()->GetCount(), c.elementsOnPage) << c.name;
    EXPECT_EQ(layouter->GetZoneHeader()->GetCount(), static_cast<int>(c.positions.size())) << "the header keeps them";
  }
}

TEST_F(HCFLayouterPage, ResetRemovesWhatWasAddedAfterTheLock) {
  struct Case {
    const char* name;
    int beforeLock;
    bool clearAfterLock;
    int afterLock;
    int left;
  };
  // The lock stores a count, and a reset cuts the zone back to it: 3 locked and 2 added gives 3
  // again. If the zone was cleared after a lock at 3 and has 1 element now, there is nothing
  // beyond the lock, so that one stays. A lock at 0 lets the reset empty the zone.
  const Case cases[] = {
      {"added after the lock", 3, false, 2, 3},
      {"nothing after the lock", 3, false, 0, 3},
      {"lock beyond the count", 3, true, 1, 1},
      {"lock at zero", 0, false, 2, 0},
  };
  using Add = void (CHCFLayouter::*)(IDOMGraphicalElement*);
  using Act = void (CHCFLayouter::*)();
  using Get = IDOMContainer* (CHCFLayouter::*)() const;
  struct Side {
    const char* name;
    Add add;
    Act lock;
    Act clear;
    Act reset;
    Get get;
  };
  // Header and footer go through the same rows by way of member function pointers, so both sides
  // are held to one behaviour.
  const Side sides[] = {
      {"header", &CHCFLayouter::AddToHeader, &CHCFLayouter::LockHeader, &CHCFLayouter::ClearHeader,
       &CHCFLayouter::ResetHeader, &CHCFLayouter::GetZoneHeader},
      {"footer", &CHCFLayouter::AddToFooter, &CHCFLayouter::LockFooter, &CHCFLayouter::ClearFooter,
       &CHCFLayouter::ResetFooter, &CHCFLayouter::GetZoneFooter},
  };
  for (const Side& side : sides) {
    for (const Case& c : cases) {
      Layouter layouter = MakeLayouter(*m_document);
      CHCFLayouter& l = *layouter;
      for (int i = 0; i < c.beforeLock; ++i) (l.*side.add)(Text(u"vor", DOMDimension(kLeft, 700.0F - 12 * i), {100, 12}));
      (l.*side.lock)();
      if (c.clearAfterLock) (l.*side.clear)();
      for (int i = 0; i < c.afterLock; ++i) (l.*side.add)(Text(u"nach", DOMDimension(kLeft, 600.0F - 12 * i), {100, 12}));
      (l.*side.reset)();
      IDOMContainer* zone = (l.*side.get)();
      ASSERT_EQ(zone->GetCount(), c.left) << side.name << ": " << c.name;
      for (int i = 0; i < zone->GetCount(); ++i) {
        // The count alone would not tell which elements were removed. The content does: elements
        // from before the lock survive, except after a clear, when only a later one can be left.
        EXPECT_EQ(std::u16string(dynamic_cast<IDOMText*>(zone->GetElementAt(i))->GetText()),
                  c.clearAfterLock ? u"nach" : u"vor")
            << side.name << ": " << c.name;
      }
    }
  }
}

TEST_F(HCFLayouterPage, ZoneExtentsFollowWhatWasAdded) {
  m_layouter->AddToHeader(Text(u"a", DOMDimension(kLeft, 700), DOMDimension(100, 12)));
  m_layouter->InsertToHeader(Text(u"b", DOMDimension(kLeft + 100, 700), DOMDimension(50, 20)));
  // The two texts span x 40 to 190 and y 700 down to 680, because the taller one counts. The extra
  // 5 is added below them: the height becomes 25 and the lower edge 675, while the width stays
  // 150.
  m_layouter->AddToHeaderIdent(5);
  const CMinMaxIdentifier* header = m_layouter->GetZoneHeaderExtent();
  EXPECT_FLOAT_EQ(header->GetWidth(), 150);
  EXPECT_FLOAT_EQ(header->GetHeight(), 25);
  EXPECT_FLOAT_EQ(header->GetYMin(), 675);
  // Inserting puts the element at the front, adding puts it at the end, so the second text comes
  // first.
  EXPECT_EQ(std::u16string(dynamic_cast<IDOMText*>(m_layouter->GetZoneHeader()->GetElementAt(0))->GetText()), u"b");

  m_layouter->AddToFooter(Text(u"c", DOMDimension(kLeft, 140), DOMDimension(100, 12)));
  // The footer texts lie one under the other, 140 to 128 and 128 to 116: the heights add up to 24,
  // and the width is that of the wider one, 120. The ident of 6 then brings the extent to 30.
  m_layouter->InsertToFooter(Text(u"d", DOMDimension(kLeft, 128), DOMDimension(120, 12)));
  EXPECT_FLOAT_EQ(m_layouter->GetZoneFooter()->GetDirection().GetWidth(), 120);
  EXPECT_FLOAT_EQ(m_layouter->GetZoneFooter()->GetDirection().GetHeight(), 24);
  m_layouter->AddToFooterIdent(6);
  EXPECT_FLOAT_EQ(m_layouter->GetZoneFooterExtent()->GetHeight(), 30);

  m_layouter->ClearHeader();
  EXPECT_EQ(m_layouter->GetZoneHeader()->GetCount(), 0);
  // A cleared zone has an undefined height, not a height of 0, so code that uses the extent has to
  // ask for this state first.
  EXPECT_TRUE(m_layouter->GetZoneHeaderExtent()->IsHeightUndefined());
  m_layouter->ClearFooter();
  EXPECT_EQ(m_layouter->GetZoneFooter()->GetCount(), 0);
  EXPECT_TRUE(m_layouter->GetZoneFooterExtent()->IsHeightUndefined());
}

// ---- page changes -----------------------------------------------------------------------------------

TEST_F(HCFLayouterPage, NewPageClosesTheOldOneWithZoneFooterAndExtendedLines) {
  struct Case {
    const char* name;
    float footLine;  // 0: none
  };
  // The foot line raises the lower end of the page by its height. The zone footer then sits at 60
  // + 25 = 85 instead of 60, and the line from 500 is drawn out to 415 instead of 440.
  const Case cases[] = {{"without foot line", 0}, {"with foot line", 25}};
  for (const Case& c : cases) {
    auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
    Layouter layouter = MakeLayouter(*document);
    layouter->SetBorders(kLeft, kRight, kUpper, kLower, CHCFLayouter::NormalPage);
    if (c.footLine > 0) layouter->SetFootLine(Box(500, c.footLine), false);
    // A footer line without a place of its own lands at the top of the foot area.
    layouter->AddToFooter(Text(u"Übertrag", DOMDimension(), DOMDimension(80, 10)));
    auto* line = new IDOMLine();
    line->SetPosition(DOMDimension(100, 500));
    line->SetDirection(DOMDimension(1, 10));
    // The page gets the line and the layouter only notes it for extending. Its extent is changed
    // in place when the page closes, which is why the pointer can still be read afterwards.
    document->GetActivePage()->GetContainer()->Add(line);
    layouter->AddLineToExtend(line);
    layouter->SetPosition(DOMDimension(kLeft, 300));

    layouter->CreateNewPage(false);

    ASSERT_EQ(document->GetPagesCount(), 2) << c.name;
    EXPECT_EQ(layouter->GetActivePageNr(), 1) << c.name;
    EXPECT_EQ(document->GetActivePageIndex(), 1) << c.name;
    EXPECT_FLOAT_EQ(line->GetDirection().GetHeight(), 500 - kLower - c.footLine) << c.name;
    // The list is emptied with the page change. An entry left in it would be stretched again at
    // the end of the next page, although it belongs to this one.
    EXPECT_EQ(layouter->GetLineToExtendCount(), 0) << c.name;
    const std::vector<const IDOMText*> old = TextsOn(document->GetPage(0));
    ASSERT_EQ(old.size(), 1U) << c.name;
    EXPECT_FLOAT_EQ(old[0]->GetPosition().GetWidth(), kLeft) << c.name;
    EXPECT_FLOAT_EQ(old[0]->GetPosition().GetHeight(), kLower + c.footLine) << c.name;
    EXPECT_TRUE(TextsOn(document->GetPage(1)).empty()) << c.name;
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetWidth(), kLeft) << c.name;
    EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), kHeight - kUpper) << c.name;
  }
}

TEST_F(HCFLayouterPage, AheadModeMakesThePageThatTheNextPageChangeReuses) {
  constexpr float kHead = 30;
  IDOMContainer* head = Box(500, kHead);
  head->Add(Text(u"Kopfzeile", DOMDimension(), DOMDimension(60, 12)));
  m_layouter->SetHeadLine(head, false);
  // The lower edge of the head line, 842 - 50 - 30 = 762. The zone header starts there and is 12
  // high, so the body of a dressed page begins at 750.
  const float headerTop = kHeight - kUpper - kHead;
  m_layouter->AddToHeader(Text(u"Spalten", DOMDimension(kLeft, headerTop), DOMDimension(200, 12)));
  m_layouter->AddAllLayoutContents();
  // An x of 45 is not the left border, which makes it visible that leaving ahead mode restores x
  // and that the page changes below do not reset it.
  m_layouter->SetPosition(DOMDimension(kLeft + 5, 400));

  // Makes the next page and dresses it with head line and zone header, while the current page is
  // still to be continued. The layouter and the document have to go back to page 0 together when
  // the mode ends.
  m_layouter->StartAheadMode();
  ASSERT_EQ(m_document->GetPagesCount(), 2);
  EXPECT_EQ(m_layouter->GetActivePageNr(), 1);
  EXPECT_EQ(CountText(Page(1), u"Kopfzeile"), 1);
  EXPECT_EQ(CountText(Page(1), u"Spalten"), 1);
  const int dressed = Page(1)->GetContainer()->GetCount();

  m_layouter->EndAheadMode();
  EXPECT_EQ(m_layouter->GetActivePageNr(), 0);
  EXPECT_EQ(m_document->GetActivePageIndex(), 0);
  EXPECT_FLOAT_EQ(m_layouter->GetPosition().GetWidth(), kLeft + 5);
  EXPECT_FLOAT_EQ(Y(), 400);

  // Page 1 exists already and is dressed, so this only steps onto it. The position still has to go
  // below the zone header, to 750, as if the header had just been placed.
  m_layouter->CreateNewPage(true);
  EXPECT_EQ(m_document->GetPagesCount(), 2) << "no page made";
  EXPECT_EQ(m_layouter->GetActivePageNr(), 1);
  EXPECT_EQ(m_document->GetActivePageIndex(), 1);
  EXPECT_EQ(Page(1)->GetContainer()->GetCount(), dressed) << "neither head line nor zone header again";
  EXPECT_FLOAT_EQ(m_layouter->GetPosition().GetWidth(), kLeft + 5) << "x stays";
  EXPECT_FLOAT_EQ(Y(), headerTop - 12) << "below the zone header";

  // The page made ahead is used up, so this change makes a real page and dresses it.
  m_layouter->CreateNewPage(true);
  ASSERT_EQ(m_document->GetPagesCount(), 3);
  EXPECT_EQ(CountText(Page(2), u"Kopfzeile"), 1);
  EXPECT_EQ(CountText(Page(2), u"Spalten"), 1);
  EXPECT_FLOAT_EQ(Y(), headerTop - 12);
}

TEST_F(HCFLayouterPage, ZoneHeightCountsFromTheZoneStartOrTheTopOfTheBody) {
  m_layouter->SetPosition(DOMDimension(kLeft, 700));
  // Marks page and height as the start of a zone. The line feed then lowers y from 700 to 580, and
  // the zone height is the difference, 120.
  m_layouter->FreezePosition();
  m_layouter->Linefeed(120);
  EXPECT_FLOAT_EQ(m_layouter->CalculateZoneStartPos(), 700);
  EXPECT_FLOAT_EQ(m_layouter->CalculateZoneHeight(), 120);

  m_layouter->CreateNewPage(false);
  m_layouter->Linefeed(30);
  // After a page change the frozen 700 no longer serves as the start, as it belongs to the page
  // before. Counting begins at 792, so a line feed of 30 gives 30 and leaves out the 120 of the
  // first page.
  EXPECT_FLOAT_EQ(m_layouter->CalculateZoneStartPos(), kHeight - kUpper) << "the zone continues at the body's top";
  EXPECT_FLOAT_EQ(m_layouter->CalculateZoneHeight(), 30);

  // Goes back to the page of the frozen position as well as to its height, and the document's
  // active page has to follow. If it did not, new elements would land on page 1.
  m_layouter->RestorePosition();
  EXPECT_EQ(m_layouter->GetActivePageNr(), 0);
  EXPECT_EQ(m_document->GetActivePageIndex(), 0);
  EXPECT_FLOAT_EQ(Y(), 700);
  EXPECT_FLOAT_EQ(m_layouter->CalculateZoneHeight(), 0);
}

TEST(HCFLayouterPageTypes, ReturningToAnEarlierPageTakesItsPageType) {
  struct Case {
    const char* name;
    std::function<void(CHCFLayouter&)> leaveAndReturn;
  };
  // Both ways of going back leave page 0 for a page with the left border 10. If only the page
  // number were set back, the slot would stay at 1 and page 0 would go on with 10 instead of 20.
  const Case cases[] = {
      {"restored zone start",
       [](CHCFLayouter& l) {
         l.FreezePosition();
         l.CreateNewPage(false);
         EXPECT_FLOAT_EQ(l.GetBorderLeft(), 10);
         l.RestorePosition();
       }},
      {"end of ahead mode",
       [](CHCFLayouter& l) {
         l.StartAheadMode();
         EXPECT_FLOAT_EQ(l.GetBorderLeft(), 10);
         l.EndAheadMode();
       }},
  };
  for (const Case& c : cases) {
    auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
    Layouter layouter = MakeLayouter(*document);
    layouter->SetFirstPageIndependent(true);
    layouter->SetBorders(20, kRight, kUpper, kLower, CHCFLayouter::FirstPage);
    layouter->SetBorders(10, kRight, kUpper, kLower, CHCFLayouter::NormalPage);
    layouter->SetPosition(DOMDimension(20, 500));
    c.leaveAndReturn(*layouter);
    EXPECT_EQ(layouter->GetActivePageNr(), 0) << c.name;
    EXPECT_EQ(layouter->GetCurrentPageIndex(), 0) << c.name;
    EXPECT_FLOAT_EQ(layouter->GetBorderLeft(), 20) << c.name;
  }
}

// ---- end of the layout ------------------------------------------------------------------------------

class HCFLayouterFinish : public ::testing::Test {
 protected:
  void SetUp() override {
    IDOMText::ClearPools();
    // The description refers to the font handler by pointer, so the handler is declared before it
    // and outlives it.
    m_description.SetFontHandler(&m_fonts);
    m_description.SetFontName(u"Helvetica");
    m_description.SetFontSize(10);
    m_description.SetLeading(12);
    m_description.SetWidth(200);
    m_document.StartDocument(nullptr);
    m_layouter = MakeLayouter(m_document);
    m_layouter->SetBorders(kLeft, kRight, kUpper, kLower, CHCFLayouter::NormalPage);
  }

  // A variable text waiting for the page count, on a lower corner of the paper, 20 mm from either edge.
  IDOMVariableElement* LateVariable(const char16_t* key, DOMVertex corner) {
    auto* variable = new IDOMVariableElement();
    variable->SetKey(key);
    variable->SetParagraphDescription(&m_description);
    // Keeps the text back until the end of the layout, when the number of pages is known. Until
    // then the pages do not show it.
    variable->SetLateFormatting(true);
    auto* relation = new IDOMRelation();
    relation->SetDestVertex(corner);
    relation->SetSrcVertex(corner);
    relation->SetOffset(DOMDimension(20, 20));
    variable->SetPaperRel(relation);
    variable->SetPaperDim(DOMDimension(210, 297));
    return variable;
  }

  int WritesDuring(const std::function<void()>& action) {
    // Calls recorded before the action are left out by taking the difference, so the pages written
    // during the layout do not count.
    const std::size_t before = m_calls.size();
    action();
    return static_cast<int>(m_calls.size() - before);
  }

  CGlobalFontHandler m_fonts;
  CParagraphDescription m_description;
  // The creator inside the document writes into this list through a reference, so the list has to
  // be declared before the document and outlive it. The layouter comes last and is destroyed
  // first.
  std::vector<WriteCall> m_calls;
  WatchedDocument m_document{std::make_unique<RecordingCreator>(m_calls, false)};
  Layouter m_layouter;
};

TEST_F(HCFLayouterFinish, WithoutLatePageCountOnlyTheLastZoneFooterIsPlaced) {
  IDOMContainer* foot = Box(500, 20);
  foot->Add(Text(u"Fußzeile", DOMDimension(), DOMDimension(60, 12)));
  m_layouter->SetFootLine(foot, false);
  m_layouter->AddToFooter(Text(u"Summe", DOMDimension(kLeft, 120), DOMDimension(80, 10)));
  m_layouter->AddAllLayoutContents();
  // Four changes make page indexes 1 to 4. Each closes a page with its zone footer, but page 4
  // stays open, and its footer is still to be placed when the layout ends.
  for (int page = 1; page < 5; ++page) m_layouter->CreateNewPage(false);
  // Taken as a base before the end, so that the check below shows exactly one more. The foot line
  // was already placed when the page was made and must not come a second time.
  const int onLastPage = CountText(m_document.GetPage(4), u"Summe");

  EXPECT_EQ(WritesDuring([&] { m_layouter->Finish(); }), 0);
  EXPECT_EQ(CountText(m_document.GetPage(4), u"Summe"), onLastPage + 1);
  EXPECT_EQ(CountText(m_document.GetPage(4), u"Fußzeile"), 1);
  EXPECT_EQ(m_document.GetPagesCount(), 5);
}

TEST_F(HCFLayouterFinish, LatePageNumbersReachEveryPageReservedPagesIncluded) {
  struct Case {
    int pages;
    bool reservedSecond;  // a contents page reserved at index 1
    unsigned short offset;
    std::u16string count;
    std::vector<int> rewritten;  // pages written again, by their index in the page list
  };
  // The count is normal pages plus reserved pages plus offset: 5 + 10 = 15, or 4 + 1 = 5. In each
  // row the pages written again are the normal ones except the last two: 0, 1 and 2 of five, 0 of
  // three, none of one.
  const Case cases[] = {
      {5, false, 10, u"15", {0, 1, 2}},
      {1, false, 0, u"1", {}},
      {3, false, 0, u"3", {0}},
      {4, true, 0, u"5", {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<WriteCall> calls;
    WatchedDocument document(std::make_unique<RecordingCreator>(calls, false));
    document.StartDocument(nullptr);
    Layouter layouter = MakeLayouter(document);
    layouter->SetBorders(kLeft, kRight, kUpper, kLower, CHCFLayouter::NormalPage);
    layouter->SetPageOffset(c.offset);
    IDOMContainer* foot = Box(500, 20);
    foot->SetPosition(DOMDimension(kLeft, kLower + 20));
    foot->Add(Text(u"Seite", DOMDimension(kLeft, kLower + 20), DOMDimension(30, 12)));
    foot->Add(LateVariable(u"Layout.PageNr", DOM_LOWER_LEFT));
    foot->Add(LateVariable(u"Layout.TotalPageNr", DOM_LOWER_RIGHT));
    // The container reports late formatting because of its children; it was not set on the
    // container itself. Without this, the end of the layout would have no sign that there is
    // something to fill in.
    ASSERT_TRUE(foot->GetLateFormatting());
    layouter->SetFootLine(foot, true);
    // The first page is dressed as the first placed zone dresses it: without the late elements.
    layouter->AddHeadAndFootLineToPage(false);
    for (int page = 1; page < c.pages; ++page) layouter->CreateNewPage(true);
    if (c.reservedSecond) {
      auto* contents = new IDOMPage();
      contents->SetPageSize(DOMDimension(kWidth, kHeight));
      // The page goes into the list of reserved pages at 0, not among the normal ones, so the
      // normal count stays at four. The index 1 then places that list after the first normal page.
      document.InsertPageAt(0, contents, true);
      document.SetReservedPagesIndex(1);
    }
    for (int page = 0; page < c.pages; ++page) {
      // This holds only if the page number is held back as well as the count: on the last page
      // both are the same, for example 3 of 3, and an early number would be counted here.
      EXPECT_EQ(CountText(document.GetPage(page), c.count), 0) << "not before the end, page " << page;
    }
    const std::size_t before = calls.size();

    layouter->Finish();

    ASSERT_EQ(document.GetPagesCount(), c.pages);
    const int total = c.pages + (c.reservedSecond ? 1 : 0);
    for (int combined = 0; combined < total; ++combined) {
      const bool reserved = c.reservedSecond && combined == 1;
      // Turns a place in the combined order into an index of the normal pages. With the reserved
      // page at 1, places 0, 2, 3 and 4 are the normal pages 0, 1, 2 and 3.
      const int normal = c.reservedSecond && combined > 1 ? combined - 1 : combined;
      IDOMPage* page = reserved ? document.GetReservedPageAt(0) : document.GetPage(normal);
      std::vector<std::u16string> late;
      for (const IDOMText* text : TextsOn(page)) {
        if (std::u16string(text->GetText()) != u"Seite") late.emplace_back(text->GetText());
      }
      // The number follows the combined order, so a reserved page shifts those after it: normal
      // page 1 at place 2 shows 3. With an offset of 10, place 0 shows 11 of 15.
      std::vector<std::u16string> expected = {Number(combined + 1 + c.offset), c.count};
      // The order of the two texts on a page is not part of the check. Sorting both lists as
      // strings makes them comparable whichever was placed first.
      std::sort(late.begin(), late.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(late, expected) << c.pages << " pages, page " << combined;
    }
    std::vector<int> rewritten;
    for (std::size_t call = before; call < calls.size(); ++call) rewritten.push_back(calls[call].pageIndex);
    EXPECT_EQ(rewritten, c.rewritten) << c.pages << " pages";
    // To reach the reserved pages, the end of the layout works on the combined list. Afterwards
    // the document has to be back to normal pages, with the last one active, or later indexes
    // would point to other pages.
    EXPECT_FALSE(document.GetIncludeReservedPages());
    EXPECT_EQ(layouter->GetActivePageNr(), c.pages - 1);
    EXPECT_EQ(document.GetActivePageIndex(), c.pages - 1);
  }
}

// ---- variable texts ---------------------------------------------------------------------------------

class HCFLayouterVariables : public HCFLayouterFinish {
 protected:
  std::unique_ptr<IDOMVariableElement> Variable(const char16_t* key) {
    auto variable = std::make_unique<IDOMVariableElement>();
    variable->SetKey(key);
    // The description is the fixture's and is not owned by the variable, so the variable must not
    // outlive the test.
    variable->SetParagraphDescription(&m_description);
    return variable;
  }

  std::unique_ptr<IDOMContainer> Resolve(IDOMVariableElement& variable) {
    // The result is a new element that belongs to the caller, while the variable remains with its
    // own owner.
    IDOMGraphicalElement* made = m_layouter->HandleVariableTextElement(&variable);
    auto* paragraph = dynamic_cast<IDOMContainer*>(made);
    // Not an assertion that ends the test, because those return without a value and this function
    // has a result. The callers check for null themselves.
    EXPECT_NE(paragraph, nullptr);
    // If the element is not a container, the cast gives null and the raw pointer is the last hold
    // on it, so it is deleted here.
    if (!paragraph) delete made;
    return std::unique_ptr<IDOMContainer>(paragraph);
  }

  static std::u16string Shown(const IDOMContainer& paragraph) {
    std::vector<const IDOMText*> texts;
    CollectTexts(paragraph, texts);
    std::u16string shown;
    for (const IDOMText* text : texts) shown += text->GetText();
    return shown;
  }
};

TEST_F(HCFLayouterVariables, PageNumberAndPageCountCountTheOffset) {
  struct Case {
    const char16_t* key;
    int pages;
    int activePage;
    unsigned short offset;
    std::u16string shown;
  };
  // The page number is the active index plus 1 plus the offset: 2 + 1 + 10 = 13. The page count is
  // independent of the active page: five pages give 5 on page 1, too. Keys are matched with their
  // case; a key that does not match still gives a paragraph, but an empty one.
  const Case cases[] = {
      {u"Layout.PageNr", 3, 2, 10, u"13"},     {u"Layout.PageNr", 1, 0, 0, u"1"},
      {u"Layout.PageNr", 4, 1, 0, u"2"},       {u"Layout.TotalPageNr", 5, 4, 10, u"15"},
      {u"Layout.TotalPageNr", 5, 1, 0, u"5"},  {u"Layout.TotalPageNr", 1, 0, 0, u"1"},
      {u"layout.pagenr", 3, 2, 0, u""},        {u"Layout.Unbekannt", 2, 1, 0, u""},
  };
  for (const Case& c : cases) {
    auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
    Layouter layouter = MakeLayouter(*document);
    layouter->SetPageOffset(c.offset);
    for (int page = 1; page < c.pages; ++page) layouter->CreateNewPage(false);
    // The layouter's page number counts, not the length of the page list.
    for (int page = c.pages - 1; page > c.activePage; --page) layouter->RestorePageIndex();
    ASSERT_EQ(layouter->GetActivePageNr(), c.activePage);
    auto variable = Variable(c.key);
    IDOMGraphicalElement* made = layouter->HandleVariableTextElement(variable.get());
    std::unique_ptr<IDOMContainer> paragraph(dynamic_cast<IDOMContainer*>(made));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(Shown(*paragraph), c.shown) << Narrow(c.key) << " on page " << c.activePage;
    EXPECT_TRUE(paragraph->GetPosition().IsNull()) << "the flow places it";
  }
}

TEST_F(HCFLayouterVariables, HeadAndFootLinesOfUnknownHeightAreMeasuredFromTheirTexts) {
  struct Case {
    float headerOffset;
    float footerOffset;
  };
  const Case cases[] = {{0, 0}, {5, 3}};
  auto probe = Variable(u"Layout.PageNr");
  // The reference height comes from the same resolving and the same description as the lines
  // below, so the test needs no font metrics of its own.
  const float textHeight = Resolve(*probe)->GetDirection().GetHeight();
  ASSERT_GT(textHeight, 0);
  for (const Case& c : cases) {
    auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
    Layouter layouter = MakeLayouter(*document);
    layouter->SetBorders(kLeft, kRight, kUpper, kLower, CHCFLayouter::NormalPage);
    layouter->AddHeaderOffset(c.headerOffset);
    layouter->AddFooterOffset(c.footerOffset);
    // A height of 0 means that the height is not known yet. The layouter then measures the
    // resolved text and adds the offset. The offsets are set before the lines here and still have
    // to count.
    IDOMContainer* head = Box(500, 0);
    head->Add(Variable(u"Layout.PageNr").release());
    IDOMContainer* foot = Box(500, 0);
    foot->Add(Variable(u"Layout.PageNr").release());
    layouter->SetHeadLine(head, false);
    layouter->SetFootLine(foot, false);
    for (int page = 0; page < 2; ++page) {
      if (page == 0) layouter->AddHeadAndFootLineToPage(false);
      if (page == 1) layouter->CreateNewPage(false);
      // Read again after the page change: the measured height must replace the old one. Adding the
      // offset to it anew would give 10 instead of 5 over the text height on page 1.
      EXPECT_FLOAT_EQ(head->GetDirection().GetHeight(), textHeight + c.headerOffset) << page;
      EXPECT_FLOAT_EQ(foot->GetDirection().GetHeight(), textHeight + c.footerOffset) << page;
      EXPECT_FLOAT_EQ(foot->GetPosition().GetHeight(), kLower + textHeight + c.footerOffset) << page;
      EXPECT_FLOAT_EQ(layouter->GetPosition().GetHeight(), kHeight - kUpper - textHeight - c.headerOffset) << page;
      // Page 1 has to show a 2 twice, so the variables are resolved anew for each page; copies of
      // the resolved texts of page 0 would show a 1.
      EXPECT_EQ(CountText(document->GetPage(page), Number(page + 1)), 2) << "head and foot line, page " << page;
    }
  }
}

TEST_F(HCFLayouterVariables, PaperRelationPlacesTheTextOnThePaper) {
  const DOMDimension paper(210, 297);
  const DOMDimension offset(10, 15);
  struct Case {
    DOMVertex target;
    DOMVertex source;
    float x;
    bool minusWidth;
    float y;
    bool plusHeight;
  };
  // The offset of 10 and 15 mm is subtracted from the target corner on both axes: 210 - 10 = 200,
  // 0 - 10 = -10, 297 - 15 = 282 and 0 - 15 = -15.
  const float right = MMToPDF(200);
  const float left = MMToPDF(-10);
  const float top = MMToPDF(282);
  const float bottom = MMToPDF(-15);
  // The target chooses the corner of the paper, the source the corner of the text that goes there.
  // The position is the text's upper left corner, so a right source corner takes off the text
  // width, and a lower one adds the text height.
  const Case cases[] = {
      {DOM_UPPER_RIGHT, DOM_UPPER_RIGHT, right, true, top, false},
      {DOM_UPPER_RIGHT, DOM_UPPER_LEFT, right, false, top, false},
      {DOM_UPPER_LEFT, DOM_UPPER_RIGHT, left, true, top, false},
      {DOM_UPPER_LEFT, DOM_UPPER_LEFT, left, false, top, false},
      {DOM_LOWER_RIGHT, DOM_LOWER_RIGHT, right, true, bottom, true},
      {DOM_LOWER_RIGHT, DOM_LOWER_LEFT, right, false, bottom, true},
      {DOM_LOWER_LEFT, DOM_LOWER_RIGHT, left, true, bottom, true},
      {DOM_LOWER_LEFT, DOM_LOWER_LEFT, left, false, bottom, true},
  };
  for (const Case& c : cases) {
    auto variable = Variable(u"Layout.PageNr");
    auto* relation = new IDOMRelation();
    relation->SetDestVertex(c.target);
    relation->SetSrcVertex(c.source);
    relation->SetOffset(offset);
    variable->SetPaperRel(relation);
    variable->SetPaperDim(paper);
    auto paragraph = Resolve(*variable);
    ASSERT_NE(paragraph, nullptr);
    const DOMDimension extent = paragraph->GetDirection();
    ASSERT_GT(extent.GetWidth(), 0);
    ASSERT_GT(extent.GetHeight(), 0);
    EXPECT_NEAR(paragraph->GetPosition().GetWidth(), c.x - (c.minusWidth ? extent.GetWidth() : 0), 1e-3)
        << c.target << "/" << c.source;
    EXPECT_NEAR(paragraph->GetPosition().GetHeight(), c.y + (c.plusHeight ? extent.GetHeight() : 0), 1e-3)
        << c.target << "/" << c.source;
  }
  // Corners that do not face each other give no place.
  for (const auto& [target, source] : {std::pair{DOM_UPPER_RIGHT, DOM_LOWER_RIGHT}, std::pair{DOM_LOWER_LEFT, DOM_UPPER_LEFT},
                                       std::pair{DOM_UPPER_LEFT, static_cast<DOMVertex>(7)}}) {
    auto variable = Variable(u"Layout.PageNr");
    auto* relation = new IDOMRelation();
    relation->SetDestVertex(target);
    relation->SetSrcVertex(source);
    relation->SetOffset(offset);
    variable->SetPaperRel(relation);
    variable->SetPaperDim(paper);
    auto paragraph = Resolve(*variable);
    ASSERT_NE(paragraph, nullptr);
    // The paragraph is still made, just without a place, the same state as for a variable that has
    // no paper relation at all.
    EXPECT_TRUE(paragraph->GetPosition().IsNull()) << target << "/" << source;
  }
}

std::time_t Noon13December2026() {
  std::tm noon{};
  // The year counts from 1900 and the month from 0, so 11 is December. The negative daylight
  // saving field lets the library decide. The fields are taken as local time, so turning the
  // result back into local time gives 12:34:56 in whatever zone the test runs.
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 11;
  noon.tm_mday = 13;
  noon.tm_hour = 12;
  noon.tm_min = 34;
  noon.tm_sec = 56;
  noon.tm_isdst = -1;
  return std::mktime(&noon);
}

TEST_F(HCFLayouterVariables, DateAndTimeComeFromTheClockInTheTimeLocale) {
  std::locale german;
  try {
    // The constructor throws when the system does not have the locale, and the test is then
    // skipped instead of failing for a reason outside the layouter.
    german = std::locale("de_DE.UTF-8");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  }
  struct Case {
    const char16_t* key;
    std::u16string shown;
  };
  const Case cases[] = {
      {u"Layout.CurrentDate", u"13.12.2026"},
      {u"Layout.PrintingDate", u"13.12.2026"},
      {u"Layout.CurrentTime", u"12:34:56"},
  };
  // With a fixed clock the expected texts can be written out in full. The two date keys give the
  // same text from it.
  m_layouter->SetClock(Noon13December2026);
  m_layouter->SetTimeLocale(german);
  for (const Case& c : cases) {
    auto variable = Variable(c.key);
    auto paragraph = Resolve(*variable);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(Shown(*paragraph), c.shown) << Narrow(c.key);
  }
}

// Writes `length` characters for any time field, to try the size of the field.
class FixedLengthTime : public std::time_put<wchar_t> {
 public:
  explicit FixedLengthTime(std::size_t length) : m_length(length) {}

 protected:
  iter_type do_put(iter_type out, std::ios_base&, wchar_t, const std::tm*, char, char) const override {
    // The requested field and format are ignored, and only the length counts: 12 gives
    // 012345678901. The returned iterator stands behind the last character, as the facet's
    // contract asks.
    for (std::size_t i = 0; i < m_length; ++i) *out++ = static_cast<wchar_t>(L'0' + i % 10);
    return out;
  }

 private:
  std::size_t m_length;
};

TEST_F(HCFLayouterVariables, DateThatDoesNotFitTheFieldIsLeftEmpty) {
  struct Case {
    std::size_t length;
    bool shown;
  };
  // 29 characters are the most that are shown. From 30 on the text is dropped as a whole and not
  // cut off, so the paragraph is there but empty.
  const Case cases[] = {{10, true}, {29, true}, {30, false}, {64, false}};
  // At size 10 a Helvetica digit is 5.56 wide, so even 64 digits need only about 356. An empty
  // result therefore cannot come from a column that is too narrow.
  m_description.SetWidth(400);
  for (const Case& c : cases) {
    // The class inherits the id of the standard time facet, so it replaces that facet in the new
    // locale. The locale owns it, as its reference count starts at 0, and deletes it with its last
    // copy.
    m_layouter->SetTimeLocale(std::locale(std::locale::classic(), new FixedLengthTime(c.length)));
    auto variable = Variable(u"Layout.CurrentDate");
    auto paragraph = Resolve(*variable);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(Shown(*paragraph).size(), c.shown ? c.length : 0U) << c.length;
  }
}

TEST_F(HCFLayouterVariables, TheDefaultClockIsTheSystemClock) {
  auto variable = Variable(u"Layout.CurrentDate");
  // Fixes the date pattern, so the expected text does not depend on the locale of the machine.
  m_layouter->SetTimeLocale(std::locale::classic());
  const std::time_t now = std::time(nullptr);
  auto paragraph = Resolve(*variable);
  ASSERT_NE(paragraph, nullptr);
  std::tm local{};
  ASSERT_NE(localtime_r(&now, &local), nullptr);
  char expected[16] = {};
  // The classic locale's date: month/day/two-digit year.
  std::strftime(expected, sizeof expected, "%m/%d/%y", &local);
  const std::u16string shown = Shown(*paragraph);
  EXPECT_EQ(Narrow(shown), expected);
}

// ---- watermarks ---------------------------------------------------------------------------------------

TEST_F(HCFLayouterPage, WaterMarkSwitchedOffStaysOnThePagesThatHaveIt) {
  struct Case {
    bool switchOff;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    auto document = CreateDocumentModel(DOMDimension(kWidth, kHeight), false);
    Layouter layouter = MakeLayouter(*document);
    {
      // The caller's strings are gone before any page is written.
      const std::u16string text = u"ENTWURF";
      const std::u16string font = u"Helvetica";
      layouter->SetWaterMarkText(text.c_str(), font.c_str(), 60);
      // Compares addresses, not characters. A page that held the caller's pointer would read freed
      // memory once the block ends, since pages are looked at long after it.
      EXPECT_NE(document->GetPage(0)->GetWaterMarkText(), text.c_str()) << "the page holds a copy";
    }
    auto* image = new IDOMImage();
    image->SetDirection(DOMDimension(30, 40));
    layouter->SetWaterMarkImage(image);
    layouter->CreateNewPage(false);
    // Page 1 has already been made with both watermarks at this point. Switching off is to act on
    // pages made from now on, here page 2, and not to strip page 1.
    if (c.switchOff) {
      layouter->SetWaterMarkTextOnOff(false);
      layouter->SetWaterMarkImageOnOff(false);
    }
    layouter->CreateNewPage(false);

    for (int page = 0; page < 2; ++page) {
      IDOMPage* shown = document->GetPage(page);
      ASSERT_NE(shown->GetWaterMarkText(), nullptr) << page;
      EXPECT_EQ(std::u16string(shown->GetWaterMarkText()), u"ENTWURF") << page;
      EXPECT_EQ(std::u16string(shown->GetWaterMarkFontName()), u"Helvetica") << page;
      EXPECT_FLOAT_EQ(shown->GetWaterMarkFontSize(), 60) << page;
      // The pages share the one image object, so a page must not delete it on its own.
      EXPECT_EQ(shown->GetWaterMarkImage(), image) << page;
    }
    IDOMPage* last = document->GetPage(2);
    EXPECT_EQ(last->GetWaterMarkText() == nullptr, c.switchOff);
    EXPECT_EQ(last->GetWaterMarkImage() == nullptr, c.switchOff);
    if (!c.switchOff) {
      EXPECT_EQ(last->GetWaterMarkText(), document->GetPage(1)->GetWaterMarkText()) << "one copy";
    }

    // Switching on again gives the active page what is stored.
    layouter->SetWaterMarkTextOnOff(true);
    layouter->SetWaterMarkImageOnOff(true);
    ASSERT_NE(last->GetWaterMarkText(), nullptr);
    EXPECT_EQ(std::u16string(last->GetWaterMarkText()), u"ENTWURF");
    EXPECT_EQ(last->GetWaterMarkImage(), image);
  }
}

IDOMImage* Picture(float width) {
  // The bytes live only until the function returns, while the image is used up to the writing of
  // its page. The path macro has to be a string literal, as it is joined with the file name at
  // compile time.
  const std::string jpeg = orvoxmln::test::ReadFile(LAYOUTER_PDF_TEST_DATA "/rgb-baseline.jpg");
  auto* image = new IDOMImage();
  EXPECT_EQ(image->OpenImageMem(reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<int>(jpeg.size()), 1,
                                width, 0),
            1);
  return image;
}

TEST(HCFLayouterWaterMark, ReplacedWaterMarksLiveUntilTheirPagesAreWritten) {
  IDOMText::ClearPools();
  CGlobalFontHandler fonts;
  CMemOutputStream output;
  std::vector<WriteCall> calls;
  WatchedDocument document(std::make_unique<RecordingCreator>(calls, true));
  document.SetFontHandler(&fonts);
  document.StartDocument(&output);
  auto layouter = MakeLayouter(document);
  layouter->SetBorders(kLeft, kRight, kUpper, kLower, CHCFLayouter::NormalPage);

  struct Step {
    std::u16string text;
    float imageWidth;
  };
  // The three widths differ, so a page's image can be told by its width alone, just as its text
  // tells the step.
  const Step steps[] = {{u"ENTWURF", 100}, {u"KOPIE", 120}, {u"ORIGINAL", 140}};
  for (std::size_t step = 0; step < std::size(steps); ++step) {
    // Page 1 is made while the first watermark is in force and gets the second one on top of it
    // here. Page 0 must keep the first, although the layouter now holds another.
    layouter->SetWaterMarkText(steps[step].text.c_str(), u"Helvetica", 48);
    layouter->SetWaterMarkImage(Picture(steps[step].imageWidth));
    layouter->CreateNewPage(false);
  }
  // Pages 0 to 2 show what was set on them; page 3 still shows the last.
  layouter.reset();
  ASSERT_EQ(document.GetPagesCount(), 4);
  for (int page = 0; page < 4; ++page) {
    // Steps 0 to 2 were set on pages 0 to 2. Page 3 was made after the last step and nothing
    // replaced it there, so its index is held at 2.
    const Step& step = steps[std::min<std::size_t>(static_cast<std::size_t>(page), 2)];
    IDOMPage* shown = document.GetPage(page);
    ASSERT_NE(shown->GetWaterMarkText(), nullptr) << page;
    EXPECT_EQ(std::u16string(shown->GetWaterMarkText()), step.text) << page;
    EXPECT_EQ(std::u16string(shown->GetWaterMarkFontName()), u"Helvetica") << page;
    ASSERT_NE(shown->GetWaterMarkImage(), nullptr) << page;
    EXPECT_FLOAT_EQ(shown->GetWaterMarkImage()->GetDirection().GetWidth(), step.imageWidth) << page;
  }
  // Pages not yet written are written here, after the layouter is gone. Their watermark texts and
  // images therefore have to be kept alive by something other than the layouter.
  EXPECT_TRUE(document.EndDocument());
  EXPECT_EQ(calls.size(), 4U) << "every page written, the last ones after the layouter was gone";
  const std::string file(reinterpret_cast<const char*>(output.GetData()), static_cast<std::size_t>(output.GetLength()));
  // Searching backwards from index 0 can match only at the very start, so this asks whether the
  // output begins with the PDF header.
  EXPECT_EQ(file.rfind("%PDF", 0), 0U);
  EXPECT_NE(file.find("/Subtype/Image"), std::string::npos);
}

// ---- bookmarks ----------------------------------------------------------------------------------------

TEST_F(HCFLayouterPage, BookmarkPointsAtTheCurrentPageAndHeight) {
  struct Case {
    const char16_t* title;
    int depth;
    int page;
    float y;
  };
  // The pages must not decrease from row to row, because the loop below only goes forward. Two
  // entries share page 2 and differ in height, so both values have to be taken at the time of the
  // call.
  const Case cases[] = {{u"Titel", 0, 0, 700}, {u"Los 1", 1, 2, 412.5F}, {u"Los 2", 1, 2, 300}};
  for (const Case& c : cases) {
    while (m_layouter->GetActivePageNr() < c.page) m_layouter->CreateNewPage(false);
    // Set after the page changes, since each of them moves the position to the top of the body.
    m_layouter->SetPosition(DOMDimension(kLeft, c.y));
    m_layouter->CreateBookmark(c.title, c.depth, u"ziel");
  }
  ASSERT_EQ(m_document->GetBookmarkCount(), static_cast<int>(std::size(cases)));
  for (int index = 0; index < m_document->GetBookmarkCount(); ++index) {
    const IDOMBookmarkEntry* entry = m_document->GetBookmarkAt(index);
    // The bookmarks are expected in the order in which they were made. The assertion on the count
    // before the loop keeps this index inside the table.
    const Case& c = cases[index];
    EXPECT_EQ(std::u16string(entry->GetTitle()), c.title);
    EXPECT_EQ(entry->GetDepth(), c.depth);
    EXPECT_EQ(entry->GetPage(), c.page);
    EXPECT_FLOAT_EQ(entry->GetHeight(), c.y);
    EXPECT_EQ(std::u16string(entry->GetNamedDestination()), u"ziel");
  }
}

}  // namespace
