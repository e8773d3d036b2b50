// The report generator's XSL-FO output: rows of texts with leaders for their gaps and inline font
// changes, rules and tables written by the row writer; the page master, the static contents of
// the head and foot lines and the closing block of whole prints through the facade and the
// generator; the picture files beside the FO file.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/dom/XSLFODocumentCreator.h"
#include "print/generator/PrintGeneratorXML.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/xml/XMLSaxWriter.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// The body of ZoneTemplate's pages starts 20 mm from the left paper edge.
const float kStart = MMToPDF(20);
// Measured in points from the lower paper edge, since y grows upwards in the page model: 250 mm *
// 72 / 25.4 is about 708.7 points. A row further down the page therefore has a smaller y, written
// as kTop minus something.
const float kTop = MMToPDF(250);

// Counts the places where `what` begins in `text`. The search resumes one character after each
// hit, so overlapping hits would count separately; `what` must not be empty, or every position
// would match.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Page-model elements for the row writer; x in millimetres from the body's start, y the base line.
struct Element {
  // The tests fill this struct by position, so the order of the fields is part of every case
  // table; a new field belongs at the end, with a default.
  enum Kind { Text, Line, Cell } kind = Text;
  const char16_t* content = u"";
  float x = 0;      // mm from the start position
  float width = 0;  // mm
  // The upper end of the element's extent as the row writer sees it: the box reaches from here
  // down to y minus the height.
  float y = kTop;   // points
  float size = 10;
  const char16_t* font = u"Helvetica";
  bool italic = false;
  unsigned short weight = 400;
  // Read by Make only for the kind Cell; the -1 stands for an element outside a table.
  int row = -1, column = -1;  // of a cell's frame in table 1
  // Not used for a rule, which Make gives a fixed height of 0.5 points.
  float height = 10;          // points
};

// Turns the short description into a page-model element. The kind decides which fields count:
// content and font only for a text, row and column only for a cell. Position and extent are set
// for all three, with x moved by the body's start, so x = 5 lies 25 mm from the paper's left edge.
std::unique_ptr<IDOMGraphicalElement> Make(const Element& e) {
  std::unique_ptr<IDOMGraphicalElement> made;
  if (e.kind == Element::Text) {
    auto text = std::make_unique<IDOMText>(e.content);
    text->SetFontName(e.font);
    text->SetFontSize(e.size);
    text->SetItalic(e.italic);
    text->SetBold(e.weight);
    made = std::move(text);
  } else if (e.kind == Element::Line) {
    auto line = std::make_unique<IDOMLine>();
    // The same 0.5 points come back as rule-thickness="0.5pt" in the expected output.
    line->SetLineWidth(0.5F);
    made = std::move(line);
  } else {
    auto frame = std::make_unique<IDOMRectangle>();
    frame->SetTableID(1);
    frame->SetRowIndex(e.row);
    frame->SetColIndex(e.column);
    made = std::move(frame);
  }
  made->SetPosition({kStart + MMToPDF(e.x), e.y});
  made->SetDirection({MMToPDF(e.width), e.kind == Element::Line ? 0.5F : e.height});
  return made;
}

// Two cells of 40 mm in each of two rows of table 1, each with one text.
struct TwoRowTable {
  // The cells point into this template's zone, so the struct has to live as long as they are used.
  ZoneTemplate t;
  // Filled row by row, so the cell of a row and column is at index row * 2 + column: row 1, column
  // 0 is cells[2].
  std::vector<CTableCell*> cells;
  TwoRowTable() {
    CReportZone* zone = t.Zone(u"tabelle");
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 2; ++column) {
        auto* cell = new CTableCell();
        cell->SetTableID(1);
        cell->SetRowIndex(row);
        cell->SetColIndex(column);
        cell->SetWidth(40);
        zone->AddTableCell(cell);
        CText* text = NewText(u"x");
        // The right column's alignment sits on the template's text. The row writer test expects it
        // as text-align="right" on the cell even where no text is printed into that cell.
        text->SetOrientation(column == 1 ? DOMOrientationRight : DOMOrientationLeft);
        // Cell and text are linked both ways, and the zone gets the text as well; the table print
        // test later reaches the text through GetCellElementAt(0).
        text->SetTableCell(cell);
        cell->AddCellElement(text);
        zone->AddTextElement(text);
        cells.push_back(cell);
      }
  }
};

