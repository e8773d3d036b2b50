// A bill of 300 framed paragraphs and a table of 200 rows laid out by the header/content/footer
// layouter in direct output: first, even and odd pages with borders and head lines of their own, a
// foot line "Seite <n> von <count>" whose count the late pass fills in, the date, a watermark, a
// rule that reaches down to the foot line and a bookmark made before a paragraph that moves to the
// next page. The file is read back as a user's PDF tools read it: qpdf, pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TableElement.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/layouter/tests/HCFDocumentScene.h"
#include "print/pdf/OutputStream.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvolayouter::test;
using orvopdf::test::QpdfCheckProblems;
using orvopdf::test::RunTool;
using orvopdf::test::ToolAvailable;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

constexpr int kParagraphs = 300;
constexpr int kTableAfter = 150;  // paragraphs before the table
constexpr int kRows = 200;
constexpr int kRuleFrom = 40;            // the rule stands before the first paragraph from here on with room
constexpr int kBookmarkParagraph = 220;  // starts so low that its first line moves to the next page
constexpr float kColumns[3] = {60, 320, 80};
constexpr float kCellInset = 3;

// 13 December 2026, noon UTC.
std::time_t FixedClock() {
  using namespace std::chrono;
  return system_clock::to_time_t(sys_days{year{2026} / December / 13} + hours{12});
}

// What the layout run leaves for the checks.
struct Bill {
  std::string path;
  std::string folder;
  int pageCount = 0;
  int writtenBeforeFinish = 0;
  int bookmarkMadeOn = -1;  // 0-based
  int rulePage = -1;        // 0-based
  float ruleX = 0;
  float ruleTop = 0;
  float ruleBottom = 0;  // where the foot line's reserve begins on that page
  std::string date;
};

// A table of the header rows "Pos. | Kurztext | Betrag" and "Nr. | Beschreibung der Leistung |
// EUR" and rows "Znnn | Position nnn, ... | amount"; the cells stay the caller's.
struct BillTable {
  std::unique_ptr<IDOMTable> table{CTableFormatter::CreateTable()};
  std::vector<std::unique_ptr<IDOMGraphicalElement>> cells;

  explicit BillTable(const CParagraphDescription& fonts) {
    IDOMBorder border;
    border.SetWidths(0.5f, 0.5f, 0.5f, 0.5f);
    IDOMTextDistances distances;
    IDOMTable::CalculateOptimalTextDistances(fonts.GetFontHandler(), &distances, u"Helvetica", 9, 400, false);
    auto row = [&](const std::u16string (&texts)[3]) {
      for (int column = 0; column < 3; ++column) {
        CParagraphDescription d;
        Describe(d, fonts, 9, kColumns[column], column == 2 ? DOM_RIGHT : DOM_LEFT);
        d.SetLeftIndent(kCellInset);
        d.SetLeftIndentFirstLine(kCellInset);
        d.SetRightIndent(kCellInset);
        cells.emplace_back(CParagraphFormatter::CreateParagraph(texts[column].c_str(), &d));
        table->AddTableCell(cells.back().get(), &border, &distances);
      }
    };
    table->BeginTable();
    table->BeginHeader();
    row({u"Pos.", u"Kurztext", u"Betrag"});
    table->AddNewLine();
    row({u"Nr.", u"Beschreibung der Leistung", u"EUR"});
    table->EndHeader();
    for (int r = 1; r <= kRows; ++r) {
      char number[8], amount[24];
      std::snprintf(number, sizeof number, "%03d", r);
      std::snprintf(amount, sizeof amount, "%d,%02d", r * 37 % 9000, r * 13 % 100);
      row({u"Z" + Utf16(number), u"Position " + Utf16(number) + u", Erdarbeiten Bauabschnitt " + Utf16(std::to_string(r % 7 + 1)),
           Utf16(amount)});
      if (r < kRows) table->AddNewLine();
    }
    table->EndTable();
  }
};

// German dates when the system has the locale, else the classic ones.
std::locale DateLocale(std::string& expected) {
  try {
    std::locale german("de_DE.UTF-8");
    expected = "13.12.2026";
    return german;
  } catch (const std::runtime_error&) {
    expected = "12/13/26";
    return std::locale::classic();
  }
}

