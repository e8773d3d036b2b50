// The outline of a bill of quantities: one bookmark per item of a bill of 50,000 and of 100,000
// items, in three levels (a title per 100 items, a subtitle per 10, the items), each with its
// named destination on one of the bill's pages (20 items a page), added as the page model adds
// them and written to a file. The same pages without an outline are measured too, so that the
// outline's own share shows. Prints wall time (median of runs), peak resident memory, file size
// and t(2N)/t(N).
//
// Run the Release build: build-rel/bench/print_pdf_outline_bench.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/BenchMemory.h"
#include "print/pdf/OrvoPDFLib.h"

namespace {

constexpr float kWidth = 595.28f;
constexpr float kHeight = 841.89f;
constexpr int kItemsPerPage = 20;

void WriteBill(const std::string& path, int items, bool outline) {
  COrvoPDFLib writer;
  std::u16string widePath(path.begin(), path.end());
  CFileOutputStream output(widePath.c_str());
  writer.SetOutputStream(&output);
  writer.BeginOutput();
  const int pages = (items + kItemsPerPage - 1) / kItemsPerPage;
  for (int page = 0; page < pages; ++page) {
    writer.CreateNewPage(kWidth, kHeight, false);
    writer.EndPage();
  }
  if (outline) {
    int lastOfLevel[4] = {-1, -1, -1, -1};
    char key[32];
    char16_t title[48];
    for (int item = 0; item < items; ++item) {
      const int level = item % 100 == 0 ? 1 : item % 10 == 0 ? 2 : 3;
      std::snprintf(key, sizeof key, "BM%d", item + 1);
      char text[48];
      std::snprintf(text, sizeof text, "%02d.%02d.%04d Mauerwerk", item / 1000 % 100, item / 10 % 100, item % 10000);
      COrvoPDFLib::AnsiToUnicode(text, title);
      writer.AddNamedDestination(key, item / kItemsPerPage,
                                 800.0f - 38.0f * static_cast<float>(item % kItemsPerPage));
      const int parent = level == 1 ? -1 : lastOfLevel[level - 1];
      lastOfLevel[level] = writer.CreateBookmark(title, key, parent);
    }
  }
  if (!writer.CloseFile()) std::fprintf(stderr, "the writer failed on %s\n", path.c_str());
}

using Figures = BenchFileFigures;

Figures Measure(const std::string& path, int items, bool outline) {
  return BenchMeasureFileWrite([&] { WriteBill(path, items, outline); }, path, 5);
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  const std::string path = folder + "/print_pdf_outline_bench." + std::to_string(getpid()) + ".pdf";
  std::printf("%-8s %-10s %10s %10s %12s\n", "items", "document", "ms", "peak MiB", "bytes");
  Figures last;
  double lastOutlineMs = 0;
  for (const int items : {50000, 100000}) {
    const Figures withOutline = Measure(path, items, true);
    const Figures pagesOnly = Measure(path, items, false);
    const double outlineMs = withOutline.ms - pagesOnly.ms;
    std::printf("%-8d %-10s %10.1f %10.1f %12ld\n", items, "outline", withOutline.ms, withOutline.peakMiB,
                withOutline.bytes);
    std::printf("%-8d %-10s %10.1f %10.1f %12ld\n", items, "pages", pagesOnly.ms, pagesOnly.peakMiB, pagesOnly.bytes);
    std::printf("%-8d outline's own share: %.1f ms, %.2f us per item, %.1f MiB\n", items, outlineMs,
                outlineMs * 1000.0 / items, withOutline.peakMiB - pagesOnly.peakMiB);
    if (items == 100000) {
      std::printf("linearity t(2N)/t(N): whole %.2f, outline's share %.2f, peak %.2f\n", withOutline.ms / last.ms,
                  outlineMs / lastOutlineMs, withOutline.peakMiB / last.peakMiB);
    }
    last = withOutline;
    lastOutlineMs = outlineMs;
  }
  return 0;
}
