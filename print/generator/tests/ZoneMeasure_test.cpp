// What the generator measures of a zone: the common height of a height group, the lines placed
// elements add to the zone (table rows as one line), whether a zone of a group kept together fits,
// breaks or moves, and through the print-data reader: groups that do not fit move together.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/AvailableValueHolder.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

constexpr float kLine = 10;  // the leading of a 10-point text

// A value from the program instead of print data; without a number record when asked for none.
class TextProvider : public CAvailableValueHolderBase {
 public:
  TextProvider(const char16_t* key, std::u16string text, bool withNumber = false)
      : m_value(std::move(text)), m_withNumber(withNumber) {
    SetInternalKey(key);
  }
  void Set(std::u16string text) { m_value = std::move(text); }
  const char16_t* GetValueAsText() override { return m_value.c_str(); }
  std::unique_ptr<CDoubleElement> GetValueAsDouble() override {
    return m_withNumber ? std::make_unique<CDoubleElement>(1234.5, 2) : nullptr;
  }

 private:
  std::u16string m_value;
  bool m_withNumber;
};

std::u16string Lines(const std::u16string& stem, int count) {
  std::u16string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? u"\n" : u"") + stem + u" " + Utf16(std::to_string(i));
  return text;
}

// The zone template with values from the program for its value holders.
struct MeasureTemplate : ZoneTemplate {
  std::vector<std::unique_ptr<TextProvider>> providers;

  TextProvider& Provide(CReportZone* zone, const char16_t* key, std::u16string text, bool withNumber = false) {
    providers.push_back(std::make_unique<TextProvider>(key, std::move(text), withNumber));
    zone->AddAvailableValueHolder(providers.back().get());
    return *providers.back();
  }
};

// The text's upper edge; far off the page when it was not placed.
float Top(const std::vector<Placed>& texts, const std::string& text) {
  const Placed* placed = Find(texts, text);
  return placed ? placed->y : -1000;
}

int PageOf(const std::vector<Placed>& texts, const std::string& text) {
  const Placed* placed = Find(texts, text);
  return placed ? placed->page : -1;
}

// ---- height groups -----------------------------------------------------------------------------------

