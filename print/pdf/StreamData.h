// The text of one content stream: the operators that draw a page, a form or a tiling pattern.
// The stream keeps the text, graphics and colour state the following operators depend on, writes
// state operators only when they matter, measures text with the font metrics, draws text
// decorations and lays text out in a box. Each operator stands on a line of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print/pdf/OutputStream.h"
#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFFormat.h"
#include "print/pdf/PDFGraphicsState.h"
#include "print/pdf/PDFTypes.h"

class CFontCache;
class CFontMetrics;
class CPDFFont;
class CPDFPage;

// A displacement inside a shown text: before the character at `index` (counted from the text's
// start) the text moves by `offset` thousandths of text space, as in "TJ" (negative: right).
struct CPosOffset {
  int index = 0;
  float offset = 0;
};

// How boxed text is aligned.
enum AlignMode { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignJustify = 3, AlignJustifyAll = 4 };

class ORVOPDF_API CStreamData {
 public:
  // `blockSize`: the step by which the text grows.
  explicit CStreamData(int blockSize = 65536);
  CStreamData(const CStreamData&) = delete;
  CStreamData& operator=(const CStreamData&) = delete;
  virtual ~CStreamData();

  // A page stream finds its fonts through the writer; form and pattern streams in `fonts`.
  void SetPage(CPDFPage* page) { m_pPage = page; }
  void SetFontCache(CFontCache* fonts) { m_pFontCache = fonts; }

  // Close an open text object and forget an open path first, so the bytes are a whole stream.
  const unsigned char* GetData();
  int GetLength();
  // Appends a caller's zero-terminated stream text unchanged.
  void AddData(const char* text);

  // One formatted line and its line feed.
  template <class... T>
  void WriteLine(std::string_view format, const T&... args) {
    const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
    WriteLine(format, std::span<const PDFArg>(list));
  }
  void WriteLine(std::string_view format, std::span<const PDFArg> args);

  // Paths.
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void Rect(float x, float y, float width, float height);
  void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
  void ClosePath();
  void EndPath();
  void Stroke();
  void ClosePathStroke();
  void Fill();
  void FillStroke();
  void ClosePathFillStroke();
  void Clip();
  // Counter-clockwise (Arc) or clockwise (ArcN) on the ellipse, angles in degrees.
  void Arc(float x, float y, float rx, float ry, float start, float end);
  void ArcN(float x, float y, float rx, float ry, float start, float end);
  void Circle(float x, float y, float r);
  void Ellipse(float x, float y, float rx, float ry);

  // Graphics state.
  void SetLineWidth(float width);
  void SetLineCap(int cap);
  void SetDash(float on, float off);
  void SetPolyDash(const float* values, int count, float phase);
  void SaveStates();
  void RestoreStates();
  void Concat(const CPDFMatrix& matrix);
  void Translate(float tx, float ty);
  void Scale(float sx, float sy);
  void Rotate(float degrees);
  int GetDepth() const { return static_cast<int>(m_nDepth); }

  // Colours: c1 to c4 as the space needs them; a spot colour takes its colour-space number and
  // tint, a pattern its pattern number.
  void SetColor(PDFColorType type, PDFColorSpace space, float c1, float c2 = 0, float c3 = 0, float c4 = 0);
  const CPDFColor& GetFillColor() const { return m_ColorStates.back()->GetFillColor(); }
  const CPDFColor& GetStrokeColor() const { return m_ColorStates.back()->GetStrokeColor(); }

  // Text.
  void SetFont(int number, float size);
  void SetLeading(float leading);
  void SetWordSpacing(float spacing);
  void SetTextPos(float x, float y);
  void SetTextAt(float x, float y, const char* text, const CPosOffset* const* offsets = nullptr);
  void SetText(const char* text, const CPosOffset* const* offsets = nullptr);
  void ContinueText(const char* text);
  void SetUnicodeTextAt(float x, float y, const char16_t* text, const CPosOffset* const* offsets = nullptr);
  void SetUnicodeText(const char16_t* text, const CPosOffset* const* offsets = nullptr);
  void ContinueUnicodeText(const char16_t* text);
  void SetUnderline(bool on) { m_bUnderline = on; }
  void SetOverline(bool on) { m_bOverline = on; }
  void SetStrikeout(bool on) { m_bStrikeout = on; }
  // In user space with the current text state; a length of 0 means the whole text.
  float GetTextWidth(const char* text, int length, int fontNumber, float size);
  float GetUnicodeTextWidth(const char16_t* text, int length, int fontNumber, float size);
  float GetCursorPosX() const { return TextState().m_TextMatrix.GetE(); }
  float GetCursorPosY() const { return TextState().m_TextMatrix.GetF(); }
  const CPDFTextState& GetTextState() const { return TextState(); }

