// Rich-text values and template tables: the rich-text marker, the character limit counted per
// paragraph, rich texts in zones; cell sizes and table states kept per zone kind, the last cell of a
// table, row heights, frames and backgrounds of cells, texts re-wrapped in cells of variable-width
// elements and right-bound texts joined into one paragraph.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TableElement.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/report/tests/TestFonts.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// The texts of each paragraph of the container joined by "|", paragraphs by "/"; "[picture]" for a
// picture's container, "[table]" for anything else.
std::string Shape(const IDOMContainer& container) {
  std::string shape;
  for (int i = 0; i < container.GetCount(); ++i) {
    // The separator depends on the text gathered so far, not on the index, so an empty first
    // paragraph leaves no slash behind.
    if (!shape.empty()) shape += "/";
    const auto* paragraph = dynamic_cast<const IDOMContainer*>(container.GetElementAt(i));
    // Whatever is not a container is shown as a table, so a text placed directly in the outer
    // container would show up as "[table]" too.
    if (!paragraph) {
      shape += "[table]";
      continue;
    }
    // Only a container with the image as its sole element counts as a picture. An image beside
    // texts is passed over by the loop below.
    if (paragraph->GetCount() == 1 && dynamic_cast<const IDOMImage*>(paragraph->GetElementAt(0))) {
      shape += "[picture]";
      continue;
    }
    for (int j = 0; j < paragraph->GetCount(); ++j)
      if (const auto* text = dynamic_cast<const IDOMText*>(paragraph->GetElementAt(j)))
        shape += (j ? "|" : "") + Utf8(text->GetText());
  }
  return shape;
}

// Builds paragraphs directly, one text element per string, so that a test decides where one text
// ends and the next begins. Add takes over the paragraph made with new.
std::unique_ptr<IDOMContainer> Paragraphs(const std::vector<std::vector<std::u16string>>& paragraphs) {
  auto container = std::make_unique<IDOMContainer>();
  for (const auto& texts : paragraphs) {
    auto* paragraph = new IDOMContainer();
    for (const auto& text : texts) paragraph->CreateText(text.c_str());
    container->Add(paragraph);
  }
  return container;
}

// Sets a text format on the generator directly, because the tests that use this helper call its
// text methods without printing a zone first.
std::unique_ptr<CReportGenerator> TextGenerator(ZoneTemplate& t) {
  // Rich texts ask for installed faces: only the test fonts are installed.
  orvoreport::test::UseTestFonts();
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  std::unique_ptr<CText> format(NewText(u"x"));
  generator->SetTextFormat(format.get());
  return generator;
}

// The shortest accepted text has seven characters: "{\rtf1}" passes, while "{\rtf}" with six does
// not. The marker is matched in lower case and only at the very start, so the same marker after
// other text leaves it plain.
TEST(RichTextValues, OnlyTextsOfMoreThanSixCharactersBeginningWithTheMarkerAreRichText) {
  struct Case {
    std::u16string text;
    bool rich;
  };
  const Case cases[] = {
      {u"{\\rtf1}", true},
      {u"{\\rtf}", false},
      {u"{\\RTF1 Text}", false},
      {u"Text {\\rtf1 x}", false},
  };
  ZoneTemplate t;
  std::unique_ptr<CReportGenerator> generator = TextGenerator(t);
  std::unique_ptr<CText> element(NewText(u""));
  for (const Case& c : cases)
    EXPECT_EQ(generator->HandleRTFText(c.text, nullptr, element.get()) != nullptr, c.rich) << Utf8(c.text.c_str());
}