TEST(HeightGroups, EveryElementOfAGroupGetsTheHeightOfTheTallestTable) {
  struct Case {
    const char* what;
    CValueHolder::ValueHolderType type;
    std::u16string value;
    bool numberRecord;
    float baseUpper, baseLower;  // base-line distances of the holder's border; 0 for none
    float expected;              // the group's height, points
  };
  const Case cases[] = {
      {"a one-line text and a three-line value", CValueHolder::Text, u"a\nb\nc", false, 0, 0, 3 * kLine},
      {"a value shorter than the text", CValueHolder::Text, u"", false, 0, 0, kLine},
      {"a number holder with only a text value", CValueHolder::Number, u"1\n2\n3\n4", false, 0, 0, 4 * kLine},
      {"a number holder with a number record", CValueHolder::Number, u"1\n2\n3\n4", true, 0, 0, kLine},
      {"base-line distances 2 and 1 on six lines", CValueHolder::Text, Lines(u"z", 6), false, 2, 1, 6 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeasureTemplate t;
    CReportZone* zone = t.Zone(u"zeile");
    CText* text = NewText(u"Kurz");
    zone->AddTextElement(text);
    CValueHolder* holder = AddZoneValueHolder(*zone, u"PL.Text", 60);
    holder->SetValueHolderType(c.type);
    if (c.baseUpper > 0) {
      auto* border = new CBorder();
      border->SetBaseLineToUpperDistance(c.baseUpper);
      border->SetBaseLineToLowerDistance(c.baseLower);
      holder->SetBorder(border);
    }
    zone->AddHeightElements(text, holder);
    t.Provide(zone, u"PL.Text", c.value, c.numberRecord);
    const auto generator = t.Bind();

    generator->CalculateHeightElements(zone, false, false);
    EXPECT_FLOAT_EQ(zone->GetMaxHeightOfElement(text), c.expected);
    EXPECT_FLOAT_EQ(zone->GetMaxHeightOfElement(holder), c.expected);
  }
}

TEST(HeightGroups, ShapesGiveTheirHeightAndEachZoneRecordIsMeasuredAfresh) {
  MeasureTemplate t;
  CReportZone* zone = t.Zone(u"zeile");
  CValueHolder* holder = AddZoneValueHolder(*zone, u"PL.Text", 60);
  auto* rectangle = new CRectangle();
  rectangle->SetWidth(10);
  rectangle->SetHeight(12);
  zone->AddRectangleElement(rectangle);
  auto* line = new CLine();
  line->SetWidth(10);
  line->SetHeight(15);
  zone->AddLineElement(line);
  auto* cell = new CTableCell();
  cell->SetHeight(100);
  zone->AddTableCell(cell);
  zone->AddHeightElements(holder, rectangle);
  zone->AddHeightElements(line, cell);
  TextProvider& value = t.Provide(zone, u"PL.Text", Lines(u"z", 8));
  const auto generator = t.Bind();

  generator->CalculateHeightElements(zone, false, false);
  EXPECT_FLOAT_EQ(zone->GetMaxHeightOfElement(rectangle), 8 * kLine);
  // A table cell has no height of its own to give.
  EXPECT_FLOAT_EQ(zone->GetMaxHeightOfElement(cell), MMToPDF(15));

  // The next record's shorter value shrinks the group again.
  value.Set(u"kurz");
  generator->CalculateHeightElements(zone, false, false);
  EXPECT_FLOAT_EQ(zone->GetMaxHeightOfElement(holder), MMToPDF(12));
  EXPECT_FLOAT_EQ(zone->GetMaxHeightOfElement(rectangle), MMToPDF(12));
}

TEST(HeightGroups, AOneLineTextBesideAThreeLineValuePrintsThreeLinesHigh) {
  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "grouped" : "not grouped");
    MeasureTemplate t;
    CReportZone* zone = t.Zone(u"zeile");
    CText* text = NewText(u"Kurz");
    Relate(text, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
    zone->AddTextElement(text);
    CValueHolder* holder = AddZoneValueHolder(*zone, u"PL.Text", 60);
    Relate(holder, UpperLeft, UpperRight, 0, 0, text);
    // Markers below each of the two show where each ends.
    CText* belowText = NewText(u"unter Text");
    Relate(belowText, UpperLeft, LowerLeft, 0, 0, text);
    zone->AddTextElement(belowText);
    CText* belowHolder = NewText(u"unter Wert");
    Relate(belowHolder, UpperLeft, LowerLeft, 0, 0, holder);
    zone->AddTextElement(belowHolder);
    t.Provide(zone, u"PL.Text", u"eins\nzwei\ndrei");
    // The template ties the two by the holder's relation.
    holder->GetPlaceableRelation()->SetAdjustHeight(grouped);
    const auto generator = t.Bind();

    ASSERT_TRUE(generator->PrintZone(zone, false, false, false, false, 0, false));
    EXPECT_EQ(zone->GetHeightElementsCount(), grouped ? 1 : 0);
    const std::vector<Placed> texts = Texts(*generator->GetDocument());
    const float top = Top(texts, "Kurz");
    EXPECT_FLOAT_EQ(Top(texts, "eins"), top);
    EXPECT_FLOAT_EQ(top - Top(texts, "unter Wert"), 3 * kLine);
    EXPECT_FLOAT_EQ(top - Top(texts, "unter Text"), grouped ? 3 * kLine : kLine);
  }
}

// ---- splits of a rich text ---------------------------------------------------------------------------

