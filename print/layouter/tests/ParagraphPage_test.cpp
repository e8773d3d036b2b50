// A page of paragraphs in the four orientations, with indents, tabs and a justified block, placed
// line by line on a page-model page and written as PDF, then rendered with pdftoppm: the ink of every line starts and
// ends where its x offset and width say; justified lines reach both edges, their last line not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/PDFDocumentCreator.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/TextElement.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/pdf/OutputStream.h"
#include "print/pdf/StreamData.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/rtf/RTFRecords.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

constexpr float kPageWidth = 595.28f;
constexpr float kPageHeight = 841.89f;
constexpr float kLeft = 100;
constexpr float kWidth = 360;

// One line of a paragraph as the page draws it: where it lies and what ink it should give.
struct PlacedLine {
  float baseline;
  float left;   // of the first glyph
  float right;  // of the last glyph
  float edge;   // the paragraph's right edge the line must reach; 0 when it need not
};

class ParagraphPage : public ::testing::Test {
 protected:
  void SetUp() override {
    IDOMText::ClearPools();
    m_description.SetFontHandler(&m_fonts);
    m_description.SetFontName(u"Helvetica");
    m_description.SetFontSize(10);
    m_description.SetLeading(13);
  }

  // Formats the text at the current top, places each line on the page with the paragraph's left
  // edge at kLeft and draws it.
  std::vector<PlacedLine> Paragraph(const char16_t* text) {
    std::unique_ptr<IDOMGraphicalElement> made(CParagraphFormatter::CreateParagraph(text, &m_description));
    auto& paragraph = dynamic_cast<IDOMContainer&>(*made);
    std::vector<PlacedLine> placed;
    for (int i = 0; i < paragraph.GetCount(); ++i) {
      auto& line = dynamic_cast<IDOMText&>(*paragraph.GetElementAt(i));
      m_top -= m_description.GetLeading();
      line.SetPosition(DOMDimension(kLeft + line.GetXOffset(), m_top));
      std::u16string shown = line.GetText();
      while (!shown.empty() && shown.back() == u' ') shown.pop_back();
      float trailing = 0;
      for (std::size_t c = shown.size(); c < std::u16string(line.GetText()).size(); ++c) trailing += 2.78f;
      float spread = 0;
      for (char16_t c : shown) spread += c == u' ' ? line.GetWordSpacing() : 0;
      placed.push_back({m_top, line.GetPosition().GetWidth(),
                        line.GetPosition().GetWidth() + line.GetDirection().GetWidth() - trailing + spread, 0});
      m_page->Add(paragraph.ReleaseElementAt(i).release());
    }
    m_top -= 10;
    return placed;
  }

  CGlobalFontHandler m_fonts;
  CParagraphDescription m_description;
  std::unique_ptr<IDOMDocument> m_document = CreateDocumentModel(DOMDimension(kPageWidth, kPageHeight), false);
  IDOMContainer* m_page = m_document->GetActivePage()->GetContainer();
  float m_top = kPageHeight - 60;
};

