/*
 * Turns drawing calls into PDF content stream operators appended to one byte buffer. Text,
 * graphics and colour settings are mirrored in three stacks that grow with q and shrink with Q, so
 * positions and widths can be computed without reading the stream back. A text object opens when
 * text needs one and closes before a path starts, the matrix changes, states are saved or
 * restored, or the buffer is handed out. Shown text passes through decorations, BeginText and
 * WriteTextParameters to a show operator, after which the tracked text matrix advances by the
 * measured width. Box layout sits on top, measuring and cutting lines before sending them down the
 * same route.
 */
#include "print/pdf/StreamData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFFont.h"
#include "print/pdf/PDFPage.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"

namespace {

constexpr double kArcPi = 3.1415927;
// Distance of a control point from the end of a quarter circle, as a fraction of the radius.
// ArcSegment computes the same value for a 90 degree sweep.
constexpr double kCircleKappa = 0.5522848;
// More turns than this retrace the same ellipse; the bound keeps a wild angle from writing
// (or looping) without end.
constexpr int kMaxArcSegments = 4096;

double Radians(double degrees) { return degrees * kArcPi / 180.0; }

// Replaces the translation and keeps the other four entries, so scaling or slant set in a text
// matrix survives a change of position.
void MoveMatrix(CPDFMatrix& m, float e, float f) { m.Set(m.GetA(), m.GetB(), m.GetC(), m.GetD(), e, f); }

template <class Char>
int CodeOf(Char c) {
  // A plain char may be signed, so byte 0xE9 would become -23; going through unsigned char gives
  // 233, a usable index for the width lookup.
  if constexpr (sizeof(Char) == 1) {
    return static_cast<unsigned char>(c);
  } else {
    return static_cast<int>(c);
  }
}

// Null becomes an empty view, because building a string view from a null pointer is undefined.
template <class Char>
std::basic_string_view<Char> ViewOf(const Char* text) {
  return text ? std::basic_string_view<Char>(text) : std::basic_string_view<Char>();
}

// A displacement as the C library's "%f" writes it under a C locale: six decimals, "-0.000000"
// for a negative value that rounds to zero.
void AppendDisplacement(std::string& line, float value) {
  // The largest float has 39 digits before the point; with sign, point and six decimals that is 47
  // characters, so the buffer holds it. If the conversion fails, nothing is appended.
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, NearestTenth(value), std::chars_format::fixed, 6);
  line.append(digits, result.ec == std::errc() ? result.ptr : digits);
}

}  // namespace

// Each stack starts with one entry, so the current state exists before the first SaveStates.
// RestoreStates stops at depth zero and therefore leaves these entries in place.
CStreamData::CStreamData(int blockSize) : m_Data(blockSize) {
  m_TextStates.push_back(std::make_unique<CPDFTextState>());
  m_GraphicsStates.push_back(std::make_unique<CPDFGraphicsState>());
  m_ColorStates.push_back(std::make_unique<CPDFColorState>());
}

CStreamData::~CStreamData() = default;

// Reading is not passive: an open text object is closed first, which can append "ET". GetLength
// does the same, and since the second of the two calls finds the object closed, pointer and length
// agree in either order.
const unsigned char* CStreamData::GetData() {
  EndText();
  m_bPathOpen = false;
  return m_Data.GetData();
}

int CStreamData::GetLength() {
  EndText();
  m_bPathOpen = false;
  return m_Data.GetLength();
}

// Appends raw operators without updating the mirrored states, so a caller that changes the matrix,
// font or path this way leaves the tracked values behind.
void CStreamData::AddData(const char* text) {
  if (text) m_Data.AppendString(text);
}

// Formats into the shared m_LineBuffer and overwrites it, so a method that is assembling its own
// line there must not call this until that line has been appended.
void CStreamData::WriteLine(std::string_view format, std::span<const PDFArg> args) {
  FormatPDFData(m_LineBuffer, format, args);
  m_LineBuffer += '\n';
  m_Data.AppendData(reinterpret_cast<const unsigned char*>(m_LineBuffer.data()), static_cast<int>(m_LineBuffer.size()));
}

// Appends the line without formatting, which shown text needs: a percent sign in it must not be
// taken for a placeholder.
void CStreamData::AppendLine(std::string_view line) {
  m_Data.AppendData(reinterpret_cast<const unsigned char*>(line.data()), static_cast<int>(line.size()));
  static const unsigned char lineFeed = '\n';
  m_Data.AppendData(&lineFeed, 1);
}

// ---- paths -------------------------------------------------------------------------------------

void CStreamData::MoveTo(float x, float y) {
  // Path construction is not allowed between BT and ET. LineTo and CurveTo leave this out because
  // they continue a path that has already been started.
  EndText();
  WriteLine("%f %f m", x, y);
  auto& g = GraphicsState();
  g.m_fCurrentX = g.m_fStartX = x;
  g.m_fCurrentY = g.m_fStartY = y;
  m_bPathOpen = true;
}

void CStreamData::LineTo(float x, float y) {
  WriteLine("%f %f l", x, y);
  GraphicsState().m_fCurrentX = x;
  GraphicsState().m_fCurrentY = y;
}

void CStreamData::Rect(float x, float y, float width, float height) {
  EndText();
  WriteLine("%f %f %f %f re", x, y, width, height);
  // The re operator closes its rectangle, which puts the current point back at the corner given,
  // so start and current point coincide.
  auto& g = GraphicsState();
  g.m_fCurrentX = g.m_fStartX = x;
  g.m_fCurrentY = g.m_fStartY = y;
  m_bPathOpen = true;
}

