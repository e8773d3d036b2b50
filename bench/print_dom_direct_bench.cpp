// The page model in direct output against libharu: 500, 1,000 and 2,000 A4 pages of 60 text runs
// (Helvetica 9) and 20 rules each, built as page-model elements and written page by page through
// the PDF document creator into a file; libharu draws the same texts and rules. Prints wall time
// (median of runs), pages per second, peak resident memory, file size, the ratio ours/libharu and
// t(2N)/t(N).
//
// Run the Release build: build-rel/bench/print_dom_direct_bench.
#include <hpdf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/BenchHaru.h"
#include "bench/BenchMemory.h"
#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/pdf/OutputStream.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

constexpr float kWidth = 595.28f;
constexpr float kHeight = 841.89f;
constexpr int kRows = 30;  // two runs a row: the number and the short text
constexpr int kRules = 20;

// Run `run` of page `page`, ASCII so both writers take it unchanged.
std::string RunText(int page, int run) {
  char text[64];
  if (run % 2 == 0) {
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", page % 100, run / 2, page * kRows + run / 2);
  } else {
    std::snprintf(text, sizeof text, "Mauerwerk der Aussenwand, Position %d, %d,%02d m2", run / 2, page % 1000, run % 100);
  }
  return text;
}
float RunX(int run) { return run % 2 == 0 ? 56.7f : 120.0f; }
float RunY(int run) { return 800.0f - static_cast<float>(run / 2) * 25.0f; }
float RuleY(int rule) { return 796.0f - static_cast<float>(rule) * 37.5f; }

void WriteOurs(const std::string& path, int pages) {
  CGlobalFontHandler fonts;
  const auto document = CreateDocumentModel({kWidth, kHeight}, true);
  document->SetFontHandler(&fonts);
  std::u16string widePath(path.begin(), path.end());
  CFileOutputStream output(widePath.c_str());
  document->StartDocument(&output);
  std::u16string text;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) document->CreatePage();
    IDOMContainer& container = *document->GetActivePage()->GetContainer();
    for (int run = 0; run < 2 * kRows; ++run) {
      const std::string narrow = RunText(page, run);
      text.assign(narrow.begin(), narrow.end());
      IDOMText* element = container.CreateText(text.c_str());
      element->SetPosition({RunX(run), RunY(run)});
      element->SetFontName(u"Helvetica");
      element->SetFontSize(9);
    }
    for (int rule = 0; rule < kRules; ++rule) {
      auto* line = new IDOMLine;
      line->SetLineWidth(0.5f);
      line->SetPosition({56.7f, RuleY(rule)});
      line->SetDirection({481.9f, 0.5f});
      container.Add(line);
    }
  }
  if (!document->EndDocument()) std::fprintf(stderr, "the page model failed on %s\n", path.c_str());
}

void WriteHaru(const std::string& path, int pages) {
  HPDF_Doc pdf = HPDF_New(BenchHaruError, nullptr);
  HPDF_SetCompressionMode(pdf, HPDF_COMP_NONE);
  HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
  for (int page = 0; page < pages; ++page) {
    HPDF_Page p = BenchHaruPage(pdf, kWidth, kHeight);
    HPDF_Page_BeginText(p);
    HPDF_Page_SetFontAndSize(p, font, 9);
    for (int run = 0; run < 2 * kRows; ++run) HPDF_Page_TextOut(p, RunX(run), RunY(run), RunText(page, run).c_str());
    HPDF_Page_EndText(p);
    HPDF_Page_SetLineWidth(p, 0.5f);
    BenchHaruRules(p, kRules, 56.7f, 538.6f, RuleY);
  }
  HPDF_SaveToFile(pdf, path.c_str());
  HPDF_Free(pdf);
}

using Figures = BenchFileFigures;

Figures Measure(void (*write)(const std::string&, int), const std::string& path, int pages) {
  return BenchMeasureFileWrite([&] { write(path, pages); }, path, 5);
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  const std::string ours = folder + "/print_dom_direct_bench_ours." + std::to_string(getpid()) + ".pdf";
  const std::string haru = folder + "/print_dom_direct_bench_haru." + std::to_string(getpid()) + ".pdf";
  std::printf("%-6s %-8s %10s %10s %10s %12s\n", "pages", "writer", "ms", "pages/s", "peak MiB", "bytes");
  Figures last[2];
  for (const int pages : {500, 1000, 2000}) {
    const Figures o = Measure(WriteOurs, ours, pages);
    const Figures h = Measure(WriteHaru, haru, pages);
    for (const auto& [name, f] : {std::pair{"ours", o}, std::pair{"libharu", h}}) {
      std::printf("%-6d %-8s %10.1f %10.0f %10.1f %12ld\n", pages, name, f.ms, pages / f.ms * 1000, f.peakMiB,
                  f.bytes);
    }
    std::printf("%-6d ratio    time %.2f  size %.2f  peak %.2f\n", pages, o.ms / h.ms,
                static_cast<double>(o.bytes) / static_cast<double>(h.bytes), o.peakMiB / h.peakMiB);
    if (pages > 500) {
      std::printf("linearity t(%d)/t(%d): ours %.2f, libharu %.2f\n", pages, pages / 2, o.ms / last[0].ms,
                  h.ms / last[1].ms);
    }
    last[0] = o;
    last[1] = h;
  }
  return 0;
}
