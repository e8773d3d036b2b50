// GAEB 2000 and GAEB 90 files of N and 2N items: reading and writing must stay linear in time
// and memory.
// Peak memory is the high-water mark of the resident set during one operation, above what the
// process held before it, measured in a forked child so that memory the allocator kept from
// earlier runs does not hide it (Linux: /proc/self/clear_refs resets the mark).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchMemory.h"
#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/formats/tests/G90_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

// One generated tender per size, made once per process.
const std::string& TenderFile(int items) {
  // Caches the path by item count, so the repeated calls within a benchmark and the write
  // benchmark reuse one file. References into a std::map stay valid when later sizes are added,
  // which makes returning one sound.
  static std::map<int, std::string> files;
  auto it = files.find(items);
  if (it != files.end()) return it->second;
  static const std::string folder = G2K_TempFolder();
  std::string path = folder + "/tender-" + std::to_string(items) + ".p83";
  // Without its input no benchmark can go on, so the process ends.
  if (!G2K_WriteSyntheticTender(path, items, false)) std::abort();
  return files.emplace(items, path).first->second;
}

// Times reading into a fresh root per iteration. The counters are filled after the loop, so
// neither loading the bytes for the file size nor the extra run for the peak counts as time.
void BM_ReadP83(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::u16string path = platform::FromUtf8(TenderFile(items));
  for (auto _ : state) {
    auto root = std::make_unique<GAEB_GAEB>();
    if (!root->ReadFile(path.c_str())) state.SkipWithError("read failed");
    // Freeing the tree is kept out of the time; reset has to stand between pause and resume.
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
  state.counters["file_MiB"] = G2K_ReadBytes(TenderFile(items)).size() / 1048576.0;
  // Builds its own root inside the child, so the peak covers the whole tree.
  state.counters["peak_MiB"] = BenchPeakMiBOf([&] {
    GAEB_GAEB root;
    root.ReadFile(path.c_str());
  });
  state.SetComplexityN(items);
}
// Three iterations for each size; the oN fit uses the item count that SetComplexityN passes on.
BENCHMARK(BM_ReadP83)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

// Reads the tender once before the loop, so only writing is timed, and each iteration writes to
// the same path.
void BM_WriteP83(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  auto root = std::make_unique<GAEB_GAEB>();
  if (!root->ReadFile(platform::FromUtf8(TenderFile(items)).c_str())) state.SkipWithError("read failed");
  const std::u16string out = platform::FromUtf8(TenderFile(items) + ".written");
  for (auto _ : state) {
    if (!root->WriteFile(out.c_str())) state.SkipWithError("write failed");
  }
  state.counters["items"] = items;
  // The model exists before the fork and belongs to the base, so the peak shows what writing adds.
  state.counters["peak_MiB"] = BenchPeakMiBOf([&] { root->WriteFile(out.c_str()); });
  state.SetComplexityN(items);
}
BENCHMARK(BM_WriteP83)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

// Same caching as TenderFile, but with its own map, as both are keyed by item count alone.
const std::string& D83File(int items) {
  static std::map<int, std::string> files;
  auto it = files.find(items);
  if (it != files.end()) return it->second;
  static const std::string folder = G2K_TempFolder();
  std::string path = folder + "/tender-" + std::to_string(items) + ".d83";
  if (!G90_WriteSyntheticTender(path, items)) std::abort();
  return files.emplace(items, path).first->second;
}

// Sets the same option before reading as the timed loop does, so time and peak describe the same
// kind of read. The root is local and goes when the function returns.
void ReadD83(const std::u16string& path, bool& ok) {
  GAEB_GAEB root;
  root.SetOptions(u"enableGaeb90");
  ok = root.ReadFile(path.c_str());
}

void BM_ReadD83(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::u16string path = platform::FromUtf8(D83File(items));
  for (auto _ : state) {
    auto root = std::make_unique<GAEB_GAEB>();
    root->SetOptions(u"enableGaeb90");
    if (!root->ReadFile(path.c_str())) state.SkipWithError("read failed");
    // As in BM_ReadP83, the tree is freed while the clock stands still.
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  bool ok = true;
  state.counters["items"] = items;
  state.counters["file_MiB"] = G2K_ReadBytes(D83File(items)).size() / 1048576.0;
  state.counters["peak_MiB"] = BenchPeakMiBOf([&] { ReadD83(path, ok); });
  state.SetComplexityN(items);
}
BENCHMARK(BM_ReadD83)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

}  // namespace