// The paragraphs have 8 and 6 characters. A limit of 10 cuts nothing, although they make 14
// together. With 7 the first is too long: five characters and two dots make exactly 7, and the
// paragraph after the cut is dropped. A limit of 0 means no limit.
TEST(RichTextValues, TheCharacterLimitCountsEachParagraphOnItsOwn) {
  ZoneTemplate t;
  std::unique_ptr<CReportGenerator> generator = TextGenerator(t);
  const std::u16string rtf = u"{\\rtf1\\ansi abcdefgh\\par abcdef\\par}";
  struct Case {
    int limit;
    bool valueHolder;
    std::string shape;
  };
  const Case cases[] = {
      {0, true, "abcdefgh/abcdef"},
      {10, true, "abcdefgh/abcdef"},  // 14 in all, but each paragraph within the limit
      {7, true, "abcde.."},
      {7, false, "abcdefgh/abcdef"},  // a text element has no limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    CValueHolder holder;
    holder.SetFontName(u"Helvetica");
    holder.SetFontSize(10);
    holder.SetCharacterLimit(c.limit);
    std::unique_ptr<CText> text(NewText(u""));
    // Exactly one of the two sources is given, the value holder or the text element, and the other
    // is null. Only the holder carries a limit.
    std::unique_ptr<IDOMGraphicalElement> made =
        c.valueHolder ? generator->HandleRTFText(rtf, &holder, nullptr) : generator->HandleRTFText(rtf, nullptr, text.get());
    auto* container = dynamic_cast<IDOMContainer*>(made.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(Shape(*container), c.shape);
    // Sized as the sum of its paragraphs.
    float height = 0;
    // The cut case matters here too: the height must match the paragraphs that are left, not those
    // that were read.
    for (int i = 0; i < container->GetCount(); ++i) height += container->GetElementAt(i)->GetDirection().GetHeight();
    EXPECT_FLOAT_EQ(container->GetDirection().GetHeight(), height);
    EXPECT_GT(height, 0);
  }
}

// The two dots count towards the limit, so a cut paragraph keeps limit - 2 characters of its own.
// With "abc" and "defgh" and a limit of 7, that is "abc" plus "de".
TEST(RichTextValues, TheCutEndsAtTheLimitWithDotsWhateverTheTextsBeforeHold) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::u16string>> paragraphs;
    int limit;
    bool left;
    std::string shape;
  };
  // When the texts before the crossing one already hold more than limit - 2 characters, the cut
  // reaches back into them: "abcdef" loses its last letter to make room for the dots. On the left
  // the count runs from the end: "hij" and "fg" make 5, the dots fill up to 7, and "abcde" goes
  // completely, as does the paragraph before it. Two paragraphs of 5 under a limit of 5 both stay,
  // since reaching the limit is not passing it.
  const Case cases[] = {
      {"the crossing text keeps the rest", {{u"abc", u"defgh"}, {u"x"}}, 7, false, "abc|de.."},
      {"L - 1 before the crossing text", {{u"abcdef", u"ghij"}}, 7, false, "abcde.."},
      {"L before a one-character text", {{u"abcde", u"fg", u"h"}}, 7, false, "abcde.."},
      {"cut on the left", {{u"x"}, {u"abcde", u"fg", u"hij"}}, 7, true, "..|fg|hij"},
      {"L - 1 after the crossing text, left", {{u"ghij", u"abcdef"}}, 7, true, "..bcdef"},
      {"a short paragraph stays whole", {{u"abc"}, {u"abcdefghij"}, {u"zz"}}, 5, false, "abc/abc.."},
      {"the limit is not passed", {{u"abcde"}, {u"abcde"}}, 5, false, "abcde/abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<IDOMContainer> container = Paragraphs(c.paragraphs);
    // The table and the picture come after the text paragraphs, where a right-hand cut removes the
    // rest of the text. They show that the removal passes over anything that is not text.
    container->Add(new IDOMTable());
    // The container takes ownership of what is added, so the smart pointer has to release the
    // picture.
    auto picture = std::make_unique<IDOMContainer>();
    picture->Add(new IDOMImage());
    container->Add(picture.release());
    CReportGenerator::CutToCharacterLimit(*container, c.limit, c.left);
    // The table and the picture are neither cut nor removed.
    EXPECT_EQ(Shape(*container), c.shape + "/[table]/[picture]");
  }
}

// Checks the way through a whole zone rather than a direct call: the text element holds the marker
// itself and is recognised as rich text while the zone prints.
TEST(RichTextValues, ARichTextElementPrintsItsParagraphsOneBelowTheOther) {
  orvoreport::test::UseTestFonts();
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"rtf");
  CText* text = NewText(u"{\\rtf1\\ansi Erste Zeile\\par {\\b Zweite} Zeile\\par}");
  Relate(text, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  zone->AddTextElement(text);
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  CNextZoneData record;
  record.SetZoneName(u"rtf");
  generator->PrintZoneXML(record);
  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  const Placed* first = Find(texts, "Erste Zeile");
  const Placed* bold = Find(texts, "Zweite");
  ASSERT_TRUE(first && bold);
  // Page coordinates grow upwards, so the second paragraph has the smaller y. Both start at the
  // same left edge.
  EXPECT_LT(bold->y, first->y);
  EXPECT_FLOAT_EQ(bold->x, first->x);
}