// The body's lower limit on the layouter's current page: lower border, foot line and zone footer.
float BottomLimit(const CHCFLayouter& layouter) {
  float limit = layouter.GetBorderDown();
  if (layouter.GetFootLine()) limit += layouter.GetFootLine()->GetDirection().GetHeight();
  if (layouter.GetZoneFooter()) limit += layouter.GetZoneFooter()->GetDirection().GetHeight();
  return limit;
}

Bill LayOutBill(const std::string& folder) {
  Bill bill;
  bill.folder = folder;
  bill.path = folder + "/rechnung.pdf";
  CGlobalFontHandler fonts;
  CParagraphDescription description;
  description.SetFontHandler(&fonts);
  const std::unique_ptr<IDOMDocument> document = CreateDocumentModel({kPaperWidth, kPaperHeight}, true);
  document->SetFontHandler(&fonts);
  CFileOutputStream output(Utf16(bill.path).c_str());
  document->StartDocument(&output);

  const std::unique_ptr<CHCFLayouter> layouter(CreateHCFLayouter(document.get(), true));
  layouter->SetClock(FixedClock);
  layouter->SetTimeLocale(DateLocale(bill.date));
  SetUpPageTypes(*layouter, description, true);
  layouter->SetWaterMarkText(u"ENTWURF", u"Helvetica", 72);
  // The first zone's anchor puts the head and foot lines on the first page.
  delete layouter->CreatePositionContainer(false, false);

  BillTable table(description);
  for (int index = 1; index <= kParagraphs; ++index) {
    const DOMDimension at = layouter->GetPosition();
    if (index >= kRuleFrom && bill.rulePage < 0 && at.GetHeight() - BottomLimit(*layouter) > 200) {
      std::unique_ptr<IDOMContainer> rule = CLineFormatter::CreateLine(0, 24, 1.5f, true);
      rule->SetPosition({at.GetWidth() - 12, at.GetHeight()});
      DOMDimension flow = at;
      layouter->PlaceContainerItems(rule.get(), flow, true, false, nullptr, false, 0, 0, 0, true, true);
      bill.rulePage = layouter->GetActivePageNr();
      bill.ruleX = at.GetWidth() - 12;
      bill.ruleTop = at.GetHeight();
      bill.ruleBottom = BottomLimit(*layouter);
    }
    if (index == kBookmarkParagraph) {
      layouter->Linefeed(at.GetHeight() - BottomLimit(*layouter) - 3);
      layouter->CreateBookmark(u"Absatz 220", 0, u"absatz220");
      bill.bookmarkMadeOn = layouter->GetActivePageNr();
    }
    std::unique_ptr<IDOMContainer> paragraph = FramedParagraph(ParagraphText(index), description);
    FlowAtPosition(*layouter, *paragraph);
    layouter->Linefeed(6);
    if (index == kTableAfter) {
      layouter->AddTable(table.table.get(), false);
      layouter->Linefeed(6);
    }
  }
  bill.writtenBeforeFinish = document->GetWrittenPagesCount();
  layouter->Finish();
  bill.pageCount = document->GetPagesCount();
  EXPECT_TRUE(document->EndDocument());
  return bill;
}

// The slot of a page (1-based): first, even or odd.
int SlotOf(int page) { return page == 1 ? 0 : page % 2 == 0 ? 1 : 2; }

class HCFLayouterDocument : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = new TempFolder;
    s_bill = new Bill(LayOutBill(s_folder->File("")));
    int status = 0;
    if (ToolAvailable("pdftotext", "-v")) {
      const std::string all = RunTool({"pdftotext", "-layout", "-enc", "UTF-8", s_bill->path, "-"}, status);
      s_pages = new std::vector<std::string>;
      std::size_t start = 0;
      for (std::size_t feed; (feed = all.find('\f', start)) != std::string::npos; start = feed + 1)
        s_pages->push_back(all.substr(start, feed - start));
    }
  }
  static void TearDownTestSuite() {
    if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF"); keep && s_bill) {
      orvoxmln::test::WriteFile(keep, ReadFile(s_bill->path));
    }
    delete s_pages;
    delete s_bill;
    delete s_folder;
    s_pages = nullptr;
  }
  void SetUp() override {
    if (!s_pages) GTEST_SKIP() << "poppler-utils are not installed";
  }
  // The page's text (1-based).
  static const std::string& Page(int page) { return s_pages->at(static_cast<std::size_t>(page - 1)); }

  static TempFolder* s_folder;
  static Bill* s_bill;
  static std::vector<std::string>* s_pages;
};
TempFolder* HCFLayouterDocument::s_folder = nullptr;
Bill* HCFLayouterDocument::s_bill = nullptr;
std::vector<std::string>* HCFLayouterDocument::s_pages = nullptr;

