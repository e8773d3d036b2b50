// Writing generated GAEB DA XML tenders of 12,500, 25,000 and 50,000 items as 3.1, as 3.0 and as
// a bid (DA 84), through GXML_Root::WriteFile into a replacing file (fsync included). Reports
// the time of each write, the time per item (flat when the write is linear in the size), the
// peak heap a write adds to the model, and the file size.
//
// Run the Release build: build-rel/bench/gaeb_xml_write_bench. A table follows the benchmarks.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "gaeb/model/GAEB_Root.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSizes[] = {12500, 25000, 50000};
enum Mode { k31 = 0, k30 = 1, kBid = 2 };
constexpr const char* kModeNames[] = {"3.1", "3.0", "bid 84"};

long long HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Samples the heap at every progress step of the write (at most once per percent).
struct SamplingProgress : GAEB_Progress {
  int SetRange(int, int) override { return 1; }
  int SetPos(int) override {
    peak = std::max(peak, HeapInUse());
    return 1;
  }
  long long peak = 0;
};

const std::string& Folder() {
  static const std::string folder = GXML_TempFolder();
  return folder;
}

// One model at a time: the one of the size asked for last.
GXML_GAEB& ModelOf(int items) {
  static std::unique_ptr<GXML_GAEB> model;
  static int loaded = -1;
  if (loaded != items) {
    model.reset();
    model = std::make_unique<GXML_GAEB>();
    const std::string text = GXML_GenerateTender(items);
    if (!model->ParseXmlText(GAEB_String(platform::FromUtf8(text).c_str())))
      std::fprintf(stderr, "the tender of %d items did not read\n", items);
    model->ReleaseMessages();
    loaded = items;
  }
  return *model;
}

struct Figures {
  double seconds = 1e30;  // best of the iterations
  long long peak = 0;
  long long bytes = 0;
};
std::map<std::pair<int, int>, Figures>& Results() {
  static std::map<std::pair<int, int>, Figures> f;
  return f;
}

void BM_GxmlWrite(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  GXML_GAEB& root = ModelOf(items);
  root.SetOptions(mode == k30 ? u"enableGaebXml30" : u"disableGaebXml30");
  root.Award()->DP()->SetText(mode == kBid ? u"84" : u"83");
  const std::string path = Folder() + "/written-" + std::to_string(items) + ".x8x";
  const std::u16string wide = platform::FromUtf8(path);
  Figures& figures = Results()[{items, mode}];
  for (auto _ : state) {
    SamplingProgress progress;
    const long long base = HeapInUse();
    progress.peak = base;
    root.progress = &progress;
    const auto start = Clock::now();
    const bool ok = root.WriteFile(wide.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (!ok) state.SkipWithError("the write failed");
    figures.seconds = std::min(figures.seconds, seconds);
    figures.peak = std::max(figures.peak, progress.peak - base);
  }
  // Messages of the bid rule (parts a bid lacks) are not what is measured.
  root.ReleaseMessages();
  figures.bytes = static_cast<long long>(GXML_ReadBytes(path).size());
  state.SetBytesProcessed(state.iterations() * figures.bytes);
  state.counters["peak_heap_MB"] = static_cast<double>(figures.peak) / 1e6;
}
BENCHMARK(BM_GxmlWrite)
    ->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}, {k31, k30, kBid}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%8s %8s %10s %12s %12s %10s\n", "items", "output", "ms", "us/item", "peak heap MB",
              "file MB");
  for (const auto& [key, f] : Results()) {
    std::printf("%8d %8s %10.1f %12.2f %12.2f %10.1f\n", key.first, kModeNames[key.second],
                f.seconds * 1e3, f.seconds * 1e6 / key.first, static_cast<double>(f.peak) / 1e6,
                static_cast<double>(f.bytes) / 1e6);
  }
  return 0;
}