// A zone of one rich-text value of ten paragraphs "R1" … "R10" that keeps `keep` lines together,
// beside a number in a column of its own when asked.
CReportZone* RichZone(MeasureTemplate& t, int keep, bool beside = false) {
  CReportZone* zone = t.Zone(u"reich");
  zone->SetZoneCanBreak(true);
  zone->SetPageBreakNrLinesKeep(keep);
  CValueHolder* holder = AddZoneValueHolder(*zone, u"PL.Lang", 100);
  if (beside) {
    CText* number = NewText(u"OZ");
    number->SetWidth(20);
    Relate(number, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
    zone->AddTextElement(number);
    Relate(holder, UpperLeft, UpperRight, 0, 0, number);
  } else {
    Relate(holder, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  }
  std::u16string rtf = u"{\\rtf1\\ansi ";
  for (int i = 1; i <= 10; ++i) {
    rtf += u'R';
    rtf += Utf16(std::to_string(i));
    rtf += i < 10 ? u"\\par " : u"}";
  }
  t.Provide(zone, u"PL.Lang", rtf);
  return zone;
}

void PrintNamed(CReportGenerator& generator, const char16_t* name) {
  CNextZoneData record;
  record.SetZoneName(name);
  generator.PrintZoneXML(record);
}

TEST(ZoneSplit, ARichTextValueSplitsByItsParagraphLinesTable) {
  MeasureTemplate measure;
  RichZone(measure, 2);
  const auto atTop = measure.Bind();
  atTop->GetLayouter()->SetPosition({kLeft, MMToPDF(277)});
  PrintNamed(*atTop, u"reich");
  const std::vector<Placed> top = Texts(*atTop->GetDocument());
  const float line = Top(top, "R1") - Top(top, "R2");
  ASSERT_GT(line, 5.0F);

  struct Case {
    int keep;
    int fit;   // lines with room left on the page
    int here;  // lines that stay on the first page
    bool beside;
  };
  const Case cases[] = {{2, 6, 6, false}, {3, 9, 7, false}, {3, 2, 0, false}, {2, 6, 6, true}, {3, 9, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keep) + " " + std::to_string(c.fit) + (c.beside ? " beside" : ""));
    MeasureTemplate t;
    RichZone(t, c.keep, c.beside);
    const auto generator = t.Bind();
    generator->GetLayouter()->SetPosition({kLeft, kBottom + (static_cast<float>(c.fit) + 0.5F) * line});
    PrintNamed(*generator, u"reich");
    const std::vector<Placed> texts = Texts(*generator->GetDocument());
    const auto paragraph = [](int i) { return std::string(1, 'R').append(std::to_string(i)); };
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(PageOf(texts, paragraph(i)), i <= c.here ? 0 : 1) << i;
    const Placed* moved = Find(texts, paragraph(c.here + 1));
    ASSERT_NE(moved, nullptr);
    EXPECT_GT(moved->y, MMToPDF(277) - 2 * line);
  }
}

// ---- line counting -----------------------------------------------------------------------------------

// A paragraph of `lines` lines of 100 points width and the leading's height.
std::unique_ptr<IDOMContainer> Paragraph(int lines) {
  auto paragraph = std::make_unique<IDOMContainer>();
  for (int i = 0; i < lines; ++i) paragraph->CreateText(u"x")->SetDirection({100, kLine});
  paragraph->SetDirection({100, kLine * static_cast<float>(lines)});
  return paragraph;
}

TEST(ZoneLineCount, LinesCountWhereTheyReachBelowTheZone) {
  MeasureTemplate t;
  CText element;
  const auto generator = t.Bind();
  struct Step {
    const char* what;
    int lines;
    float x, y;
    int added;
  };
  // The zone's lowest point after each step: 690, 660, 660, 650, 650.
  const Step steps[] = {
      {"the first line of the zone", 1, 100, 700, 1},
      {"three lines below everything", 3, 100, 690, 3},
      {"three lines beside without reaching lower", 3, 300, 690, 0},
      {"two lines beside of which the second reaches lower", 2, 300, 670, 1},
      {"a paragraph inside what the zone covers", 1, 200, 680, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const auto paragraph = Paragraph(s.lines);
    DOMDimension position(s.x, s.y);
    EXPECT_EQ(generator->CalcZoneLineCount(paragraph.get(), &element, position), s.added);
    EXPECT_FLOAT_EQ(position.GetHeight(), s.y - kLine * static_cast<float>(s.lines));
  }

  // Rich text: paragraphs inside a container count line by line.
  IDOMContainer richText;
  richText.Add(Paragraph(2).release());
  richText.Add(Paragraph(2).release());
  DOMDimension position(100, 650);
  EXPECT_EQ(generator->CalcZoneLineCount(&richText, &element, position), 4);
  EXPECT_FLOAT_EQ(position.GetHeight(), 610);

  // A rectangle is no line and does not widen what the zone covers: a line below 610 still counts.
  IDOMRectangle rectangle;
  rectangle.SetDirection({100, 200});
  position = {100, 610};
  EXPECT_EQ(generator->CalcZoneLineCount(&rectangle, &element, position), 0);
  const auto last = Paragraph(1);
  position = {100, 610};
  EXPECT_EQ(generator->CalcZoneLineCount(last.get(), &element, position), 1);
  EXPECT_EQ(generator->CalcZoneLineCount(nullptr, &element, position), 0);
}

TEST(ZoneLineCount, ATableRowCountsOneLineWhateverItsCellsHold) {
  MeasureTemplate t;
  const auto generator = t.Bind();
  CTableCell cells[6];
  const int tables[] = {1, 1, 1, 2, 1, std::numeric_limits<int>::max()};
  const int rows[] = {0, 0, 1, 0, 1000, 5};
  for (int i = 0; i < 6; ++i) {
    cells[i].SetTableID(tables[i]);
    cells[i].SetRowIndex(rows[i]);
    cells[i].SetColIndex(i);
  }
  struct Step {
    const char* what;
    const CTableCell* cell;
    int lines;
    float x, y;
    int added;
  };
  const Step steps[] = {
      {"a cell of one line", &cells[0], 1, 100, 700, 1},
      {"a cell of two lines in the same row", &cells[1], 2, 200, 700, 0},
      {"a cell of five lines in the same row", &cells[1], 5, 300, 700, 0},
      {"the next row", &cells[2], 3, 100, 690, 1},
      {"the same row number of another table", &cells[3], 2, 100, 680, 1},
      {"a far row of the first table", &cells[4], 1, 100, 670, 1},
      {"a table of the largest number", &cells[5], 1, 100, 660, 1},
      {"its row again", &cells[5], 4, 300, 660, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    CText element;
    element.SetTableCell(const_cast<CTableCell*>(s.cell));
    const auto paragraph = Paragraph(s.lines);
    DOMDimension position(s.x, s.y);
    EXPECT_EQ(generator->CalcZoneLineCount(paragraph.get(), &element, position), s.added);
  }
}

// ---- zone fitting ------------------------------------------------------------------------------------

TEST(CalcZone, AZoneFitsBreaksOrMovesAsItsLinesAllowTable) {
  struct Case {
    const char* what;
    int lines;
    bool canBreak;
    int keep;
    float fit;  // lines with room left on the page
    bool breakInside, breakBefore;
  };
  const Case cases[] = {
      {"the zone fits", 3, true, 2, 5.5F, false, false},
      {"keep 3, two of six lines fit", 6, true, 3, 2.5F, false, true},
      {"keep 3, three of six lines fit", 6, true, 3, 3.5F, true, false},
      {"cannot break, fits on a fresh page", 6, false, 2, 2.5F, false, true},
      {"keep 1, fits on a fresh page", 6, true, 1, 2.5F, false, true},
      {"cannot break, fits nowhere", 80, false, 2, 2.5F, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeasureTemplate t;
    t.LinesZone(u"zeile", c.lines, c.canBreak, c.keep);
    const auto generator = t.Bind();
    CHCFLayouter& layouter = *generator->GetLayouter();
    const DOMDimension start(kLeft, kBottom + c.fit * kLine);
    layouter.SetPosition(start);
    layouter.FreezePosition();

    bool inside = true;
    bool before = true;
    generator->CalcZone(u"zeile", inside, before);
    EXPECT_EQ(inside, c.breakInside);
    EXPECT_EQ(before, c.breakBefore);
    // Nothing was placed, and the measuring left the layouter on its page.
    EXPECT_EQ(layouter.GetActivePageNr(), 0);
    EXPECT_TRUE(Texts(*generator->GetDocument()).empty());
    // A zone that fits leaves the position behind it for the next zone of its group; else the
    // position is where measuring began.
    const float after = c.breakInside || c.breakBefore ? start.GetHeight() : start.GetHeight() - c.lines * kLine;
    EXPECT_FLOAT_EQ(layouter.GetPosition().GetHeight(), after);
    layouter.RestorePosition();
    EXPECT_FLOAT_EQ(layouter.GetPosition().GetHeight(), start.GetHeight());
    // The page tried ahead is the next page: no empty page stays behind.
    generator->CreateNextPage(true);
    EXPECT_EQ(generator->GetDocument()->GetPagesCount(), 2);
    EXPECT_EQ(layouter.GetActivePageNr(), 1);
  }
}

TEST(CalcZone, MeasuringRecordsNoValueForCopyValueHolders) {
  MeasureTemplate t;
  CReportZone* zone = t.Zone(u"zeile");
  Relate(AddZoneValueHolder(*zone, u"text", 60), UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  TextProvider& value = t.Provide(zone, u"text", u"gedruckt");
  t.document->AddCopyValueHolderKey(u"zeile", u"text");
  const auto generator = t.Bind();
  bool inside = true;
  bool before = true;

  generator->CalcZone(u"zeile", inside, before);
  EXPECT_EQ(generator->GetCopyVHValue(u"zeile", u"text"), nullptr);
  ASSERT_TRUE(generator->PrintZone(u"zeile", false, false, false, false, 0, false));
  ASSERT_NE(generator->GetCopyVHValue(u"zeile", u"text"), nullptr);
  EXPECT_EQ(*generator->GetCopyVHValue(u"zeile", u"text"), u"gedruckt");

  value.Set(u"nur gemessen");
  generator->CalcZone(u"zeile", inside, before);
  EXPECT_EQ(*generator->GetCopyVHValue(u"zeile", u"text"), u"gedruckt");
}

TEST(CalcZone, AnUnknownZoneFits) {
  MeasureTemplate t;
  const auto generator = t.Bind();
  bool inside = true;
  bool before = true;
  generator->CalcZone(u"unbekannt", inside, before);
  EXPECT_FALSE(inside);
  EXPECT_FALSE(before);
}

// ---- groups through the print-data reader --------------------------------------------------------------

std::string DataZone(const std::string& name) { return "<ReportZone><InternalKey>" + name + "</InternalKey></ReportZone>"; }

TEST(ZoneGroups, AGroupThatDoesNotFitMovesTogetherTable) {
  struct Case {
    const char* what;
    bool notLast;      // "titel" must not be the last zone of a page, instead of keeping "text" with it
    bool textBreaks;   // "text" may break, keeping 2 lines together
    float fit;         // lines with room left on the page
    int titlePage;     // page of "titel 1"
    int textPage;      // page of "text 1"
    int textEndPage;   // page of "text 5"
  };
  const Case cases[] = {
      {"kept together, the group fits", false, false, 8.5F, 0, 0, 0},
      {"kept together, the second zone does not fit", false, false, 4.5F, 1, 1, 1},
      {"kept together, the second zone would break", false, true, 4.5F, 1, 1, 1},
      {"not last, the next zone does not fit", true, false, 4.5F, 1, 1, 1},
      {"not last, the next zone breaks at the page end", true, true, 4.5F, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeasureTemplate t;
    CReportZone* title = t.LinesZone(u"titel", 2);
    if (c.notLast)
      title->SetPageBreakNotLastZone(true);
    else
      title->AddZonesKeepTogether(u"text");
    t.LinesZone(u"text", 5, c.textBreaks, 2);
    t.LinesZone(u"ende", 1);
    const auto generator = t.Bind();
    TempFolder folder;
    generator->SetOutputPath(Utf16(folder.Path()).c_str());
    generator->SetOutputFile(u"gruppe.pdf");
    generator->GetLayouter()->SetPosition({kLeft, kBottom + c.fit * kLine});
    const std::u16string data =
        SavePrintData(folder, "gruppe.prn", DataZone("titel") + DataZone("text") + DataZone("ende"));
    generator->StartReportWithDataFile(data.c_str(), false);

    const std::vector<Placed> texts = Texts(*generator->GetDocument());
    EXPECT_EQ(PageOf(texts, "titel 1"), c.titlePage);
    EXPECT_EQ(PageOf(texts, "titel 2"), c.titlePage);
    EXPECT_EQ(PageOf(texts, "text 1"), c.textPage);
    EXPECT_EQ(PageOf(texts, "text 5"), c.textEndPage);
    // The zones follow each other without a gap wherever they are.
    EXPECT_FLOAT_EQ(Top(texts, "titel 2") - Top(texts, "titel 1"), -kLine);
    if (c.titlePage == c.textPage) {
      EXPECT_FLOAT_EQ(Top(texts, "text 1") - Top(texts, "titel 2"), -kLine);
    }
  }
}

}  // namespace
}  // namespace orvogenerator::test
