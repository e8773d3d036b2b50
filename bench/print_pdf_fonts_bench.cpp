// The writer with a Unicode subset font against cairo and libharu: 100 and 1,000 A4 pages of 60
// bill-like lines (OZ, short text, quantity, unit price, amount) in DejaVu Sans, written to a
// file. Ours embeds a subset of the used glyphs, compression off and on; cairo draws the same
// lines on a PDF surface with the same DejaVuSans.ttf through its FreeType font face (cairo always
// compresses); libharu embeds the same TTF with its UTF-8 encoder, compression off and on. Prints
// wall time (median of runs), peak resident memory, file size, the subset build time and the
// ratios ours/cairo.
//
// Run the Release build: build-rel/bench/print_pdf_fonts_bench.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hpdf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchHaru.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "platform/codepage.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

// WriteOurs, SubsetMs, WriteCairo and WriteHaru each load this one file, so the font must be
// installed at this absolute path.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A4 in PDF points of 1/72 inch: 210 mm / 25.4 * 72 = 595.28.
constexpr float kWidth = 595.28f;
constexpr float kHeight = 841.89f;
constexpr int kLines = 60;
constexpr float kSize = 9;
// The left edge of each field in points, in the order in which Fields fills them; a sixth column
// needs the array bounds and the field loops of the writers changed too.
constexpr float kColumns[5] = {56.7f, 110.0f, 330.0f, 420.0f, 480.0f};

// The five fields of line `line` on page `page`, UTF-8.
void Fields(int page, int line, char (&fields)[5][64]) {
  // The index is taken modulo 7 below, so the number of texts and that 7 must change together.
  static const char* kTexts[] = {"Mauerwerk Außenwand", "Stahlbeton Decke C25/30", "Fenster Holz-Alu",
                                 "Estrich schwimmend", "Dämmung WLG 035", "Türzarge Stahl", "Übergabeschacht"};
  std::snprintf(fields[0], sizeof fields[0], "%02d.%02d.%04d", page % 100, line, page * kLines + line);
  std::snprintf(fields[1], sizeof fields[1], "%s %d", kTexts[line % 7], line % 9);
  std::snprintf(fields[2], sizeof fields[2], "%d,%03d m²", line * 3, page % 1000);
  std::snprintf(fields[3], sizeof fields[3], "%d,%02d", 40 + line, page % 100);
  std::snprintf(fields[4], sizeof fields[4], "%d.%03d,%02d €", line, page % 1000, line % 100);
}

float LineY(int line) { return 800.0f - static_cast<float>(line) * 12.5f; }

void WriteOurs(const std::string& path, int pages, bool compress) {
  // Declared before the writer, which is given its address below, so that it is destroyed after
  // the writer.
  CGlobalFontHandler handler;
  auto entry = std::make_unique<CFontInformation>(handler.GetFonts());
  entry->ReadTT(nullptr, platform::FromUtf8(kFontFile).c_str(), nullptr, true, false, 400, false);
  // The base font name is copied out while entry still owns the object; FindFont selects the font
  // by this name on each page.
  const std::string name(platform::ToUtf8(entry->GetFontMetrics()->GetBaseFont()));
  // After release() entry is null, so nothing below may go through it.
  handler.GetFonts()->AddFont(entry.release());
  COrvoPDFLib writer;
  CFileOutputStream output(platform::FromUtf8(path).c_str());
  writer.SetOutputStream(&output);
  writer.BeginOutput();
  writer.SetFontHandler(&handler);
  writer.SetCompression(compress);
  char fields[5][64];
  for (int page = 0; page < pages; ++page) {
    writer.CreateNewPage(kWidth, kHeight, false);
    writer.FindFont(name.c_str(), nullptr, kSize, 400, false, true);
    for (int line = 0; line < kLines; ++line) {
      Fields(page, line, fields);
      for (int field = 0; field < 5; ++field) {
        // The fields are UTF-8 and this writer takes UTF-16, so the conversion counts in our time;
        // cairo and libharu get the bytes as they are.
        writer.SetUnicodeTextAt(kColumns[field], LineY(line), platform::FromUtf8(fields[field]).c_str());
      }
    }
    writer.EndPage();
  }
  if (!writer.CloseFile()) std::fprintf(stderr, "our writer failed on %s\n", path.c_str());
}

// The subset build alone: every glyph the pages use mapped, then CreateSubsetFont timed.
double SubsetMs(int pages) {
  CGlobalFontHandler handler;
  CFontInformation entry(handler.GetFonts());
  entry.ReadTT(nullptr, platform::FromUtf8(kFontFile).c_str(), nullptr, true, false, 400, false);
  CFontMetrics* metrics = entry.GetFontMetrics();
  char fields[5][64];
  for (int page = 0; page < pages; ++page) {
    for (int line = 0; line < kLines; ++line) {
      Fields(page, line, fields);
      for (const auto& field : fields) {
        // Mapping comes first because the subset is built from the characters mapped so far. The
        // same characters come up again on nearly every line.
        for (const char16_t c : platform::FromUtf8(field)) metrics->MapChar(c);
      }
    }
  }
  // Just CreateSubsetFont is inside the timed lambda; reading the font and mapping the characters
  // stay out of the figure.
  return BenchMedianMs([&] { metrics->CreateSubsetFont(); }, 5);
}