void CStreamData::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  // When the second control point equals the end point, the y operator says the same with four
  // numbers instead of six.
  if (x2 == x3 && y2 == y3) {
    WriteLine("%f %f %f %f y", x1, y1, x3, y3);
  } else {
    WriteLine("%f %f %f %f %f %f c", x1, y1, x2, y2, x3, y3);
  }
  GraphicsState().m_fCurrentX = x3;
  GraphicsState().m_fCurrentY = y3;
}

// The current point returns to the start of the subpath, as h does in the reader. The path stays
// open here until a painting operator ends it.
void CStreamData::ClosePath() {
  WriteLine("h");
  auto& g = GraphicsState();
  g.m_fCurrentX = g.m_fStartX;
  g.m_fCurrentY = g.m_fStartY;
}

// Painting operators consume the path, so the tracked point is cleared and the next arc begins
// with a MoveTo. Without an open path there is nothing to reset.
void CStreamData::EndOfPainting() {
  if (!m_bPathOpen) return;
  m_bPathOpen = false;
  GraphicsState().m_fCurrentX = 0;
  GraphicsState().m_fCurrentY = 0;
}

void CStreamData::EndPath() {
  WriteLine("n");
  EndOfPainting();
}
void CStreamData::Stroke() {
  WriteLine("S");
  EndOfPainting();
}
void CStreamData::ClosePathStroke() {
  WriteLine("s");
  EndOfPainting();
}
void CStreamData::Fill() {
  WriteLine("f");
  EndOfPainting();
}
void CStreamData::FillStroke() {
  WriteLine("B");
  EndOfPainting();
}
void CStreamData::ClosePathFillStroke() {
  WriteLine("b");
  EndOfPainting();
}
// W marks the path as clip and n then ends it without painting. The clip lasts until the enclosing
// Q, so callers bracket it with SaveStates and RestoreStates if it should be temporary.
void CStreamData::Clip() {
  WriteLine("W n");
  EndOfPainting();
}

// Connects an arc to what precedes it. Without an open path it moves to the arc's first point;
// with a path whose current point has left its start it draws a line there. If the current point
// is still the start, nothing is written and the curve continues from that point, which Ellipse
// relies on after its own MoveTo.
void CStreamData::ArcStart(float x, float y, float rx, float ry, float start) {
  const auto sx = static_cast<float>(x + rx * std::cos(Radians(start)));
  const auto sy = static_cast<float>(y + ry * std::sin(Radians(start)));
  const auto& g = GraphicsState();
  if (!m_bPathOpen) {
    MoveTo(sx, sy);
  } else if (g.m_fCurrentX != g.m_fStartX || g.m_fCurrentY != g.m_fStartY) {
    LineTo(sx, sy);
  }
}

// Approximates one arc with one Bezier curve. The control points lie on the tangents at both ends,
// at k times the radius; for 0 to 90 degrees phi is 45 degrees and k about 0.5523. A decreasing
// angle makes k negative and flips the tangents, so Arc and ArcN share this code. The angles must
// differ, since sin(phi) is the divisor, and callers keep the sweep to 90 degrees.
void CStreamData::ArcSegment(float x, float y, float rx, float ry, float alpha, float beta) {
  const double a = Radians(alpha), b = Radians(beta);
  const double phi = (b - a) / 2;
  const double k = (1 - std::cos(phi)) * 4.0 / 3.0 / std::sin(phi);
  CurveTo(static_cast<float>(x + rx * (std::cos(a) - k * std::sin(a))),
          static_cast<float>(y + ry * (std::sin(a) + k * std::cos(a))),
          static_cast<float>(x + rx * (std::cos(b) + k * std::sin(b))),
          static_cast<float>(y + ry * (std::sin(b) - k * std::cos(b))), static_cast<float>(x + rx * std::cos(b)),
          static_cast<float>(y + ry * std::sin(b)));
}

void CStreamData::Arc(float x, float y, float rx, float ry, float start, float end) {
  ArcStart(x, y, rx, ry, start);
  double from = start, to = end;
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  // Raises the end by whole turns until it is no longer below the start: 350 to 10 becomes 350 to
  // 370, a sweep of 20 degrees.
  if (from > to) to += 360.0 * std::ceil((from - to) / 360.0);
  for (int segments = 0; to - from > 90 && segments < kMaxArcSegments; ++segments) {
    ArcSegment(x, y, rx, ry, static_cast<float>(from), static_cast<float>(from + 90));
    from += 90;
  }
  if (from != to) ArcSegment(x, y, rx, ry, static_cast<float>(from), static_cast<float>(std::min(to, from + 90)));
}

// Mirror of Arc for falling angles. Here the start is raised instead: 10 to 350 becomes 370 down
// to 350, again 20 degrees.
void CStreamData::ArcN(float x, float y, float rx, float ry, float start, float end) {
  ArcStart(x, y, rx, ry, start);
  double from = start, to = end;
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  if (to > from) from += 360.0 * std::ceil((to - from) / 360.0);
  for (int segments = 0; from - to > 90 && segments < kMaxArcSegments; ++segments) {
    ArcSegment(x, y, rx, ry, static_cast<float>(from), static_cast<float>(from - 90));
    from -= 90;
  }
  if (from != to) ArcSegment(x, y, rx, ry, static_cast<float>(from), static_cast<float>(std::max(to, from - 90)));
}

// Four quarter curves, counterclockwise from the rightmost point. With radius 100 the control
// points sit about 55.23 from the axes.
void CStreamData::Circle(float x, float y, float r) {
  const auto rk = static_cast<float>(r * kCircleKappa);
  MoveTo(x + r, y);
  CurveTo(x + r, y + rk, x + rk, y + r, x, y + r);
  CurveTo(x - rk, y + r, x - r, y + rk, x - r, y);
  CurveTo(x - r, y - rk, x - rk, y - r, x, y - r);
  CurveTo(x + rk, y - r, x + r, y - rk, x + r, y);
  ClosePath();
}

