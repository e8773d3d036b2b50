// Content streams: the operator lines written for paths, states, colours, transformations and
// text, checked as text, and the state the stream tracks.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <random>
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
using orvopdf::test::Lines;

// A form stream whose fonts are look-up records of the built-in fonts: font 0 Helvetica,
// font 1 Symbol, font 2 Times-Roman, font 3 Courier (every character 600 thousandths wide).
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of this list sets the font numbers used throughout the tests, because each record
    // is numbered by its place in the cache.
    for (const char16_t* name : {u"Helvetica", u"Symbol", u"Times-Roman", u"Courier"}) AddFont(m_handler.GetFonts()->FindFont(name, 400, false));
    m_stream.SetFontCache(&m_fonts);
  }
  int AddFont(CFontInformation* information) {
    auto* font = new CPDFFont(true);
    font->SetFontInformation(information);
    // The number is read before the record is added, so the cache size is still the index the
    // record is about to get. With the four built-in fonts loaded, the next one added is 4 and
    // appears as /F4.
    font->SetFontNumber(m_fonts.Size());
    m_fonts.Add(font);
    return font->GetFontNumber();
  }
  // Reading the bytes is not neutral: it closes an open text object with ET and makes the stream
  // forget its open path. A test that goes on drawing after this call starts from that state.
  std::string Text() { return Bytes(m_stream.GetData(), m_stream.GetLength()); }
  std::vector<std::string> Written() { return Lines(Text()); }

  COrvoPDFLib m_writer;  // registered: patterns and colour spaces are the writer's
  // Members are destroyed in reverse order, so the stream goes before the font cache, and the
  // cache before the handler that supplied the built-in font informations.
  CGlobalFontHandler m_handler;
  CFontCache m_fonts;
  CStreamData m_stream;
};

// One row of a table test: the calls run on a new stream, and its complete output must equal the
// lines. An empty list therefore means that the calls write nothing at all.
struct Case {
  const char* name;
  std::function<void(CStreamData&)> calls;
  std::vector<std::string> lines;
};

// The stream comes back as a reference, so whoever supplies "fresh" must keep it alive until
// "text" has read it. "fresh" is called once per case, which keeps state from leaking from one
// case into the next.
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
          // The vector holds pointers, so a reference handed out earlier stays valid when the
          // vector grows.
          m_streams.push_back(std::make_unique<CStreamData>());
          m_streams.back()->SetFontCache(&m_fonts);
          return *m_streams.back();
        },
        [](CStreamData& s) { return Bytes(s.GetData(), s.GetLength()); });
  }
  // As a member of the derived class this is destroyed before the fixture's font cache, to which
  // all these streams point.
  std::vector<std::unique_ptr<CStreamData>> m_streams;
};

TEST_F(StreamCases, PathOperators) {
  // Values out of range are dropped without output: widths 0 and -1, caps 3 and -1, and a dash
  // with one negative part. A dash of 0 and 0 is valid and returns to the solid line. Of three
  // restores after two saves, the third writes nothing, so q and Q stay balanced.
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
  // Every array value is followed by a line break, so one dash operator spreads over several
  // lines. Without values the array is empty, but the phase is still written.
  Run({
      {"values and phase", [&](auto& s) { s.SetPolyDash(values, 2, 1); }, {"[", "3.000000 ", "1.500000 ", "] 1.000000 d"}},
      {"no values", [&](auto& s) { s.SetPolyDash(nullptr, 0, 2); }, {"[] 2.000000 d"}},
      {"refused", [&](auto& s) {
         // Each of these calls has one bad argument: a missing array, a negative count, a negative
         // phase or a negative value. The last has a valid first value, so the array must be
         // checked before the opening bracket is written.
         s.SetPolyDash(nullptr, 2, 0);
         s.SetPolyDash(values, -1, 0);
         s.SetPolyDash(values, 2, -1);
         s.SetPolyDash(nullptr, 0, -1);
         s.SetPolyDash(negative, 2, 0);
       }, {}},
  });
}

TEST_F(StreamTest, PaintingForgetsTheOpenPathAndClosingReturnsToTheSubpathStart) {
  // The start (5, 6) is remembered apart from the current point. The first arc begins at (10, 0)
  // while the current point is (7, 8), so a line is written to (10, 0) before the curve.
  m_stream.MoveTo(5, 6);
  m_stream.LineTo(7, 8);
  // An arc on an open path whose current point left the start joins with a line.
  m_stream.Arc(0, 0, 10, 10, 0, 90);
  m_stream.ClosePath();
  m_stream.Arc(0, 0, 10, 10, 0, 90);  // back at the start: nothing joins
  m_stream.Stroke();
  // From 90 to 90 degrees the arc has no extent, so only its starting point (0, 10) appears,
  // without a curve.
  m_stream.Arc(0, 0, 10, 10, 90, 90);  // no path: a new one starts
  const std::string quarter = "10.000000 5.522848 5.522847 10.000000 0.000000 10.000000 c";
  const std::vector<std::string> expected = {
      "5.000000 6.000000 m", "7.000000 8.000000 l", "10.000000 0.000000 l", quarter, "h", quarter, "S",
      "0.000000 10.000000 m"};
  EXPECT_EQ(Written(), expected);
  // Taking the bytes forgets the open path as well.
  m_stream.Arc(0, 0, 10, 10, 0, 0);
  // The line is "m" and not "l" because the Written() call above took the bytes and so ended the
  // path begun by the previous arc.
  EXPECT_EQ(Written().back(), "10.000000 0.000000 m");
}