TEST_F(HCFLayouterDocument, TheFileIsSoundAndWasWrittenWhileTheLayoutWentOn) {
  if (ToolAvailable("qpdf", "--version")) {
    EXPECT_EQ(QpdfCheckProblems(s_bill->path), "");
  }
  ASSERT_GE(s_bill->pageCount, 12) << "too few pages for the three page types and a table over pages";
  EXPECT_EQ(static_cast<int>(s_pages->size()), s_bill->pageCount);
  // direct output: only the two newest pages were still held when the layout ended
  EXPECT_EQ(s_bill->writtenBeforeFinish, s_bill->pageCount - 2);
}

TEST_F(HCFLayouterDocument, EveryPageShowsItsNumberTheLateCountItsHeadLineAndTheDate) {
  const std::regex footer(R"(Seite\s+(\d+)\s+von\s+(\d+))");
  for (int page = 1; page <= s_bill->pageCount; ++page) {
    const std::string& text = Page(page);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, footer)) << "page " << page << ":\n" << text;
    EXPECT_EQ(std::stoi(found[1]), page);
    EXPECT_EQ(std::stoi(found[2]), s_bill->pageCount);
    const std::string rest = found.suffix();
    EXPECT_FALSE(std::regex_search(rest, footer)) << "page " << page << " shows its foot line twice";
    for (int slot = 0; slot < 3; ++slot) {
      const bool shown = text.find(platform::ToUtf8(kSlotHeadTexts[slot])) != std::string::npos;
      EXPECT_EQ(shown, slot == SlotOf(page)) << "page " << page << ", head line of slot " << slot;
    }
    EXPECT_NE(text.find(s_bill->date), std::string::npos) << "page " << page << ":\n" << text;
  }
}

