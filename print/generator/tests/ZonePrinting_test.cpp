// Zones on pages, read back from the page model: where a zone that does not fit splits or moves to
// the next page, zones that are not there or are addressed by number, elements placed at the current
// position or against the zone, places kept by elements that print nothing, header and footer groups
// on every page, page breaks of the data and copy value holders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/ZoneWork.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// A text of the zone, related as given.
CText* RelatedText(CReportZone& zone, const char16_t* content, RelationPoint source, RelationPoint dest, float x, float y,
                   CPlaceable* reference) {
  CText* text = NewText(content);
  Relate(text, source, dest, x, y, reference);
  zone.AddTextElement(text);
  return text;
}

void PrintZone(CReportGenerator& generator, const char16_t* name) {
  CNextZoneData record;
  record.SetZoneName(name);
  generator.PrintZoneXML(record);
}

// The zone printed at the top of the first page's body.
std::vector<Placed> PrintAtTop(ZoneTemplate& t, const char16_t* name) {
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  PrintZone(*generator, name);
  return Texts(*generator->GetDocument());
}

// "Wort1 Wort2 … " up to the count: a text that wraps over many lines.
std::u16string Words(int count) {
  std::u16string words;
  for (int i = 1; i <= count; ++i) {
    words += u"Wort";
    words += Utf16(std::to_string(i));
    words += u' ';
  }
  return words;
}

// Every word of Words(count) once, in order, over the texts.
void ExpectWordsInOrder(const std::vector<Placed>& texts, int count) {
  std::string all;
  for (const Placed& placed : texts) {
    all += placed.text;
    all += ' ';
  }
  std::size_t at = 0;
  for (int i = 1; i <= count; ++i) {
    std::string word = "Wort";
    word += std::to_string(i);
    word += ' ';
    const std::size_t found = all.find(word, at);
    ASSERT_NE(found, std::string::npos) << i;
    at = found;
  }
}

// The height one text line takes in the body.
float LineHeight(CReportGenerator& generator, const char16_t* oneLineZone) {
  CHCFLayouter& layouter = *generator.GetLayouter();
  const DOMDimension start = layouter.GetPosition();
  PrintZone(generator, oneLineZone);
  const float height = start.GetHeight() - layouter.GetPosition().GetHeight();
  layouter.SetPosition(start);
  return height;
}

TEST(ZoneSplitLines, LinesStayTogetherOnEachPageAndShortZonesMoveWhole) {
  struct Case {
    int keep, fit, total, here;
  };
  const Case cases[] = {
      {2, 6, 10, 6},   // six lines here
      {3, 9, 10, 7},   // seven here, three on the next page
      {3, 2, 10, -1},  // fewer than keep fit: the zone moves
      {2, 2, 3, -1},   // a zone of three lines is never split
      {2, 3, 4, 2},    // four lines split two and two
      {3, 3, 4, 1},    // what the keep rule leaves: one line here
      {2, 0, 10, -1},  // nothing fits
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoneSplitLines(c.keep, c.fit, c.total), c.here) << c.keep << " " << c.fit << " " << c.total;
}