TEST_F(StreamTest, CircleArcAndEllipseSegments) {
  struct Row {
    const char* name;
    std::function<void(CStreamData&)> calls;
    // Expected numbers of moves, curves, lines and closings. A curve spans at most a quarter turn,
    // so a full turn takes four. Arc runs counter-clockwise and carries an end below the start
    // past 360: 350 to 10 is 20 degrees and one curve. ArcN runs the other way, so 10 to 350 is
    // also 20 degrees. The two calls with 1e30 must stop at a bounded number of curves, and the
    // second joins the first with a line.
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
    // No font cache is set, since paths need none.
    CStreamData stream;
    row.calls(stream);
    const auto lines = Lines(Bytes(stream.GetData(), stream.GetLength()));
    int m = 0, c = 0, l = 0, h = 0;
    for (const auto& line : lines) {
      m += line.ends_with(" m");
      // A curve whose end equals its second control point is written with the shorter "y"
      // operator, so both endings count as a curve.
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
  // The control points lie 0.552285 times the radius from the quarter points, here 5.522848. The
  // circle starts at the right, runs counter-clockwise and closes itself with "h".
  m_stream.Circle(0, 0, 10);
  m_stream.Stroke();
  // The stroke before this has ended the circle's path, so the arc begins with its own "m". With
  // radii 10 and 20 the offsets are 5.522847 and 11.045695. The last digit of the first differs
  // from the circle's, so the test also fixes the float rounding of both calculations.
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
  // A scale with a zero factor is dropped like the neutral ones. An image is scaled by its size
  // times the factor, 100 * 0.5 and 50 * 0.5, because it fills a unit square in PDF, while a form
  // takes the factor alone. Both are wrapped in q and Q so that the matrix does not affect what
  // follows.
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
  // The save lies after the translation and before the scaling and the colour, so the restore must
  // take back just those two. Gray is the fill colour that was current at the save.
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
  // The line holds only the newly added matrix. The scale of 2 and 4 is already in effect in the
  // file, and writing the product would apply it twice.
  EXPECT_EQ(lines.back(), "1.000000 0.000000 0.000000 1.000000 1.000000 1.000000 cm");
}

TEST_F(StreamCases, Colours) {
  // Upper-case operators set the stroke colour and lower-case ones the fill colour. For a spot
  // colour the first component is not a colour value but the number of the colour space: 2 gives
  // /CS2, and 0.75 is the tint. A pattern number the writer does not know writes nothing.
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
  // The last argument is the PDF paint type: 1 brings its own colours, 2 is painted in a colour
  // given at use. The patterns get the numbers 0 and 1, which SetColor receives as its first
  // colour component.
  const int coloured = m_writer.GetPatternHandler().BeginPattern(10, 10, 10, 10, 1);
  const int uncoloured = m_writer.GetPatternHandler().BeginPattern(10, 10, 10, 10, 2);
  m_stream.SetColor(PDFColorFill, PDFPatternColor, static_cast<float>(coloured));
  EXPECT_EQ(m_stream.GetFillColor().GetColorSpace(), PDFPatternColor);
  m_stream.SetColor(PDFColorFill, PDFRGB, 0.25f, 0.5f, 1);
  m_stream.SetColor(PDFColorFill, PDFPatternColor, static_cast<float>(uncoloured));
  // The uncoloured pattern is painted in the RGB colour current so far, which stays current.
  EXPECT_EQ(m_stream.GetFillColor().GetColorSpace(), PDFRGB);
  // Only the uncoloured pattern needs an entry of its own, with RGB as the base space for its
  // colour. The coloured one is selected through the plain /Pattern space.
  ASSERT_EQ(m_writer.GetColorSpaceResources().GetCount(), 1);
  EXPECT_EQ(m_writer.GetColorSpaceResources().GetAt(0)->GetType(), PDFPatternColor);
  EXPECT_EQ(m_writer.GetColorSpaceResources().GetAt(0)->GetColor().GetColorSpace(), PDFRGB);
  const std::vector<std::string> expected = {
      "/Pattern cs", "/P0 scn", "0.250000 0.500000 1.000000 rg", "/CS0 cs", "0.250000 0.500000 1.000000", "/P1 scn"};
  EXPECT_EQ(Written(), expected);
}

TEST_F(StreamTest, SpotColourIsMarkedForThePage) {
  const int spot = m_writer.GetColorSpaceResources().AddColorSpace(PDFSpotColor, "Gold", CPDFColor());
  // The mark is cleared first so that the check below can succeed only through SetColor.
  m_writer.GetColorSpaceResources().GetAt(spot)->SetUsedOnPage(false);
  m_stream.SetColor(PDFColorFill, PDFSpotColor, static_cast<float>(spot), 1);
  EXPECT_TRUE(m_writer.GetColorSpaceResources().GetAt(spot)->IsUsedOnPage());
}

// ---- text ----------------------------------------------------------------------------------

TEST_F(StreamCases, TextObjectsAndLazyParameters) {
  // SetFont writes Tf at once and opens the text object if needed. The position, the leading and a
  // word spacing other than 0 wait for the next text. A new BT already stands at the origin, so a
  // text there needs no Tm, but one in a text object that is already open does. Path starts and
  // saved states end the text object, because they are not allowed inside it.
  Run({
      {"word spacing 0 at once, other values with the next text",
       [](auto& s) { s.SetWordSpacing(0); s.SetFont(0, 12); s.SetWordSpacing(2); s.SetTextAt(0, 0, "A"); },
       {"BT", "0.000000 Tw", "/F0 12.000000 Tf", "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 Tm",
        "12.000000 TL", "2.000000 Tw", "(A) Tj", "ET"}},
      {"two texts at the origin: BT once, Tm only for the second",
       [](auto& s) { s.SetFont(0, 10); s.Rect(0, 0, 1, 1); s.EndPath(); s.SetTextAt(0, 0, "A"); s.SetTextAt(0, 0, "B"); },
       {"BT", "/F0 10.000000 Tf", "ET", "0.000000 0.000000 1.000000 1.000000 re", "n", "BT", "10.000000 TL", "(A) Tj",
        "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 Tm", "(B) Tj", "ET"}},
      {"MoveTo ends the text object, LineTo does not",
       [](auto& s) { s.SetFont(0, 10); s.SetTextAt(5, 6, "A"); s.LineTo(1, 1); s.MoveTo(2, 2); },
       {"BT", "/F0 10.000000 Tf", "1.000000 0.000000 0.000000 1.000000 5.000000 6.000000 Tm", "10.000000 TL", "(A) Tj",
        "1.000000 1.000000 l", "ET", "2.000000 2.000000 m"}},
      {"the leading follows the font size; an equal leading changes nothing",
       [](auto& s) {
         // The font size has already set the leading to 12, so setting 12 again has no effect and
         // one TL suffices.
         s.SetFont(0, 12); s.SetLeading(12); s.SetTextPos(1, 2); s.SetText("a");
         s.SetLeading(14); s.SetText("b(c)");
       },
       {"BT", "/F0 12.000000 Tf", "1.000000 0.000000 0.000000 1.000000 1.000000 2.000000 Tm", "12.000000 TL", "(a) Tj",
        "14.000000 TL", "(b\\(c\\)) Tj", "ET"}},
      {"next line inside and outside a text object",
       [](auto& s) { s.SetFont(0, 10); s.SetLeading(11); s.SetTextAt(20, 100, "a"); s.ContinueText("b"); s.SaveStates(); s.ContinueText("c"); },
       {"BT", "/F0 10.000000 Tf", "1.000000 0.000000 0.000000 1.000000 20.000000 100.000000 Tm", "11.000000 TL", "(a) Tj",
        "(b) '", "ET", "q", "BT", "1.000000 0.000000 0.000000 1.000000 20.000000 78.000000 Tm", "11.000000 TL", "(c) Tj",
        "ET"}},
      {"text before any font writes nothing", [](auto& s) { s.SetTextAt(1, 1, "x"); s.SetText("y"); s.ContinueText("z"); s.SetUnicodeText(u"w"); }, {}},
      {"character spacing and empty text",
       [](auto& s) { s.SetFont(2, 8); s.SetText(""); },
       {"BT", "/F2 8.000000 Tf", "8.000000 TL", "() Tj", "ET"}},
  });
}

TEST_F(StreamTest, WidthsFromTheMetrics) {
  // S t r a sharp-s e in Helvetica: 667 + 278 + 333 + 556 + 611 + 556 thousandths.
  EXPECT_FLOAT_EQ(m_stream.GetTextWidth("Stra\xDF" "e", 0, 0, 10), 30.01f);
  // The second argument limits the measurement to that many characters, and 0 means the whole
  // text. Four characters are 667 + 278 + 333 + 556 = 1834 thousandths, or 18.34 at size 10.
  EXPECT_FLOAT_EQ(m_stream.GetTextWidth("Stra\xDF" "e", 4, 0, 10), 18.34f);
  EXPECT_FLOAT_EQ(m_stream.GetUnicodeTextWidth(u"Stra\u00DFe", 0, 0, 10), 30.01f);
  EXPECT_EQ(m_stream.GetTextWidth("", 0, 0, 10), 0.0f);
  EXPECT_EQ(m_stream.GetTextWidth(nullptr, 0, 0, 10), 0.0f);
  EXPECT_EQ(m_stream.GetTextWidth("abc", 0, 9, 10), 0.0f);  // no such font
  const float plain = m_stream.GetTextWidth("a b c", 0, 0, 10);
  m_stream.SetWordSpacing(1.5f);
  // Word spacing counts once per blank: two blanks at 1.5 add 3.
  EXPECT_FLOAT_EQ(m_stream.GetTextWidth("a b c", 0, 0, 10), plain + 3);
  // The tracked position moves by each shown text's width.
  m_stream.SetFont(0, 10);
  m_stream.SetTextAt(100, 50, "Stra\xDF" "e");
  // The word spacing of 1.5 is still set but adds nothing, since the word has no blank: 100 +
  // 30.01.
  EXPECT_FLOAT_EQ(m_stream.GetCursorPosX(), 130.01f);
  EXPECT_EQ(m_stream.GetCursorPosY(), 50.0f);
}

TEST_F(StreamTest, DecorationsLieAtTheMetricsHeights) {
  const CFontMetrics& helvetica = *m_fonts.GetAt(0)->GetFontInformation()->GetFontMetrics();
  // The heights in the table are worked out from these three metrics, so the test stops here if
  // they differ. At size 10 they give an offset of -1, a thickness of 0.5 and an ascender of 7.18.
  ASSERT_EQ(helvetica.GetUnderlinePosition(), -100);
  ASSERT_EQ(helvetica.GetUnderlineThickness(), 50);
  ASSERT_EQ(helvetica.GetAscender(), 718);
  struct Row {
    const char* name;
    bool under, over, strike;
    std::string y;  // of the line at size 10 for a text at y 200
  };
  const std::vector<Row> rows = {
      {"underline", true, false, false, "199.000000"},  // 200 - 1
      {"overline", false, true, false, "208.179993"},   // 200 + 7.18 + 1, in floats
      {"strike-out", false, false, true, "202.589996"}, // 200 + 3.59 - 1
  };
  for (const auto& row : rows) {
    CStreamData stream;
    stream.SetFontCache(&m_fonts);
    stream.SetFont(0, 10);
    stream.SetUnderline(row.under);
    stream.SetOverline(row.over);
    stream.SetStrikeout(row.strike);
    stream.SetTextAt(100, 200, "");  // an empty text has no decoration
    // The line is drawn before the text it belongs to. A path may not stand inside a text object,
    // so ET comes first, and q and Q keep the width, cap and dash from lasting. The new BT has
    // lost the position, hence the second Tm. The right end is 100 + 30.01, which prints as
    // 130.009995 in floats.
    stream.SetTextAt(100, 200, "Stra\xDF" "e");
    const auto lines = Lines(Bytes(stream.GetData(), stream.GetLength()));
    const std::vector<std::string> expected = {
        "BT", "/F0 10.000000 Tf", "1.000000 0.000000 0.000000 1.000000 100.000000 200.000000 Tm", "10.000000 TL", "() Tj",
        "ET", "q", "0.500000 w", "0 J", "[] 0 d", "100.000000 " + row.y + " m", "130.009995 " + row.y + " l", "S", "Q",
        "BT", "1.000000 0.000000 0.000000 1.000000 100.000000 200.000000 Tm", "10.000000 TL", "(Stra\xDF" "e) Tj", "ET"};
    EXPECT_EQ(lines, expected) << row.name;
  }
}

TEST_F(StreamTest, DisplacementsGoIntoOneArray) {
  // Each offset gives the number of characters before it and a displacement in thousandths of the
  // font size. -0.04 is rounded to tenths and so written as -0.000000.
  const CPosOffset first{2, -120.5f}, second{4, -0.04f};
  // The list carries no count, so the null pointer at the end is required.
  const CPosOffset* offsets[] = {&first, &second, nullptr};
  m_stream.SetFont(0, 10);
  m_stream.SetTextAt(0, 0, "Hello", offsets);
  const std::vector<std::string> expected = {"BT", "/F0 10.000000 Tf",
                                              "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 Tm", "10.000000 TL",
                                              "[(He) -120.500000 (ll) -0.000000 (o)] TJ", "ET"};
  EXPECT_EQ(Written(), expected);
  // The position moves by the text and by the displacement in user space.
  EXPECT_FLOAT_EQ(m_stream.GetCursorPosX(), m_stream.GetTextWidth("Hello", 0, 0, 10) + 1.205f);
}

TEST_F(StreamTest, UnicodeFontWritesMappedCodes) {
  CFontInformation dejaVu(m_handler.GetFonts());
  // This reads a font file from the system, so the test depends on DejaVu Sans being installed at
  // this path.
  dejaVu.ReadTT(nullptr, u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr, true, false, 400, false);
  const int number = AddFont(&dejaVu);
  const CPosOffset shift{1, 250};
  const CPosOffset* offsets[] = {&shift, nullptr};
  m_stream.SetFont(number, 10);
  m_stream.SetUnicodeTextAt(0, 0, u"\u0416\u00E4");
  // Codes are given out by the font in order of first use, starting at 3, and are kept: the two
  // letters got 0003 and 0004 above and reuse them here in reversed order.
  m_stream.SetUnicodeText(u"\u00E4\u0416", offsets);
  m_stream.ContinueUnicodeText(u"");
  const std::vector<std::string> expected = {"BT", "/F4 10.000000 Tf",
                                             "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 Tm", "10.000000 TL",
                                             "<00030004> Tj",
                                             "[<0004> 250.000000 <0003>] TJ", "ET"};
  EXPECT_EQ(Written(), expected);
}

// Word spacing never reaches the two-byte codes of a Unicode font: it goes into "TJ" after each
// blank, joined with a displacement given there. A single-byte font keeps its "Tj".
TEST_F(StreamTest, UnicodeFontCarriesWordSpacingAsDisplacements) {
  CFontInformation dejaVu(m_handler.GetFonts());
  dejaVu.ReadTT(nullptr, u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr, true, false, 400, false);
  const int number = AddFont(&dejaVu);
  m_stream.SetFont(number, 10);
  // A viewer applies Tw only to the single-byte code 32. The spacing is therefore turned into a
  // displacement of -2 * 1000 / 10 = -200, negative because "TJ" subtracts its numbers from the
  // position.
  m_stream.SetWordSpacing(2);
  m_stream.SetUnicodeTextAt(0, 0, u"a b ");
  // The tracked position is the measured width, word spacing included.
  EXPECT_FLOAT_EQ(m_stream.GetCursorPosX(), m_stream.GetUnicodeTextWidth(u"a b ", 0, number, 10));
  EXPECT_FLOAT_EQ(m_stream.GetUnicodeTextWidth(u" ", 0, number, 10),
                  2 + static_cast<float>(dejaVu.GetFontMetrics()->GetWidthAt(' ')) * 10 / 1000);
  // This offset falls right behind the blank of "a b", where the word spacing also belongs. The
  // two are added into one number, 50 - 200 = -150.
  const CPosOffset given{2, 50};
  const CPosOffset* offsets[] = {&given, nullptr};
  m_stream.SetUnicodeText(u"a b", offsets);
  // The operator for showing a plain string on the next line cannot take an array, so T* moves
  // down first and "TJ" follows.
  m_stream.ContinueUnicodeText(u"b a");
  m_stream.SetFont(0, 10);
  // The Tw written with the first text is still in effect in the file and works for this
  // single-byte font, so it is not repeated.
  m_stream.SetText("a b");
  const std::vector<std::string> expected = {"BT", "/F4 10.000000 Tf",
                                             "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 Tm", "10.000000 TL",
                                             "2.000000 Tw",
                                             "[<00030004> -200.000000 <00050004> -200.000000] TJ",
                                             "[<00030004> -150.000000 <0005>] TJ",
                                             "T*", "[<00050004> -200.000000 <0003>] TJ",
                                             "/F0 10.000000 Tf", "(a b) Tj", "ET"};
  EXPECT_EQ(Written(), expected);
}

TEST_F(StreamTest, SymbolFontTakesWideTextAsBytes) {
  CFontInformation symbol(m_handler.GetFonts());
  // The symbol flag in the metrics alone selects the byte output.
  symbol.GetFontMetrics()->SetSymbolFont(true);
  m_stream.SetFont(AddFont(&symbol), 10);
  // Only the low byte of each character is kept: U+F061 becomes 0x61, the letter "a". The result
  // is an ordinary string rather than hex codes.
  m_stream.SetUnicodeTextAt(5, 5, u"\uF061b");
  const std::vector<std::string> expected = {"BT", "/F4 10.000000 Tf",
                                             "1.000000 0.000000 0.000000 1.000000 5.000000 5.000000 Tm", "10.000000 TL",
                                             "(ab) Tj", "ET"};
  EXPECT_EQ(Written(), expected);
}

// The same calls give the same bytes whatever the process locale is.
TEST_F(StreamTest, BytesDoNotDependOnTheLocale) {
  // All numbers passed here have fractions, so a decimal comma from the locale would show up in
  // the output.
  auto draw = [this](CStreamData& s) {
    s.SetFontCache(&m_fonts);
    s.SetFont(0, 10.5f);
    const CPosOffset shift{1, -33.3f};
    const CPosOffset* offsets[] = {&shift, nullptr};
    s.SetTextAt(1.25f, 2.5f, "ab", offsets);
    s.SetColor(PDFColorBoth, PDFRGB, 0.5f, 0.25f, 0.125f);
    s.Circle(3.5f, 4.5f, 1.5f);
    return Bytes(s.GetData(), s.GetLength());
  };
  // The name is copied into a string because later setlocale calls may overwrite the returned
  // buffer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  CStreamData inC;
  const std::string c = draw(inC);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  CStreamData inGerman;
  const std::string german = draw(inGerman);
  // The locale is put back before the comparisons, so a failed expectation cannot leave the German
  // one behind for other tests.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(german, c);
  // Equal outputs alone would not show that the number has a decimal point, so one known piece is
  // checked as well.
  EXPECT_NE(c.find("[(a) -33.300000 (b)] TJ"), std::string::npos) << c;
}

// Random call sequences: the bytes handed out never leave a text object open and never restore
// more states than they saved.
TEST_F(StreamTest, RandomCallSequencesStayWellFormed) {
  // The fixed seed repeats the same random numbers in each run, and the round number in a failure
  // message tells which stream broke.
  std::mt19937 random(51);
  const CPosOffset shift{1, -50};
  const CPosOffset* offsets[] = {&shift, nullptr};
  for (int round = 0; round < 200; ++round) {
    CStreamData stream;
    stream.SetFontCache(&m_fonts);
    for (int call = 0; call < 40; ++call) {
      const float v = static_cast<float>(random() % 400) - 100;
      switch (random() % 17) {
        // The numbers run from -1 to 3, so one in five calls asks for a font that does not exist.
        // The size may be zero or negative.
        case 0: stream.SetFont(static_cast<int>(random() % 5) - 1, v / 10); break;
        case 1: stream.SetTextAt(v, v, "a b(c)", random() % 2 ? offsets : nullptr); break;
        case 2: stream.SetText("x y"); break;
        case 3: stream.ContinueText("z"); break;
        case 4: stream.SaveStates(); break;
        case 5: stream.RestoreStates(); break;
        case 6: stream.MoveTo(v, v); break;
        case 7: stream.LineTo(v, 1); break;
        case 8: stream.Stroke(); break;
        case 9: stream.SetWordSpacing(random() % 2 ? 0 : v); break;
        case 10: stream.Arc(0, 0, v, v, v, -v); break;
        case 11: stream.Rotate(v); break;
        case 12: stream.SetUnicodeTextAt(v, 0, u"\u0416a", random() % 2 ? offsets : nullptr); break;
        case 13: stream.SetUnderline(random() % 2); stream.SetStrikeout(random() % 2); break;
        case 14: stream.SetTextPos(v, -v); break;
        // Box width and height also come from the random value and may be negative, and half of
        // the calls only measure.
        case 15: stream.FormatTextBoxed("ab cd\r\nef gh ij", v, 0, v / 4, v, AlignMode(random() % 5), random() % 2); break;
        default: stream.SetColor(PDFColorType(random() % 3), PDFColorSpace(random() % 5), v / 100, 0.5f); break;
      }
    }
    const auto lines = Lines(Bytes(stream.GetData(), stream.GetLength()));
    int depth = 0;
    bool inText = false;
    for (const auto& line : lines) {
      if (line == "BT") {
        ASSERT_FALSE(inText) << round;
        inText = true;
      }
      if (line == "ET") {
        ASSERT_TRUE(inText) << round;
        inText = false;
      }
      if (line == "q") ++depth;
      if (line == "Q") {
        // The depth is checked at every Q and not just at the end, because a Q too early could be
        // evened out by a later q. States still open at the end are accepted.
        ASSERT_GE(--depth, 0) << round;
      }
    }
    EXPECT_FALSE(inText) << round;
  }
}

// ---- boxed text ------------------------------------------------------------------------------

// The shown lines of a stream: where each starts and the word spacing in effect.
struct ShownLine {
  std::string text;
  // Numbers are kept as the text printed in the stream, so the comparison is exact and needs no
  // tolerance.
  std::string x, y, wordSpacing;
  bool operator==(const ShownLine&) const = default;
};
// GoogleTest uses this operator to print the lines readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ShownLine& l) {
  return out << "{" << l.text << " at " << l.x << "," << l.y << " Tw " << l.wordSpacing << "}";
}

std::vector<ShownLine> Shown(const std::vector<std::string>& lines) {
  std::vector<ShownLine> shown;
  // Until a Tm is read the position is "0" without decimals, since a text at the origin of a new
  // text object is written without one.
  std::string x = "0", y = "0", wordSpacing = "0.000000";
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // "cm" lines also have seven words, so the operator must be compared too. The fifth and sixth
    // numbers of the matrix are the position.
    if (words.size() == 7 && words[6] == "Tm") {
      x = words[4];
      y = words[5];
    } else if (words.size() == 2 && words[1] == "Tw") {
      wordSpacing = words[0];
    } else if (line.ends_with(") Tj")) {
      // Five characters are cut off: the opening parenthesis and ") Tj". Hex strings, "TJ" arrays
      // and next-line operators are not recognised, so such texts do not appear in the result.
      shown.push_back({line.substr(1, line.size() - 5), x, y, wordSpacing});
    }
  }
  return shown;
}