TEST_F(HCFLayouterDocument, TheTextsFollowEachOtherInTheirOrder) {
  std::vector<std::string> expected;
  char marker[16];
  for (int index = 1; index <= kParagraphs; ++index) {
    std::snprintf(marker, sizeof marker, "Absatz %03d", index);
    expected.push_back(marker);
    if (index == kTableAfter) {
      for (int row = 1; row <= kRows; ++row) {
        std::snprintf(marker, sizeof marker, "Z%03d", row);
        expected.push_back(marker);
      }
    }
  }
  std::vector<std::string> seen;
  const std::regex markers(R"(Absatz +(\d{3}):|\b(Z\d{3})\b)");
  for (const std::string& page : *s_pages) {
    for (std::sregex_iterator it(page.begin(), page.end(), markers), end; it != end; ++it) {
      seen.push_back((*it)[1].matched ? "Absatz " + (*it)[1].str() : (*it)[2].str());
    }
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(HCFLayouterDocument, TheTableHeaderStandsAboveTheRowsOnEveryPageTheTableReaches) {
  const std::regex row(R"(\bZ\d{3}\b)");
  int tablePages = 0;
  for (int page = 1; page <= s_bill->pageCount; ++page) {
    const std::string& text = Page(page);
    std::smatch first;
    if (!std::regex_search(text, first, row)) continue;
    ++tablePages;
    const std::size_t rowAt = static_cast<std::size_t>(first.position(0));
    // where the table continues, the header opens the page's body
    std::smatch paragraph;
    const bool continued = first.str() != "Z001";
    const std::size_t paragraphAt = std::regex_search(text, paragraph, std::regex(R"(Absatz +\d{3}:)"))
                                        ? static_cast<std::size_t>(paragraph.position(0))
                                        : std::string::npos;
    for (const char* header : {"Kurztext", "Beschreibung der Leistung"}) {
      const std::size_t at = text.find(header);
      EXPECT_LT(at, rowAt) << "page " << page << " lacks \"" << header << "\" above " << first.str() << ":\n" << text;
      EXPECT_EQ(text.find(header, at + 1), std::string::npos) << "page " << page << " repeats " << header;
      if (continued) {
        EXPECT_LT(at, paragraphAt) << "page " << page << ":\n" << text;
      }
    }
  }
  EXPECT_GE(tablePages, 3);
}

// Paragraphs and table rows that go on onto a page of another type move with its left border.
TEST_F(HCFLayouterDocument, EachPageTypeKeepsItsOwnLeftBorder) {
  int status = 0;
  const std::string boxes = RunTool({"pdftotext", "-bbox", s_bill->path, "-"}, status);
  ASSERT_EQ(status, 0) << boxes;
  // one element a line: "<page ...>" or "<word xMin=... >text</word>"
  const std::regex word(R"re(<word xMin="([0-9.]+)"[^>]*>(Absatz|Z\d{3})</word>)re");
  int page = 0;
  int paragraphs = 0, rows = 0;
  std::istringstream lines(boxes);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    std::smatch found;
    const bool candidate = line.find(">Absatz<") != std::string::npos || line.find(">Z") != std::string::npos;
    if (!candidate || !std::regex_search(line, found, word)) continue;
    const bool paragraph = found[2] == "Absatz";
    ++(paragraph ? paragraphs : rows);
    const float left = kSlotBorders[SlotOf(page)].left + (paragraph ? kParagraphInset : kCellInset);
    EXPECT_NEAR(std::stof(found[1]), left, 0.5) << "page " << page << ", " << found[2];
  }
  EXPECT_EQ(page, s_bill->pageCount);
  EXPECT_EQ(paragraphs, kParagraphs);
  EXPECT_EQ(rows, kRows);
}

TEST_F(HCFLayouterDocument, TheBookmarkLeadsToThePageWhereItsParagraphBegins) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  int status = 0;
  const std::string json =
      RunTool({"qpdf", "--json=2", "--json-key=outlines", "--json-key=pages", s_bill->path}, status);
  ASSERT_EQ(status, 0) << json;
  ASSERT_TRUE(std::regex_search(json, std::regex(R"("title": "Absatz 220")"))) << json;
  // The outline's destination: the page object and the height it shows at the top.
  std::smatch destination;
  ASSERT_TRUE(std::regex_search(json, destination,
                                std::regex(R"re("dest": (?:\{\s*"/D": )?\[\s*"(\d+ \d+ R)",\s*"/\w+",\s*([0-9.]+))re")))
      << json;
  int target = 0;
  const std::regex pages(R"re("object": "(\d+ \d+ R)",\s*"outlines": \[[^\]]*\],\s*"pageposfrom1": (\d+))re");
  for (std::sregex_iterator it(json.begin(), json.end(), pages), end; it != end; ++it) {
    if ((*it)[1] == destination[1]) target = std::stoi((*it)[2]);
  }
  ASSERT_GT(target, 0) << destination[1] << " is no page:\n" << json;
  EXPECT_EQ(target, s_bill->bookmarkMadeOn + 2) << "made on page " << s_bill->bookmarkMadeOn + 1;
  const std::regex paragraph(R"(Absatz +220:)");
  EXPECT_TRUE(std::regex_search(Page(target), paragraph)) << Page(target);
  EXPECT_FALSE(std::regex_search(Page(target - 1), paragraph));
  // at the top of that page's body, below the head line
  const float bodyTop = kPaperHeight - kSlotBorders[SlotOf(target)].upper;
  EXPECT_LE(std::stof(destination[2]), bodyTop);
  EXPECT_GT(std::stof(destination[2]), bodyTop - 30);
}

// One page rendered at 72 dpi in grey without anti-aliasing, so that black stays black and the
// watermark's grey stays one grey.
struct Rendered {
  std::string pgm;
  int width = 0, height = 0, offset = 0;
  // 0 black to 255 white; white outside the page.
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return static_cast<unsigned char>(pgm[static_cast<std::size_t>(offset + y * width + x)]);
  }
  // The grey at PDF point (x, y), y from the bottom.
  int AtPoint(float x, float y) const { return At(static_cast<int>(x), height - static_cast<int>(y + 0.5f)); }
  // Dark pixels in the columns around PDF x from y0 down to y1.
  bool DarkColumn(float x, float y0, float y1) const {
    for (float y = y0; y >= y1; y -= 1) {
      if (AtPoint(x - 1, y) > 100 && AtPoint(x, y) > 100 && AtPoint(x + 1, y) > 100) return false;
    }
    return true;
  }
};

