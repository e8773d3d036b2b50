// The whole writer against libharu: 100, 1,000 and 2,000 A4 pages of 60 bill-like lines (OZ,
// short text, quantity, unit price, amount) in Helvetica with 20 rules, uncompressed, written to a
// file. Both writers get the same texts at the same positions. Prints wall time (median of runs),
// peak resident memory, file size, the ratios ours/libharu and t(2N)/t(N).
//
// Run the Release build: build-rel/bench/print_pdf_writer_bench.
#include <hpdf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/BenchHaru.h"
#include "bench/BenchMemory.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

constexpr float kWidth = 595.28f;
constexpr float kHeight = 841.89f;
constexpr int kLines = 60;
constexpr int kRules = 20;
// The left edges of the five fields, in the order in which Fields fills them.
constexpr float kColumns[5] = {56.7f, 110.0f, 330.0f, 420.0f, 480.0f};

// The five fields of line `line` on page `page`, Windows-1252.
void Fields(int page, int line, char (&fields)[5][48]) {
  std::snprintf(fields[0], sizeof fields[0], "%02d.%02d.%04d", page % 100, line, page * kLines + line);
  // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
  // the "e" of "enwand" would become part of it.
  std::snprintf(fields[1], sizeof fields[1], "Mauerwerk Au\xDF" "enwand %d", line % 7);
  std::snprintf(fields[2], sizeof fields[2], "%d,%03d m2", line * 3, page % 1000);
  std::snprintf(fields[3], sizeof fields[3], "%d,%02d", 40 + line, page % 100);
  std::snprintf(fields[4], sizeof fields[4], "%d.%03d,%02d \x80", line, page % 1000, line % 100);
}

// Lines run down from 800 to 62.5. A rule lies 4 units below every third line, as 37.5 is three
// line steps, so 20 rules span the 60 lines.
float LineY(int line) { return 800.0f - static_cast<float>(line) * 12.5f; }
float RuleY(int rule) { return 796.0f - static_cast<float>(rule) * 37.5f; }

// Makes the same page as WriteHaru: 300 texts, then 20 rules. Both call Fields inside the measured
// work, so its cost is part of both times and draws their ratio a little towards 1. A change to
// the content of one has to be made in the other.
void WriteOurs(const std::string& path, int pages) {
  COrvoPDFLib writer;
  CGlobalFontHandler fonts;
  std::u16string widePath(path.begin(), path.end());
  CFileOutputStream output(widePath.c_str());
  writer.SetOutputStream(&output);
  writer.BeginOutput();
  writer.SetFontHandler(&fonts);
  char fields[5][48];
  for (int page = 0; page < pages; ++page) {
    writer.CreateNewPage(kWidth, kHeight, false);
    writer.FindFont("Helvetica", nullptr, 9, 400, false, true);
    for (int line = 0; line < kLines; ++line) {
      Fields(page, line, fields);
      for (int field = 0; field < 5; ++field) writer.SetTextAt(kColumns[field], LineY(line), fields[field]);
    }
    for (int rule = 0; rule < kRules; ++rule) {
      writer.MoveTo(56.7f, RuleY(rule));
      writer.LineTo(538.6f, RuleY(rule));
      writer.Stroke();
    }
    writer.EndPage();
  }
  // A failure is only reported on stderr; the run goes on and its figures still appear in the
  // table.
  if (!writer.CloseFile()) std::fprintf(stderr, "our writer failed on %s\n", path.c_str());
}

void WriteHaru(const std::string& path, int pages) {
  HPDF_Doc pdf = HPDF_New(BenchHaruError, nullptr);
  // No compression, so that time and file size compare the same kind of output.
  HPDF_SetCompressionMode(pdf, HPDF_COMP_NONE);
  // WinAnsiEncoding matches the Windows-1252 bytes that Fields writes, such as \xDF and \x80.
  HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
  char fields[5][48];
  for (int page = 0; page < pages; ++page) {
    HPDF_Page p = BenchHaruPage(pdf, kWidth, kHeight);
    HPDF_Page_BeginText(p);
    // The font handle serves the whole document, but a page starts without a current font, so it
    // is set again on each one.
    HPDF_Page_SetFontAndSize(p, font, 9);
    for (int line = 0; line < kLines; ++line) {
      Fields(page, line, fields);
      for (int field = 0; field < 5; ++field) HPDF_Page_TextOut(p, kColumns[field], LineY(line), fields[field]);
    }
    // The text object has to end before the rules, since PDF allows no path drawing inside it.
    HPDF_Page_EndText(p);
    BenchHaruRules(p, kRules, 56.7f, 538.6f, RuleY);
  }
  HPDF_SaveToFile(pdf, path.c_str());
  HPDF_Free(pdf);
}

using Figures = BenchFileFigures;

Figures Measure(void (*write)(const std::string&, int), const std::string& path, int pages) {
  // Small documents get 7 runs, as short times scatter more; from 1,000 pages on 3 are enough.
  return BenchMeasureFileWrite([&] { write(path, pages); }, path, pages >= 1000 ? 3 : 7);
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  // The process id keeps two benchmarks running at once from writing to the same file.
  const std::string ours = folder + "/print_pdf_writer_bench_ours." + std::to_string(getpid()) + ".pdf";
  const std::string haru = folder + "/print_pdf_writer_bench_haru." + std::to_string(getpid()) + ".pdf";
  std::printf("%-6s %-8s %10s %10s %12s\n", "pages", "writer", "ms", "peak MiB", "bytes");
  // The figures of the previous page count, ours at 0 and libharu's at 1. The linearity line
  // relies on 1,000 coming directly before 2,000 in the loop.
  Figures last[2];
  for (const int pages : {100, 1000, 2000}) {
    const Figures o = Measure(WriteOurs, ours, pages);
    const Figures h = Measure(WriteHaru, haru, pages);
    std::printf("%-6d %-8s %10.1f %10.1f %12ld\n", pages, "ours", o.ms, o.peakMiB, o.bytes);
    std::printf("%-6d %-8s %10.1f %10.1f %12ld\n", pages, "libharu", h.ms, h.peakMiB, h.bytes);
    std::printf("%-6d ratio    time %.2f  size %.2f  peak %.2f\n", pages, o.ms / h.ms,
                static_cast<double>(o.bytes) / static_cast<double>(h.bytes), o.peakMiB / h.peakMiB);
    if (pages == 2000) {
      std::printf("linearity t(2000)/t(1000): ours %.2f, libharu %.2f\n", o.ms / last[0].ms, h.ms / last[1].ms);
    }
    last[0] = o;
    last[1] = h;
  }
  return 0;
}