class BoxedText : public StreamTest {
 protected:
  // Courier at 10 (6 units a character) with a leading of 11.
  void SetUp() override {
    // The base set-up has to run first because font 3 is not in the cache before it.
    StreamTest::SetUp();
    m_stream.SetFont(3, 10);
    m_stream.SetLeading(11);
  }
};

TEST_F(BoxedText, ModesPlaceAndSpreadThreeLines) {
  // "aa bb cc" is 48 wide in a box of 40: cut before "cc", which ends at the line break.
  const char* text = "aa bb cc\ndd ee";
  struct Row {
    AlignMode mode;
    std::vector<ShownLine> lines;
  };
  // The baselines start one leading below the top of the box: 40 - 11 = 29, then 18 and 7. "aa bb"
  // is 30 wide and leaves 10 free, so it starts at 100, 110 or 105. Justifying gives the 10 to its
  // single blank. AlignJustify leaves lines at the end of a paragraph alone, AlignJustifyAll
  // stretches those too, but "cc" has no blank to widen.
  const std::vector<Row> rows = {
      {AlignLeft, {{"aa bb", "100.000000", "29.000000", "0.000000"}, {"cc", "100.000000", "18.000000", "0.000000"},
                   {"dd ee", "100.000000", "7.000000", "0.000000"}}},
      {AlignRight, {{"aa bb", "110.000000", "29.000000", "0.000000"}, {"cc", "128.000000", "18.000000", "0.000000"},
                    {"dd ee", "110.000000", "7.000000", "0.000000"}}},
      {AlignCenter, {{"aa bb", "105.000000", "29.000000", "0.000000"}, {"cc", "114.000000", "18.000000", "0.000000"},
                     {"dd ee", "105.000000", "7.000000", "0.000000"}}},
      {AlignJustify, {{"aa bb", "100.000000", "29.000000", "10.000000"}, {"cc", "100.000000", "18.000000", "0.000000"},
                      {"dd ee", "100.000000", "7.000000", "0.000000"}}},
      {AlignJustifyAll, {{"aa bb", "100.000000", "29.000000", "10.000000"}, {"cc", "100.000000", "18.000000", "0.000000"},
                         {"dd ee", "100.000000", "7.000000", "10.000000"}}},
  };
  for (const auto& row : rows) {
    CStreamData stream;
    stream.SetFontCache(&m_fonts);
    stream.SetFont(3, 10);
    stream.SetLeading(11);
    EXPECT_EQ(stream.FormatTextBoxed(text, 100, 0, 40, 40, row.mode, false), 0) << row.mode;
    const auto lines = Lines(Bytes(stream.GetData(), stream.GetLength()));
    EXPECT_EQ(Shown(lines), row.lines) << row.mode;
    // The word spacing from before is set again at the end.
    EXPECT_EQ(lines[lines.size() - 2], "0.000000 Tw") << row.mode;
    EXPECT_EQ(stream.GetTextState().m_fWordSpacing, 0.0f) << row.mode;
  }
}