// Runs the row writer on rows of elements (each row ends where the next begins) and answers what
// it wrote inside the flow.
class RowWriter {
 public:
  RowWriter() : m_generator(m_template.Bind()) {}

  // Hands the rows one by one to WriteFORow, each with the first element of the row after it,
  // because the space below a row depends on where the next one begins. Every row after the first
  // needs at least one element, since its front() is read. The cells are the template's cells of
  // the tables that the rows touch.
  std::string Write(const std::vector<std::vector<Element>>& rows, const std::vector<CTableCell*>& cells = {}) {
    std::ostringstream stream;
    auto writer = std::make_unique<orvoxmln::CXMLSaxWriter>();
    // The generator takes over the writer below, so this reference is what is left to open and
    // close the surrounding element. It must not be used once SetFOWriter(nullptr) has been
    // called.
    orvoxmln::CXMLSaxWriter& out = *writer;
    out.StartDocument(&stream, false, false);
    out.StartElement(u"fo:flow", nullptr);
    m_generator->SetFOWriter(std::move(writer));
    // All elements are made before the first row is written and stay alive until the end, because
    // a call also gets a pointer into the following row.
    std::vector<std::vector<std::unique_ptr<IDOMGraphicalElement>>> made(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (const Element& e : rows[r]) made[r].push_back(Make(e));
    for (std::size_t r = 0; r < made.size(); ++r) {
      std::vector<IDOMGraphicalElement*> row;
      for (const auto& element : made[r]) row.push_back(element.get());
      // The last row has no successor and passes null, so no space below it can be worked out.
      const IDOMGraphicalElement* next = r + 1 < made.size() ? made[r + 1].front().get() : nullptr;
      m_generator->WriteFORow(row, next, cells);
    }
    // No row: what is still open ends.
    m_generator->WriteFORow({}, nullptr, cells);
    // Closes the fo:flow opened above. It has to come after the empty row, otherwise a table at
    // the end would still be open inside it.
    out.EndElement();
    out.EndDocument();
    m_generator->SetFOWriter(nullptr);
    const std::string text = stream.str();
    // The 9 is the length of "<fo:flow>", so the result starts with the first character after the
    // tag. The end is searched from the back.
    const std::size_t begin = text.find("<fo:flow>") + 9;
    return text.substr(begin, text.rfind("</fo:flow>") - begin);
  }

  // For tests that call other methods of a bound generator without going through Write.
  CReportGenerator& Generator() { return *m_generator; }

 private:
  // Declared before the generator, which is bound to it: members are built in this order and
  // destroyed in reverse, so the template outlives the generator.
  ZoneTemplate m_template;
  std::unique_ptr<CReportGenerator> m_generator;
};

// A gap is the distance from the end of one text to the start of the next, or from the body's
// start to the first text. With A from 0 to 20 mm and B at 20.25 mm it is 0.25 mm, which gives a
// leader of 0.2 mm. A gap that rounds to 0.0 writes no leader at all.
TEST(FORows, LeadersFillTheGapsRoundedDownToATenthOfAMillimetre) {
  struct Case {
    const char* what;
    std::vector<Element> row;
    std::string written;
  };
  const std::string block = "<fo:block font-size=\"10.0pt\" font-family=\"Helvetica\">";
  const Case cases[] = {
      {"a first text at the start position has no leading leader",
       {{Element::Text, u"A", 0, 20}},
       block + "A</fo:block>"},
      {"a first text further right has one",
       {{Element::Text, u"A", 5, 20}},
       block + "<fo:leader leader-pattern=\"space\" leader-length=\"5.0mm\"/>A</fo:block>"},
      {"a gap of 0.05 mm has none",
       {{Element::Text, u"A", 0, 20}, {Element::Text, u"B", 20.05F, 20}},
       block + "AB</fo:block>"},
      {"a gap of 0.25 mm is 0.2 mm",
       {{Element::Text, u"A", 0, 20}, {Element::Text, u"B", 20.25F, 20}},
       block + "A<fo:leader leader-pattern=\"space\" leader-length=\"0.2mm\"/>B</fo:block>"},
      {"a gap of 0.29 mm is 0.3 mm",
       {{Element::Text, u"A", 0, 20}, {Element::Text, u"B", 20.29F, 20}},
       block + "A<fo:leader leader-pattern=\"space\" leader-length=\"0.3mm\"/>B</fo:block>"},
      {"a size of 10.5 points",
       {{Element::Text, u"A", 0, 20, kTop, 10.5F}},
       "<fo:block font-size=\"10.5pt\" font-family=\"Helvetica\">A</fo:block>"},
      {"an italic bold first text",
       {{Element::Text, u"A", 0, 20, kTop, 9, u"Times-Roman", true, 700}},
       "<fo:block font-size=\"9.0pt\" font-family=\"Times-Roman\" font-style=\"italic\" font-weight=\"700\">A</fo:block>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new writer for each case, so that nothing left over from the row before can influence the
    // next output.
    RowWriter writer;
    EXPECT_EQ(writer.Write({c.row}), c.written);
  }
}

// The first text of a row sets the font of the whole block; a later one repeats only what differs
// from it. B starts at 20 mm, exactly where A ends, so no leader comes between them. With the same
// font even the fo:inline is left out.
TEST(FORows, ALaterTextInAnotherFontIsAnInlineWithOnlyTheAttributesThatDiffer) {
  struct Case {
    Element second;
    std::string inlined;
  };
  const Case cases[] = {
      {{Element::Text, u"B", 20, 20, kTop, 10, u"Times-Roman", true},
       "<fo:inline font-family=\"Times-Roman\" font-style=\"italic\">B</fo:inline>"},
      {{Element::Text, u"B", 20, 20, kTop, 12, u"Helvetica", false, 700},
       "<fo:inline font-size=\"12.0pt\" font-weight=\"700\">B</fo:inline>"},
      {{Element::Text, u"B", 20, 20}, "B"},
  };
  for (const Case& c : cases) {
    RowWriter writer;
    EXPECT_EQ(writer.Write({{{Element::Text, u"A", 0, 20}, c.second}}),
              "<fo:block font-size=\"10.0pt\" font-family=\"Helvetica\">A" + c.inlined + "</fo:block>");
  }
}

// The room is written in millimetres: 10 points * 25.4 / 72 = 3.527778 mm. The row with only a
// rule has no text to take a font from, so its block carries no font attributes, and the rule's
// offset of 10 mm becomes a space leader.
TEST(FORows, TheRoomBelowARowAndRulesAsLeaders) {
  RowWriter writer;
  // The first row's text ends 10 points above its base line minus its height; the next row is 20
  // points lower: 10 points (3.527778 mm) room. The rule row has none below it.
  const std::string written = writer.Write({{{Element::Text, u"A", 0, 20}},
                                            {{Element::Line, u"", 10, 50, kTop - 20}}});
  EXPECT_EQ(written,
            "<fo:block font-size=\"10.0pt\" font-family=\"Helvetica\" space-after.optimum=\"3.527778mm\">A</fo:block>"
            "<fo:block><fo:leader leader-pattern=\"space\" leader-length=\"10.0mm\"/>"
            "<fo:leader leader-pattern=\"rule\" rule-thickness=\"0.5pt\" leader-length=\"50.0mm\"/>"
            "</fo:block>");
}

// The table must open with the first cell row, stay open across the second and close before the
// text after it. Width and columns come from the template's cells, 40 + 40 = 80 mm. A cell without
// text still gets an empty fo:block, because XSL-FO demands block content in a table cell. Texts
// inside a cell get no leader for their 1 mm offset.
TEST(FORows, ATableOverTwoRowsStaysOneWellFormedTable) {
  TwoRowTable table;
  RowWriter writer;
  // 20 points lower, which is the height of the cells: the first row's frames reach from kTop + 10
  // to kTop - 10, and the second row's begin there. They touch without overlapping, so they count
  // as two rows.
  const float second = kTop - 20;
  const std::string written = writer.Write(
      {{{Element::Cell, u"", 0, 40, kTop + 10, 10, u"", false, 400, 0, 0, 20},
        {Element::Text, u"a", 1, 20, kTop - 5},
        {Element::Cell, u"", 40, 40, kTop + 10, 10, u"", false, 400, 0, 1, 20}},
       {{Element::Cell, u"", 0, 40, second + 10, 10, u"", false, 400, 1, 0, 20},
        {Element::Cell, u"", 40, 40, second + 10, 10, u"", false, 400, 1, 1, 20},
        {Element::Text, u"d", 41, 20, second - 5}},
       {{Element::Text, u"danach", 0, 20, second - 40}}},
      table.cells);
  EXPECT_EQ(written,
            "<fo:table width=\"80.0mm\" table-layout=\"fixed\" border-style=\"solid\" border-width=\"1pt\">"
            "<fo:table-column column-width=\"40.0mm\" border-style=\"solid\" border-width=\"1pt\"/>"
            "<fo:table-column column-width=\"40.0mm\" border-style=\"solid\" border-width=\"1pt\"/>"
            "<fo:table-body><fo:table-row>"
            "<fo:table-cell><fo:block font-size=\"10.0pt\" font-family=\"Helvetica\">a</fo:block></fo:table-cell>"
            "<fo:table-cell text-align=\"right\"><fo:block/></fo:table-cell></fo:table-row>"
            "<fo:table-row><fo:table-cell><fo:block/></fo:table-cell>"
            "<fo:table-cell text-align=\"right\"><fo:block font-size=\"10.0pt\" font-family=\"Helvetica\">d</fo:block>"
            "</fo:table-cell></fo:table-row></fo:table-body></fo:table>"
            "<fo:block font-size=\"10.0pt\" font-family=\"Helvetica\">danach</fo:block>");
}

// Two elements share a row when their vertical extents overlap, and touching is not enough. The
// text reaches from kTop to kTop - 10, so one starting at kTop - 10 is in a new row, while a frame
// from kTop + 5 to kTop - 5 overlaps it.
TEST(FORows, RowsAreBuiltFromOverlappingExtentsTopToBottomAndLeftToRight) {
  struct Case {
    const char* what;
    Element a, b;
    bool sameRow;
  };
  const Case cases[] = {
      {"two texts on one base line", {Element::Text, u"", 0, 10}, {Element::Text, u"", 30, 10}, true},
      {"a text one line lower touches", {Element::Text, u"", 0, 10}, {Element::Text, u"", 0, 10, kTop - 10}, false},
      {"a text and a rule beside it", {Element::Text, u"", 0, 10}, {Element::Line, u"", 30, 10, kTop + 5}, false},
      {"a cell's frame hangs down over the text", {Element::Cell, u"", 0, 40, kTop + 5}, {Element::Text, u"", 1, 10},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto a = Make(c.a);
    const auto b = Make(c.b);
    // Asked in both directions, since the answer must not depend on which element is placed first.
    EXPECT_EQ(CReportGenerator::IsInSameRow(a.get(), b.get()), c.sameRow);
    EXPECT_EQ(CReportGenerator::IsInSameRow(b.get(), a.get()), c.sameRow);
  }

  // Placed in any order, the list runs top to bottom and left to right.
  const auto right = Make({Element::Text, u"rechts", 50, 10});
  const auto left = Make({Element::Text, u"links", 0, 10});
  const auto below = Make({Element::Text, u"unten", 0, 10, kTop - 30});
  const auto above = Make({Element::Text, u"oben", 80, 10, kTop + 30});
  // The vertical position decides before the horizontal one: "oben" comes first although it is
  // furthest to the right, and only "links" and "rechts", on the same height, are ordered by x.
  std::vector<IDOMGraphicalElement*> list;
  for (IDOMGraphicalElement* element : {below.get(), right.get(), left.get(), above.get()})
    CReportGenerator::InsertFORowElement(element, list);
  std::vector<std::string> order;
  for (const IDOMGraphicalElement* element : list) order.push_back(Utf8(dynamic_cast<const IDOMText*>(element)->GetText()));
  EXPECT_EQ(order, (std::vector<std::string>{"oben", "links", "rechts", "unten"}));
}

// The two roundings part only at an exact half: RoundDown takes 0.25 to 0.2, towards zero, and
// Round1 takes it to 0.3, away from zero. Negative values mirror the positive ones. Despite its
// name, RoundDown does not cut off: 0.29 becomes 0.3.
TEST(FOHelpers, RoundingToATenth) {
  struct Case {
    double value, down, nearest;
  };
  const Case cases[] = {{0.05, 0.0, 0.1}, {0.25, 0.2, 0.3}, {0.29, 0.3, 0.3}, {0.24, 0.2, 0.2},
                        {-0.25, -0.2, -0.3}, {-0.29, -0.3, -0.3}, {12.34, 12.3, 12.3}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(CReportGenerator::RoundDown(c.value), c.down) << c.value;
    EXPECT_DOUBLE_EQ(CReportGenerator::Round1(c.value), c.nearest) << c.value;
  }
}

// Only font name, size, weight and italics count as block formatting. The compared texts always
// have different contents, "a" and "b", and still count as unchanged in the first case; a
// different width does not matter either.
TEST(FOHelpers, BlockFormattingAndTheFontOfATemplateText) {
  std::unique_ptr<CText> base(NewText(u"a"));
  struct Case {
    const char* what;
    void (*change)(CText&);
    bool changed;
  };
  const Case cases[] = {
      {"the same", [](CText&) {}, false},
      {"font", [](CText& t) { t.SetFontName(u"Courier"); }, true},
      {"size", [](CText& t) { t.SetFontSize(11); }, true},
      {"weight", [](CText& t) { t.SetBold(700); }, true},
      {"italic", [](CText& t) { t.SetItalic(true); }, true},
      {"only the width", [](CText& t) { t.SetWidth(10); }, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CText> other(NewText(u"b"));
    c.change(*other);
    EXPECT_EQ(CReportGenerator::HasBlockFormattingChanged(base.get(), other.get()), c.changed) << c.what;
  }

  // Used here only for its bound generator; the test sets up its own stream and writer instead of
  // calling Write.
  RowWriter writer;
  std::ostringstream stream;
  auto sax = std::make_unique<orvoxmln::CXMLSaxWriter>();
  orvoxmln::CXMLSaxWriter& out = *sax;
  out.StartDocument(&stream, false, false);
  out.StartElement(u"r", nullptr);
  // The generator needs its writer before the font attributes are written. As in RowWriter, the
  // reference is used until the document has ended and the writer is dropped afterwards.
  writer.Generator().SetFOWriter(std::move(sax));
  std::unique_ptr<CText> text(NewText(u""));
  text->SetFontName(u"Times-Roman");
  text->SetFontSize(9);
  text->SetItalic(true);
  text->SetBold(700);
  writer.Generator().WriteFOFontAttributes(text.get(), u"Inhalt & mehr");
  out.EndElement();
  out.EndDocument();
  writer.Generator().SetFOWriter(nullptr);
  // The ampersand in the content comes out as the numeric reference &#x26;, which keeps the file
  // well-formed. The block is searched for, because the root element r surrounds it.
  EXPECT_NE(stream.str().find("<fo:block font-size=\"9.0pt\" font-family=\"Times-Roman\" font-style=\"italic\" "
                              "font-weight=\"700\">Inhalt &#x26; mehr</fo:block>"),
            std::string::npos)
      << stream.str();
}

// ---- whole prints ------------------------------------------------------------------------------------

class FOPrint : public ::testing::Test {
 protected:
  // Both counters outlive a single test and go into file names. Without the reset, names such as
  // Liste1.FO and ExternalGraphic0.jpg would depend on which tests ran before in the same process.
  void SetUp() override {
    CReportGenerator::ResetOutputCounter();
    CXSLFODocumentCreator::ResetPictureCounter();
    CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
  }

  // The zones of the template in XSL-FO mode into "out.fo" of the output folder.
  std::string PrintZones(ZoneTemplate& t, const std::string& data) {
    // Runs a whole print without the facade: root element and output names first, then the data,
    // the end of the report and the output, and only then is the file read. The generator gets a
    // pointer to the template's root, so the template must live through the call. The checks are
    // EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value.
    CReportGenerator generator;
    generator.SetReportRootElement(&t.root, true, true, true);
    EXPECT_EQ(generator.GetDocument(), nullptr) << "no page model before the run";
    generator.SetOutputPath(Utf16(m_out.Path()).c_str());
    generator.SetOutputFile(u"out.fo");
    generator.StartReportWithDataFile(SavePrintData(m_folder, "tendiro.prn", data).c_str(), true);
    generator.EndReport();
    generator.CreateOutput(false, false, false);
    EXPECT_EQ(Utf8(generator.GetFOFilename()), m_out.File("out.fo"));
    return ReadFile(m_out.File("out.fo"));
  }

  // Template and data files go here and the results into the output folder, so the list of
  // published files there holds nothing but output.
  TempFolder m_folder;
  TempFolder m_out;
  TempFolder m_pool;
};

// The data of `count` equal zones without any values: the printed texts all come from the
// template.
std::string Zones(const std::string& name, int count) {
  std::string data;
  for (int i = 0; i < count; ++i) data += "<ReportZone><InternalKey>" + name + "</InternalKey></ReportZone>\n";
  return data;
}

TEST_F(FOPrint, OnePageMasterFromTheLayoutAndOnePageSequenceForAPrintOfManyPages) {
  struct Case {
    const char* what;
    LayoutRect paper, border;
    std::string master;
  };
  // The rectangles are given as left, upper, right, lower, measured from the lower left paper
  // corner, and the margins are the differences. In the second case the top margin is 127 - 114.5
  // = 12.5 mm, the bottom margin 25 mm and the right margin 254 - 241.5 = 12.5 mm.
  const Case cases[] = {
      {"A4", LayoutRect(0, 297, 210, 0), LayoutRect(20, 277, 190, 20),
       "page-height=\"297.0mm\" page-width=\"210.0mm\" margin-top=\"20.0mm\" margin-bottom=\"20.0mm\" "
       "margin-left=\"20.0mm\" margin-right=\"20.0mm\""},
      {"720 x 360 points", LayoutRect(0, 127, 254, 0), LayoutRect(12.5F, 114.5F, 241.5F, 25),
       "page-height=\"127.0mm\" page-width=\"254.0mm\" margin-top=\"12.5mm\" margin-bottom=\"25.0mm\" "
       "margin-left=\"12.5mm\" margin-right=\"12.5mm\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoneTemplate t;
    CLayoutPage* page = t.root.GetReportLayout()->GetPageAt(0);
    page->SetPaperRect(new LayoutRect(c.paper));
    page->SetBorderRect(new LayoutRect(c.border));
    t.LinesZone(u"zeile", 8);
    // 40 zones of 8 lines are several pages.
    const std::string fo = PrintZones(t, Zones("zeile", 40));
    EXPECT_EQ(Count(fo, "<fo:simple-page-master "), 1);
    EXPECT_NE(fo.find("<fo:simple-page-master master-name=\"simple\" " + c.master + ">"), std::string::npos) << fo;
    // One sequence with one flow is enough for many pages, since the FO formatter breaks the pages
    // itself.
    EXPECT_EQ(Count(fo, "<fo:page-sequence master-reference=\"simple\">"), 1);
    EXPECT_EQ(Count(fo, "<fo:flow flow-name=\"xsl-region-body\">"), 1);
    // The last line of each zone, so no zone was lost or cut short where a page would end. The
    // angle brackets make it match the complete text only.
    EXPECT_EQ(Count(fo, ">zeile 8<"), 40);
    // The closing block ends the flow.
    EXPECT_TRUE(std::regex_search(fo, std::regex("<fo:block id=\"docend\"/>\\s*</fo:flow>\\s*</fo:page-sequence>\\s*</fo:root>\\s*$")))
        << fo.substr(fo.size() - 200);
  }
  // Both cases write to the same name in the same folder, so one file is expected after two
  // prints.
  EXPECT_EQ(Published(m_out), "out.fo") << "no PDF beside it, no temporary file left";
}

TEST_F(FOPrint, LinesOfAZoneAreBlocksWithTheRoomBetweenThemAndZonesFollowInOrder) {
  ZoneTemplate t;
  t.LinesZone(u"a", 2);
  t.LinesZone(u"b", 1);
  const std::string fo = PrintZones(t, Zones("a", 1) + Zones("b", 1) + Zones("a", 1));
  const std::regex lines(">(a|b) (\\d)<");
  std::string order;
  // Collects zone name and line number in the order of the file, which shows the sequence of zones
  // and of the lines within them at once.
  for (auto it = std::sregex_iterator(fo.begin(), fo.end(), lines); it != std::sregex_iterator(); ++it)
    order += (*it)[1].str() + (*it)[2].str() + " ";
  EXPECT_EQ(order, "a1 a2 b1 a1 a2 ");
  // 2 + 1 + 2 lines. The tag ends right after the font family, so the count also shows that none
  // of these blocks carries a space-after.
  EXPECT_EQ(Count(fo, "<fo:block font-size=\"10.0pt\" font-family=\"Helvetica\">"), 5);
}

TEST_F(FOPrint, AHeaderGroupIsWrittenOnceBeforeTheFirstZoneAfterIt) {
  ZoneTemplate t;
  t.LinesZone(u"kopf", 1);
  t.LinesZone(u"zeile", 2);
  const std::string fo = PrintZones(t, "<ReportHeader><InternalKey>Kopf</InternalKey><ReportZone><InternalKey>kopf"
                                       "</InternalKey></ReportZone></ReportHeader>\n" +
                                           Zones("zeile", 3));
  // Three zones follow the group, yet its text may stand in the file only once.
  EXPECT_EQ(Count(fo, ">kopf 1<"), 1);
  const std::size_t head = fo.find(">kopf 1<");
  EXPECT_LT(head, fo.find(">zeile 1<"));
  EXPECT_EQ(Count(fo, ">zeile 2<"), 3);
}

TEST_F(FOPrint, ATableZoneIsOneTableWithItsRowsAndCells) {
  TwoRowTable table;
  ZoneTemplate& t = table.t;
  // The cells of a row side by side, the rows one below the other.
  CPlaceable* above = &t.zoneObject;
  // Each step handles one row, that is two cells. The first row hangs on the zone object; the next
  // one on the lower left corner of the cell above it, and the right cell always on its left
  // neighbour.
  for (std::size_t i = 0; i < table.cells.size(); i += 2) {
    Relate(table.cells[i], UpperLeft, above == &t.zoneObject ? UpperLeft : LowerLeft, 0, 0, above);
    Relate(table.cells[i + 1], UpperLeft, UpperRight, 0, 0, table.cells[i]);
    above = table.cells[i];
    for (CTableCell* cell : {table.cells[i], table.cells[i + 1]}) {
      CText* text = dynamic_cast<CText*>(cell->GetCellElementAt(0));
      text->SetWidth(30);
      text->SetTextContent(Utf16("Zelle " + std::to_string(cell->GetRowIndex()) + std::to_string(cell->GetColIndex())).c_str());
      Relate(text, UpperLeft, UpperLeft, 0, 0, cell);
      auto* border = new CBorder();
      border->SetAllWidths(0.3F);
      cell->SetBorder(border);
    }
  }
  const std::string fo = PrintZones(t, Zones("tabelle", 1));
  // The blank after the name keeps fo:table-column, fo:table-body and the other longer names out
  // of the count.
  EXPECT_EQ(Count(fo, "<fo:table "), 1) << fo;
  EXPECT_EQ(Count(fo, "<fo:table-column "), 2);
  EXPECT_EQ(Count(fo, "<fo:table-row>"), 2);
  // Left open at the end, since a right-aligned cell has a text-align attribute after the name.
  EXPECT_EQ(Count(fo, "<fo:table-cell"), 4);
  EXPECT_EQ(Count(fo, "</fo:table>"), 1);
  const std::size_t cells[] = {fo.find(">Zelle 00<"), fo.find(">Zelle 01<"), fo.find(">Zelle 10<"), fo.find(">Zelle 11<")};
  for (std::size_t i = 0; i < 4; ++i) {
    // Has to come before the comparison: npos is the largest value, so a missing text would
    // otherwise pass as standing behind the one before.
    ASSERT_NE(cells[i], std::string::npos) << i << fo;
    if (i) {
      EXPECT_GT(cells[i], cells[i - 1]);
    }
  }
  EXPECT_TRUE(std::regex_search(fo, std::regex("column-width=\"40.0mm\"")));
}

TEST_F(FOPrint, TheHeadAndFootLinesAreStaticContentsWithTheDatePageNumbersAndThePicture) {
  const TemplateFiles files = SaveListTemplate(m_folder);
  CPrintGeneratorXML facade;
  facade.LoadReport(files.report.c_str(), files.layout.c_str(), Utf16(m_pool.Path()).c_str(), MessageFolder().c_str(),
                    true);
  facade.SetOutputPath(Utf16(m_out.Path()).c_str());
  CPrintGeneratorOptions options;
  facade.StartPrinting(
      SavePrintData(m_folder, "tendiro.prn",
                    "<ReportZone><InternalKey>Position</InternalKey><VH ID=\"PL.OZ\">01.0010</VH></ReportZone>")
          .c_str(),
      options);
  // Named after the template with the running number; no PDF.
  const std::string path = Utf8(facade.GetReportGenerator()->GetFOFilename());
  // The number is 1 because SetUp has reset the output counter.
  EXPECT_EQ(path, m_out.File("Liste1.FO"));
  EXPECT_EQ(Utf8(facade.GetPDFFilename()), "");
  EXPECT_EQ(Published(m_out), "ExternalGraphic0.jpg Liste1.FO");
  // The picture is copied byte for byte, not encoded again.
  EXPECT_EQ(ReadFile(m_out.File("ExternalGraphic0.jpg")), ReadFile(PDF_TEST_DATA "/rgb-baseline.jpg"));
  const std::string fo = ReadFile(path);

  const std::size_t before = fo.find("<fo:static-content flow-name=\"xsl-region-before\">");
  const std::size_t after = fo.find("<fo:static-content flow-name=\"xsl-region-after\">");
  const std::size_t flow = fo.find("<fo:flow flow-name=\"xsl-region-body\">");
  ASSERT_NE(before, std::string::npos) << fo;
  ASSERT_NE(after, std::string::npos) << fo;
  // XSL-FO requires the static contents of a page sequence to stand before its flow.
  EXPECT_LT(before, after);
  EXPECT_LT(after, flow);
  // Each part reaches up to the start of the next, so a text found in the head cannot come from
  // the foot or the body.
  const std::string head = fo.substr(before, after - before);
  const std::string foot = fo.substr(after, flow - after);

  // The run's date in the user's short format, as the layouter forms it for a PDF.
  const std::u16string date = facade.GetReportGenerator()->GetLayouter()->FormatClock(L"%x");
  // With an empty date the search below would look for "><", which nearly any markup contains.
  ASSERT_FALSE(date.empty());
  // At least one digit, so that a format that was not filled in does not pass as a date.
  EXPECT_TRUE(std::regex_search(Utf8(date.c_str()), std::regex("\\d")));
  EXPECT_NE(head.find(">" + Utf8(date.c_str()) + "<"), std::string::npos) << head;
  // Absolutely placed from the body's upper left corner: the logo 12.5 mm below the paper's upper
  // edge is 22.5 mm above the body, 5 mm left of it.
  EXPECT_TRUE(std::regex_search(head, std::regex("<fo:block-container height=\"[0-9.]+mm\" width=\"30.0\\d*mm\" "
                                                 "top=\"-22.5mm\" left=\"5.0mm\" position=\"absolute\">\\s*"
                                                 "<fo:block>\\s*<fo:external-graphic src=\"file:ExternalGraphic0.jpg\"")))
      << head;
  // The date 10 mm below the paper's upper edge and 10 mm left of its right edge, 40 mm wide.
  EXPECT_TRUE(std::regex_search(head, std::regex("width=\"40.0mm\" top=\"-25.0mm\" left=\"140.0mm\" "
                                                 "position=\"absolute\">\\s*<fo:block font-size=\"10.0pt\" "
                                                 "font-family=\"Helvetica\">" + Utf8(date.c_str()) + "<")))
      << head;
  EXPECT_NE(foot.find(">Seite<"), std::string::npos) << foot;
  EXPECT_NE(foot.find("<fo:page-number/>"), std::string::npos) << foot;
  // The total number of pages is the page on which the block "docend" falls. That block stands
  // last in the flow, and its id must exist exactly once for the reference to resolve.
  EXPECT_NE(foot.find("<fo:page-number-citation ref-id=\"docend\"/>"), std::string::npos) << foot;
  EXPECT_EQ(Count(fo, "<fo:block id=\"docend\"/>"), 1);
  // Searched from the flow onwards, so the value counts only if it is in the body.
  EXPECT_NE(fo.find(">01.0010<", flow), std::string::npos);
}

}  // namespace
}  // namespace orvogenerator::test