TEST(ZonePrinting, AZoneThatDoesNotFitSplitsOrMovesToTheNextPageTable) {
  struct Case {
    const char* what;
    int lines;
    bool canBreak;
    int keep;
    int fit;   // lines with room left on the page
    int here;  // lines of the zone that stay on the first page
  };
  const Case cases[] = {
      {"keep 2, six of ten fit", 10, true, 2, 6, 6},
      {"keep 3, two of ten fit", 10, true, 3, 2, 0},
      {"a zone of three lines", 3, true, 2, 2, 0},
      {"a zone that cannot break", 10, false, 2, 6, 0},
      {"keep 1", 10, true, 1, 6, 0},
      {"the zone fits", 10, true, 2, 12, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoneTemplate t;
    t.LinesZone(u"eins", 1);
    t.LinesZone(u"zeile", c.lines, c.canBreak, c.keep);
    std::unique_ptr<CReportGenerator> generator = t.Bind();
    const float line = LineHeight(*generator, u"eins");
    ASSERT_GT(line, 5.0F);
    generator->GetLayouter()->SetPosition({kLeft, kBottom + (static_cast<float>(c.fit) + 0.5F) * line});
    PrintZone(*generator, u"zeile");

    const std::vector<Placed> texts = Texts(*generator->GetDocument());
    EXPECT_EQ(OnPage(texts, "zeile", 0), c.here);
    EXPECT_EQ(OnPage(texts, "zeile", 1), c.lines - c.here);
    for (int i = 1; i <= c.lines; ++i) {
      const Placed* placed = Find(texts, "zeile " + std::to_string(i));
      ASSERT_NE(placed, nullptr) << i;
      EXPECT_EQ(placed->page, i <= c.here ? 0 : 1) << i;
      EXPECT_GE(placed->y, kBottom) << i;
    }
    // What moved starts at the top of the next page's body.
    if (c.here < c.lines) {
      const Placed* first = Find(texts, "zeile " + std::to_string(c.here + 1));
      EXPECT_GT(first->y, kTop - 2 * line);
    }
  }
}

TEST(ZonePrinting, AZoneThatFitsNowhereStartsOnANewPageAndRunsOn) {
  ZoneTemplate t;
  t.LinesZone(u"eins", 1);
  t.LinesZone(u"lang", 90, false);
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  const float line = LineHeight(*generator, u"eins");
  generator->GetLayouter()->SetPosition({kLeft, kTop - 10 * line});
  PrintZone(*generator, u"lang");

  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  EXPECT_EQ(OnPage(texts, "lang", 0), 0);
  const int second = OnPage(texts, "lang", 1);
  EXPECT_GT(second, 40);
  EXPECT_EQ(OnPage(texts, "lang", 2), 90 - second);
  EXPECT_GT(Find(texts, "lang 1")->y, kTop - 2 * line);
  // The lines go on in order from the top of each page.
  const Placed* next = Find(texts, "lang " + std::to_string(second + 1));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->page, 2);
  EXPECT_GT(next->y, kTop - 2 * line);
  for (int i = 2; i <= second; ++i)
    EXPECT_LT(Find(texts, "lang " + std::to_string(i))->y, Find(texts, "lang " + std::to_string(i - 1))->y) << i;
}

TEST(ZonePrinting, AnUnknownZonePrintsNothing) {
  ZoneTemplate t;
  t.LinesZone(u"zeile", 2);
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  const DOMDimension before = generator->GetLayouter()->GetPosition();
  PrintZone(*generator, u"gibt es nicht");
  EXPECT_TRUE(Texts(*generator->GetDocument()).empty());
  EXPECT_EQ(generator->GetLayouter()->GetPosition().GetHeight(), before.GetHeight());
  EXPECT_TRUE(generator->PrintZone(u"gibt es nicht", false, false, true, false, 0, true));
}

TEST(ZonePrinting, ZonesAreTakenByNumberInZoneIdModeAndANumberPastTheTemplateRaises) {
  ZoneTemplate t;
  t.LinesZone(u"null", 1);
  t.LinesZone(u"eins", 1);
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->SetZoneIDMode(true);
  PrintZone(*generator, u"1");
  std::vector<Placed> texts = Texts(*generator->GetDocument());
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].text, "eins 1");

  CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
  int expected = 0;
  for (const PFMessageKeyEntry& entry : kPFMessageKeys)
    if (std::u16string_view(entry.key) == PFKey::NoZoneAvailable) expected = entry.number;
  int raised = 0;
  try {
    PrintZone(*generator, u"2");
  } catch (const CPFException& e) {
    raised = e.GetErrorNr();
  }
  EXPECT_EQ(raised, expected);
  EXPECT_NE(expected, 0);
}

