// The line printer: texts down the left edge one line height apart, on to a new page when the
// next line would fall below the bottom, and the same lines in the written PDF.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/PDFDocumentCreator.h"
#include "print/dom/TextElement.h"
#include "print/layouter/LinePrinterLayouter.h"
#include "print/pdf/OutputStream.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

const DOMDimension kA4(595, 842);

struct Placed {
  int page;
  float x;
  float y;
};

// Where each text of the document stands, page by page.
std::vector<Placed> PlacedTexts(IDOMDocument& document) {
  std::vector<Placed> placed;
  for (int page = 0; page < document.GetPagesCount(); ++page) {
    IDOMContainer& container = *document.GetPage(page)->GetContainer();
    for (int index = 0; index < container.GetCount(); ++index) {
      const auto* text = dynamic_cast<const IDOMText*>(container.GetElementAt(index));
      if (text) placed.push_back({page, text->GetPosition().GetWidth(), text->GetPosition().GetHeight()});
    }
  }
  return placed;
}

TEST(LinePrinterLayouter, LinesGoDownTheLeftEdgeAndOnToANewPage) {
  struct Case {
    float lineHeight;  // 0: the default
    int lines;
    std::vector<Placed> expected;  // first, second and last line
  };
  const std::vector<Case> cases = {
      {0, 2, {{0, 0, 830}, {0, 0, 818}, {0, 0, 818}}},
      // 830 - 68 x 12 = 14 is the last line that fits; the 70th starts the next page
      {0, 70, {{0, 0, 830}, {0, 0, 818}, {1, 0, 830}}},
      {0, 69, {{0, 0, 830}, {0, 0, 818}, {0, 0, 14}}},
      // the line height is the layouter's, whatever size the texts have
      {20, 3, {{0, 0, 830}, {0, 0, 810}, {0, 0, 790}}},
  };
  for (const Case& c : cases) {
    const auto document = CreateDocumentModel(kA4, false);
    const auto layouter = CreateLinePrinterLayouter(document.get());
    if (c.lineHeight > 0) layouter->SetFontSize(c.lineHeight);
    for (int line = 0; line < c.lines; ++line) layouter->Writeln(u"Zeile", u"Courier", 10);
    layouter->Finish();
    const std::vector<Placed> placed = PlacedTexts(*document);
    ASSERT_EQ(static_cast<int>(placed.size()), c.lines) << c.lines;
    const std::vector<Placed> seen = {placed[0], placed.size() > 1 ? placed[1] : placed[0], placed.back()};
    for (std::size_t at = 0; at < seen.size(); ++at) {
      EXPECT_EQ(seen[at].page, c.expected[at].page) << c.lines << " line " << at;
      EXPECT_EQ(seen[at].x, c.expected[at].x) << c.lines << " line " << at;
      EXPECT_EQ(seen[at].y, c.expected[at].y) << c.lines << " line " << at;
    }
  }
}

TEST(LinePrinterLayouter, EachTextHasTheFontAndSizeOfItsWriteln) {
  const auto document = CreateDocumentModel(kA4, false);
  CLinePrinterLayouter layouter(document.get());
  layouter.Writeln(u"Kopf", u"Helvetica-Bold", 14);
  layouter.Linefeed(6);
  layouter.Writeln(u"Gr\u00F6\u00DFe", u"Courier", 9);
  IDOMContainer& page = *document->GetPage(0)->GetContainer();
  ASSERT_EQ(page.GetCount(), 2);
  const auto* head = dynamic_cast<const IDOMText*>(page.GetElementAt(0));
  const auto* body = dynamic_cast<const IDOMText*>(page.GetElementAt(1));
  ASSERT_TRUE(head && body);
  EXPECT_EQ(std::u16string(head->GetText()), u"Kopf");
  EXPECT_EQ(std::u16string(head->GetFontName()), u"Helvetica-Bold");
  EXPECT_EQ(head->GetFontSize(), 14);
  EXPECT_EQ(std::u16string(body->GetFontName()), u"Courier");
  EXPECT_EQ(body->GetFontSize(), 9);
  EXPECT_EQ(body->GetPosition().GetHeight(), 812);  // 830 - 12 - 6
}

TEST(LinePrinterLayouter, TheLinesStandThereInTheWrittenFile) {
  const auto document = CreateDocumentModel(kA4, false);
  CGlobalFontHandler fonts;
  document->SetFontHandler(&fonts);
  const auto layouter = CreateLinePrinterLayouter(document.get());
  for (int line = 1; line <= 70; ++line) {
    const std::string text = "Zeile " + std::to_string(line);
    const std::u16string wide(text.begin(), text.end());
    layouter->Writeln(wide.c_str(), u"Courier", 10);
  }
  CMemOutputStream output;
  ASSERT_TRUE(CreatePDFWriter()->WriteDocument(&output, document.get(), nullptr));
  const std::string file(reinterpret_cast<const char*>(output.GetData()), static_cast<std::size_t>(output.GetLength()));
  EXPECT_NE(file.find("/Count 2"), std::string::npos);
  EXPECT_NE(file.find("/BaseFont /Courier"), std::string::npos);
  // each line's text matrix, then (after the leading) its text
  for (const auto& [y, line] : {std::pair{830, 1}, std::pair{818, 2}, std::pair{14, 69}, std::pair{830, 70}}) {
    const std::string shown = " 0.000000 " + std::to_string(y) + ".000000 Tm\n(?:[^\n]* TL\n)?\\(Zeile " +
                              std::to_string(line) + "\\) Tj";
    EXPECT_TRUE(std::regex_search(file, std::regex(shown))) << shown;
  }
}

}  // namespace
