// What the PDF document creator draws for each element kind, read back from the uncompressed
// content of a one-page document: rectangles by their border widths, lines by their extent, texts
// with colour and per-character offsets, the layout frames, the zoom and the measuring grid.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/PDFDocumentCreator.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/dom/tests/DocumentOutputSupport.h"
#include "print/pdf/OutputStream.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using orvodom::test::ContentOf;
using orvopdf::test::QpdfCheckProblems;
using orvopdf::test::RunTool;
using orvopdf::test::ToolAvailable;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::WriteFile;

// Places the box by its upper left corner: position {10, 700} with extent {100, 50} covers x 10 to
// 110 and y 650 to 700, because y grows upwards on the page. The expected operators further down
// are built on these numbers, so a change here must be carried into them. The returned element can
// still be altered by the caller, who does not delete it.
IDOMRectangle* AddRectangle(IDOMContainer& page, IDOMBorder border, const DOMColor* background) {
  IDOMRectangle* rectangle = page.CreateRectangle(&border);
  rectangle->SetPosition({10, 700});
  rectangle->SetDirection({100, 50});
  rectangle->SetBackgroundColor(background);
  return rectangle;
}

// Operators other than path construction met between the start of a path and the operator that
// paints or ends it, each with its line; a content stream allows none there.
std::string OperatorsInsidePaths(const std::string& content) {
  // W and W* mark a clipping path and paint nothing, so they belong with construction and leave
  // the path open until a painting operator or n follows.
  static const std::set<std::string> construction = {"m", "l", "c", "v", "y", "h", "re", "W", "W*"};
  static const std::set<std::string> painting = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"};
  std::string found;
  bool inside = false;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    // The operator is the last word of a line, as operands come first: "2.000000 w" gives w, and a
    // bare "S" is taken whole. This relies on the creator writing one operator per line.
    const std::size_t space = line.find_last_of(' ');
    const std::string op = space == std::string::npos ? line : line.substr(space + 1);
    if (painting.count(op)) {
      inside = false;
    } else if (construction.count(op)) {
      // A path is opened by m or re alone. Any other construction operator leaves the state as it
      // was, so a stray l does not count as a start.
      inside = inside || op == "m" || op == "re";
    } else if (inside) {
      // With "10 650 m", "2 w", "10 700 l", "S" the line "2 w" is collected, since the width is
      // set while the path is still open. An empty result means the content kept the order.
      found += line + "\n";
    }
  }
  return found;
}

// Widths are given in the order left, upper, right, lower, so Border(0.5f, 0.5f, 0.5f, 4) has its
// thick side at the bottom.
IDOMBorder Border(float left, float upper, float right, float lower) {
  IDOMBorder border;
  border.SetWidths(left, upper, right, lower);
  return border;
}