TEST_F(BoxedText, WhatDoesNotFitIsCounted) {
  struct Row {
    const char* name;
    const char* text;
    float width, height;
    // The number of characters left over, where 0 means that everything was placed. A line break
    // before the rest counts too: after "aa" and "bb", the break and "cc dd" make 6.
    int result;
    std::vector<std::string> shown;
  };
  // A box of 40 holds six characters of width 6, so the ten-letter word is split after "abcdef".
  // In a height of 25 the baselines 14 and 3 fit, while a third at -8 would lie below the box.
  const std::vector<Row> rows = {
      {"two words too wide, a blank after them: nothing placed", "aaaa bbbb ", 40, 100, 10, {}},
      {"the same words without the blank: two lines", "aaaa bbbb", 40, 100, 0, {"aaaa", "bbbb"}},
      {"all lines fit", "aa bb\ncc", 40, 100, 0, {"aa bb", "cc"}},
      {"CR LF is one break", "aa\r\nbb\r\n", 40, 100, 0, {"aa", "bb"}},
      {"the box ends after two lines", "aa\nbb\ncc dd", 40, 25, 6, {"aa", "bb"}},
      {"a long word at a line break is cut by characters", "abcdefghij\nx", 40, 100, 0, {"abcdef", "ghij", "x"}},
      {"a long word at a blank is cut by characters", "abcdefghij x", 40, 100, 0, {"abcdef", "ghij x"}},
  };
  for (const auto& row : rows) {
    CStreamData stream;
    stream.SetFontCache(&m_fonts);
    stream.SetFont(3, 10);
    stream.SetLeading(11);
    EXPECT_EQ(stream.FormatTextBoxed(row.text, 0, 0, row.width, row.height, AlignLeft, false), row.result) << row.name;
    std::vector<std::string> shown;
    for (const auto& line : Shown(Lines(Bytes(stream.GetData(), stream.GetLength())))) shown.push_back(line.text);
    EXPECT_EQ(shown, row.shown) << row.name;
  }
  // Lines of more than 1,024 characters go on like any other.
  const std::string longLine(2000, 'a');
  // With width and height both 0 there is no box and nothing wraps, so all characters must arrive
  // in a single string.
  EXPECT_EQ(m_stream.FormatTextBoxed(longLine.c_str(), 0, 0, 0, 0, AlignLeft, false), 0);
  EXPECT_NE(Text().find("(" + longLine + ") Tj"), std::string::npos);
  std::string words;
  for (int i = 0; i < 300; ++i) words += "ab ";
  words += "ab";  // 1,199 characters, 50 words a line in a box of 900
  CStreamData wide;
  wide.SetFontCache(&m_fonts);
  wide.SetFont(3, 10);
  EXPECT_EQ(wide.FormatTextBoxed(words.c_str(), 0, 0, 900, 1000, AlignLeft, false), 0);
  // Fifty words with the blanks between them are 149 characters or 894 units, and one more word
  // would exceed 900. The 301 words thus fill six lines and leave one word for the seventh.
  EXPECT_EQ(Shown(Lines(Bytes(wide.GetData(), wide.GetLength()))).size(), 7u);
}