// The MoveTo lands on the point where Arc begins, so no connecting line is added. It also starts a
// new subpath when another path is already open.
void CStreamData::Ellipse(float x, float y, float rx, float ry) {
  MoveTo(x + rx, y);
  Arc(x, y, rx, ry, 0, 360);
}

// ---- graphics state ----------------------------------------------------------------------------

void CStreamData::SetLineWidth(float width) {
  // Zero, negative and NaN widths write nothing, which leaves the previous width in force.
  if (width > 0) WriteLine("%f w", width);
}

void CStreamData::SetLineCap(int cap) {
  if (cap >= 0 && cap <= 2) WriteLine("%d J", cap);
}

void CStreamData::SetDash(float on, float off) {
  // Written as a negated test so that NaN is refused along with negative lengths. Two zeros mean a
  // solid line, written as an empty array.
  if (!(on >= 0 && off >= 0)) return;
  if (on == 0 && off == 0) {
    WriteLine("[] 0 d");
  } else {
    WriteLine("[%f %f] 0 d", on, off);
  }
}

void CStreamData::SetPolyDash(const float* values, int count, float phase) {
  // A negative phase or length is no dash pattern a reader accepts.
  if (!(phase >= 0)) return;
  // An empty pattern gives a solid line and is handled before the null check, so count 0 may come
  // with a null pointer.
  if (count == 0) {
    WriteLine("[] %f d", phase);
    return;
  }
  if (!values || count < 0) return;
  if (std::any_of(values, values + count, [](float v) { return !(v >= 0); })) return;
  // The array is spread over several lines, one value each. PDF treats a line feed as ordinary
  // white space, so the operands still belong to the final d.
  WriteLine("[");
  for (int i = 0; i < count; ++i) WriteLine("%f ", values[i]);
  WriteLine("] %f d", phase);
}

// q may not stand inside a text object, hence EndText first. The new entries are copies, so
// changes up to the matching RestoreStates leave the saved values untouched. The three stacks and
// m_nDepth must move together.
void CStreamData::SaveStates() {
  EndText();
  WriteLine("q");
  ++m_nDepth;
  m_TextStates.push_back(std::make_unique<CPDFTextState>(TextState()));
  m_GraphicsStates.push_back(std::make_unique<CPDFGraphicsState>(GraphicsState()));
  m_ColorStates.push_back(std::make_unique<CPDFColorState>(ColorState()));
}

void CStreamData::RestoreStates() {
  // A restore without a matching save is ignored, as an unbalanced Q is invalid and popping would
  // remove the base entries.
  if (m_nDepth == 0) return;
  EndText();
  WriteLine("Q");
  m_TextStates.pop_back();
  m_GraphicsStates.pop_back();
  m_ColorStates.pop_back();
  --m_nDepth;
}

// An identity matrix returns before EndText, so it does not interrupt running text. Otherwise the
// tracked matrix gets the same change as the cm written to the stream.
void CStreamData::Concat(const CPDFMatrix& matrix) {
  if (matrix.IsIdentity()) return;
  EndText();
  WriteLine("%f %f %f %f %f %f cm", matrix.GetA(), matrix.GetB(), matrix.GetC(), matrix.GetD(), matrix.GetE(),
            matrix.GetF());
  GraphicsState().m_CTM.Concat(matrix);
}

void CStreamData::Translate(float tx, float ty) {
  if (tx == 0 && ty == 0) return;
  CPDFMatrix m;
  m.Set(1, 0, 0, 1, tx, ty);
  Concat(m);
}

void CStreamData::Scale(float sx, float sy) {
  // A zero factor would flatten the coordinate system into a matrix that cannot be inverted, so it
  // is ignored like the factor pair 1, 1.
  if (sx == 0 || sy == 0 || (sx == 1 && sy == 1)) return;
  CPDFMatrix m;
  m.Set(sx, 0, 0, sy, 0, 0);
  Concat(m);
}

// Positive angles turn counterclockwise: 90 degrees gives roughly 0 1 -1 0 0 0, which carries the
// x axis onto the y axis.
void CStreamData::Rotate(float degrees) {
  if (degrees == 0) return;
  const auto c = static_cast<float>(std::cos(Radians(degrees)));
  const auto s = static_cast<float>(std::sin(Radians(degrees)));
  CPDFMatrix m;
  m.Set(c, s, -s, c, 0, 0);
  Concat(m);
}

// ---- colours -----------------------------------------------------------------------------------

void CStreamData::SetColor(PDFColorType type, PDFColorSpace space, float c1, float c2, float c3, float c4) {
  if (type == PDFColorStroke || type == PDFColorBoth) WriteColor(true, space, c1, c2, c3, c4);
  if (type == PDFColorFill || type == PDFColorBoth) WriteColor(false, space, c1, c2, c3, c4);
}