// Covers the ways a rectangle is drawn: one re when all four sides are equal, separate lines when
// they differ, a fill of its own when only some sides have a border, and a hairline in the
// background colour when there is no border at all.
TEST(PDFDocumentCreator, RectanglesByTheirBorders) {
  const DOMColor orange(1, 0.5f, 0);
  struct Case {
    const char* name;
    IDOMBorder border;
    const DOMColor* background;
    std::string drawn;  // the rectangle's operators, in a row
  };
  // Where sides differ, each line runs on by half the width of the sides it meets, so that the
  // corners are filled: the left line goes from 650 - 4/2 = 648 to 700 + 0.5/2 = 700.25, the upper
  // one from 9.75 to 110.25. A lone left border has no neighbours and keeps to 650 and 700. After
  // a background the colours go back to black, or the next element would be drawn in orange.
  const std::vector<Case> cases = {
      {"frame of 0.5", Border(0.5f, 0.5f, 0.5f, 0.5f), nullptr,
       "0.500000 w\n10.000000 650.000000 100.000000 50.000000 re\nS\n"},
      {"left border only", Border(1, 0, 0, 0), nullptr, "1.000000 w\n10.000000 650.000000 m\n10.000000 700.000000 l\nS\n"},
      {"sides of their own widths", Border(0.5f, 0.5f, 0.5f, 4), nullptr,
       "0.500000 w\n10.000000 648.000000 m\n10.000000 700.250000 l\nS\n"
       "0.500000 w\n9.750000 700.000000 m\n110.250000 700.000000 l\nS\n"
       "0.500000 w\n110.000000 700.250000 m\n110.000000 648.000000 l\nS\n"
       "4.000000 w\n110.250000 650.000000 m\n9.750000 650.000000 l\nS\n"},
      {"background only", Border(0, 0, 0, 0), &orange,
       "1.000000 0.500000 0.000000 RG\n1.000000 0.500000 0.000000 rg\n0.010000 w\n"
       "10.000000 650.000000 100.000000 50.000000 re\nB\n"
       "0.000000 0.000000 0.000000 RG\n0.000000 0.000000 0.000000 rg\n"},
      {"frame with background", Border(2, 2, 2, 2), &orange,
       "2.000000 w\n1.000000 0.500000 0.000000 rg\n10.000000 650.000000 100.000000 50.000000 re\nB\n"
       "0.000000 0.000000 0.000000 RG\n0.000000 0.000000 0.000000 rg\n"},
      {"lower border with background", Border(0, 0, 0, 2), &orange,
       "1.000000 0.500000 0.000000 rg\n10.000000 650.000000 100.000000 50.000000 re\nf\n"
       "0.000000 0.000000 0.000000 rg\n2.000000 w\n110.000000 650.000000 m\n10.000000 650.000000 l\nS\n"},
  };
  for (const Case& c : cases) {
    const std::string content = ContentOf([&](IDOMContainer& page) { AddRectangle(page, c.border, c.background); });
    // A substring search, because the page content may hold other operators around the rectangle's
    // own. The operators must still follow each other without a gap.
    EXPECT_NE(content.find(c.drawn), std::string::npos) << c.name << "\n" << content;
    EXPECT_EQ(OperatorsInsidePaths(content), "") << c.name << "\n" << content;
  }
}

// A frame of 0.5 pt sides with a lower side of 4 pt, rendered: each side as thick as its own width.
TEST(PDFDocumentCreator, EachSideOfAFrameIsDrawnAtItsOwnWidth) {
  if (!ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  // Declared before the document, which is handed its address, so that it is destroyed after it.
  CGlobalFontHandler fonts;
  const auto document = CreateDocumentModel({595, 842}, false);
  document->SetFontHandler(&fonts);
  IDOMRectangle* frame = AddRectangle(*document->GetPage(0)->GetContainer(), Border(0.5f, 0.5f, 0.5f, 4), nullptr);
  // Replaces the placement from AddRectangle: the frame now covers x 100 to 300 and y 600 to 700,
  // large enough that a window around one side does not touch the opposite one.
  frame->SetPosition({100, 700});
  frame->SetDirection({200, 100});
  TempFolder folder;
  const std::string path = folder.File("frame.pdf");
  {
    // The inner block ends the stream's life before the tools open the file; otherwise they could
    // read a PDF that is not yet fully written.
    CFileOutputStream output(Utf16(path).c_str());
    ASSERT_TRUE(CreatePDFWriter()->WriteDocument(&output, document.get(), nullptr));
  }
  if (ToolAvailable("qpdf", "--version")) {
    EXPECT_EQ(QpdfCheckProblems(path), "");
  }
  // 4 dpi per point: a side of w points is about 4 w pixels deep.
  int status = 0;
  // With -singlefile no page number is added to the output name, so the picture can be read back
  // as frame.pgm. 288 dpi is 4 pixels for each point of 1/72 inch.
  const std::string log = RunTool({"pdftoppm", "-r", "288", "-gray", "-singlefile", path, folder.File("frame")}, status);
  ASSERT_EQ(status, 0) << log;
  const std::string pgm = ReadFile(folder.File("frame.pgm"));
  int width = 0, height = 0, max = 0, header = 0;
  // %n stores how many characters the header took and does not count as a conversion, hence the
  // expected 3 for four arguments.
  ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &header), 3);
  const auto dark = [&](int x, int y) {
    // Pixels start one byte after the header, behind its single whitespace, one byte each and row
    // by row. The cast matters: with a signed char, bright values above 127 would turn negative
    // and count as dark.
    return static_cast<unsigned char>(pgm[static_cast<std::size_t>(header + 1 + y * width + x)]) < 128;
  };
  // Dark pixels across a side: down through the middle of the upper and lower side, along a row
  // through the left and right side.
  const auto across = [&](bool vertical, int fixed, int from, int to) {
    int count = 0;
    for (int at = from; at < to; ++at) count += vertical ? dark(fixed, at) : dark(at, fixed);
    return count;
  };
  // Image rows count from the top while page y counts from the bottom, hence 842 - y. The middle
  // of the frame, (200, 650), lands on column 800 and row 768.
  const int middleX = 200 * 4, middleY = (842 - 650) * 4;
  // The window reaches 10 points to either side of the edge at y = 700, which is rows 528 to 608.
  const int upper = across(true, middleX, (842 - 710) * 4, (842 - 690) * 4);
  const int lower = across(true, middleX, (842 - 610) * 4, (842 - 590) * 4);
  const int left = across(false, middleY, 90 * 4, 110 * 4);
  const int right = across(false, middleY, 290 * 4, 310 * 4);
  // 4 points at 4 pixels each make 16, and 0.5 points make 2. The bounds leave room for
  // antialiasing and for where the edge falls on the pixel raster, yet keep the two thicknesses
  // far apart.
  EXPECT_GE(lower, 14) << "the 4 pt side";
  EXPECT_LE(lower, 18) << "the 4 pt side";
  for (const int thin : {upper, left, right}) {
    EXPECT_GE(thin, 1);
    EXPECT_LE(thin, 3) << "a 0.5 pt side";
  }
  // Setting the variable to a path keeps a copy of the PDF there for viewing.
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) WriteFile(keep, ReadFile(path));
}

