// The header/content/footer layouter in direct output: framed paragraphs flowed over 500, 1,000 and
// 2,000 A4 pages of three page types, each with its head line and a foot line "Seite <n>" and the
// date, written page by page into a PDF file. Then the same with the page count in the foot line
// ("Seite <n> von <count>"), whose late pass in Finish visits every page again; that pass is also
// timed on its own. Prints thread CPU time (the fastest of several rounds), time per page, the late
// pass, peak resident memory, file size and t(2N)/t(N), which should stay at or below 2.2; the exit
// code is 2 when it does not.
//
// Run the Release build: build-rel/bench/print_layouter_hcf_bench.
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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

double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// One run: the pages made, and the thread time of the whole run and of the late pass alone.
struct Run {
  int pages = 0;
  double ms = 0;
  double lateMs = 0;
};

// Lays out paragraphs until the document has `pages` pages and writes it to `path`.
Run WriteBill(const std::string& path, int pages, bool withPageCount) {
  const double start = ThreadMs();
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
  const double lateStart = ThreadMs();
  layouter->Finish();
  Run run;
  run.lateMs = ThreadMs() - lateStart;
  run.pages = document->GetPagesCount();
  if (!document->EndDocument()) std::fprintf(stderr, "the document failed on %s\n", path.c_str());
  run.ms = ThreadMs() - start;
  return run;
}

constexpr int kSizes[] = {500, 1000, 2000};
constexpr int kRounds = 7;

// The fastest of the rounds for each size (the sizes take turns in every round, so that a change of
// the machine's load between them does not pass for a cost of size), peak memory and file size.
struct Figures {
  Run best;
  double peakMiB = 0;
  long bytes = 0;
};

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/print_layouter_hcf_bench." + std::to_string(getpid()) + ".pdf";
  const bool variants[] = {false, true};
  // Peak memory first, in children of a process that has not run a bill yet: a heap kept from
  // earlier runs would hide the child's own growth.
  Figures figures[2][std::size(kSizes)];
  for (int v = 0; v < 2; ++v) {
    for (std::size_t k = 0; k < std::size(kSizes); ++k) {
      Figures& f = figures[v][k];
      f.peakMiB = BenchPeakMiBOf([&] { WriteBill(path, kSizes[k], variants[v]); });
      struct stat info {};
      if (stat(path.c_str(), &info) == 0) f.bytes = static_cast<long>(info.st_size);
      std::remove(path.c_str());
    }
  }
  // Freed heap stays with the process: with glibc's defaults a larger run gives pages back and
  // faults them in again in the late pass, which on this virtual machine passes for a cost of size.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
  for (int v = 0; v < 2; ++v) {
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t k = 0; k < std::size(kSizes); ++k) {
        const Run run = WriteBill(path, kSizes[k], variants[v]);
        Run& best = figures[v][k].best;
        if (round == 0 || run.ms < best.ms) {
          best.ms = run.ms;
          best.pages = run.pages;
        }
        if (round == 0 || run.lateMs < best.lateMs) best.lateMs = run.lateMs;
      }
    }
  }
  std::remove(path.c_str());

  int status = 0;
  std::printf("thread CPU time, fastest of %d rounds\n", kRounds);
  std::printf("%-12s %6s %10s %10s %10s %10s %12s %8s %8s\n", "foot line", "pages", "ms", "ms/page", "late ms",
              "peak MiB", "bytes", "t(2N)/N", "late");
  for (int v = 0; v < 2; ++v) {
    for (std::size_t k = 0; k < std::size(kSizes); ++k) {
      const Figures& f = figures[v][k];
      std::printf("%-12s %6d %10.1f %10.3f %10.1f %10.1f %12ld", variants[v] ? "Seite n von" : "Seite n", f.best.pages,
                  f.best.ms, f.best.ms / f.best.pages, f.best.lateMs, f.peakMiB, f.bytes);
      if (k > 0) {
        const Run& last = figures[v][k - 1].best;
        const double ratio = f.best.ms / last.ms;
        const double lateRatio = variants[v] ? f.best.lateMs / last.lateMs : 0;
        std::printf(" %8.2f %8.2f", ratio, lateRatio);
        if (ratio > 2.2 || lateRatio > 2.2) status = 2;
      }
      std::printf("\n");
    }
  }
  return status;
}