TEST(ZonePrinting, AnElementWithoutRelationGoesAtTheCurrentPosition) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"frei");
  zone->AddTextElement(NewText(u"ohne Bezug"));
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  const DOMDimension at(kLeft + 50, kTop - 100);
  generator->GetLayouter()->SetPosition(at);
  PrintZone(*generator, u"frei");

  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].page, 0);
  EXPECT_FLOAT_EQ(texts[0].x, at.GetWidth());
  EXPECT_LT(texts[0].y, at.GetHeight());
  EXPECT_GT(texts[0].y, at.GetHeight() - 20);
  // The position moves below it.
  EXPECT_LE(generator->GetLayouter()->GetPosition().GetHeight(), texts[0].y + 0.01F);
}

TEST(ZonePrinting, ARelationWithoutReferenceCountsAsRelatedToTheZone) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"zone");
  RelatedText(*zone, u"an der Zone", UpperLeft, UpperLeft, -30, 10, &t.zoneObject);
  CReportZone* bare = t.Zone(u"ohne");
  RelatedText(*bare, u"ohne Bezugselement", UpperLeft, UpperLeft, -30, 10, nullptr);

  std::vector<Placed> found;
  for (const char16_t* name : {u"zone", u"ohne"}) {
    const std::vector<Placed> texts = PrintAtTop(t, name);
    ASSERT_EQ(texts.size(), 1U);
    found.push_back(texts[0]);
  }
  EXPECT_FLOAT_EQ(found[0].x, kLeft + MMToPDF(30));
  EXPECT_FLOAT_EQ(found[1].x, found[0].x);
  EXPECT_FLOAT_EQ(found[1].y, found[0].y);
  EXPECT_LT(found[0].y, kTop - MMToPDF(10));
}

TEST(ZonePrinting, ElementsAtTheZonesTopWithoutOffsetStandOneBelowTheOther) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"zone");
  RelatedText(*zone, u"erste", UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  RelatedText(*zone, u"zweite", UpperLeft, UpperLeft, -80, 0, &t.zoneObject);
  RelatedText(*zone, u"versetzt", UpperLeft, UpperLeft, -140, 2, &t.zoneObject);

  const std::vector<Placed> texts = PrintAtTop(t, u"zone");
  const Placed* a = Find(texts, "erste");
  const Placed* b = Find(texts, "zweite");
  const Placed* c = Find(texts, "versetzt");
  ASSERT_TRUE(a && b && c);
  // Each one moves the zone's top down by its height; one with an offset leaves it where it is.
  EXPECT_FLOAT_EQ(std::abs(a->y - b->y), 10);
  EXPECT_FLOAT_EQ(c->y, std::max(a->y, b->y) - MMToPDF(2));
}

TEST(ZonePrinting, AnEmptyTextRelatedByItsBaseLineHandsItsAnchorOn) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"zone");
  CText* anchor = RelatedText(*zone, u"Anker", UpperLeft, UpperLeft, -10, 0, &t.zoneObject);
  CText* empty = RelatedText(*zone, u"", BaseLineLeft, BaseLineRight, 0, 0, anchor);
  RelatedText(*zone, u"weiter", UpperLeft, LowerLeft, 0, 0, empty);

  const std::vector<Placed> texts = PrintAtTop(t, u"zone");
  const Placed* a = Find(texts, "Anker");
  const Placed* n = Find(texts, "weiter");
  ASSERT_TRUE(a && n);
  // Placed against the anchor's base line end, as the empty text would have been, not below it.
  EXPECT_FLOAT_EQ(n->y, a->y);
  EXPECT_FLOAT_EQ(n->x, a->x + MMToPDF(60));
}