// Writes the operator and mirrors it in the stroke or fill colour. The meaning of c1 depends on
// the space: a component for gray, RGB and CMYK, but a number for spot colours, with the tint in
// c2, and for patterns. An unknown pattern number leaves both stream and mirror unchanged.
void CStreamData::WriteColor(bool stroke, PDFColorSpace space, float c1, float c2, float c3, float c4) {
  CPDFColor& color = stroke ? ColorState().GetStrokeColor() : ColorState().GetFillColor();
  COrvoPDFLib* writer = CPDFObject::GetPDFLib();
  switch (space) {
    case PDFGray:
      WriteLine(stroke ? "%f G" : "%f g", c1);
      color.SetGray(c1);
      break;
    case PDFRGB:
      WriteLine(stroke ? "%f %f %f RG" : "%f %f %f rg", c1, c2, c3);
      color.SetRGB(c1, c2, c3);
      break;
    case PDFCMYK:
      WriteLine(stroke ? "%f %f %f %f K" : "%f %f %f %f k", c1, c2, c3, c4);
      color.SetCMYK(c1, c2, c3, c4);
      break;
    case PDFSpotColor: {
      const int number = static_cast<int>(c1);
      WriteLine(stroke ? "/CS%d CS %f SCN" : "/CS%d cs %f scn", number, c2);
      color.SetGray(c2);  // the tint
      if (writer) writer->SetSpotColorUsedOnCurrentPage(number);
      break;
    }
    case PDFPatternColor: {
      const int number = static_cast<int>(c1);
      CPDFPattern* pattern = writer ? writer->GetPatternAt(number) : nullptr;
      if (!pattern) return;
      // The order of operands matters: the colour space first, then the components of the current
      // colour, then the pattern name with SCN or scn. The components go on a line of their own,
      // which the reader joins with the name.
      if (pattern->GetPaintType() == 2) {
        // An uncoloured pattern is painted in the colour current so far.
        const int colorSpace = writer->AddColorSpace(PDFPatternColor, nullptr, color);
        WriteLine(stroke ? "/CS%d CS" : "/CS%d cs", colorSpace);
        float a = 0, b = 0, c = 0, d = 0;
        switch (color.GetColorSpace()) {
          case PDFGray:
          case PDFSpotColor:
            WriteLine("%f", color.GetGray());
            break;
          case PDFRGB:
            color.GetRGB(a, b, c);
            WriteLine("%f %f %f", a, b, c);
            break;
          case PDFCMYK:
            color.GetCMYK(a, b, c, d);
            WriteLine("%f %f %f %f", a, b, c, d);
            break;
          case PDFPatternColor:
            break;
        }
        WriteLine(stroke ? "/P%d SCN" : "/P%d scn", number);
        if (m_pPage) m_pPage->AddPattern(number);
        // Returns without recording the pattern space, so the mirrored colour keeps its own space
        // and components and a following uncoloured pattern can be painted with them too.
        return;
      }
      WriteLine(stroke ? "/Pattern CS" : "/Pattern cs");
      WriteLine(stroke ? "/P%d SCN" : "/P%d scn", number);
      if (m_pPage) m_pPage->AddPattern(number);
      break;
    }
    default:
      return;
  }
  // Recorded last, since a spot colour stores its tint through SetGray and must still be
  // remembered as a spot colour afterwards.
  color.SetColorSpace(space);
}

// ---- text --------------------------------------------------------------------------------------

CPDFFont* CStreamData::GetFont(int number) const {
  if (number < 0) return nullptr;
  if (m_pFontCache) return number < m_pFontCache->Size() ? m_pFontCache->GetAt(number) : nullptr;
  if (m_pPage) return m_pPage->GetFontAtID(number);
  COrvoPDFLib* writer = CPDFObject::GetPDFLib();
  return writer ? writer->GetFontAtID(number) : nullptr;
}

CFontMetrics* CStreamData::GetMetrics(int number) const {
  const CPDFFont* font = GetFont(number);
  const CFontInformation* information = font ? font->GetFontInformation() : nullptr;
  return information ? information->GetFontMetrics() : nullptr;
}

bool CStreamData::IsSymbolFont() const {
  const CFontMetrics* metrics = CurrentMetrics();
  return metrics && metrics->GetSymbolFont();
}

void CStreamData::EndText() {
  if (!m_bInTextObject) return;
  WriteLine("ET");
  m_bInTextObject = false;
}

// Opens a text object if none is open and, on request, writes the tracked matrix as Tm. BT resets
// the reader's matrix to identity, so an identity matrix needs no Tm right after it; within an
// object that was already open it does.
void CStreamData::BeginText(bool position) {
  bool opened = false;
  if (!m_bInTextObject) {
    WriteLine("BT");
    m_bInTextObject = true;
    GraphicsState().m_fCurrentX = 0;
    GraphicsState().m_fCurrentY = 0;
    // Leading and spacings are written again in each new object. Q is preceded by EndText, so
    // settings it has put back in the reader are followed by a fresh set before the next text.
    m_bTextParametersWritten = false;
    opened = true;
  }
  const CPDFMatrix& m = TextState().m_TextMatrix;
  if (position && !(opened && m.IsIdentity())) {
    WriteLine("%f %f %f %f %f %f Tm", m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF());
  }
}

void CStreamData::WriteTextParameters() {
  if (m_bTextParametersWritten) return;
  const auto& t = TextState();
  WriteLine("%f TL", t.m_fLeading);
  // Zero is the reader's initial value and is left out here; SetWordSpacing writes the change back
  // to zero itself.
  if (t.m_fWordSpacing != 0) WriteLine("%f Tw", t.m_fWordSpacing);
  if (t.m_fCharSpacing != 0) WriteLine("%f Tc", t.m_fCharSpacing);
  m_bTextParametersWritten = true;
}

// Also sets the leading to the font size, so a different leading has to be set after the font, not
// before.
void CStreamData::SetFont(int number, float size) {
  TextState().m_nFontNumber = number;
  TextState().m_fFontSize = size;
  BeginText(false);
  WriteLine("/F%d %f Tf", number, size);
  TextState().m_fLeading = size;
}

// Writes no operator yet; clearing the flag makes the next shown text write TL first.
void CStreamData::SetLeading(float leading) {
  if (TextState().m_fLeading == leading) return;
  TextState().m_fLeading = leading;
  m_bTextParametersWritten = false;
}

void CStreamData::SetWordSpacing(float spacing) {
  // WriteTextParameters skips zero, so without this explicit Tw an earlier spacing would stay
  // active in the reader. It may open a text object.
  if (spacing == 0) {
    BeginText(false);
    WriteLine("%f Tw", 0.0f);
  }
  TextState().m_fWordSpacing = spacing;
  m_bTextParametersWritten = false;
}