// ---- bookkeeping -----------------------------------------------------------------------------------

TEST(TableCellBookkeeping, SizesAndTablesAreKeptApartByZoneKindAndMadeOnce) {
  // The two flags stand for header and footer, and both false means the body. One cell printed as
  // header and as body can be measured differently, so the kinds must not share a size.
  ZoneTemplate t;
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  CTableCell cell;
  // Looking up never creates an entry. Null means that the cell has not been measured for this
  // kind of zone.
  EXPECT_EQ(generator->FindTableCellDimension(&cell, false, false), nullptr);
  DOMDimension* body = generator->FindOrCreateTableCellDimension(&cell, false, false);
  EXPECT_EQ(body->GetWidth(), 0);
  EXPECT_EQ(body->GetHeight(), 0);
  // Asking again must give the same object, otherwise the size gathered so far would be lost.
  EXPECT_EQ(generator->FindOrCreateTableCellDimension(&cell, false, false), body);
  EXPECT_EQ(generator->FindTableCellDimension(&cell, false, false), body);
  DOMDimension* header = generator->FindOrCreateTableCellDimension(&cell, true, false);
  DOMDimension* footer = generator->FindOrCreateTableCellDimension(&cell, false, true);
  EXPECT_NE(header, body);
  EXPECT_NE(footer, body);
  EXPECT_NE(footer, header);

  // Table states follow the same rules, with the table's number as the key instead of the cell's
  // address.
  EXPECT_EQ(generator->FindTableIdentifier(3, false, false), nullptr);
  CTableIdentifier* table = generator->FindOrCreateTableIdentifier(3, false, false);
  EXPECT_EQ(generator->FindOrCreateTableIdentifier(3, false, false), table);
  EXPECT_EQ(generator->FindTableIdentifier(3, false, false), table);
  EXPECT_EQ(generator->FindTableIdentifier(3, true, false), nullptr);
  EXPECT_NE(generator->FindOrCreateTableIdentifier(3, true, false), table);
}