  // Lays the text out in the box from its top, one leading per line; answers the number of
  // characters not placed. Measuring only writes nothing and keeps the text state.
  int FormatTextBoxed(const char* text, float x, float y, float width, float height, AlignMode mode, bool measureOnly);
  int FormatUnicodeTextBoxed(const char16_t* text, float x, float y, float width, float height, AlignMode mode,
                             bool measureOnly);
  // One line starting at x (left), ending at x (right) or centred on x.
  void ShowAligned(const char* text, float x, float y, AlignMode mode);
  void ShowAligned(const char16_t* text, float x, float y, AlignMode mode);

  // XObjects: "/I<id> Do" in a scaled and moved frame.
  void PlaceImage(int id, float x, float y, float scale, float width, float height);
  void PlaceForm(int id, float x, float y, float scale);

 private:
  CPDFTextState& TextState() { return *m_TextStates.back(); }
  const CPDFTextState& TextState() const { return *m_TextStates.back(); }
  CPDFGraphicsState& GraphicsState() { return *m_GraphicsStates.back(); }
  CPDFColorState& ColorState() { return *m_ColorStates.back(); }

  void AppendLine(std::string_view line);
  void EndText();
  // Opens a text object when none is open; with `position` the text matrix is written, except
  // right after a new "BT" when it is the identity.
  void BeginText(bool position);
  void WriteTextParameters();
  void EndOfPainting();
  void ArcSegment(float x, float y, float rx, float ry, float alpha, float beta);
  void ArcStart(float x, float y, float rx, float ry, float start);
  void WriteColor(bool stroke, PDFColorSpace space, float c1, float c2, float c3, float c4);

  CPDFFont* GetFont(int number) const;
  CFontMetrics* GetMetrics(int number) const;
  CFontMetrics* CurrentMetrics() const { return GetMetrics(TextState().m_nFontNumber); }

  // The single-byte and wide text operations share their steps (StreamData.cpp).
  template <class Char>
  void ShowAt(float x, float y, const Char* text, const CPosOffset* const* offsets);
  template <class Char>
  void ShowHere(const Char* text, const CPosOffset* const* offsets);
  template <class Char>
  void ShowNextLine(const Char* text);
  template <class Char>
  void WriteShow(std::basic_string_view<Char> text, bool nextLine);
  template <class Char>
  void ShowPositionedText(std::basic_string_view<Char> text, const CPosOffset* const* offsets);
  void ShowPositioned(std::string_view text, const CPosOffset* const* offsets) { ShowPositionedText(text, offsets); }
  void ShowUnicodePositioned(std::u16string_view text, const CPosOffset* const* offsets) {
    ShowPositionedText(text, offsets);
  }
  template <class Char>
  void DrawDecorations(std::basic_string_view<Char> text, float x, float y);
  enum class Decoration { Underline, Overline, Strikeout };
  template <class Char>
  void DrawDecoration(std::basic_string_view<Char> text, float x, float y, Decoration kind);
  template <class Char>
  void DrawUnderline(std::basic_string_view<Char> text, float x, float y) { DrawDecoration(text, x, y, Decoration::Underline); }
  template <class Char>
  void DrawOverline(std::basic_string_view<Char> text, float x, float y) { DrawDecoration(text, x, y, Decoration::Overline); }
  template <class Char>
  void DrawStrikeout(std::basic_string_view<Char> text, float x, float y) { DrawDecoration(text, x, y, Decoration::Strikeout); }
  template <class Char>
  float Width(std::basic_string_view<Char> text, int fontNumber, float size);
  template <class Char>
  int FormatBoxed(std::basic_string_view<Char> text, float x, float y, float width, float height, AlignMode mode,
                  bool measureOnly);
  template <class Char>
  void ShowAlignedText(const Char* text, float x, float y, AlignMode mode);
  // "<", the four-digit codes of a wide text in the current font, ">" and `suffix`; nothing for an
  // empty text.
  void WriteHexText(std::u16string_view text, std::string_view suffix);
  // Word spacing reaches only the single-byte code 32, never the two-byte codes of a Unicode
  // font: there it becomes this displacement after each blank (0 when none is needed).
  float WordSpacingDisplacement() const;
  // The hex strings of a wide text with `spacing` after each blank but a last one.
  void WriteSpacedHexText(std::u16string_view text, float spacing);
  // A symbol font's wide text goes out as single bytes.
  bool IsSymbolFont() const;

  CDataSource m_Data;
  std::string m_LineBuffer;    // one operator line, reused
  std::string m_EscapeBuffer;  // one escaped text, reused
  CPDFPage* m_pPage = nullptr;
  bool m_bInTextObject = false;
  bool m_bPathOpen = false;
  std::vector<std::unique_ptr<CPDFTextState>> m_TextStates;
  std::vector<std::unique_ptr<CPDFGraphicsState>> m_GraphicsStates;
  std::vector<std::unique_ptr<CPDFColorState>> m_ColorStates;
  bool m_bTextParametersWritten = false;
  unsigned int m_nDepth = 0;
  bool m_bUnderline = false, m_bOverline = false, m_bStrikeout = false;
  CFontCache* m_pFontCache = nullptr;
};