TEST_F(ParagraphPage, PdftoppmShowsTheLinesWhereTheFormatterPutThem) {
  if (!orvopdf::test::ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  TempFolder folder;
  const std::string path = folder.File("absatz.pdf");
  m_document->SetFontHandler(&m_fonts);

  const char16_t* text =
      u"Die Baugrube ist nach DIN 4124 herzustellen und gegen eindringendes Oberfl\u00E4chenwasser zu "
      u"sichern. Der Aushub ist seitlich zu lagern und nach Abschluss der Arbeiten lagenweise wieder "
      u"einzubauen und zu verdichten.";
  std::vector<std::vector<PlacedLine>> checked;
  m_description.SetWidth(kWidth);
  m_description.SetLeftIndentFirstLine(30);
  m_description.SetLeftIndent(12);
  Paragraph(text);  // left, with indents
  m_description.SetLeftIndentFirstLine(0);
  m_description.SetLeftIndent(0);
  m_description.SetOrientation(DOM_RIGHT);
  checked.push_back(Paragraph(text));
  m_description.SetOrientation(DOM_CENTERED);
  Paragraph(text);
  m_description.SetOrientation(DOM_JUSTIFIED);
  auto flush = [&](std::vector<PlacedLine> lines, float edge) {
    // Every line but the last reaches the edge.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) lines[i].edge = edge;
    checked.push_back(lines);
  };
  flush(Paragraph(text), kLeft + kWidth);
  m_description.SetRightIndent(60);
  m_description.SetLeftIndent(40);
  m_description.SetLeftIndentFirstLine(40);
  flush(Paragraph(text), kLeft + kWidth - 60);  // justified between indents
  m_description.SetRightIndent(0);
  m_description.SetLeftIndent(0);
  m_description.SetLeftIndentFirstLine(0);
  m_description.SetOrientation(DOM_LEFT);
  CTabStop quantity{2880, 0};
  CTabStop price{4320, 0};
  CTabStop* stops[] = {&quantity, &price};
  m_description.SetTabStops(stops);
  m_description.SetTabStopCount(2);
  m_description.SetDefaultTabStop(720);
  for (const char16_t* row : {u"01.0010\t12,000 m2\t45,10", u"01.0020\t3,500 m3\t352,73", u"Summe\t\t397,83"})
    checked.push_back(Paragraph(row));
  CFileOutputStream output(Utf16(path).c_str());
  ASSERT_TRUE(CreatePDFWriter()->WriteDocument(&output, m_document.get(), nullptr));

  int status = 0;
  const std::string log = orvopdf::test::RunTool(
      {"pdftoppm", "-r", "72", "-gray", "-singlefile", path, folder.File("absatz")}, status);
  ASSERT_EQ(status, 0) << log;
  const std::string pgm = ReadFile(folder.File("absatz.pgm"));
  int width = 0, height = 0, max = 0, used = 0;
  ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &used), 3);
  // The ink of a line: the leftmost and rightmost dark column between its baseline and cap height.
  auto ink = [&](float baseline, int& first, int& last) {
    first = width;
    last = -1;
    const int bottom = height - static_cast<int>(baseline);
    for (int y = bottom - 7; y <= bottom; ++y)
      for (int x = 0; x < width; ++x)
        if (static_cast<unsigned char>(pgm[static_cast<std::size_t>(used + 1 + y * width + x)]) < 160) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
  };
  for (const std::vector<PlacedLine>& paragraph : checked) {
    for (const PlacedLine& line : paragraph) {
      int first = 0, last = 0;
      ink(line.baseline, first, last);
      EXPECT_NEAR(first, line.left, 2.5) << "line at " << line.baseline;
      EXPECT_NEAR(last, line.right, 2.5) << "line at " << line.baseline;
      if (line.edge > 0) {
        EXPECT_NEAR(last, line.edge, 2.5) << "line at " << line.baseline;
      }
    }
  }
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) orvoxmln::test::WriteFile(keep, ReadFile(path));
}

// A word pdftotext -bbox finds: its text and left edge in points.
struct BoxedWord {
  std::string text;
  double xMin;
};

std::vector<BoxedWord> BoxedWords(const std::string& path) {
  int status = 0;
  const std::string html = orvopdf::test::RunTool({"pdftotext", "-bbox", path, "-"}, status);
  EXPECT_EQ(status, 0) << html;
  std::vector<BoxedWord> words;
  const std::regex word(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({(*it)[2].str(), std::stod((*it)[1].str())});
  return words;
}

// The rows of a table written as the lines of one paragraph: the text after every row's first tab
// starts at the first stop, the text after the second tab at the second.
TEST_F(ParagraphPage, PdftotextFindsTheTabsOfEveryLineAtTheirStops) {
  if (!orvopdf::test::ToolAvailable("pdftotext", "-v")) GTEST_SKIP() << "pdftotext is not installed";
  TempFolder folder;
  const std::string path = folder.File("tabs.pdf");
  m_document->SetFontHandler(&m_fonts);
  CTabStop quantity{720, 0};
  CTabStop price{2880, 0};
  CTabStop* stops[] = {&quantity, &price};
  m_description.SetWidth(kWidth);
  m_description.SetTabStops(stops);
  m_description.SetTabStopCount(2);
  m_description.SetDefaultTabStop(0);
  ASSERT_EQ(Paragraph(u"Pos\tMenge\tPreis\r\nA\t5\t12,50\r\nB\t7\t3,10").size(), 3U);
  CFileOutputStream output(Utf16(path).c_str());
  ASSERT_TRUE(CreatePDFWriter()->WriteDocument(&output, m_document.get(), nullptr));
  EXPECT_EQ(orvopdf::test::QpdfCheckProblems(path), "");

  std::multiset<std::string> found;
  for (const BoxedWord& w : BoxedWords(path)) {
    found.insert(w.text);
    const double stop = w.text == "Menge" || w.text == "5" || w.text == "7" ? 36
                        : w.text == "Preis" || w.text == "12,50" || w.text == "3,10" ? 144
                                                                                       : -1;
    if (stop >= 0) {
      EXPECT_NEAR(w.xMin, kLeft + stop, 0.5) << w.text;
    }
  }
  // pdftotext reads the stops as columns: the words are compared in no order.
  EXPECT_EQ(found, (std::multiset<std::string>{"Pos", "Menge", "Preis", "A", "5", "12,50", "B", "7", "3,10"}));
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) orvoxmln::test::WriteFile(keep, ReadFile(path));
}

}  // namespace
