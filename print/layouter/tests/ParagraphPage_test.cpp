// A page of paragraphs in the four orientations, with indents, tabs and a justified block, placed
// line by line and written as PDF, then rendered with pdftoppm: the ink of every line starts and
// ends where its x offset and width say; justified lines reach both edges, their last line not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/TextElement.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/pdf/OrvoPDFLib.h"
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

std::string Bytes(const char16_t* text) {
  std::string bytes(std::char_traits<char16_t>::length(text) + 1, '\0');
  COrvoPDFLib::UnicodeToAnsi(text, bytes.data());
  bytes.pop_back();
  return bytes;
}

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
      Draw(line);
      std::u16string shown = line.GetText();
      while (!shown.empty() && shown.back() == u' ') shown.pop_back();
      float trailing = 0;
      for (std::size_t c = shown.size(); c < std::u16string(line.GetText()).size(); ++c) trailing += 2.78f;
      float spread = 0;
      for (char16_t c : shown) spread += c == u' ' ? line.GetWordSpacing() : 0;
      placed.push_back({m_top, line.GetPosition().GetWidth(),
                        line.GetPosition().GetWidth() + line.GetDirection().GetWidth() - trailing + spread, 0});
    }
    m_top -= 10;
    return placed;
  }

  // The text steps of the page model's PDF output.
  void Draw(const IDOMText& line) {
    const std::string font = Bytes(line.GetFontName());
    m_writer.FindFont(font.c_str(), nullptr, line.GetFontSize(), line.GetBold(), line.GetItalic(), true);
    m_writer.SetWordSpacing(line.GetWordSpacing());
    std::vector<CPosOffset> offsets(static_cast<std::size_t>(line.GetPosOffsetsCount()));
    std::vector<const CPosOffset*> pointers;
    for (int i = 0; i < line.GetPosOffsetsCount(); ++i) {
      offsets[static_cast<std::size_t>(i)] = {line.GetPosOffsetAt(i).m_index,
                                              -(line.GetPosOffsetAt(i).m_offset / line.GetFontSize() * 1000)};
      pointers.push_back(&offsets[static_cast<std::size_t>(i)]);
    }
    pointers.push_back(nullptr);
    const std::string bytes = Bytes(line.GetText());
    m_writer.SetTextAt(line.GetPosition().GetWidth(), line.GetPosition().GetHeight(), bytes.c_str(), pointers.data());
  }

  CGlobalFontHandler m_fonts;
  CParagraphDescription m_description;
  COrvoPDFLib m_writer;
  float m_top = kPageHeight - 60;
};

TEST_F(ParagraphPage, PdftoppmShowsTheLinesWhereTheFormatterPutThem) {
  if (!orvopdf::test::ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  TempFolder folder;
  const std::string path = folder.File("absatz.pdf");
  CFileOutputStream output(Utf16(path).c_str());
  m_writer.SetOutputStream(&output);
  ASSERT_TRUE(m_writer.BeginOutput());
  m_writer.SetFontHandler(&m_fonts);
  m_writer.CreateNewPage(kPageWidth, kPageHeight, false);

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
  m_writer.EndPage();
  ASSERT_TRUE(m_writer.CloseFile());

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

}  // namespace