TEST(ZonePrinting, ATableCellStartsElevenAndAHalfPointsHighAndItsTextDistancesMoveItsElementsTable) {
  struct Case {
    const char* what;
    bool border;
    float dx, dy;  // of the text from the cell's corner, points
  };
  const Case cases[] = {
      {"a cell without border", false, 0, 0},
      {"text distances 2 mm left, 1 mm up", true, MMToPDF(2), MMToPDF(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoneTemplate t;
    CReportZone* zone = t.Zone(u"tabelle");
    auto* cell = new CTableCell();
    cell->SetTableID(1);
    cell->SetRowIndex(0);
    cell->SetColIndex(0);
    cell->SetWidth(50);
    if (c.border) {
      auto* border = new CBorder();
      border->SetDistances(2, 1, 3, 0);
      cell->SetBorder(border);
    }
    Relate(cell, UpperLeft, UpperLeft, -10, 0, &t.zoneObject);
    zone->AddTableCell(cell);
    CText* inside = NewText(u"in der Zelle");
    inside->SetTableCell(cell);
    Relate(inside, UpperLeft, UpperLeft, 0, 0, cell);
    cell->AddCellElement(inside);
    CText* below = NewText(u"unter der Zelle");
    Relate(below, UpperLeft, LowerLeft, 0, 0, cell);
    zone->AddTextElement(below);

    const std::vector<Placed> texts = PrintAtTop(t, u"tabelle");
    const Placed* in = Find(texts, "in der Zelle");
    const Placed* out = Find(texts, "unter der Zelle");
    ASSERT_TRUE(in && out);
    const float cellX = kLeft + MMToPDF(10);
    EXPECT_FLOAT_EQ(in->x, cellX + c.dx);
    EXPECT_FLOAT_EQ(out->x, cellX);
    // One text line below the cell's upper edge, moved down by the upper distance. The trial pass
    // measured the cell: the print gives it the row's one 10-point line and its text distances, and
    // the text below the cell lies one line below that lower edge.
    EXPECT_NEAR(in->y, kTop - 10 - c.dy, 0.01);
    EXPECT_NEAR(out->y, kTop - (10 + c.dy) - 10, 0.01);
  }
}

TEST(ZonePrinting, ALineToTheZoneEndReachesTheZonesLowestLine) {
  ZoneTemplate t;
  CReportZone* zone = t.LinesZone(u"zeile", 4);
  auto* rule = new CLine();
  rule->SetWidth(0);
  rule->SetHeight(2);
  rule->SetExtendToReportZoneEnd(true);
  auto* border = new CBorder();
  border->SetLeftBorderWidth(0.3F);
  rule->SetBorder(border);
  // Beside the first line, which stands at the zone's top.
  Relate(rule, UpperLeft, UpperRight, -40, 0, zone->GetTextElementAt(0));
  zone->AddLineElement(rule);

  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop});
  PrintZone(*generator, u"zeile");
  IDOMContainer* page = generator->GetDocument()->GetPage(0)->GetContainer();
  const IDOMLine* line = nullptr;
  for (int i = 0; i < page->GetCount(); ++i)
    if (auto* found = dynamic_cast<const IDOMLine*>(page->GetElementAt(i))) line = found;
  ASSERT_NE(line, nullptr);
  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  const Placed* last = Find(texts, "zeile 4");
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(line->GetPosition().GetWidth(), kLeft + MMToPDF(100));
  EXPECT_FLOAT_EQ(line->GetPosition().GetHeight(), kTop);
  EXPECT_NEAR(line->GetPosition().GetHeight() - line->GetDirection().GetHeight(), last->y, 0.01);
}

TEST(ZonePrinting, AnElementThatPrintsNothingKeepsItsWidthAndNoHeight) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"bild");
  // A picture value holder whose value yields no picture.
  auto* picture = new CValueHolder();
  picture->SetInternalKey(u"PL.Bild");
  picture->SetValueHolderType(CValueHolder::Graphic);
  picture->SetWidth(40);
  picture->SetHeight(30);
  Relate(picture, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  zone->AddValueHolder(picture);
  RelatedText(*zone, u"rechts", UpperLeft, UpperRight, 0, 0, picture);
  RelatedText(*zone, u"darunter", UpperLeft, LowerLeft, 0, 0, picture);

  const std::vector<Placed> texts = PrintAtTop(t, u"bild");
  const Placed* r = Find(texts, "rechts");
  const Placed* b = Find(texts, "darunter");
  ASSERT_NE(r, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(r->x, kLeft + MMToPDF(40));
  EXPECT_FLOAT_EQ(b->x, kLeft);
  // A place 30 mm high would put the text below it 30 mm lower; it goes below the text beside.
  EXPECT_GT(b->y, r->y - MMToPDF(30) / 2);
}

TEST(ZonePrinting, ATextTallerThanAPageRunsOnOverTheNextPages) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"lang");
  CText* text = NewText(Words(400));
  text->SetWidth(25);
  Relate(text, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  zone->AddTextElement(text);
  RelatedText(*zone, u"danach", UpperLeft, LowerLeft, 0, 0, text);

  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop - 200});
  PrintZone(*generator, u"lang");
  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  // Every word once, in order, from the top of the next page over the pages after it.
  ExpectWordsInOrder(texts, 400);
  ASSERT_GT(texts.size(), 2U);
  EXPECT_EQ(texts.front().page, 1);
  EXPECT_GT(texts.front().y, kTop - 20);
  EXPECT_GT(texts[texts.size() - 2].page, 1);
  EXPECT_EQ(texts.back().text, "danach");
  EXPECT_EQ(texts.back().page, texts[texts.size() - 2].page);
}

