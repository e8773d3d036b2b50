// Content streams: the operator lines written for paths, states, colours, transformations and
// text, checked as text, and the state the stream tracks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFFont.h"
#include "print/pdf/StreamData.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

using orvopdf::test::Bytes;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A form stream whose fonts are look-up records of the built-in fonts: font 0 Helvetica,
// font 1 Symbol, font 2 Times-Roman.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char16_t* name : {u"Helvetica", u"Symbol", u"Times-Roman"}) AddFont(m_handler.GetFonts()->FindFont(name, 400, false));
    m_stream.SetFontCache(&m_fonts);
  }
  int AddFont(CFontInformation* information) {
    auto* font = new CPDFFont(true);
    font->SetFontInformation(information);
    font->SetFontNumber(m_fonts.Size());
    m_fonts.Add(font);
    return font->GetFontNumber();
  }
  std::string Text() { return Bytes(m_stream.GetData(), m_stream.GetLength()); }
  std::vector<std::string> Written() { return Lines(Text()); }

  COrvoPDFLib m_writer;  // registered: patterns and colour spaces are the writer's
  CGlobalFontHandler m_handler;
  CFontCache m_fonts;
  CStreamData m_stream;
};

struct Case {
  const char* name;
  std::function<void(CStreamData&)> calls;
  std::vector<std::string> lines;
};

void ExpectCases(const std::vector<Case>& cases, const std::function<CStreamData&()>& fresh,
                 const std::function<std::string(CStreamData&)>& text) {
  for (const auto& c : cases) {
    CStreamData& stream = fresh();
    c.calls(stream);
    EXPECT_EQ(Lines(text(stream)), c.lines) << c.name;
  }
}

class StreamCases : public StreamTest {
 protected:
  void Run(const std::vector<Case>& cases) {
    ExpectCases(
        cases,
        [this]() -> CStreamData& {
          m_streams.push_back(std::make_unique<CStreamData>());
          m_streams.back()->SetFontCache(&m_fonts);
          return *m_streams.back();
        },
        [](CStreamData& s) { return Bytes(s.GetData(), s.GetLength()); });
  }
  std::vector<std::unique_ptr<CStreamData>> m_streams;
};

TEST_F(StreamCases, PathOperators) {
  Run({
      {"move and line", [](auto& s) { s.MoveTo(1, 2); s.LineTo(3.5f, -4); s.Stroke(); },
       {"1.000000 2.000000 m", "3.500000 -4.000000 l", "S"}},
      {"rectangle filled", [](auto& s) { s.Rect(10, 20, 30, 40); s.Fill(); }, {"10.000000 20.000000 30.000000 40.000000 re", "f"}},
      {"curve", [](auto& s) { s.MoveTo(0, 0); s.CurveTo(1, 2, 3, 4, 5, 6); },
       {"0.000000 0.000000 m", "1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 c"}},
      {"curve ending at its second control point", [](auto& s) { s.MoveTo(0, 0); s.CurveTo(1, 2, 5, 6, 5, 6); },
       {"0.000000 0.000000 m", "1.000000 2.000000 5.000000 6.000000 y"}},
      {"painting operators", [](auto& s) { s.ClosePath(); s.EndPath(); s.ClosePathStroke(); s.FillStroke(); s.ClosePathFillStroke(); s.Clip(); },
       {"h", "n", "s", "B", "b", "W n"}},
      {"line width, cap", [](auto& s) { s.SetLineWidth(0.5f); s.SetLineWidth(0); s.SetLineWidth(-1); s.SetLineCap(2); s.SetLineCap(3); s.SetLineCap(-1); },
       {"0.500000 w", "2 J"}},
      {"dash", [](auto& s) { s.SetDash(3, 2); s.SetDash(0, 0); s.SetDash(-1, 2); s.SetDash(1, -2); },
       {"[3.000000 2.000000] 0 d", "[] 0 d"}},
      {"restore at depth 0, negative dash", [](auto& s) { s.RestoreStates(); s.SetDash(-1, -1); }, {}},
      {"save and restore", [](auto& s) { s.SaveStates(); s.SaveStates(); s.RestoreStates(); s.RestoreStates(); s.RestoreStates(); },
       {"q", "q", "Q", "Q"}},
  });
}

TEST_F(StreamCases, PolyDash) {
  const float values[] = {3, 1.5f};
  const float negative[] = {3, -1};
  Run({
      {"values and phase", [&](auto& s) { s.SetPolyDash(values, 2, 1); }, {"[", "3.000000 ", "1.500000 ", "] 1.000000 d"}},
      {"no values", [&](auto& s) { s.SetPolyDash(nullptr, 0, 2); }, {"[] 2.000000 d"}},
      {"refused", [&](auto& s) {
         s.SetPolyDash(nullptr, 2, 0);
         s.SetPolyDash(values, -1, 0);
         s.SetPolyDash(values, 2, -1);
         s.SetPolyDash(nullptr, 0, -1);
         s.SetPolyDash(negative, 2, 0);
       }, {}},
  });
}