// Compares the whole content with that of an empty page, so even a lone colour or width operator
// would fail the test.
TEST(PDFDocumentCreator, ABorderlessRectangleWithoutBackgroundDrawsNothing) {
  const std::string empty = ContentOf([](IDOMContainer&) {});
  const std::string content = ContentOf([](IDOMContainer& page) { AddRectangle(page, Border(0, 0, 0, 0), nullptr); });
  EXPECT_EQ(content, empty);
  // also with a foreground colour, which no longer fills it black or otherwise
  const DOMColor red(1, 0, 0);
  EXPECT_EQ(ContentOf([&](IDOMContainer& page) { AddRectangle(page, Border(0, 0, 0, 0), nullptr)->SetColor(&red); }),
            empty);
}

TEST(PDFDocumentCreator, LinesByTheirExtent) {
  struct Case {
    const char* name;
    float width;
    DOMDimension extent;
    std::string drawn;
  };
  // The line starts at its position {50, 600} and runs right and down: the diagonal ends at 50 +
  // 30 = 80 and 600 - 20 = 580. In the straight cases the extent across the line equals the line
  // width of 0.5; it stands for thickness, so the line stays level or upright and does not slant
  // by half a point.
  const std::vector<Case> cases = {
      {"horizontal", 0.5f, {100, 0.5f}, "0.500000 w\n50.000000 600.000000 m\n150.000000 600.000000 l\nS\n"},
      {"vertical", 0.5f, {0.5f, 40}, "0.500000 w\n50.000000 600.000000 m\n50.000000 560.000000 l\nS\n"},
      {"diagonal", 1, {30, 20}, "1.000000 w\n50.000000 600.000000 m\n80.000000 580.000000 l\nS\n"},
  };
  for (const Case& c : cases) {
    const std::string content = ContentOf([&](IDOMContainer& page) {
      auto* line = new IDOMLine;
      line->SetLineWidth(c.width);
      line->SetPosition({50, 600});
      line->SetDirection(c.extent);
      page.Add(line);
    });
    EXPECT_NE(content.find(c.drawn), std::string::npos) << c.name << "\n" << content;
  }
  const std::string empty = ContentOf([](IDOMContainer&) {});
  EXPECT_EQ(ContentOf([](IDOMContainer& page) {
              auto* line = new IDOMLine;
              // A width of 0 has to suppress the line altogether. Written as "0 w" it would still
              // show, since PDF takes that as the thinnest line the device can draw.
              line->SetLineWidth(0);
              line->SetDirection({100, 0});
              page.Add(line);
            }),
            empty);
}