TEST_F(BoxedText, MeasuringWritesNothingAndKeepsTheState) {
  m_stream.SetWordSpacing(2);
  m_stream.SetTextPos(7, 8);
  // The length is taken after the word spacing and position are set, so only output from the
  // measuring calls could change it.
  const int before = m_stream.GetLength();
  // The first line takes "aa bb", which is 32 wide with the word spacing of 2, and the second
  // takes "cc". Left over are the line break and the 11 characters after it.
  EXPECT_EQ(m_stream.FormatTextBoxed("aa bb cc\ndd ee ff gg", 0, 0, 40, 25, AlignJustifyAll, true), 12);
  EXPECT_EQ(m_stream.FormatUnicodeTextBoxed(u"aa bb cc\ndd ee ff gg", 0, 0, 40, 25, AlignJustifyAll, true), 12);
  EXPECT_EQ(m_stream.GetLength(), before);
  // Justifying sets its own word spacing per line, so the value from before must be in force again
  // afterwards.
  EXPECT_EQ(m_stream.GetTextState().m_fWordSpacing, 2.0f);
  EXPECT_EQ(m_stream.GetCursorPosX(), 7.0f);
  EXPECT_EQ(m_stream.GetCursorPosY(), 8.0f);
  // Two lines fit, "aa bb" and "cc"; laid out for real, the same text leaves the same rest.
  EXPECT_EQ(m_stream.FormatTextBoxed("aa bb cc\ndd ee ff gg", 0, 0, 40, 25, AlignJustifyAll, false), 12);
}

