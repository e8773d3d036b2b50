/*
 * Checks the text, line, rectangle and table elements together with the factories that wrap shapes
 * in containers. Texts hold indices into two pools shared by the whole process, one for font names
 * and one for encodings, so those tests run in a fixture that clears them. The table tests add
 * cells between begin and end calls and read back row heights, widths and line breaks; the cells
 * stay owned by the test. The remaining tests work out cell heights and baseline distances from
 * given distances, from the cell height or from a font's bounding box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "print/dom/ShapeElements.h"
#include "print/dom/TableElement.h"
#include "print/dom/TextElement.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

// The pools are static and outlive a single test. Clearing them before and after makes indices
// start at 0 here and keeps leftovers away from other tests.
class TextPools : public ::testing::Test {
 protected:
  void SetUp() override { IDOMText::ClearPools(); }
  void TearDown() override { IDOMText::ClearPools(); }
};

TEST_F(TextPools, KeepEachNameOnceAndStartAfreshWhenCleared) {
  const unsigned short helvetica = IDOMText::FindFontName(u"Helvetica");
  EXPECT_EQ(helvetica, 0);
  EXPECT_EQ(IDOMText::FindFontName(u"Times-Roman"), 1);
  EXPECT_EQ(IDOMText::FindFontName(u"Helvetica"), helvetica);
  EXPECT_EQ(IDOMText::FindFontName(u"helvetica"), 2);  // exact comparison
  EXPECT_EQ(IDOMText::FindEncoding(u"winansi1252"), 0);  // a pool of its own
  EXPECT_EQ(IDOMText::FindEncoding(u"Helvetica"), 1);
  IDOMText::ClearPools();
  // After clearing, index 0 is given out again, now for another name. An index kept from before
  // would therefore point to the wrong font.
  EXPECT_EQ(IDOMText::FindFontName(u"Courier"), 0);
  EXPECT_EQ(IDOMText::FindEncoding(u"winansi1252"), 0);
}

TEST_F(TextPools, NamesStayReadableWhileThePoolGrows) {
  IDOMText text(u"Aufmaß");
  text.SetFontName(u"Arial");
  text.SetTextEncoding(u"cp1252");
  // The pointer is fetched before the pool grows and read afterwards. A store that moves its
  // strings while growing would leave it dangling.
  const char16_t* name = text.GetFontName();
  for (int i = 0; i < 2000; ++i) {
    const std::string number = std::to_string(i);
    IDOMText::FindFontName((u"Font " + std::u16string(number.begin(), number.end())).c_str());
  }
  EXPECT_EQ(std::u16string(name), u"Arial");
  EXPECT_EQ(std::u16string(text.GetTextEncoding()), u"cp1252");
  EXPECT_EQ(text.GetFontNameIndex(), 0);
}

TEST_F(TextPools, AFullPoolAnswersNoIndex) {
  for (int i = 0; i < IDOMText::kNoIndex; ++i) {
    // Indices run from 0 to kNoIndex - 1, and each name is a single character. The i + 1 avoids
    // the character zero, which would end the string and make the name empty.
    ASSERT_EQ(IDOMText::FindEncoding(std::u16string(1, static_cast<char16_t>(i + 1)).c_str()), i);
  }
  EXPECT_EQ(IDOMText::FindEncoding(u"one too many"), IDOMText::kNoIndex);
  EXPECT_EQ(IDOMText::FindEncoding(u"\x0001"), 0);  // known names are still found
  IDOMText text(u"x");
  // A name that finds no room leaves the text without an encoding, which reads as an empty string
  // and not as null.
  text.SetTextEncoding(u"one too many");
  EXPECT_EQ(std::u16string(text.GetTextEncoding()), u"");
}

// Every field is set to something other than its default, so one missing from the assignment shows
// in the copy. The position is included because it belongs to the common element part, which has
// to be assigned too.
TEST_F(TextPools, TextAssignmentCopiesEveryTextField) {
  IDOMText source(u"Einheitspreis");
  source.SetFontName(u"Helvetica-Bold");
  source.SetTextEncoding(u"winansi1252");
  source.SetFontSize(9);
  source.SetBold(700);
  source.SetItalic(true);
  source.SetUnderline(true);
  source.SetOverline(true);
  source.SetStrikeout(true);
  source.SetPasteElement(true);
  source.SetOrientation(DOM_JUSTIFIED);
  source.SetXOffset(3);
  source.SetWordSpacing(0.5f);
  source.AddPosOffset(2, 0.25f);
  source.AddPosOffset(CTextPosOffset{5, -1});
  source.SetPosition({20, 30});

  // A null text is accepted and becomes an empty one, and the font index shows that no name is set
  // yet.
  IDOMText copy(nullptr);
  EXPECT_EQ(std::u16string(copy.GetText()), u"");
  EXPECT_EQ(copy.GetFontNameIndex(), IDOMText::kNoIndex);
  EXPECT_EQ(copy.GetBold(), 400);
  copy = source;
  EXPECT_EQ(std::u16string(copy.GetText()), u"Einheitspreis");
  EXPECT_EQ(std::u16string(copy.GetFontName()), u"Helvetica-Bold");
  EXPECT_EQ(std::u16string(copy.GetTextEncoding()), u"winansi1252");
  EXPECT_EQ(copy.GetFontSize(), 9);
  EXPECT_EQ(copy.GetBold(), 700);
  EXPECT_TRUE(copy.GetItalic() && copy.GetUnderline() && copy.GetOverline() && copy.GetStrikeout());
  EXPECT_TRUE(copy.GetPasteElement());
  EXPECT_EQ(copy.GetOrientation(), DOM_JUSTIFIED);
  EXPECT_EQ(copy.GetXOffset(), 3);
  EXPECT_EQ(copy.GetWordSpacing(), 0.5f);
  ASSERT_EQ(copy.GetPosOffsetsCount(), 2);
  EXPECT_EQ(copy.GetPosOffsetAt(1).m_index, 5);
  EXPECT_EQ(copy.GetPosOffsetAt(1).m_offset, -1);
  EXPECT_THROW(copy.GetPosOffsetAt(2), std::out_of_range);
  EXPECT_EQ(copy.GetPosition().GetWidth(), 20);
  // Emptying the copy's offsets leaves the source with its two, so the lists are not shared.
  copy.ClearPosOffsets();
  EXPECT_EQ(source.GetPosOffsetsCount(), 2);
}

TEST(Shapes, AssignmentCopiesTheKindsFields) {
  IDOMLine line;
  EXPECT_EQ(line.GetLineWidth(), 1);
  line.SetLineWidth(0.3f);
  line.SetExtendToLayoutFooter(true);
  IDOMLine lineCopy;
  lineCopy = line;
  EXPECT_EQ(lineCopy.GetLineWidth(), 0.3f);
  EXPECT_TRUE(lineCopy.GetExtendToLayoutFooter());

  IDOMBorder border;
  border.SetWidths(1, 2, 3, 4);
  IDOMRectangle rectangle(&border);
  EXPECT_EQ(rectangle.GetTableID(), -1);
  EXPECT_EQ(rectangle.GetRowIndex(), -1);
  EXPECT_EQ(rectangle.GetColIndex(), -1);
  rectangle.SetTableID(4);
  rectangle.SetRowIndex(1);
  rectangle.SetColIndex(2);
  // A null border is ignored and the widths 1, 2, 3, 4 stay, as the copy shows with its upper 2
  // and lower 4.
  rectangle.SetBorderWidths(nullptr);
  IDOMRectangle rectangleCopy;
  rectangleCopy = rectangle;
  EXPECT_EQ(rectangleCopy.GetBorderWidths()->GetUpperBorderWidth(), 2);
  EXPECT_EQ(rectangleCopy.GetBorderWidths()->GetLowerBorderWidth(), 4);
  EXPECT_EQ(rectangleCopy.GetTableID(), 4);
  EXPECT_EQ(rectangleCopy.GetRowIndex(), 1);
  EXPECT_EQ(rectangleCopy.GetColIndex(), 2);
}

// An extent of 0 is replaced by the line width, so container and line have some size in both
// directions: {0, 20} with width 0.5 becomes {0.5, 20}. Where both are given, as in {30, 40}, they
// are kept.
struct LineCase {
  float width;
  float height;
  float lineWidth;
  float expectedWidth;
  float expectedHeight;
};

TEST(Factories, LineInAContainerOfItsExtent) {
  const LineCase cases[] = {
      {0, 20, 0.5f, 0.5f, 20},  // vertical
      {100, 0, 2, 100, 2},      // horizontal
      {30, 40, 1, 30, 40},      // diagonal
      {0, 0, 0.7f, 0.7f, 0.7f},
  };
  for (const LineCase& c : cases) {
    std::unique_ptr<IDOMContainer> container = CLineFormatter::CreateLine(c.width, c.height, c.lineWidth, true);
    ASSERT_EQ(container->GetCount(), 1);
    const auto* line = dynamic_cast<const IDOMLine*>(container->GetElementAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLineWidth(), c.lineWidth);
    EXPECT_TRUE(line->GetExtendToLayoutFooter());
    EXPECT_EQ(line->GetDirection().GetWidth(), c.expectedWidth);
    EXPECT_EQ(line->GetDirection().GetHeight(), c.expectedHeight);
    EXPECT_EQ(container->GetDirection().GetWidth(), c.expectedWidth);
    EXPECT_EQ(container->GetDirection().GetHeight(), c.expectedHeight);
  }
}

TEST(Factories, RectangleInAContainerOfItsExtent) {
  std::unique_ptr<IDOMContainer> plain = CRectangleFormatter::CreateRectangle(100, 50, nullptr);
  const auto* rectangle = dynamic_cast<const IDOMRectangle*>(plain->GetElementAt(0));
  ASSERT_NE(rectangle, nullptr);
  // Without a border argument the rectangle still has a border object, whose widths are all zero,
  // so it can be asked without a null check.
  EXPECT_FALSE(rectangle->GetBorderWidths()->HasBorder());
  EXPECT_EQ(rectangle->GetDirection().GetWidth(), 100);
  EXPECT_EQ(plain->GetDirection().GetHeight(), 50);

  IDOMBorder border;
  border.SetWidths(0.5f, 0.5f, 0.5f, 0.5f);
  std::unique_ptr<IDOMContainer> framed = CRectangleFormatter::CreateRectangle(10, 5, &border);
  const auto* frame = dynamic_cast<const IDOMRectangle*>(framed->GetElementAt(0));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetBorderWidths()->GetRightBorderWidth(), 0.5f);
}

// A cell container of the given extent, owned by the test: the table owns none.
std::unique_ptr<IDOMContainer> Cell(float width, float height) {
  auto cell = std::make_unique<IDOMContainer>();
  cell->SetDirection({width, height});
  return cell;
}

// Row heights are 14 for the header, 12 for c and 8 for d and e, together 34. The rows are 50 + 60
// = 110, 80 and 70 + 40 = 110 wide, and the widest counts. When a row closes, its shorter cells
// are raised to the row height, as a is from 10 to 14.
TEST(Table, HeaderAndBodyRowsTakeTheirTallestCell) {
  auto a = Cell(50, 10);
  auto b = Cell(60, 14);
  auto c = Cell(80, 12);
  auto d = Cell(70, 8);
  auto e = Cell(40, 8);
  IDOMTable table;
  table.BeginTable();
  table.BeginHeader();
  EXPECT_TRUE(table.IsInHeader());
  table.AddTableCell(a.get(), nullptr, nullptr);
  table.AddTableCell(b.get(), nullptr, nullptr);
  table.EndHeader();
  EXPECT_FALSE(table.IsInHeader());
  table.AddTableCell(c.get(), nullptr, nullptr);
  table.AddNewLine();
  table.AddTableCell(d.get(), nullptr, nullptr);
  table.AddTableCell(e.get(), nullptr, nullptr);
  // Closes the last row, which has no AddNewLine after it; without this call its height would be
  // missing from the sum.
  table.EndTable();
  EXPECT_TRUE(table.IsEnded());

  EXPECT_EQ(a->GetDirection().GetHeight(), 14);
  EXPECT_EQ(b->GetDirection().GetHeight(), 14);
  EXPECT_EQ(c->GetDirection().GetHeight(), 12);
  EXPECT_EQ(d->GetDirection().GetHeight(), 8);
  EXPECT_EQ(table.GetTableHeaderHeight(), 14);
  EXPECT_EQ(table.GetDirection().GetHeight(), 34);
  EXPECT_EQ(table.GetDirection().GetWidth(), 110);  // widest row: d + e and a + b
  ASSERT_EQ(table.GetHeaderSize(), 2);
  EXPECT_EQ(table.GetHeaderElement(1), b.get());
  // EndHeader closes the header row without recording a line break, so a header of one row has
  // none.
  EXPECT_EQ(table.GetHeaderNewlineSize(), 0);
  ASSERT_EQ(table.GetTableSize(), 3);
  EXPECT_EQ(table.GetTableElement(0), c.get());
  ASSERT_EQ(table.GetTableNewlineSize(), 1);
  // A break is stored as the index of the first cell of the next row: c is cell 0, and the second
  // row begins at 1.
  EXPECT_EQ(table.GetTableNewline(0), 1);
  EXPECT_THROW(table.GetTableElement(3), std::out_of_range);
  EXPECT_THROW(table.GetHeaderNewline(0), std::out_of_range);

  // Filled once: a new start empties the lists but keeps the sums.
  table.BeginTable();
  EXPECT_EQ(table.GetTableSize(), 0);
  EXPECT_FALSE(table.IsEnded());
  EXPECT_EQ(table.GetTableHeaderHeight(), 14);
  EXPECT_EQ(table.GetDirection().GetHeight(), 34);
}

// Anything that is not a container, null included, is dropped silently together with its border
// and distances. Ending a table without cells gives a height of 0.
TEST(Table, TakesOnlyContainersAsCells) {
  IDOMTable table;
  IDOMText text(u"kein Container");
  IDOMBorder border;
  border.SetWidths(1, 1, 1, 1);
  IDOMTextDistances distances;
  table.AddTableCell(&text, &border, &distances);
  table.AddTableCell(nullptr, nullptr, nullptr);
  EXPECT_EQ(table.GetTableSize(), 0);
  table.EndTable();
  EXPECT_EQ(table.GetDirection().GetHeight(), 0);
}

TEST(Table, AddTableCellPreparesACellWithABorder) {
  auto cell = Cell(50, 30);
  cell->Add(new IDOMText(u"a"));
  cell->Add(new IDOMText(u"b"));
  IDOMBorder border;
  border.SetWidths(0.5f, 0, 0, 0);
  IDOMTextDistances distances;
  // The last two values are the distances from the baseline, 8 up and 3 down.
  distances.SetDistances(1, 1, 1, 1, 8, 3);
  IDOMTable table;
  table.AddTableCell(cell.get(), &border, &distances);
  // Two children at 8 + 3 = 11 each give 22, which replaces the 30 the cell came with.
  EXPECT_EQ(cell->GetDirection().GetHeight(), 22);
  EXPECT_EQ(cell->GetUpperDistToBaseLine(), 8);
  EXPECT_EQ(cell->GetLowerDistToBaseLine(), 3);
  ASSERT_NE(cell->GetBorderWidths(), nullptr);
  EXPECT_EQ(cell->GetBorderWidths()->GetLeftBorderWidth(), 0.5f);
  ASSERT_NE(cell->GetTextDistances(), nullptr);
  EXPECT_EQ(cell->GetTextDistances()->GetBaseLineToUpperDistance(), 8);
}

struct AdjustCase {
  int children;
  float baseLineToUpper;
  float baseLineToLower;
  float height;
  float expectedHeight;
  float expectedUpper;
  float expectedLower;
};

TEST(Table, AdjustContainerFromBaseLineDistancesOrTheCellHeight) {
  // With both distances given, the height is children * (upper + lower), so 2 * 11 = 22, and 0 for
  // no children. If either is 0, the cell height stays and the upper distance becomes the height
  // divided by the children, 30 / 3 = 10, with a lower distance of 0. A cell without children then
  // gets an upper distance of 0, which avoids a division by zero.
  const AdjustCase cases[] = {
      {2, 8, 3, 30, 22, 8, 3},
      {1, 8, 3, 30, 11, 8, 3},
      {3, 0, 3, 30, 30, 10, 0},  // one distance missing: the height is shared by the children
      {2, 8, 0, 30, 30, 15, 0},
      {0, 0, 0, 30, 30, 0, 0},   // no children: upper distance 0
      {0, 8, 3, 30, 0, 8, 3},
  };
  for (const AdjustCase& c : cases) {
    auto cell = Cell(40, c.height);
    for (int i = 0; i < c.children; ++i) {
      // The cell owns its children and frees them, so the texts are created without being kept.
      cell->Add(new IDOMText(u"x"));
    }
    IDOMTextDistances distances;
    distances.SetBaseLineToUpperDistance(c.baseLineToUpper);
    distances.SetBaseLineToLowerDistance(c.baseLineToLower);
    IDOMBorder border;
    IDOMTable::AdjustContainer(cell.get(), &border, &distances);
    EXPECT_EQ(cell->GetDirection().GetHeight(), c.expectedHeight) << c.children;
    EXPECT_EQ(cell->GetUpperDistToBaseLine(), c.expectedUpper) << c.children;
    EXPECT_EQ(cell->GetLowerDistToBaseLine(), c.expectedLower) << c.children;
  }
}

TEST(Table, OptimalTextDistancesFromTheFontBoundingBox) {
  CGlobalFontHandler handler;
  IDOMTextDistances distances;
  // Helvetica's bounding box reaches from -225 to 931 thousandths.
  EXPECT_FLOAT_EQ(IDOMTable::CalculateOptimalTextDistances(&handler, &distances, u"Helvetica", 10, 400, false), 11.56f);
  EXPECT_FLOAT_EQ(distances.GetBaseLineToLowerDistance(), 2.25f);
  EXPECT_FLOAT_EQ(distances.GetBaseLineToUpperDistance(), 9.31f);

  IDOMTextDistances untouched;
  untouched.SetDistances(1, 2, 3, 4, 5, 6);
  // An unknown font or a missing handler is reported by a result of 0, and the distances passed in
  // keep their values of 5 and 6. A caller can tell failure from the return value alone.
  EXPECT_EQ(IDOMTable::CalculateOptimalTextDistances(&handler, &untouched, u"Nirgendwo Sans", 10, 400, false), 0);
  EXPECT_EQ(IDOMTable::CalculateOptimalTextDistances(nullptr, &untouched, u"Helvetica", 10, 400, false), 0);
  EXPECT_EQ(untouched.GetBaseLineToUpperDistance(), 5);
  EXPECT_EQ(untouched.GetBaseLineToLowerDistance(), 6);
}

}  // namespace
