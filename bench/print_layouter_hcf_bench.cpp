// The header/content/footer layouter in direct output: framed paragraphs flowed over 500, 1,000 and
// 2,000 A4 pages of three page types, each with its head line and a foot line "Seite <n>" and the
// date, written page by page into a PDF file. Then the same with the page count in the foot line
// ("Seite <n> von <count>"), whose late pass in Finish visits every page again; that pass is also
// timed on its own. Prints wall time (median of runs), time per page, the late pass, peak resident
// memory (flat in direct output), file size and t(2N)/t(N), which should stay at or below 2.2; the
// exit code is 2 when it does not.
//
// Run the Release build: build-rel/bench/print_layouter_hcf_bench.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchMemory.h"
#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/tests/HCFDocumentScene.h"
#include "print/pdf/OutputStream.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

using namespace orvolayouter::test;

struct Run {
  int pages = 0;
  double finishMs = 0;
};

// Lays out paragraphs until the document has `pages` pages and writes it to `path`.
Run WriteBill(const std::string& path, int pages, bool withPageCount) {
  CGlobalFontHandler fonts;
  CParagraphDescription description;
  description.SetFontHandler(&fonts);
  const std::unique_ptr<IDOMDocument> document = CreateDocumentModel({kPaperWidth, kPaperHeight}, true);
  document->SetFontHandler(&fonts);
  const std::u16string widePath(path.begin(), path.end());
  CFileOutputStream output(widePath.c_str());
  document->StartDocument(&output);
  const std::unique_ptr<CHCFLayouter> layouter(CreateHCFLayouter(document.get(), true));
  SetUpPageTypes(*layouter, description, withPageCount);
  delete layouter->CreatePositionContainer(false, false);
  for (int index = 1; layouter->GetActivePageNr() + 1 < pages; ++index) {
    const std::unique_ptr<IDOMContainer> paragraph = FramedParagraph(ParagraphText(index), description);
    FlowAtPosition(*layouter, *paragraph);
    layouter->Linefeed(6);
  }
  const auto start = std::chrono::steady_clock::now();
  layouter->Finish();
  Run run;
  run.finishMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.pages = document->GetPagesCount();
  if (!document->EndDocument()) std::fprintf(stderr, "the document failed on %s\n", path.c_str());
  return run;
}

struct Figures {
  BenchFileFigures file;
  Run run;
};

Figures Measure(const std::string& path, int pages, bool withPageCount) {
  std::vector<Run> runs;
  Figures f;
  f.file = BenchMeasureFileWrite([&] { runs.push_back(WriteBill(path, pages, withPageCount)); }, path, 5);
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.finishMs < b.finishMs; });
  f.run = runs[runs.size() / 2];
  return f;
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/print_layouter_hcf_bench." + std::to_string(getpid()) + ".pdf";
  int status = 0;
  std::printf("%-12s %6s %10s %10s %10s %10s %12s %8s %8s\n", "foot line", "pages", "ms", "ms/page", "late ms",
              "peak MiB", "bytes", "t(2N)/N", "late");
  for (const bool withPageCount : {false, true}) {
    Figures last;
    for (const int pages : {500, 1000, 2000}) {
      const Figures f = Measure(path, pages, withPageCount);
      std::printf("%-12s %6d %10.1f %10.3f %10.1f %10.1f %12ld", withPageCount ? "Seite n von" : "Seite n",
                  f.run.pages, f.file.ms, f.file.ms / f.run.pages, f.run.finishMs, f.file.peakMiB, f.file.bytes);
      if (pages > 500) {
        const double ratio = f.file.ms / last.file.ms;
        const double lateRatio = withPageCount ? f.run.finishMs / last.run.finishMs : 0;
        std::printf(" %8.2f %8.2f", ratio, lateRatio);
        if (ratio > 2.2 || lateRatio > 2.2) status = 2;
      }
      std::printf("\n");
      last = f;
    }
  }
  return status;
}
