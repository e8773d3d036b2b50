// The PDF writer's formatter on content-stream lines: 1,000,000 lines of "%f %f %f %f re" and of
// "/F%d %f Tf" with FormatPDFData into one reused buffer, beside snprintf with the same formats
// under the C locale (the C library's floor). Values vary, so no line repeats the previous one's
// work. After the benchmarks a table gives lines per second, the ratio to the floor and the heap
// allocations per line (none are expected: the buffer keeps its capacity).
//
// Run the Release build: build-rel/bench/print_pdf_format_bench.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "print/pdf/PDFFormat.h"
#include "print/report/SetLocaleSwitch.h"

namespace {

std::atomic<long> g_allocations{0};

constexpr int kLines = 1000000;

std::vector<float> Values() {
  std::vector<float> values(kLines + 4);
  for (int i = 0; i < kLines + 4; ++i) values[i] = static_cast<float>(static_cast<long long>(i) * 7919 % 841890) / 1000.0f;
  return values;
}

struct Result {
  double seconds = 0;
  double allocationsPerLine = 0;
};
std::map<std::string, Result> g_results;

// Runs `line` for each of the lines and records the allocations it made under `name`.
template <class Line>
void RunLines(benchmark::State& state, const char* name, Line&& line) {
  const std::vector<float> v = Values();
  const long before = g_allocations;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) line(v.data() + i, i);
  }
  g_results[name].allocationsPerLine =
      static_cast<double>(g_allocations - before) / (static_cast<double>(state.iterations()) * kLines);
  state.counters["ns/line"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void Rectangle(benchmark::State& state) {
  std::string line;
  line.reserve(128);
  RunLines(state, "rectangle FormatPDFData", [&](const float* v, int) {
    FormatPDFData(line, "%f %f %f %f re", v[0], v[1], v[2], v[3]);
    benchmark::DoNotOptimize(line.data());
  });
}

void RectangleSnprintf(benchmark::State& state) {
  char line[512];
  CSetLocaleSwitch c;
  RunLines(state, "rectangle snprintf", [&](const float* v, int) {
    std::snprintf(line, sizeof line, "%f %f %f %f re", static_cast<double>(v[0]), static_cast<double>(v[1]),
                  static_cast<double>(v[2]), static_cast<double>(v[3]));
    benchmark::DoNotOptimize(line);
  });
}

void Font(benchmark::State& state) {
  std::string line;
  line.reserve(128);
  RunLines(state, "font FormatPDFData", [&](const float* v, int i) {
    FormatPDFData(line, "/F%d %f Tf", i & 15, v[0]);
    benchmark::DoNotOptimize(line.data());
  });
}

void FontSnprintf(benchmark::State& state) {
  char line[512];
  CSetLocaleSwitch c;
  RunLines(state, "font snprintf", [&](const float* v, int i) {
    std::snprintf(line, sizeof line, "/F%d %f Tf", i & 15, static_cast<double>(v[0]));
    benchmark::DoNotOptimize(line);
  });
}

BENCHMARK(Rectangle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RectangleSnprintf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Font)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FontSnprintf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the mean real time of each run for the table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const char* key = name.rfind("RectangleSnprintf", 0) == 0 ? "rectangle snprintf"
                        : name.rfind("Rectangle", 0) == 0       ? "rectangle FormatPDFData"
                        : name.rfind("FontSnprintf", 0) == 0    ? "font snprintf"
                                                                : "font FormatPDFData";
      g_results[key].seconds = run.GetAdjustedRealTime() / 1e3;  // milliseconds per iteration
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// Counts every allocation of the process; out of line, so the compiler pairs them as it should.
__attribute__((noinline)) void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%-26s %14s %10s %14s\n", "lines", "lines/s", "to floor", "allocs/line");
  bool within = true;
  for (const char* kind : {"rectangle", "font"}) {
    const Result& ours = g_results[std::string(kind) + " FormatPDFData"];
    const Result& floor = g_results[std::string(kind) + " snprintf"];
    const double ratio = ours.seconds / floor.seconds;
    within = within && ratio <= 1.5 && ours.allocationsPerLine == 0;
    std::printf("%-26s %14.0f %10.2f %14.3f\n", (std::string(kind) + " FormatPDFData").c_str(), kLines / ours.seconds,
                ratio, ours.allocationsPerLine);
    std::printf("%-26s %14.0f %10s %14.3f\n", (std::string(kind) + " snprintf").c_str(), kLines / floor.seconds, "1.00",
                floor.allocationsPerLine);
  }
  return within ? 0 : 2;
}