Rendered RenderPage(const std::string& path, const std::string& folder, int page) {
  const std::string number = std::to_string(page);
  const std::string stem = folder + "/seite" + number;
  int status = 0;
  const std::string log = RunTool({"pdftoppm", "-r", "72", "-gray", "-aa", "no", "-aaVector", "no", "-f", number, "-l",
                                   number, "-singlefile", path, stem},
                                  status);
  Rendered rendered;
  EXPECT_EQ(status, 0) << log;
  rendered.pgm = ReadFile(stem + ".pgm");
  int max = 0, used = 0;
  if (std::sscanf(rendered.pgm.c_str(), "P5 %d %d %d%n", &rendered.width, &rendered.height, &max, &used) == 3) {
    rendered.offset = used + 1;
  }
  EXPECT_GT(rendered.width, 0) << log;
  return rendered;
}

TEST_F(HCFLayouterDocument, TheRuleReachesDownToTheFootLineAndNoFurther) {
  ASSERT_GE(s_bill->rulePage, 0) << "no page had room for the rule";
  const Rendered page = RenderPage(s_bill->path, s_bill->folder, s_bill->rulePage + 1);
  const float x = s_bill->ruleX;
  EXPECT_TRUE(page.DarkColumn(x, s_bill->ruleTop - 1, s_bill->ruleBottom + 1))
      << "the rule from " << s_bill->ruleTop << " does not reach " << s_bill->ruleBottom;
  EXPECT_FALSE(page.DarkColumn(x, s_bill->ruleBottom - 3, s_bill->ruleBottom - 3)) << "the rule runs into the foot line";
  EXPECT_FALSE(page.DarkColumn(x, s_bill->ruleTop + 3, s_bill->ruleTop + 3)) << "the rule starts above its place";
}

TEST_F(HCFLayouterDocument, FramesStandAtTheBordersOfTheirPageType) {
  for (const int number : {2, 3}) {
    const Rendered page = RenderPage(s_bill->path, s_bill->folder, number);
    const float left = kSlotBorders[SlotOf(number)].left;
    const float top = kPaperHeight - 100;
    // two hundred points of frame edges, not broken by more than the gaps between paragraphs
    int dark = 0;
    for (float y = top; y > top - 200; y -= 1) dark += page.DarkColumn(left, y, y) ? 1 : 0;
    EXPECT_GT(dark, 150) << "page " << number << " at x " << left;
    dark = 0;
    const float right = left + kParagraphWidth;
    for (float y = top; y > top - 200; y -= 1) dark += page.DarkColumn(right, y, y) ? 1 : 0;
    EXPECT_GT(dark, 150) << "page " << number << " at x " << right;
  }
}

TEST_F(HCFLayouterDocument, TheWatermarkLiesGreyAlongTheDiagonalOfEveryPage) {
  for (const int number : {1, s_bill->pageCount / 2, s_bill->pageCount}) {
    const Rendered page = RenderPage(s_bill->path, s_bill->folder, number);
    long count = 0;
    double distance = 0, sumX = 0, sumY = 0;
    const double w = page.width, h = page.height;
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        const int grey = page.At(x, y);
        if (grey < 170 || grey > 210) continue;
        ++count;
        sumX += x;
        sumY += y;
        // from the line between the lower left and the upper right corner
        distance += std::abs(h * x + w * y - w * h) / std::sqrt(w * w + h * h);
      }
    }
    ASSERT_GT(count, 2000) << "page " << number;
    EXPECT_NEAR(sumX / static_cast<double>(count), w / 2, 40) << "page " << number;
    EXPECT_NEAR(sumY / static_cast<double>(count), h / 2, 40) << "page " << number;
    EXPECT_LT(distance / static_cast<double>(count), 40) << "page " << number;
  }
}

}  // namespace