TEST_F(StreamTest, PaintingForgetsTheOpenPathAndClosingReturnsToTheSubpathStart) {
  m_stream.MoveTo(5, 6);
  m_stream.LineTo(7, 8);
  // An arc on an open path whose current point left the start joins with a line.
  m_stream.Arc(0, 0, 10, 10, 0, 90);
  m_stream.ClosePath();
  m_stream.Arc(0, 0, 10, 10, 0, 90);  // back at the start: nothing joins
  m_stream.Stroke();
  m_stream.Arc(0, 0, 10, 10, 90, 90);  // no path: a new one starts
  const std::string quarter = "10.000000 5.522848 5.522847 10.000000 0.000000 10.000000 c";
  const std::vector<std::string> expected = {
      "5.000000 6.000000 m", "7.000000 8.000000 l", "10.000000 0.000000 l", quarter, "h", quarter, "S",
      "0.000000 10.000000 m"};
  EXPECT_EQ(Written(), expected);
  // Taking the bytes forgets the open path as well.
  m_stream.Arc(0, 0, 10, 10, 0, 0);
  EXPECT_EQ(Written().back(), "10.000000 0.000000 m");
}

TEST_F(StreamTest, CircleArcAndEllipseSegments) {
  struct Row {
    const char* name;
    std::function<void(CStreamData&)> calls;
    int m, c, l, h;
  };
  const std::vector<Row> rows = {
      {"circle", [](auto& s) { s.Circle(50, 50, 10); }, 1, 4, 0, 1},
      {"arc 0 to 360", [](auto& s) { s.Arc(0, 0, 10, 5, 0, 360); }, 1, 4, 0, 0},
      {"arc 350 to 10", [](auto& s) { s.Arc(0, 0, 10, 5, 350, 10); }, 1, 1, 0, 0},
      {"arc 30 to 30", [](auto& s) { s.Arc(0, 0, 10, 5, 30, 30); }, 1, 0, 0, 0},
      {"arcn 10 to 350", [](auto& s) { s.ArcN(0, 0, 10, 5, 10, 350); }, 1, 1, 0, 0},
      {"arcn 360 to 0", [](auto& s) { s.ArcN(0, 0, 10, 5, 360, 0); }, 1, 4, 0, 0},
      {"ellipse", [](auto& s) { s.Ellipse(0, 0, 10, 5); }, 1, 4, 0, 0},
      {"wild angles stay bounded", [](auto& s) { s.Arc(0, 0, 1, 1, 0, 1e30f); s.ArcN(0, 0, 1, 1, 1e30f, 0); }, 1, 8194, 1, 0},
  };
  for (const auto& row : rows) {
    CStreamData stream;
    row.calls(stream);
    const auto lines = Lines(Bytes(stream.GetData(), stream.GetLength()));
    int m = 0, c = 0, l = 0, h = 0;
    for (const auto& line : lines) {
      m += line.ends_with(" m");
      c += line.ends_with(" c") || line.ends_with(" y");
      l += line.ends_with(" l");
      h += line == "h";
    }
    EXPECT_EQ(m, row.m) << row.name;
    EXPECT_EQ(c, row.c) << row.name;
    EXPECT_EQ(l, row.l) << row.name;
    EXPECT_EQ(h, row.h) << row.name;
  }
}

TEST_F(StreamTest, CircleAndQuarterArcPoints) {
  m_stream.Circle(0, 0, 10);
  m_stream.Stroke();
  m_stream.Arc(0, 0, 10, 20, 0, 90);
  const std::vector<std::string> expected = {
      "10.000000 0.000000 m",
      "10.000000 5.522848 5.522848 10.000000 0.000000 10.000000 c",
      "-5.522848 10.000000 -10.000000 5.522848 -10.000000 0.000000 c",
      "-10.000000 -5.522848 -5.522848 -10.000000 0.000000 -10.000000 c",
      "5.522848 -10.000000 10.000000 -5.522848 10.000000 0.000000 c",
      "h",
      "S",
      "10.000000 0.000000 m",
      // k = (1 - cos 45°) * 4/3 / sin 45° = 0.552285
      "10.000000 11.045695 5.522847 20.000000 0.000000 20.000000 c",
  };
  EXPECT_EQ(Written(), expected);
}