// Moves the line matrix as well, because its x is where ShowNextLine starts the following lines.
void CStreamData::SetTextPos(float x, float y) {
  MoveMatrix(TextState().m_TextMatrix, x, y);
  MoveMatrix(TextState().m_LineMatrix, x, y);
  BeginText(true);
}

// Adds glyph widths, given in thousandths of the font size, with character spacing for each
// character and word spacing for blanks, then removes the spacing after the last one. Two glyphs
// of width 500 at size 10 with character spacing 1 give 6 + 6 - 1 = 11 before scaling. Font and
// size are arguments, but spacings, rise and scaling come from the current text state. Without
// metrics the width is 0.
template <class Char>
float CStreamData::Width(std::basic_string_view<Char> text, int fontNumber, float size) {
  const CFontMetrics* metrics = GetMetrics(fontNumber);
  if (text.empty() || !metrics) return 0;
  const auto& t = TextState();
  float sum = 0;
  for (const Char c : text) {
    if (c == Char(' ')) sum += t.m_fWordSpacing;
    sum += t.m_fCharSpacing + static_cast<float>(metrics->GetWidthAt(CodeOf(c))) * size / 1000;
  }
  return t.m_TextMatrix.GetC() * t.m_fRise + t.m_fHorizontalScale * (t.m_TextMatrix.GetA() * (sum - t.m_fCharSpacing));
}

float CStreamData::GetTextWidth(const char* text, int length, int fontNumber, float size) {
  auto view = ViewOf(text);
  // A length of zero or less measures up to the terminator; one beyond the end is cut to the text
  // by substr.
  if (length > 0) view = view.substr(0, static_cast<std::size_t>(length));
  return Width(view, fontNumber, size);
}

float CStreamData::GetUnicodeTextWidth(const char16_t* text, int length, int fontNumber, float size) {
  auto view = ViewOf(text);
  if (length > 0) view = view.substr(0, static_cast<std::size_t>(length));
  return Width(view, fontNumber, size);
}

// Maps the characters through the current font and writes straight to the stream. With an empty
// suffix no line feed follows, so several pieces can stand side by side in one TJ array.
void CStreamData::WriteHexText(std::u16string_view text, std::string_view suffix) {
  if (text.empty()) return;
  CFontMetrics* metrics = CurrentMetrics();
  static const unsigned char open = '<', close = '>';
  m_Data.AppendData(&open, 1);
  for (const char16_t unit : text) m_Data.AppendHex(metrics ? metrics->MapChar(unit) : unit);
  m_Data.AppendData(&close, 1);
  if (!suffix.empty()) AppendLine(suffix);
}

// Readers apply Tw to the single-byte code 32 only, so a Unicode font needs its word spacing as a
// TJ number. These count in thousandths of the font size and are subtracted, hence the minus:
// spacing 2 at size 10 gives -200. Zero means no such displacement is needed.
float CStreamData::WordSpacingDisplacement() const {
  const auto& t = TextState();
  const CFontMetrics* metrics = CurrentMetrics();
  if (t.m_fWordSpacing == 0 || t.m_fFontSize == 0 || !metrics || !metrics->GetUnicodeFont()) return 0;
  return -t.m_fWordSpacing * 1000 / t.m_fFontSize;
}

void CStreamData::WriteSpacedHexText(std::u16string_view text, float spacing) {
  std::size_t from = 0;
  // Stops before the last character, so a trailing blank gets no number here. The caller adds it,
  // or merges it with a displacement of its own.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u' ') continue;
    WriteHexText(text.substr(from, i + 1 - from), {});
    std::string number = " ";
    AppendDisplacement(number, spacing);
    number += ' ';
    m_Data.AppendData(reinterpret_cast<const unsigned char*>(number.data()), static_cast<int>(number.size()));
    from = i + 1;
  }
  WriteHexText(text.substr(from), {});
}

// Byte text becomes an escaped string, Unicode text a hex string, and Unicode text with word
// spacing a TJ array with a number after each blank.
template <class Char>
void CStreamData::WriteShow(std::basic_string_view<Char> text, bool nextLine) {
  if constexpr (sizeof(Char) == 1) {
    EscapePDFString(text, m_EscapeBuffer);
    m_LineBuffer.clear();
    m_LineBuffer += '(';
    m_LineBuffer += m_EscapeBuffer;
    m_LineBuffer += nextLine ? ") '" : ") Tj";
    AppendLine(m_LineBuffer);
  } else if (const float spacing = WordSpacingDisplacement(); spacing != 0 && !text.empty()) {
    // "'" is "T*" and "Tj"; the spaced text needs "TJ".
    if (nextLine) AppendLine("T*");
    static const unsigned char open = '[';
    m_Data.AppendData(&open, 1);
    WriteSpacedHexText(text, spacing);
    m_LineBuffer.clear();
    if (text.back() == u' ') {
      m_LineBuffer += ' ';
      AppendDisplacement(m_LineBuffer, spacing);
    }
    m_LineBuffer += "] TJ";
    AppendLine(m_LineBuffer);
  } else {
    WriteHexText(text, nextLine ? " '" : " Tj");
  }
  auto& t = TextState();
  // Moves the tracked position to the end of the text so that ShowHere can place decorations
  // there. The line matrix stays, so the next line still starts at the left.
  MoveMatrix(t.m_TextMatrix, t.m_TextMatrix.GetE() + Width(text, t.m_nFontNumber, t.m_fFontSize),
             t.m_TextMatrix.GetF());
}

