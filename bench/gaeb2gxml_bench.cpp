// A generated P83 of N and 2N items read into the GAEB DA XML model (GAEB 2000 reader plus the
// converter), and the conversion alone: both must stay linear in time and memory. Peak memory
// is the resident high-water mark of one run in a forked child, above what it held before
// (Linux: /proc/self/clear_refs resets the mark).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchMemory.h"
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"

namespace {

const std::string& TenderFile(int items) {
  static std::map<int, std::string> files;
  auto it = files.find(items);
  if (it != files.end()) return it->second;
  static const std::string folder = G2K_TempFolder();
  std::string path = folder + "/tender-" + std::to_string(items) + ".p83";
  if (!G2K_WriteSyntheticTender(path, items, false)) std::abort();
  return files.emplace(items, path).first->second;
}

// No kit: the plain-text fallback, as on a machine without the converter.
void NoKit() {
  static const bool once = [] {
    GXML_SetConverterKitSearchPath("/nonexistent-kit-folder");
    return true;
  }();
  (void)once;
}

void BM_ReadP83IntoXmlModel(benchmark::State& state) {
  NoKit();
  const int items = static_cast<int>(state.range(0));
  const std::u16string path = platform::FromUtf8(TenderFile(items));
  auto read = [&path] {
    auto root = std::make_unique<GXML_GAEB>();
    root->SetOptions(u"enableGaeb2000");
    if (!root->ReadFile(path.c_str())) std::abort();
    return root;
  };
  // Before the timed runs: memory they free stays resident and would hide the peak.
  state.counters["peak_MiB"] = BenchPeakMiBOf([&] { read(); });
  for (auto _ : state) {
    auto root = read();
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
  state.SetComplexityN(items);
}
BENCHMARK(BM_ReadP83IntoXmlModel)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

void BM_ConvertModel(benchmark::State& state) {
  NoKit();
  const int items = static_cast<int>(state.range(0));
  GAEB_GAEB source;
  if (!source.ReadFile(platform::FromUtf8(TenderFile(items)).c_str())) std::abort();
  state.counters["peak_MiB"] = BenchPeakMiBOf([&] {
    GXML_GAEB target;
    GAEB2GXML_Convert(&source, &target, nullptr);
  });
  for (auto _ : state) {
    auto target = std::make_unique<GXML_GAEB>();
    GAEB2GXML_Convert(&source, target.get(), nullptr);
    state.PauseTiming();
    target.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
  state.SetComplexityN(items);
}
BENCHMARK(BM_ConvertModel)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

}  // namespace