TEST(TableCellBookkeeping, FindsACellAndTheLastCellOfATable) {
  struct Place {
    int table, row, column;
  };
  // The order is deliberately mixed: the last cell of table 1 is at index 4, followed by a cell of
  // a lower column in the same row, and the cells of table 2 lie in between.
  const Place places[] = {{1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {1, 1, 0}, {1, 1, 2}, {1, 1, 1}, {2, 0, 3}};
  // The vector of smart pointers owns the cells. The functions under test take only the plain
  // pointers gathered beside it.
  std::vector<std::unique_ptr<CTableCell>> owned;
  std::vector<CTableCell*> cells;
  for (const Place& p : places) {
    owned.push_back(std::make_unique<CTableCell>());
    owned.back()->SetTableID(p.table);
    owned.back()->SetRowIndex(p.row);
    owned.back()->SetColIndex(p.column);
    cells.push_back(owned.back().get());
  }
  EXPECT_EQ(CReportGenerator::FindTableCell(cells, 1, 1, 2), cells[4]);
  // Row 0 and column 0 exist in both tables, so the table number must take part in the match.
  EXPECT_EQ(CReportGenerator::FindTableCell(cells, 2, 0, 0), cells[2]);
  EXPECT_EQ(CReportGenerator::FindTableCell(cells, 3, 0, 0), nullptr);
  // The highest column of the highest row, not the cell listed last.
  EXPECT_EQ(CReportGenerator::GetLastTableCell(cells, 1), cells[4]);
  EXPECT_EQ(CReportGenerator::GetLastTableCell(cells, 2), cells[6]);
  EXPECT_EQ(CReportGenerator::GetLastTableCell(cells, 9), nullptr);
  // An empty list gives null, just like a table number that no cell has.
  EXPECT_EQ(CReportGenerator::GetLastTableCell({}, 1), nullptr);
}

// A right-bound row is anchored from the right: C to the cell's right edge, B to C. When A arrives
// as the next text to the left, all three are turned into one paragraph that can wrap as a whole.
TEST(TableCellBookkeeping, RightBoundTextsOnOneLineBecomeOneParagraph) {
  ZoneTemplate t;
  std::unique_ptr<CReportGenerator> generator = TextGenerator(t);
  CTableCell cell;
  std::unique_ptr<CText> b(NewText(u"B"));
  std::unique_ptr<CText> c(NewText(u"C"));
  Relate(c.get(), UpperRight, UpperRight, 0, 0, &cell);
  // B's upper right corner sits on C's upper left corner. This relation leads from B on to C, the
  // element the chain ends with.
  Relate(b.get(), UpperRight, UpperLeft, 0, 0, c.get());
  // B and C as placed: the last texts of the page, side by side on one line.
  IDOMContainer* page = generator->GetDocument()->GetActivePage()->GetContainer();
  // This text does not belong to the row. It checks that only the joined texts are taken off the
  // page.
  page->CreateText(u"davor");
  // C starts at x 130, and B starts at 110 with a width of 20, so B ends exactly where C begins,
  // at the same height of 700.
  IDOMContainer placedC;
  placedC.SetPosition({130, 700});
  placedC.SetDirection({20, 10});
  placedC.CreateText(u"C");
  IDOMContainer placedB;
  placedB.SetPosition({110, 700});
  placedB.SetDirection({20, 10});
  placedB.CreateText(u"B");
  page->CreateText(u"C");
  page->CreateText(u"B");
  // The containers stand for the places of the elements, while the page holds the texts
  // themselves. The function needs both: the map to find the neighbours and the page to take their
  // texts off.
  const std::map<const CPlaceable*, IDOMGraphicalElement*> placed = {{c.get(), &placedC}, {b.get(), &placedB}};
  IDOMContainer a;
  a.CreateText(u"A");

  // The pointer is passed by reference and changed by the call: it goes in as B and comes out as
  // C, the rightmost element, to which the joined paragraph is then bound.
  CPlaceable* element = b.get();
  std::unique_ptr<IDOMGraphicalElement> joined = generator->AdjustRightBoundedTableElements(
      &cell, a, element, placed, MMToPDF(80), generator->GetDocument());
  ASSERT_NE(joined, nullptr);
  auto* lines = dynamic_cast<IDOMContainer*>(joined.get());
  ASSERT_TRUE(lines && lines->GetCount() == 1);
  // The texts are joined from left to right with a blank between each, although C was placed
  // first.
  EXPECT_EQ(Utf8(dynamic_cast<IDOMText*>(lines->GetElementAt(0))->GetText()), "A B C");
  EXPECT_EQ(element, c.get());
  // The old texts of C and B must leave the page, as they are now part of the joined paragraph and
  // would otherwise print twice.
  ASSERT_EQ(page->GetCount(), 1);
  EXPECT_EQ(Utf8(dynamic_cast<IDOMText*>(page->GetElementAt(0))->GetText()), "davor");

  // An element that was never placed changes nothing.
  CText unplaced;
  // Without a place there is no neighbour to join with. The result is null, and the pointer passed
  // in stays as it was.
  CPlaceable* none = &unplaced;
  EXPECT_EQ(generator->AdjustRightBoundedTableElements(&cell, a, none, placed, 100, generator->GetDocument()), nullptr);
  EXPECT_EQ(none, &unplaced);
}

// ---- tables in zones -------------------------------------------------------------------------------

// A cell of table 1 in row 0, `width` mm wide, with a 0.5 mm frame and 1 mm text distances, related
// to the zone or to the cell on its left.
CTableCell* AddCell(CReportZone& zone, int column, float width, CPlaceable* left, CPlaceable* zoneObject) {
  auto* cell = new CTableCell();
  cell->SetTableID(1);
  cell->SetRowIndex(0);
  cell->SetColIndex(column);
  cell->SetWidth(width);
  auto* border = new CBorder();
  border->SetAllWidths(0.5F);
  border->SetAllDistances(1);
  cell->SetBorder(border);
  // The first cell is bound to the zone's corner, each further one to the upper right corner of
  // its neighbour, so the cells of a row touch without a gap.
  if (left)
    Relate(cell, UpperLeft, UpperRight, 0, 0, left);
  else
    Relate(cell, UpperLeft, UpperLeft, 0, 0, zoneObject);
  zone.AddTableCell(cell);
  return cell;
}

CText* AddCellText(CReportZone& zone, CTableCell* cell, const char16_t* content, float width, CPlaceable* reference,
                   RelationPoint source, RelationPoint dest) {
  // A cell text has to be made known three times: it points to its cell, the cell lists it, and
  // the zone lists it as a text element. A width of 0 sets no width of its own, which the tests
  // with variable-width cells use.
  CText* text = NewText(content);
  text->SetWidth(width);
  text->SetTableCell(cell);
  Relate(text, source, dest, 0, 0, reference);
  cell->AddCellElement(text);
  zone.AddTextElement(text);
  return text;
}

// A row of two cells: one line on the left, two lines on the right (a grey background).
CReportZone* TableZone(ZoneTemplate& t, const char16_t* name) {
  // The text "unten" hangs on the lower edge of "oben", which makes the right cell one line taller
  // than the left one. That difference is what the row height has to even out.
  CReportZone* zone = t.Zone(name);
  CTableCell* left = AddCell(*zone, 0, 40, nullptr, &t.zoneObject);
  CTableCell* right = AddCell(*zone, 1, 40, left, nullptr);
  right->SetBackgroundColor(0.8F, 0.8F, 0.8F);
  AddCellText(*zone, left, u"links", 30, left, UpperLeft, UpperLeft);
  CText* first = AddCellText(*zone, right, u"oben", 30, right, UpperLeft, UpperLeft);
  AddCellText(*zone, right, u"unten", 30, first, UpperLeft, LowerLeft);
  return zone;
}

// Looks only at the direct children, in drawing order. Frames inside nested containers are not
// counted.
std::vector<const IDOMRectangle*> Frames(const IDOMContainer& container) {
  std::vector<const IDOMRectangle*> frames;
  for (int i = 0; i < container.GetCount(); ++i)
    if (const auto* frame = dynamic_cast<const IDOMRectangle*>(container.GetElementAt(i))) frames.push_back(frame);
  return frames;
}

void Print(CReportGenerator& generator, const char16_t* name) {
  CNextZoneData record;
  record.SetZoneName(name);
  generator.PrintZoneXML(record);
}

// The left cell holds one line only, so a frame sized by its own content would be shorter than its
// neighbour's.
TEST(TemplateTables, RowsTakeTheTallestCellAndFramesLieBelowTheContent) {
  ZoneTemplate t;
  TableZone(t, u"tabelle");
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  Print(*generator, u"tabelle");

  const IDOMContainer& page = *generator->GetDocument()->GetPage(0)->GetContainer();
  const std::vector<const IDOMRectangle*> frames = Frames(page);
  ASSERT_EQ(frames.size(), 2U);
  // Drawn first, below the texts.
  EXPECT_TRUE(dynamic_cast<const IDOMRectangle*>(page.GetElementAt(0)));
  EXPECT_TRUE(dynamic_cast<const IDOMRectangle*>(page.GetElementAt(1)));
  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  const Placed* top = Find(texts, "oben");
  const Placed* bottom = Find(texts, "unten");
  ASSERT_TRUE(top && bottom);
  // The distance between the two texts covers one line, and the 10 points add the other.
  const float twoLines = top->y - bottom->y + 10;
  for (const IDOMRectangle* frame : frames) {
    // Two lines and the upper and lower text distances, for both cells of the row.
    EXPECT_NEAR(frame->GetDirection().GetHeight(), twoLines + MMToPDF(2), 0.5);
    EXPECT_NEAR(frame->GetDirection().GetWidth(), MMToPDF(40), 0.01);
  }
  // Only the right cell has a background, so a count of 1 shows that the colour neither spreads to
  // its neighbour nor gets lost.
  const auto grey = std::count_if(frames.begin(), frames.end(), [](const IDOMRectangle* frame) {
    return frame->GetBackgroundColor() && frame->GetBackgroundColor()->GetRed() == 0.8F;
  });
  EXPECT_EQ(grey, 1);
}

TEST(TemplateTables, HeaderCellsFrameInTheHeaderAreaAndKeepASizeOfTheirOwn) {
  ZoneTemplate t;
  CReportZone* zone = TableZone(t, u"tabelle");
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  // The same zone is run twice: first as a trial that measures the cells, then for real with the
  // third flag off, which places them using the sizes found.
  generator->PrintZone(u"tabelle", true, false, true, false, 0, false);
  generator->PrintZone(u"tabelle", true, false, false, false, 0, false);
  // The frames of a header zone belong in the layouter's header area. If they landed on the page,
  // they would be drawn apart from the texts they surround.
  EXPECT_TRUE(Frames(*generator->GetDocument()->GetPage(0)->GetContainer()).empty());
  ASSERT_NE(generator->GetLayouter()->GetZoneHeader(), nullptr);
  EXPECT_EQ(Frames(*generator->GetLayouter()->GetZoneHeader()).size(), 2U);

  // Measured again in trial passes of both kinds: each kind keeps its own size.
  generator->PrintZone(u"tabelle", true, false, true, false, 0, false);
  generator->PrintZone(u"tabelle", false, false, true, false, 0, true);
  CTableCell* cell = zone->GetTableCellAt(0);
  const DOMDimension* header = generator->FindTableCellDimension(cell, true, false);
  const DOMDimension* body = generator->FindTableCellDimension(cell, false, false);
  ASSERT_TRUE(header && body);
  EXPECT_NE(header, body);
}

// The cell is 40 mm wide with 1 mm text distances, which leaves 38 mm. "Kurz" takes 37.9 of them,
// so at most 0.1 mm remains beside it and the second text has to move below.
TEST(TemplateTables, ATextTooWideBesideEarlierContentGoesBelowItAtTheFullCellWidth) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"breit");
  CTableCell* cell = AddCell(*zone, 0, 40, nullptr, &t.zoneObject);
  cell->SetVariableWidthElements(true);
  // Leaves less room beside it than any character needs.
  CText* first = AddCellText(*zone, cell, u"Kurz", 37.9F, cell, UpperLeft, UpperLeft);
  AddCellText(*zone, cell, u"ein recht langer Text, der nicht daneben passt", 0, first, UpperLeft, UpperRight);
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  Print(*generator, u"breit");

  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  const Placed* kurz = Find(texts, "Kurz");
  ASSERT_NE(kurz, nullptr);
  // Every text other than "Kurz" is a line of the long one. Each must start at the left edge of
  // "Kurz" and below it, and at least two lines show that the text was wrapped to the cell and not
  // merely moved.
  int lines = 0;
  for (const Placed& p : texts) {
    if (p.text == "Kurz") continue;
    ++lines;
    EXPECT_LT(p.y, kurz->y) << p.text;
    EXPECT_NEAR(p.x, kurz->x, 0.01) << p.text;
  }
  EXPECT_GE(lines, 2);
}

