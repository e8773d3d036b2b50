// The paragraph formatter on growing texts: a paragraph of N characters, a run of N characters
// without a blank (up to a million), a paragraph continued by N runs, a wrapping text of N words
// and N short paragraphs in a row must each cost linearly (the 2N time at most 2.2 times the N
// time). Texts are German words of 2 to 14 letters with a hard break every 40 words, in Helvetica
// 10 on a 400-point line, justified.
//
// Run it from a Release build (bench/print_layouter_paragraph_bench). It prints the benchmarks
// (thread CPU time, N and 2N measured back to back, the fastest of each kept), then a table of the
// 2N/N ratios; the exit code is 2 when one exceeds 2.2. Freed heap stays with the process: with
// glibc's defaults a 2N run gives its pages back and faults them in again, which on this virtual
// machine costs more than the formatting and passes for a cost of size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchTiming.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/TextElement.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const char16_t* const kWords[] = {u"Baugrube", u"ist", u"nach", u"DIN", u"herzustellen", u"und", u"gegen",
                                  u"Oberfl\u00E4chenwasser", u"zu", u"sichern", u"Aushub", u"seitlich",
                                  u"lagern", u"Abschluss", u"der", u"Arbeiten", u"lagenweise", u"einbauen"};

// Words in a fixed pseudo-random order until the text has `characters` characters.
std::u16string Text(std::size_t characters) {
  std::u16string text;
  unsigned state = 12345;
  int words = 0;
  while (text.size() < characters) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % std::size(kWords)];
    text += ++words % 40 == 0 ? u"\r\n" : u" ";
  }
  text.resize(characters);
  return text;
}

// The words one after the other without blanks or breaks, cut to `characters`.
std::u16string Unbroken(std::size_t characters) {
  std::u16string text;
  for (std::size_t i = 0; text.size() < characters; ++i) text += kWords[i % std::size(kWords)];
  text.resize(characters);
  return text;
}

std::u16string Words(int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    text += kWords[static_cast<std::size_t>(i * 7 % static_cast<int>(std::size(kWords)))];
    text += u' ';
  }
  return text;
}

struct Setup {
  Setup() {
    description.SetFontHandler(&fonts);
    description.SetFontName(u"Helvetica");
    description.SetFontSize(10);
    description.SetLeading(12);
    description.SetWidth(400);
    description.SetOrientation(DOM_JUSTIFIED);
  }
  CGlobalFontHandler fonts;
  CParagraphDescription description;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

std::map<std::string, std::pair<double, double>>& Results() {
  static std::map<std::string, std::pair<double, double>> results;
  return results;
}

// One operation at N = state.range(0) and 2N; the fastest of each is kept.
template <class Op>
void Measure(benchmark::State& state, const std::string& name, Op op) {
  const int n = static_cast<int>(state.range(0));
  const auto [n1, n2] = BenchBestOfNAnd2N(state, n, op);
  const double best[2] = {n1, n2};
  state.counters["N_ms"] = best[0] * 1e3;
  state.counters["2N_ms"] = best[1] * 1e3;
  state.counters["2N/N"] = best[1] / best[0];
  Results()[name + " N=" + std::to_string(n)] = {best[0], best[1]};
}

// Seconds of thread time one CreateParagraph of the text takes.
double TimeCreateParagraph(const std::u16string& text) {
  const double start = ThreadSeconds();
  std::unique_ptr<IDOMGraphicalElement> paragraph(
      CParagraphFormatter::CreateParagraph(text.c_str(), &Shared().description));
  const double seconds = ThreadSeconds() - start;
  benchmark::DoNotOptimize(paragraph.get());
  return seconds;
}

void BM_CreateParagraph(benchmark::State& state) {
  Measure(state, "CreateParagraph chars",
          [](int n) { return TimeCreateParagraph(Text(static_cast<std::size_t>(n))); });
}

// A run without a blank is cut at a character on every line.
void BM_UnbrokenRun(benchmark::State& state) {
  Measure(state, "CreateParagraph unbroken",
          [](int n) { return TimeCreateParagraph(Unbroken(static_cast<std::size_t>(n))); });
}

void BM_AddParagraph(benchmark::State& state) {
  Measure(state, "AddParagraph runs", [](int n) {
    Setup& setup = Shared();
    std::unique_ptr<IDOMGraphicalElement> paragraph(CParagraphFormatter::CreateParagraph(u"Pos. 01.0010", &setup.description));
    IDOMContainer more;
    for (int i = 0; i < n; ++i) {
      IDOMText* run = more.CreateText(i % 3 == 0 ? u"Oberfl\u00E4chenwasser sichern, " : u"lagenweise einbauen ");
      run->SetFontName(u"Helvetica");
      run->SetFontSize(10);
      run->SetBold(i % 2 == 0 ? 400 : 700);
    }
    const double start = ThreadSeconds();
    IDOMGraphicalElement* result = CParagraphFormatter::AddParagraph(paragraph.get(), &more, &setup.fonts, 12);
    const double seconds = ThreadSeconds() - start;
    if (result != paragraph.get()) std::fprintf(stderr, "AddParagraph gave no paragraph\n");
    return seconds;
  });
}

void BM_CreateWrappingText(benchmark::State& state) {
  Measure(state, "CreateWrappingText words", [](int n) {
    const std::u16string text = Words(n);
    const double start = ThreadSeconds();
    std::unique_ptr<IDOMGraphicalElement> wrapped(
        CParagraphFormatter::CreateWrappingText(text.c_str(), &Shared().description, 150, 400));
    const double seconds = ThreadSeconds() - start;
    benchmark::DoNotOptimize(wrapped.get());
    return seconds;
  });
}

// Fonts are found once while the handler stays the same: many short paragraphs cost each its own.
void BM_ManyParagraphs(benchmark::State& state) {
  Measure(state, "CreateParagraph calls", [](int n) {
    const std::u16string text = Text(200);
    const double start = ThreadSeconds();
    for (int i = 0; i < n; ++i) {
      std::unique_ptr<IDOMGraphicalElement> paragraph(
          CParagraphFormatter::CreateParagraph(text.c_str(), &Shared().description));
      benchmark::DoNotOptimize(paragraph.get());
    }
    return ThreadSeconds() - start;
  });
}

BENCHMARK(BM_CreateParagraph)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnbrokenRun)->Arg(10000)->Arg(100000)->Arg(500000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddParagraph)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWrappingText)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyParagraphs)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  int status = 0;
  std::printf("\n%-40s %12s %12s %8s\n", "operation", "N ms", "2N ms", "2N/N");
  for (const auto& [name, times] : Results()) {
    const double ratio = times.second / times.first;
    std::printf("%-40s %12.3f %12.3f %8.2f%s\n", name.c_str(), times.first * 1e3, times.second * 1e3, ratio,
                ratio > 2.2 ? "  too slow" : "");
    if (ratio > 2.2) status = 2;
  }
  return status;
}