// Shows text with extra displacements, each taking effect before the character at its index; the
// offsets array ends with a null pointer. "AVA" with offset 80 at index 1 is written as [(A)
// 80.000000 (VA)] TJ, and at size 10 the tracked position moves back by 0.8.
template <class Char>
void CStreamData::ShowPositionedText(std::basic_string_view<Char> text, const CPosOffset* const* offsets) {
  auto& t = TextState();
  auto advance = [&](float by) { MoveMatrix(t.m_TextMatrix, t.m_TextMatrix.GetE() + by, t.m_TextMatrix.GetF()); };
  // A Unicode font's word spacing, measured in the widths, is written after each blank; after a
  // part's last blank it joins the displacement given there.
  const float spacing = sizeof(Char) == 1 ? 0.0f : WordSpacingDisplacement();
  float pending = 0;
  auto appendPart = [&](std::basic_string_view<Char> part) {
    advance(Width(part, t.m_nFontNumber, t.m_fFontSize));
    if constexpr (sizeof(Char) == 1) {
      EscapePDFString(part, m_EscapeBuffer);
      m_LineBuffer += '(';
      m_LineBuffer += m_EscapeBuffer;
      m_LineBuffer += ')';
    } else if (spacing != 0) {
      WriteSpacedHexText(part, spacing);
      if (!part.empty()) pending = part.back() == u' ' ? spacing : 0.0f;
    } else {
      WriteHexText(part, {});
    }
  };
  // WriteHexText bypasses m_LineBuffer, so for Unicode text the bracket or number collected so far
  // must reach the stream before the next piece. Byte text stays in the buffer until the end.
  auto flush = [&] {
    if constexpr (sizeof(Char) != 1) {
      m_Data.AppendData(reinterpret_cast<const unsigned char*>(m_LineBuffer.data()), static_cast<int>(m_LineBuffer.size()));
      m_LineBuffer.clear();
    }
  };
  m_LineBuffer.clear();
  m_LineBuffer += '[';
  flush();
  std::size_t from = 0;
  for (; *offsets; ++offsets) {
    const CPosOffset& o = **offsets;
    // Clamped between the previous cut and the end of the text, so a negative, falling or too
    // large index yields an empty part instead of repeating or overrunning characters.
    const std::size_t to = std::clamp<std::size_t>(o.index < 0 ? 0 : static_cast<std::size_t>(o.index), from, text.size());
    appendPart(text.substr(from, to - from));
    m_LineBuffer += ' ';
    AppendDisplacement(m_LineBuffer, o.offset + pending);
    pending = 0;
    m_LineBuffer += ' ';
    flush();
    // The following characters move by the displacement, in user space.
    advance(static_cast<float>(-NearestTenth(o.offset) / 1000 * t.m_fFontSize * t.m_fHorizontalScale));
    from = to;
  }
  appendPart(text.substr(from));
  if (pending != 0) {
    m_LineBuffer += ' ';
    AppendDisplacement(m_LineBuffer, pending);
  }
  m_LineBuffer += "] TJ";
  AppendLine(m_LineBuffer);
}

// Draws a horizontal line as a stroked path, bracketed by q and Q so width, cap and dash do not
// leak. At size 12, scale 1 and no rise, underline position -100 gives a shift of -1.2. With
// ascender 700 the underline lies at y - 1.2, the overline at y + 9.6 and the strikeout at y + 3.
template <class Char>
void CStreamData::DrawDecoration(std::basic_string_view<Char> text, float x, float y, Decoration kind) {
  const CFontMetrics* metrics = CurrentMetrics();
  if (!metrics) return;
  const auto& t = TextState();
  const float size = t.m_fFontSize;
  const float scale = std::max(std::fabs(t.m_TextMatrix.GetA()), std::fabs(t.m_TextMatrix.GetD()));
  const float th = std::fabs(t.m_fHorizontalScale);
  const float lineWidth =
      std::fabs(t.m_fHorizontalScale * (static_cast<float>(metrics->GetUnderlineThickness()) * size / 1000) * scale);
  const float width = Width(text, t.m_nFontNumber, size);
  if (width == 0) return;
  const float shift = scale * th * (t.m_fRise + static_cast<float>(metrics->GetUnderlinePosition()) * size / 1000);
  const float ascent = size * static_cast<float>(metrics->GetAscender()) / 1000;
  float lineY = y + shift;
  if (kind == Decoration::Overline) lineY = y + ascent - shift;
  if (kind == Decoration::Strikeout) lineY = y + ascent / 2 + shift;
  SaveStates();
  SetLineWidth(lineWidth);
  SetLineCap(0);
  SetDash(0, 0);
  MoveTo(x, lineY);
  LineTo(x + width, lineY);
  Stroke();
  RestoreStates();
}

template <class Char>
void CStreamData::DrawDecorations(std::basic_string_view<Char> text, float x, float y) {
  if (m_bUnderline) DrawUnderline(text, x, y);
  if (m_bOverline) DrawOverline(text, x, y);
  if (m_bStrikeout) DrawStrikeout(text, x, y);
}

// Decorations come first because their path closes the text object; BeginText(true) then opens one
// and writes the position. The position is kept even when there is no text or font to show.
template <class Char>
void CStreamData::ShowAt(float x, float y, const Char* text, const CPosOffset* const* offsets) {
  MoveMatrix(TextState().m_TextMatrix, x, y);
  MoveMatrix(TextState().m_LineMatrix, x, y);
  // Without a selected font there is nothing to show the text in.
  if (!text || !CurrentMetrics()) return;
  const auto view = std::basic_string_view<Char>(text);
  DrawDecorations(view, x, y);
  BeginText(true);
  WriteTextParameters();
  if (offsets) {
    ShowPositionedText(view, offsets);
  } else {
    WriteShow(view, false);
  }
}

template <class Char>
void CStreamData::ShowHere(const Char* text, const CPosOffset* const* offsets) {
  if (!text || !CurrentMetrics()) return;
  const auto view = std::basic_string_view<Char>(text);
  DrawDecorations(view, GetCursorPosX(), GetCursorPosY());
  // In an object that is still open the reader already stands behind the last text, so Tm is
  // needed only for a new one. The test follows the decorations, since they may have closed the
  // object.
  if (!m_bInTextObject) BeginText(true);
  WriteTextParameters();
  if (offsets) {
    ShowPositionedText(view, offsets);
  } else {
    WriteShow(view, false);
  }
}