// The texts in the container and its child containers.
void HeldTexts(const IDOMContainer& container, std::vector<std::string>& texts) {
  // The header area nests containers, so the search goes down through all levels and gathers the
  // texts in the order they are held.
  for (int i = 0; i < container.GetCount(); ++i) {
    if (const auto* text = dynamic_cast<const IDOMText*>(container.GetElementAt(i))) texts.push_back(Utf8(text->GetText()));
    if (const auto* child = dynamic_cast<const IDOMContainer*>(container.GetElementAt(i))) HeldTexts(*child, texts);
  }
}

// The too wide text is placed once and then replaced by its newly wrapped form. In a header zone
// the first form has to be taken out of the header area, not off the page.
TEST(TemplateTables, AHeaderZoneReplacesTheTooWideTextInItsArea) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"breit");
  CTableCell* cell = AddCell(*zone, 0, 40, nullptr, &t.zoneObject);
  cell->SetVariableWidthElements(true);
  CText* first = AddCellText(*zone, cell, u"Kurz", 37.9F, cell, UpperLeft, UpperLeft);
  AddCellText(*zone, cell, u"ein recht langer Text", 0, first, UpperLeft, UpperRight);
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  generator->PrintZone(u"breit", true, false, true, false, 0, false);
  generator->PrintZone(u"breit", true, false, false, false, 0, false);
  ASSERT_NE(generator->GetLayouter()->GetZoneHeader(), nullptr);
  std::vector<std::string> texts;
  HeldTexts(*generator->GetLayouter()->GetZoneHeader(), texts);
  // The text is there once, wrapped anew, and nothing of it reached the page.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Kurz"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "ein recht langer Text"), 1);
  // Two texts in all mean that no piece of the first attempt stayed behind. The shorter sentence
  // fits on one line at the full cell width.
  EXPECT_EQ(texts.size(), 2U);
  EXPECT_TRUE(Texts(*generator->GetDocument()).empty());
}

// With 1 mm on either side, a cell of 2.5 mm leaves 0.5 mm, too little for the word. Wrapping it
// anew cannot succeed, and the text must then stay where it was instead of disappearing.
TEST(TemplateTables, ATextThatCannotBeWrappedIntoItsCellKeepsItsPlace) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"schmal");
  CTableCell* cell = AddCell(*zone, 0, 2.5F, nullptr, &t.zoneObject);
  cell->SetVariableWidthElements(true);
  AddCellText(*zone, cell, u"Wort", 0, cell, UpperLeft, UpperLeft);
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  Print(*generator, u"schmal");
  EXPECT_NE(Find(Texts(*generator->GetDocument()), "Wort"), nullptr);
}

}  // namespace
}  // namespace orvogenerator::test