// The size of 10 enters the expected TJ number in the offset test. The colour may be null, as that
// test passes none.
IDOMText* AddText(IDOMContainer& page, const char16_t* text, const DOMColor* color) {
  IDOMText* run = page.CreateText(text);
  run->SetPosition({56, 700});
  run->SetFontName(u"Helvetica");
  run->SetFontSize(10);
  run->SetColor(color);
  return run;
}

TEST(PDFDocumentCreator, ATextIsColouredInsideSavedStatesUnlessBlack) {
  const DOMColor black(0, 0, 0), red(1, 0, 0);
  const std::string plain = ContentOf([&](IDOMContainer& page) { AddText(page, u"Gr\u00F6\u00DFe", &black); });
  // Both special letters appear as one byte each, F6 and DF. The literal is split before the e
  // because a hex escape takes in every hex digit that follows, and e is one.
  EXPECT_NE(plain.find("(Gr\xF6\xDF" "e) Tj"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("q\n"), std::string::npos) << plain;
  const std::string coloured = ContentOf([&](IDOMContainer& page) { AddText(page, u"rot", &red); });
  const std::size_t saved = coloured.find("q\n1.000000 0.000000 0.000000 rg\n");
  ASSERT_NE(saved, std::string::npos) << coloured;
  // Each search starts where the previous one hit, which proves the order: save, colour, text,
  // restore. Without the restore, the red would carry over to whatever is drawn next.
  const std::size_t shown = coloured.find("(rot) Tj", saved);
  ASSERT_NE(shown, std::string::npos) << coloured;
  EXPECT_NE(coloured.find("Q\n", shown), std::string::npos) << coloured;
}

TEST(PDFDocumentCreator, PositionOffsetsBecomeThousandthsOfTheFontSizeAgainstTheText) {
  const std::string content = ContentOf([](IDOMContainer& page) {
    IDOMText* run = AddText(page, u"AB", nullptr);
    // Index 1 puts the adjustment in front of the second character. 2 / 10 * 1000 gives 200, and
    // the sign is negative because TJ subtracts its numbers from the position, so a gap to the
    // right needs a value below zero.
    run->AddPosOffset(1, 2);  // 2 points of a 10-point font
  });
  EXPECT_NE(content.find("[(A) -200.000000 (B)] TJ"), std::string::npos) << content;
}

TEST(PDFDocumentCreator, LayoutFramesAndZoomOnRequest) {
  // The three callbacks fill the page, set up its layout rectangles and configure the creator, in
  // that order.
  const std::string content = ContentOf(
      [](IDOMContainer&) {},
      [](IDOMPage& page) {
        page.SetBorderRect({10, 832, 585, 10});
        page.SetHeaderRect({10, 832, 585, 800});
        page.SetFooterRect({10, 40, 585, 10});
      },
      [](PDFDocumentCreator& creator) {
        creator.SetDrawBorders(true);
        creator.SetZoomFactor(0.5f);
      });
  EXPECT_NE(content.find("0.500000 0.000000 0.000000 0.500000 0.000000 0.000000 cm\n"), std::string::npos) << content;
  // Layout rectangles are given as left, upper, right, lower and come out as x, y, width, height:
  // {10, 832, 585, 800} becomes 10 800 575 32. The coordinates stay unscaled because the cm matrix
  // applies the zoom, and the width is written once for all three.
  EXPECT_NE(content.find("0.100000 w\n10.000000 10.000000 575.000000 822.000000 re\nS\n"
                         "10.000000 800.000000 575.000000 32.000000 re\nS\n"
                         "10.000000 10.000000 575.000000 30.000000 re\nS\n"),
            std::string::npos)
      << content;
}

TEST(PDFDocumentCreator, TheGridOfAnA4PageRunsTo590WithLabels100To500AlongTheBottom) {
  const std::string content =
      ContentOf([](IDOMContainer&) {}, [](IDOMPage&) {}, [](PDFDocumentCreator& creator) { creator.SetDrawGrid(true); });
  // Blue, hairline and the dash pattern are set once as the grid's base. Lines that deviate do so
  // between q and Q, so a thick solid line does not affect the thin ones after it.
  EXPECT_NE(content.find("0.000000 0.000000 1.000000 RG\n0.010000 w\n[1.000000 2.000000] 0 d\n"), std::string::npos);
  // every 100 thick and solid, every 50 solid, else thin and dashed
  EXPECT_NE(content.find("q\n1.000000 w\n[] 0 d\n500.000000 0.000000 m\n500.000000 842.000000 l\nS\nQ\n"),
            std::string::npos);
  EXPECT_NE(content.find("q\n[] 0 d\n550.000000 0.000000 m\n550.000000 842.000000 l\nS\nQ\n"), std::string::npos);
  EXPECT_NE(content.find("q\n590.000000 0.000000 m\n590.000000 842.000000 l\nS\nQ\n"), std::string::npos);
  // 600 lies beyond the page width of 595, so 590 is the last upright line; 840 is likewise the
  // last level line below 842.
  EXPECT_EQ(content.find("600.000000 0.000000 m"), std::string::npos);
  EXPECT_NE(content.find("q\n0.000000 840.000000 m\n595.000000 840.000000 l\nS\nQ\n"), std::string::npos);
  for (int x = 100; x <= 500; x += 100) {
    // A label starts 9 points left of its line, so 100 is shown at 91. The leading blank keeps "
    // 91" from matching inside 191, and the optional group allows a line ending in TL between the
    // matrix and the text.
    const std::string label = " " + std::to_string(x - 9) + ".000000 16.666666 Tm\n(?:[^\n]* TL\n)?\\(" +
                              std::to_string(x) + "\\) Tj";
    EXPECT_TRUE(std::regex_search(content, std::regex(label))) << label;
  }
  // This is where a label for 600 would stand: 600 - 9 = 591.
  EXPECT_EQ(content.find(" 591.000000 16.666666 Tm"), std::string::npos);
  EXPECT_NE(content.find("(800) Tj"), std::string::npos);  // the last label up the left edge
}

TEST(PDFDocumentCreator, ChangeFontIndexInStreamKeepsItsSingleDigitRule) {
  struct Case {
    const char* data;
    int oldNumber;
    int newNumber;
    const char* expected;
  };
  // Just the one character after "/F" is compared and replaced, so /F12 turns into /F32 while /G1
  // stays. Old or new numbers that are not a single digit leave the data alone, since the text is
  // changed in place and cannot grow.
  for (const Case& c : {Case{"/F1 10 Tf /F12 9 Tf /G1 /F", 1, 3, "/F3 10 Tf /F32 9 Tf /G1 /F"},
                        Case{"/F1 10 Tf", 10, 3, "/F1 10 Tf"}, Case{"/F1 10 Tf", 1, 10, "/F1 10 Tf"},
                        Case{"/F1 10 Tf", -1, 3, "/F1 10 Tf"}, Case{"/F", 1, 3, "/F"}}) {
    std::string data = c.data;
    // No length is passed, so the end is found by the terminating zero that std::string keeps
    // behind its characters. The case "/F" checks that a match right before that zero writes
    // nothing.
    PDFDocumentCreator::ChangeFontIndexInStream(reinterpret_cast<unsigned char*>(data.data()), c.oldNumber,
                                                c.newNumber);
    EXPECT_EQ(data, c.expected) << c.data;
  }
  PDFDocumentCreator::ChangeFontIndexInStream(nullptr, 1, 2);
}

// Without a started document the page is ignored, and ending the document afterwards still reports
// success.
TEST(PDFDocumentCreator, WritePageBeforeStartDocumentDoesNothing) {
  PDFDocumentCreator creator;
  IDOMPage page;
  page.GetContainer()->CreateText(u"x");
  creator.WritePage(&page, -1, true, false);
  EXPECT_TRUE(creator.EndDocument());
}

}  // namespace