TEST_F(BoxedText, EmptyAndDegenerateBoxes) {
  EXPECT_EQ(m_stream.FormatTextBoxed(nullptr, 0, 0, 40, 40, AlignLeft, false), 0);
  EXPECT_EQ(m_stream.FormatTextBoxed("", 0, 0, 40, 40, AlignLeft, false), 0);
  // One side of 0 is a box without room, unlike both being 0. Nothing is placed, yet the result is
  // 0 and not the number of characters, so a result of 0 does not prove that text was shown.
  EXPECT_EQ(m_stream.FormatTextBoxed("abc", 0, 0, 40, 0, AlignLeft, false), 0);
  EXPECT_EQ(m_stream.FormatTextBoxed("abc", 0, 0, 0, 40, AlignLeft, false), 0);
  EXPECT_TRUE(Shown(Written()).empty());
  // No box at all: one line, aligned at the point.
  EXPECT_EQ(m_stream.FormatTextBoxed("abc def", 50, 60, 0, 0, AlignRight, false), 0);
  // Without a box the point is the baseline itself, and no leading is subtracted. The text is 12
  // wide and centred on 50, so it starts at 44. The right-aligned one above is 42 wide and starts
  // at 50 - 42 = 8.
  EXPECT_EQ(m_stream.FormatUnicodeTextBoxed(u"ab", 50, 40, 0, 0, AlignCenter, false), 0);
  const std::vector<ShownLine> expected = {{"abc def", "8.000000", "60.000000", "0.000000"}};
  EXPECT_EQ(Shown(Written()), expected);
  // The wide text is searched for separately because it is written as a hex string, which Shown()
  // passes over. Its codes are the UTF-16 values of the two letters.
  EXPECT_NE(Text().find("1.000000 0.000000 0.000000 1.000000 44.000000 40.000000 Tm\n<00610062> Tj"), std::string::npos) << Text();
}

}  // namespace