// Steps down by the leading from the current baseline and back to the x of the line matrix. In an
// open object the ' operator makes this move in the reader, which is why TL must be written before
// it. If decorations or a path closed the object, Tm sets the new position and a plain show
// follows.
template <class Char>
void CStreamData::ShowNextLine(const Char* text) {
  auto& t = TextState();
  const float y = t.m_TextMatrix.GetF() - t.m_fLeading;
  MoveMatrix(t.m_TextMatrix, t.m_LineMatrix.GetE(), y);
  MoveMatrix(t.m_LineMatrix, t.m_LineMatrix.GetE(), y);
  if (!text || !CurrentMetrics()) return;
  const auto view = std::basic_string_view<Char>(text);
  DrawDecorations(view, GetCursorPosX(), GetCursorPosY());
  if (m_bInTextObject) {
    WriteTextParameters();
    WriteShow(view, true);
  } else {
    BeginText(true);
    WriteTextParameters();
    WriteShow(view, false);
  }
}

void CStreamData::SetTextAt(float x, float y, const char* text, const CPosOffset* const* offsets) {
  ShowAt(x, y, text, offsets);
}
void CStreamData::SetText(const char* text, const CPosOffset* const* offsets) { ShowHere(text, offsets); }
void CStreamData::ContinueText(const char* text) { ShowNextLine(text); }

void CStreamData::SetUnicodeTextAt(float x, float y, const char16_t* text, const CPosOffset* const* offsets) {
  // Symbol fonts take the byte route, so the text is converted into a buffer with one byte per
  // UTF-16 unit and shown as an escaped string rather than as hex.
  if (IsSymbolFont() && text) {
    std::string bytes(std::char_traits<char16_t>::length(text), '\0');
    COrvoPDFLib::UnicodeToAnsi(text, bytes.data());
    ShowAt(x, y, bytes.c_str(), offsets);
    return;
  }
  ShowAt(x, y, text, offsets);
}

void CStreamData::SetUnicodeText(const char16_t* text, const CPosOffset* const* offsets) {
  if (IsSymbolFont() && text) {
    std::string bytes(std::char_traits<char16_t>::length(text), '\0');
    COrvoPDFLib::UnicodeToAnsi(text, bytes.data());
    ShowHere(bytes.c_str(), offsets);
    return;
  }
  ShowHere(text, offsets);
}

void CStreamData::ContinueUnicodeText(const char16_t* text) {
  if (IsSymbolFont() && text) {
    std::string bytes(std::char_traits<char16_t>::length(text), '\0');
    COrvoPDFLib::UnicodeToAnsi(text, bytes.data());
    ShowNextLine(bytes.c_str());
    return;
  }
  ShowNextLine(text);
}

// ---- XObjects ----------------------------------------------------------------------------------

void CStreamData::PlaceImage(int id, float x, float y, float scale, float width, float height) {
  SaveStates();
  CPDFMatrix m;
  m.Set(width * scale, 0, 0, height * scale, x, y);
  Concat(m);
  WriteLine("/I%d Do", id);
  RestoreStates();
}

// A form brings its own coordinates, so only the scale enters the matrix, without a width or
// height. It shares the /I name prefix with images.
void CStreamData::PlaceForm(int id, float x, float y, float scale) {
  SaveStates();
  CPDFMatrix m;
  m.Set(scale, 0, 0, scale, x, y);
  Concat(m);
  WriteLine("/I%d Do", id);
  RestoreStates();
}

// ---- boxed text --------------------------------------------------------------------------------

template <class Char>
void CStreamData::ShowAlignedText(const Char* text, float x, float y, AlignMode mode) {
  const auto& t = TextState();
  const float width = Width(ViewOf(text), t.m_nFontNumber, t.m_fFontSize);
  if (mode == AlignRight) x -= width;
  if (mode == AlignCenter) x -= width / 2;
  if constexpr (sizeof(Char) == 1) {
    SetTextAt(x, y, text);
  } else {
    SetUnicodeTextAt(x, y, text);
  }
}

void CStreamData::ShowAligned(const char* text, float x, float y, AlignMode mode) { ShowAlignedText(text, x, y, mode); }
void CStreamData::ShowAligned(const char16_t* text, float x, float y, AlignMode mode) {
  ShowAlignedText(text, x, y, mode);
}

