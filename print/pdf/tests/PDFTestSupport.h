// Helpers of the PDF writer's tests: small objects that write fixed entries or a stream body, and
// a reader that takes a written file apart again (objects by number, cross-reference entries,
// stream bodies) so tests check what a PDF reader would see.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "print/pdf/PDFObject.h"

namespace orvopdf::test {

// An A4 page in points.
inline constexpr float kA4Width = 595.28f;
inline constexpr float kA4Height = 841.89f;
// The writing time of documents whose bytes are compared: 2026-01-15 12:00:00 UTC.
inline std::time_t FixedClock() { return 1768478400; }

// The system fonts the documents embed (scripts/install-deps.sh installs them).
inline constexpr const char16_t* kDejaVuSans = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char16_t* kNimbusAfm = u"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";
inline constexpr const char16_t* kNimbusPfb = u"/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

// `text` split at its line feeds.
std::vector<std::string> Lines(const std::string& text);

// A plain object with fixed dictionary lines.
class TestDictionary : public CPDFObject {
 public:
  explicit TestDictionary(std::vector<std::string> entries = {}) : m_entries(std::move(entries)) {}
  // Unnumbered until first referenced.
  TestDictionary(bool unnumbered, std::vector<std::string> entries) : CPDFObject(unnumbered), m_entries(std::move(entries)) {}
  bool DumpData() override;
  std::vector<std::string> m_entries;
};

// A stream object with fixed dictionary lines and a body.
class TestStream : public CPDFObject {
 public:
  explicit TestStream(std::string body, std::vector<std::string> entries = {})
      : m_body(std::move(body)), m_entries(std::move(entries)) {}
  bool DumpData() override;
  std::string m_body;
  std::vector<std::string> m_entries;
};

std::string Bytes(const unsigned char* data, int length);

// One cross-reference entry.
struct XRefEntry {
  long field;  // the offset, or the next free number
  int generation;
  char kind;   // 'n' or 'f'
  std::string raw;
};

// A written file taken apart.
struct ParsedPDF {
  std::vector<XRefEntry> xref;  // entry 0 first
  long startxref = -1;
  std::string trailer;          // from "trailer" to "startxref"
  std::string error;            // empty when the file parsed
};
ParsedPDF ParsePDF(const std::string& file);

// The text of object `number` from its "N 0 obj" line to "endobj" (empty when absent), found by
// its offset in the cross-reference table.
std::string ObjectAt(const std::string& file, const ParsedPDF& parsed, int number);

// The body of a stream object's text: exactly /Length bytes after "stream\n".
std::string StreamBody(const std::string& objectText);
// The body inflated with zlib's uncompress; `ok` false when it does not inflate.
std::string Inflate(const std::string& body, std::size_t expected, bool& ok);

// The output of a command run with the shell-free spawn of the test ("qpdf", "--check", path);
// the exit status goes to `status`. A missing program gives status 127.
std::string RunTool(const std::vector<std::string>& argv, int& status);
// Whether the program runs and answers `versionOption` with success.
bool ToolAvailable(const char* name, const char* versionOption);
// What "qpdf --check" finds wrong with the file (its whole report); empty when it exits with
// success, warns of nothing and finds no syntax or stream encoding error.
std::string QpdfCheckProblems(const std::string& path);

// The first page of the PDF rendered by pdftoppm at 72 dpi as a binary PPM (written beside
// `outputStem`); empty, with the tool's output in `log`, when it fails.
std::string RenderFirstPage(const std::string& pdfPath, const std::string& outputStem, std::string& log);
// One pixel of a rendered page.
struct Pixel {
  int r, g, b;
};
// The pixel at x, y of a binary PPM ("P6", width, height, 255); -1s outside it.
Pixel PixelAt(const std::string& ppm, int x, int y);
// The pixel is within 8 of r, g, b in each component.
void ExpectColor(const Pixel& p, int r, int g, int b, const char* where);

// Big-endian values of a font program; 0 outside its bytes.
uint16_t U16(const std::string& bytes, std::size_t at);
uint32_t U32(const std::string& bytes, std::size_t at);
// The glyph count FreeType finds in a TrueType program; -1 when it does not open it, -2 when a
// glyph does not load.
int FreeTypeGlyphs(const std::string& program);
// The glyph count the program's loca table gives (its entries less one); -1 without one.
int LocaGlyphs(const std::string& program);
// The whole-file checksum, which head's checkSumAdjustment makes 0xB1B0AFBA.
uint32_t FileCheckSum(const std::string& program);

}  // namespace orvopdf::test