// The unused parameter keeps the signature in line with Writer, so that Measure can take this
// function too.
void WriteCairo(const std::string& path, int pages, bool /*compress*/) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  FT_New_Face(library, kFontFile, 0, &face);
  cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, fontFace);
  cairo_set_font_size(cr, kSize);
  char fields[5][64];
  for (int page = 0; page < pages; ++page) {
    for (int line = 0; line < kLines; ++line) {
      Fields(page, line, fields);
      for (int field = 0; field < 5; ++field) {
        cairo_move_to(cr, kColumns[field], kHeight - LineY(line));
        cairo_show_text(cr, fields[field]);
      }
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing the surface writes out the rest of the PDF, so it belongs to the measured work.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  // The cairo font face draws through the FreeType face without owning it, so it is given up
  // first, then the face, then the library.
  cairo_font_face_destroy(fontFace);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void WriteHaru(const std::string& path, int pages, bool compress) {
  HPDF_Doc pdf = HPDF_New(BenchHaruError, nullptr);
  HPDF_SetCompressionMode(pdf, compress ? HPDF_COMP_ALL : HPDF_COMP_NONE);
  // libharu knows the "UTF-8" encoder only after this call, so it must come before HPDF_GetFont.
  HPDF_UseUTFEncodings(pdf);
  // HPDF_TRUE asks for embedding; the returned name, not the file path, is what HPDF_GetFont
  // expects.
  const char* name = HPDF_LoadTTFontFromFile(pdf, kFontFile, HPDF_TRUE);
  HPDF_Font font = HPDF_GetFont(pdf, name, "UTF-8");
  char fields[5][64];
  for (int page = 0; page < pages; ++page) {
    HPDF_Page p = BenchHaruPage(pdf, kWidth, kHeight);
    // HPDF_Page_TextOut is accepted only between BeginText and EndText. libharu counts y from the
    // bottom, so LineY is used unflipped.
    HPDF_Page_BeginText(p);
    HPDF_Page_SetFontAndSize(p, font, kSize);
    for (int line = 0; line < kLines; ++line) {
      Fields(page, line, fields);
      for (int field = 0; field < 5; ++field) HPDF_Page_TextOut(p, kColumns[field], LineY(line), fields[field]);
    }
    HPDF_Page_EndText(p);
  }
  HPDF_SaveToFile(pdf, path.c_str());
  HPDF_Free(pdf);
}

using Figures = BenchFileFigures;
using Writer = void (*)(const std::string&, int, bool);

// The long documents get 3 runs instead of 5 to keep the whole benchmark short.
Figures Measure(Writer write, const std::string& path, int pages, bool compress) {
  return BenchMeasureFileWrite([&] { write(path, pages, compress); }, path, pages >= 1000 ? 3 : 5);
}

void Row(int pages, const char* writer, const char* compression, const Figures& f) {
  std::printf("%-6d %-8s %-5s %10.1f %10.1f %12ld\n", pages, writer, compression, f.ms, f.peakMiB, f.bytes);
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  // Despite its name this is a file name prefix, to which each writer's suffix is added; the
  // process id keeps parallel runs apart. An empty TMPDIR counts as unset.
  const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/print_pdf_fonts_bench." + std::to_string(getpid());
  std::printf("%-6s %-8s %-5s %10s %10s %12s\n", "pages", "writer", "flate", "ms", "peak MiB", "bytes");
  for (const int pages : {100, 1000}) {
    // Both runs of a writer use the same path, so each Measure must have its file size before the
    // next one starts.
    const Figures oursOff = Measure(WriteOurs, folder + ".ours.pdf", pages, false);
    const Figures oursOn = Measure(WriteOurs, folder + ".ours.pdf", pages, true);
    const Figures cairo = Measure(WriteCairo, folder + ".cairo.pdf", pages, true);
    const Figures haruOff = Measure(WriteHaru, folder + ".haru.pdf", pages, false);
    const Figures haruOn = Measure(WriteHaru, folder + ".haru.pdf", pages, true);
    Row(pages, "ours", "off", oursOff);
    Row(pages, "ours", "on", oursOn);
    Row(pages, "cairo", "on", cairo);
    Row(pages, "libharu", "off", haruOff);
    Row(pages, "libharu", "on", haruOn);
    std::printf("%-6d subset build %.2f ms\n", pages, SubsetMs(pages));
    // A value below 1 means ours is faster, smaller or leaner. Only compressed runs are compared,
    // as cairo has no other; the casts keep the size ratio from being an integer division.
    std::printf("%-6d ours(on)/cairo: time %.2f  size %.2f  peak %.2f; ours(on)/libharu(on): time %.2f  size %.2f\n",
                pages, oursOn.ms / cairo.ms, static_cast<double>(oursOn.bytes) / static_cast<double>(cairo.bytes),
                oursOn.peakMiB / cairo.peakMiB, oursOn.ms / haruOn.ms,
                static_cast<double>(oursOn.bytes) / static_cast<double>(haruOn.bytes));
  }
  return 0;
}