// Lays text out from the top of a box whose lower left corner is x, y, and returns the number of
// characters not placed, so a caller can continue elsewhere. With measureOnly the same cuts are
// made but nothing is written. Width and height both zero show the text as one unbounded line;
// just one of them zero shows nothing, and both cases return 0.
template <class Char>
int CStreamData::FormatBoxed(std::basic_string_view<Char> text, float x, float y, float width, float height,
                             AlignMode mode, bool measureOnly) {
  if (text.empty()) return 0;
  std::basic_string<Char> line;  // the line shown, zero-terminated; reused for every line
  if (width == 0 && height == 0) {
    line.assign(text);
    if (!measureOnly) ShowAlignedText(line.c_str(), x, y, mode);
    return 0;
  }
  if (width == 0 || height == 0) return 0;

  // Justified lines change the word spacing one by one, so the caller's value is put back at the
  // end.
  const float savedWordSpacing = TextState().m_fWordSpacing;
  const bool justify = mode == AlignJustify || mode == AlignJustifyAll;
  float lineX = x;
  if (mode == AlignRight) lineX = x + width;
  if (mode == AlignCenter) lineX = x + width / 2;
  float baseline = y + height;
  const std::size_t n = text.size();
  const Char blank = Char(' ');

  // Widths of the lines are taken without word spacing.
  auto measure = [&](std::size_t from, std::size_t to) {
    auto& t = TextState();
    const float keep = t.m_fWordSpacing;
    t.m_fWordSpacing = 0;
    const float w = Width(text.substr(from, to - from), t.m_nFontNumber, t.m_fFontSize);
    t.m_fWordSpacing = keep;
    return w;
  };
  auto blanks = [&](std::size_t from, std::size_t to) {
    return static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to), blank));
  };
  // Shares the free width among the blanks, undoing the scaling that Width will apply. A line of
  // 180 in a box of 200 with four blanks gets 5 for each at scale 1.
  auto spread = [&](float lineWidth, int count) {
    if (count <= 0) return 0.0f;
    const auto& t = TextState();
    return (width - lineWidth) / (static_cast<float>(count) * t.m_fHorizontalScale * t.m_TextMatrix.GetA());
  };
  // Goes down one line and reports whether it still fits. Height 30 with leading 12 gives
  // baselines at y + 18 and y + 6; the next, y - 6, ends the layout.
  auto nextBaseline = [&] {
    baseline -= TextState().m_fLeading;
    return baseline >= y;
  };
  auto show = [&](std::size_t from, std::size_t to, float wordSpacing) {
    if (measureOnly) return;
    SetWordSpacing(wordSpacing);
    line.assign(text.substr(from, to - from));
    ShowAlignedText(line.c_str(), lineX, baseline, mode);
  };
  // Where a line too wide is cut: before its last blank (reading resumes after it), or without a
  // blank after the characters that fit, at least one so the layout moves on.
  struct Cut {
    std::size_t end, resume;
    int blanksBefore;
  };
  auto cut = [&](std::size_t from, std::size_t to) {
    const int count = blanks(from, to);
    if (count > 0) {
      // A positive count guarantees a hit at or after from, and also that to is greater than from,
      // so to - 1 cannot wrap around.
      const std::size_t last = text.rfind(blank, to - 1);
      return Cut{last, last + 1, count};
    }
    std::size_t end = to;
    while (end > from + 1 && measure(from, end) > width) --end;
    return Cut{end, end, 0};
  };
  auto showCut = [&](std::size_t from, const Cut& c) {
    // Blanks are counted anew up to the cut, because the blank at the cut is dropped and must not
    // take a share of the free width.
    const float spacing = justify ? spread(measure(from, c.end), blanks(from, c.end)) : 0.0f;
    show(from, c.end, spacing);
  };

  std::size_t lineStart = 0, i = 0, placed = 0;
  bool stopped = false;
  while (!stopped && lineStart < n) {
    if (i >= n) {
      // The end of the text with a line still open.
      if (!nextBaseline()) break;
      // Reaching the end does not mean the rest fits. For "one two three" in a box wide enough for
      // "one two", the cut falls at index 7 and reading resumes at 8 with "three" as the last
      // line.
      const float w = measure(lineStart, n);
      if (w > width) {
        const Cut c = cut(lineStart, n);
        showCut(lineStart, c);
        placed = c.resume;
        lineStart = i = c.resume;
        continue;
      }
      const int count = blanks(lineStart, n);
      // Plain justify leaves the last line at its natural width; AlignJustifyAll stretches it too
      // if it contains a blank.
      show(lineStart, n, mode == AlignJustifyAll && count > 0 ? spread(w, count) : 0.0f);
      placed = n;
      break;
    }
    const Char c = text[i];
    if (c == Char('\r') || c == Char('\n')) {
      // A carriage return followed by a line feed counts as one break, so it does not produce an
      // empty line.
      const std::size_t breakLength = c == Char('\r') && i + 1 < n && text[i + 1] == Char('\n') ? 2 : 1;
      if (!nextBaseline()) break;
      const float w = measure(lineStart, i);
      if (w > width) {
        const Cut cutAt = cut(lineStart, i);
        if (cutAt.blanksBefore == 1) {
          stopped = true;
          break;
        }
        showCut(lineStart, cutAt);
        placed = cutAt.end;  // the blank the line was cut at is not counted
        lineStart = i = cutAt.resume;
        continue;
      }
      const int count = blanks(lineStart, i);
      show(lineStart, i, mode == AlignJustifyAll && count >= 2 ? spread(w, count) : 0.0f);
      // The break counts as placed only when it ends the text. "ab\ncd" in a box with room for one
      // line returns 3, the break included, while "ab\r\n" returns 0.
      placed = i + breakLength == n ? n : i;
      lineStart = i = i + breakLength;
      continue;
    }
    if (c == blank) {
      // Widths are checked at blanks, where a word is complete. A line found too wide here is cut
      // at an earlier blank, or within the word if it has none, and scanning restarts behind the
      // cut.
      if (measure(lineStart, i) > width) {
        if (!nextBaseline()) break;
        const Cut cutAt = cut(lineStart, i);
        if (cutAt.blanksBefore == 1) {
          stopped = true;
          break;
        }
        showCut(lineStart, cutAt);
        placed = cutAt.resume;
        lineStart = i = cutAt.resume;
        continue;
      }
    }
    ++i;
  }
  if (!measureOnly) SetWordSpacing(savedWordSpacing);
  return static_cast<int>(n - placed);
}

int CStreamData::FormatTextBoxed(const char* text, float x, float y, float width, float height, AlignMode mode,
                                 bool measureOnly) {
  return FormatBoxed(ViewOf(text), x, y, width, height, mode, measureOnly);
}

int CStreamData::FormatUnicodeTextBoxed(const char16_t* text, float x, float y, float width, float height,
                                        AlignMode mode, bool measureOnly) {
  return FormatBoxed(ViewOf(text), x, y, width, height, mode, measureOnly);
}