// The frame of a text that runs over several pages: one on each page, around the lines there and
// inside the body, never across the foot of the page.
TEST(ZonePrinting, AFramedTextThatRunsOnIsFramedOnEachPage) {
  ZoneTemplate t;
  CReportZone* zone = t.Zone(u"lang");
  CText* text = NewText(Words(400));
  text->SetWidth(25);
  auto* border = new CBorder();
  border->SetWidths(0.3F, 0.3F, 0.3F, 0.3F);
  text->SetBorder(border);
  Relate(text, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  zone->AddTextElement(text);

  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->GetLayouter()->SetPosition({kLeft, kTop - 200});
  PrintZone(*generator, u"lang");
  IDOMDocument& document = *generator->GetDocument();
  const std::vector<Placed> texts = Texts(document);
  ExpectWordsInOrder(texts, 400);
  ASSERT_GE(document.GetPagesCount(), 3);
  for (int page = 0; page < document.GetPagesCount(); ++page) {
    SCOPED_TRACE(page);
    std::vector<const IDOMRectangle*> frames;
    IDOMContainer& content = *document.GetPage(page)->GetContainer();
    for (int i = 0; i < content.GetCount(); ++i)
      if (const auto* frame = dynamic_cast<const IDOMRectangle*>(content.GetElementAt(i))) frames.push_back(frame);
    if (OnPage(texts, "Wort", page) == 0) {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_EQ(frames.size(), 1U);
    const float top = frames[0]->GetPosition().GetHeight();
    const float bottom = top - frames[0]->GetDirection().GetHeight();
    EXPECT_LE(top, kTop + 0.01F);
    EXPECT_GE(bottom, kBottom - 0.01F);
    for (const Placed& placed : texts) {
      if (placed.page != page) continue;
      EXPECT_LT(placed.y, top) << placed.text;
      EXPECT_GE(placed.y, bottom - 0.01F) << placed.text;
    }
  }
}

TEST(ZonePrinting, AZoneOfColumnsSplitAtThePageEndKeepsItsRowAndTheNextZoneStartsBelowItsRest) {
  // A row of number, short text, quantity and price; the long text below the short text and a note
  // below the long text. The long text does not fit at the page end and moves on; the price, placed
  // after it against the quantity, stays in the row.
  ZoneTemplate t;
  t.LinesZone(u"eins", 1);
  t.LinesZone(u"danach", 1);
  CReportZone* zone = t.Zone(u"pos");
  zone->SetPageBreakNrLinesKeep(2);
  CText* number = RelatedText(*zone, u"oz", UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  number->SetWidth(20);
  CText* shortText = RelatedText(*zone, u"kurz", UpperLeft, UpperRight, 0, 0, number);
  const std::u16string words = Words(40);
  CText* longText = RelatedText(*zone, words.c_str(), UpperLeft, LowerLeft, 0, 0, shortText);
  longText->SetWidth(25);
  CText* quantity = RelatedText(*zone, u"menge", UpperLeft, UpperRight, 0, 0, shortText);
  quantity->SetWidth(20);
  RelatedText(*zone, u"preis", UpperLeft, UpperRight, 0, 0, quantity)->SetWidth(20);
  RelatedText(*zone, u"notiz", UpperLeft, LowerLeft, 0, 0, longText);

  std::unique_ptr<CReportGenerator> generator = t.Bind();
  const float line = LineHeight(*generator, u"eins");
  generator->GetLayouter()->SetPosition({kLeft, kBottom + 4.5F * line});
  PrintZone(*generator, u"pos");
  PrintZone(*generator, u"danach");
  const std::vector<Placed> texts = Texts(*generator->GetDocument());

  const Placed* row = Find(texts, "oz");
  ASSERT_NE(row, nullptr);
  for (const char* column : {"kurz", "menge", "preis"}) {
    const Placed* placed = Find(texts, column);
    ASSERT_NE(placed, nullptr) << column;
    EXPECT_EQ(placed->page, row->page) << column;
    EXPECT_FLOAT_EQ(placed->y, row->y) << column;
  }
  // Every word once, in order; the note below the last line, the next zone below the note.
  ExpectWordsInOrder(texts, 40);
  const Placed* last = nullptr;
  for (const Placed& placed : texts)
    if (placed.text.rfind("Wort", 0) == 0) last = &placed;
  ASSERT_NE(last, nullptr);
  EXPECT_GT(last->page, row->page);
  const Placed* note = Find(texts, "notiz");
  const Placed* next = Find(texts, "danach 1");
  ASSERT_NE(note, nullptr);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(note->page, last->page);
  EXPECT_LE(note->y, last->y - line + 0.5F);
  EXPECT_EQ(next->page, note->page);
  EXPECT_LE(next->y, note->y - line + 0.5F);
}

// Whole print-data files: header and footer groups, page breaks and copy value holders.
class ZonePrintingData : public ::testing::Test {
 protected:
  ZonePrintingData() {
    kopf = t.Zone(u"kopf");
    fuss = t.Zone(u"fuss");
    zeile = t.Zone(u"zeile");
    AddKey(kopf, u"titel");
    AddKey(fuss, u"seite");
    AddKey(zeile, u"text");
  }
  // Related to the zone's upper left corner, or its lower left one in a footer zone, which starts at
  // the bottom of the body.
  CValueHolder* AddKey(CReportZone* zone, const char16_t* key, CValueHolder* holder = new CValueHolder()) {
    holder->SetInternalKey(key);
    holder->SetFontName(u"Helvetica");
    holder->SetFontSize(10);
    holder->SetWidth(80);
    holder->SetHeight(5);
    const RelationPoint corner = zone == fuss ? LowerLeft : UpperLeft;
    Relate(holder, corner, corner, 0, 0, &t.zoneObject);
    zone->AddValueHolder(holder);
    return holder;
  }
  std::vector<Placed> Print(const std::string& body) {
    generator = t.Bind();
    generator->SetOutputPath(Utf16(folder.Path()).c_str());
    generator->SetOutputFile(u"zonen.pdf");
    generator->StartReportWithDataFile(SavePrintData(folder, "zonen.prn", body).c_str(), true);
    generator->EndReport();
    return Texts(*generator->GetDocument());
  }
  static std::string Zone(const std::string& name, const std::string& key, const std::string& value) {
    return "<ReportZone><InternalKey>" + name + "</InternalKey><VH ID=\"" + key + "\">" + value + "</VH></ReportZone>";
  }
  static std::string Lines(int from, int to) {
    std::string lines;
    for (int i = from; i <= to; ++i) lines += Zone("zeile", "text", "Zeile " + std::to_string(i));
    return lines;
  }

  TempFolder folder;
  ZoneTemplate t;
  CReportZone* kopf;
  CReportZone* fuss;
  CReportZone* zeile;
  std::unique_ptr<CReportGenerator> generator;
};

TEST_F(ZonePrintingData, TheHeaderGroupIsAtTheTopAndTheFooterGroupAtTheBottomOfEveryPage) {
  const std::vector<Placed> texts =
      Print("<ReportHeader><InternalKey>k</InternalKey>" + Zone("kopf", "titel", "Kopfgruppe") +
            "</ReportHeader><ReportFooter><InternalKey>f</InternalKey>" + Zone("fuss", "seite", "Fussgruppe") +
            "</ReportFooter>" + Lines(1, 150));
  const int pages = generator->GetDocument()->GetPagesCount();
  ASSERT_GE(pages, 3);
  for (int p = 0; p < pages; ++p) {
    SCOPED_TRACE(p);
    std::vector<Placed> page;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(page), [p](const Placed& x) { return x.page == p; });
    ASSERT_GE(page.size(), 3U);
    const auto highest = std::max_element(page.begin(), page.end(), [](auto& a, auto& b) { return a.y < b.y; });
    const auto lowest = std::min_element(page.begin(), page.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_EQ(highest->text, "Kopfgruppe");
    EXPECT_GT(highest->y, kTop - 20);
    EXPECT_EQ(lowest->text, "Fussgruppe");
    EXPECT_LT(lowest->y, kBottom + 20);
    EXPECT_GE(lowest->y, kBottom);
    EXPECT_EQ(OnPage(texts, "Kopfgruppe", p), 1);
    EXPECT_EQ(OnPage(texts, "Fussgruppe", p), 1);
  }
  // Every zone once, in order.
  int page = 0;
  float y = kTop;
  for (int i = 1; i <= 150; ++i) {
    const Placed* line = Find(texts, "Zeile " + std::to_string(i));
    ASSERT_NE(line, nullptr) << i;
    EXPECT_TRUE(line->page > page || (line->page == page && line->y < y)) << i;
    page = line->page;
    y = line->y;
  }
}

TEST_F(ZonePrintingData, APageBreakInTheDataStartsANewPage) {
  const std::vector<Placed> texts = Print(Lines(1, 3) + "<PageBreak/>" + Lines(4, 5));
  EXPECT_EQ(generator->GetDocument()->GetPagesCount(), 2);
  EXPECT_EQ(Find(texts, "Zeile 3")->page, 0);
  EXPECT_EQ(Find(texts, "Zeile 4")->page, 1);
  EXPECT_GT(Find(texts, "Zeile 4")->y, kTop - 20);
}

TEST_F(ZonePrintingData, ACopyValueHolderPrintsWhatItsSourcePrintedAndNothingBefore) {
  auto* copy = new CCopyValueHolder();
  copy->SetRefZoneID(u"zeile");
  copy->SetRefVHID(u"text");
  CReportZone* kopie = t.Zone(u"kopie");
  AddKey(kopie, u"kopie", copy);
  RelatedText(*kopie, u"Marke", UpperLeft, UpperRight, 0, 0, copy);
  t.document->AddCopyValueHolderKey(u"zeile", u"text");

  const std::vector<Placed> texts = Print("<ReportZone><InternalKey>kopie</InternalKey></ReportZone>" + Lines(1, 2) +
                                          "<ReportZone><InternalKey>kopie</InternalKey></ReportZone>");
  // Before its source the copy is empty: its line holds the marker alone. The second copy repeats
  // the last value of its source.
  EXPECT_EQ(OnPage(texts, "Marke", 0), 2);
  EXPECT_EQ(OnPage(texts, "Zeile 1", 0), 1);
  EXPECT_EQ(OnPage(texts, "Zeile 2", 0), 2);
  const Placed* first = Find(texts, "Marke");
  for (const Placed& placed : texts) {
    if (&placed == first) continue;
    EXPECT_LT(placed.y, first->y) << placed.text;
    if (placed.text == "Marke") {
      const auto copied = std::find_if(texts.begin(), texts.end(), [&](const Placed& p) {
        return p.text == "Zeile 2" && p.y == placed.y;
      });
      EXPECT_NE(copied, texts.end());
    }
  }
}

TEST_F(ZonePrintingData, AHeaderChangeInTheMiddleOfAPageLeavesTheBodyWhereItWas) {
  // The new header is taller than what the page has printed so far.
  CReportZone* tall = t.LinesZone(u"hoch", 6);
  AddKey(tall, u"titel");
  const std::string header = "<ReportHeader><InternalKey>k</InternalKey>" + Zone("kopf", "titel", "Erster Kopf") +
                             "</ReportHeader>";
  const std::string changed = "<ReportHeader><InternalKey>k2</InternalKey>" + Zone("hoch", "titel", "Zweiter Kopf") +
                              "</ReportHeader>";
  const std::vector<Placed> texts = Print(header + Lines(1, 1) + changed + Lines(2, 3) + "<PageBreak/>" + Lines(4, 4));
  const Placed* one = Find(texts, "Zeile 1");
  const Placed* two = Find(texts, "Zeile 2");
  const Placed* three = Find(texts, "Zeile 3");
  ASSERT_TRUE(one && two && three);
  EXPECT_EQ(three->page, 0);
  // The same step as between the lines before.
  EXPECT_NEAR(two->y - three->y, one->y - two->y, 0.01F);
  // The new header shows from the next page on.
  EXPECT_EQ(OnPage(texts, "Erster Kopf", 0), 1);
  EXPECT_EQ(OnPage(texts, "Zweiter Kopf", 0), 0);
  EXPECT_EQ(OnPage(texts, "Zweiter Kopf", 1), 1);
  EXPECT_EQ(OnPage(texts, "hoch", 1), 6);
}

TEST_F(ZonePrintingData, ThePagesAfterAFirstPageOfItsOwnGetTheHeaderGroupAtTheirBorder) {
  CReportLayout* layout = t.root.GetReportLayout();
  layout->SetFirstPageIndependent(true);
  // The first page's body begins lower than that of the pages after it.
  layout->GetPageAt(0)->SetBorderRect(new LayoutRect(20, 240, 190, 20));
  layout->GetPageAt(1)->SetPaperRect(new LayoutRect(0, 297, 210, 0));
  layout->GetPageAt(1)->SetBorderRect(new LayoutRect(20, 277, 190, 20));
  const std::vector<Placed> texts = Print("<ReportHeader><InternalKey>k</InternalKey>" +
                                          Zone("kopf", "titel", "Kopfgruppe") + "</ReportHeader>" + Lines(1, 150));
  const int pages = generator->GetDocument()->GetPagesCount();
  ASSERT_GE(pages, 3);
  for (int p = 0; p < pages; ++p) {
    SCOPED_TRACE(p);
    const float top = p == 0 ? MMToPDF(240) : kTop;
    const auto header = std::find_if(texts.begin(), texts.end(),
                                     [p](const Placed& x) { return x.page == p && x.text == "Kopfgruppe"; });
    ASSERT_NE(header, texts.end());
    EXPECT_LT(header->y, top);
    EXPECT_GT(header->y, top - 20);
    for (const Placed& x : texts) {
      if (x.page == p && x.text != "Kopfgruppe") {
        EXPECT_LT(x.y, header->y) << x.text;
      }
    }
  }
}

TEST_F(ZonePrintingData, AHeaderListMadeActiveIsLaidOutAtTheTopOfThePage) {
  CReportZone* named = t.Zone(u"benannt");
  RelatedText(*named, u"Benannter Kopf", UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  CHeaderList list;
  list.AddHeader(u"benannt");
  CHeaderList other;
  generator = t.Bind();
  generator->AddHeaderList(u"liste", &list);
  generator->AddHeaderList(u"liste", &other);
  EXPECT_EQ(generator->GetHeaderListAt(u"liste"), &list);
  EXPECT_EQ(generator->GetHeaderListAt(u"keine"), nullptr);
  generator->SetActiveHeader(u"liste");
  generator->CreateNextPage(true);

  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  for (int p = 0; p < 2; ++p) {
    const auto header = std::find_if(texts.begin(), texts.end(),
                                     [p](const Placed& x) { return x.page == p && x.text == "Benannter Kopf"; });
    ASSERT_NE(header, texts.end()) << p;
    EXPECT_GT(header->y, kTop - 20) << p;
  }
  generator->ClearHeaderList();
  EXPECT_EQ(generator->GetHeaderListAt(u"liste"), nullptr);
}

}  // namespace
}  // namespace orvogenerator::test