TEST_F(StreamCases, Transformations) {
  Run({
      {"neutral ones write nothing", [](auto& s) { s.Scale(1, 1); s.Scale(0, 2); s.Translate(0, 0); s.Rotate(0); s.Concat(CPDFMatrix()); }, {}},
      {"translate, scale", [](auto& s) { s.Translate(10, -5); s.Scale(2, 3); },
       {"1.000000 0.000000 0.000000 1.000000 10.000000 -5.000000 cm", "2.000000 0.000000 0.000000 3.000000 0.000000 0.000000 cm"}},
      {"rotate a quarter", [](auto& s) { s.Rotate(90); }, {"0.000000 1.000000 -1.000000 0.000000 0.000000 0.000000 cm"}},
      {"image and form", [](auto& s) { s.PlaceImage(3, 10, 20, 0.5f, 100, 50); s.PlaceForm(1, 5, 6, 2); },
       {"q", "50.000000 0.000000 0.000000 25.000000 10.000000 20.000000 cm", "/I3 Do", "Q",
        "q", "2.000000 0.000000 0.000000 2.000000 5.000000 6.000000 cm", "/I1 Do", "Q"}},
  });
}

TEST_F(StreamTest, ConcatTracksTheMatrixAndStatesStack) {
  m_stream.Translate(10, 20);
  m_stream.SaveStates();
  m_stream.Scale(2, 2);
  m_stream.SetColor(PDFColorFill, PDFRGB, 1, 0, 0);
  EXPECT_EQ(m_stream.GetFillColor().GetColorSpace(), PDFRGB);
  m_stream.RestoreStates();
  EXPECT_EQ(m_stream.GetFillColor().GetColorSpace(), PDFGray);
  EXPECT_EQ(m_stream.GetDepth(), 0);
  m_stream.Scale(2, 4);
  m_stream.Translate(1, 1);
  // Translate after scale: the new matrix applies first.
  const auto lines = Written();
  EXPECT_EQ(lines.back(), "1.000000 0.000000 0.000000 1.000000 1.000000 1.000000 cm");
}

TEST_F(StreamCases, Colours) {
  Run({
      {"gray", [](auto& s) { s.SetColor(PDFColorStroke, PDFGray, 0.5f); s.SetColor(PDFColorFill, PDFGray, 0.25f); },
       {"0.500000 G", "0.250000 g"}},
      {"both RGB: stroke first", [](auto& s) { s.SetColor(PDFColorBoth, PDFRGB, 1, 0.5f, 0); },
       {"1.000000 0.500000 0.000000 RG", "1.000000 0.500000 0.000000 rg"}},
      {"CMYK", [](auto& s) { s.SetColor(PDFColorBoth, PDFCMYK, 0.1f, 0.2f, 0.3f, 0.4f); },
       {"0.100000 0.200000 0.300000 0.400000 K", "0.100000 0.200000 0.300000 0.400000 k"}},
      {"spot", [](auto& s) { s.SetColor(PDFColorBoth, PDFSpotColor, 2, 0.75f); },
       {"/CS2 CS 0.750000 SCN", "/CS2 cs 0.750000 scn"}},
      {"unknown pattern", [](auto& s) { s.SetColor(PDFColorBoth, PDFPatternColor, 7); }, {}},
  });
}

TEST_F(StreamTest, PatternColours) {
  const int coloured = m_writer.GetPatternHandler().BeginPattern(10, 10, 10, 10, 1);
  const int uncoloured = m_writer.GetPatternHandler().BeginPattern(10, 10, 10, 10, 2);
  m_stream.SetColor(PDFColorFill, PDFPatternColor, static_cast<float>(coloured));
  EXPECT_EQ(m_stream.GetFillColor().GetColorSpace(), PDFPatternColor);
  m_stream.SetColor(PDFColorFill, PDFRGB, 0.25f, 0.5f, 1);
  m_stream.SetColor(PDFColorFill, PDFPatternColor, static_cast<float>(uncoloured));
  // The uncoloured pattern is painted in the RGB colour current so far, which stays current.
  EXPECT_EQ(m_stream.GetFillColor().GetColorSpace(), PDFRGB);
  ASSERT_EQ(m_writer.GetColorSpaceResources().GetCount(), 1);
  EXPECT_EQ(m_writer.GetColorSpaceResources().GetAt(0)->GetType(), PDFPatternColor);
  EXPECT_EQ(m_writer.GetColorSpaceResources().GetAt(0)->GetColor().GetColorSpace(), PDFRGB);
  const std::vector<std::string> expected = {
      "/Pattern cs", "/P0 scn", "0.250000 0.500000 1.000000 rg", "/CS0 cs", "0.250000 0.500000 1.000000", "/P1 scn"};
  EXPECT_EQ(Written(), expected);
}

TEST_F(StreamTest, SpotColourIsMarkedForThePage) {
  const int spot = m_writer.GetColorSpaceResources().AddColorSpace(PDFSpotColor, "Gold", CPDFColor());
  m_writer.GetColorSpaceResources().GetAt(spot)->SetUsedOnPage(false);
  m_stream.SetColor(PDFColorFill, PDFSpotColor, static_cast<float>(spot), 1);
  EXPECT_TRUE(m_writer.GetColorSpaceResources().GetAt(spot)->IsUsedOnPage());
}

}  // namespace
