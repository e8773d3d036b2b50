// GAEB 2000 and GAEB 90 files of N and 2N items: reading and writing must stay linear in time
// and memory.
// Peak memory is the high-water mark of the resident set during one operation, above what the
// process held before it, measured in a forked child so that memory the allocator kept from
// earlier runs does not hide it (Linux: /proc/self/clear_refs resets the mark).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "gaeb/formats/G2K_Gaeb2000.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/formats/tests/G90_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}

// Starts a measurement: the high-water mark drops to the current resident set.
long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKiB("VmRSS:");
}

double PeakMiBSince(long baseKiB) { return (StatusKiB("VmHWM:") - baseKiB) / 1024.0; }

// Runs `operation` once in a child process and answers its peak in MiB (-1 on failure).
double PeakMiBOf(const std::function<void()>& operation) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);  // memory freed by earlier runs would otherwise be reused unseen
    const long base = ResetPeak();
    operation();
    const double peak = PeakMiBSince(base);
    (void)!write(fds[1], &peak, sizeof peak);
    _exit(0);
  }
  close(fds[1]);
  double peak = -1;
  if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}

// One generated tender per size, made once per process.
const std::string& TenderFile(int items) {
  static std::map<int, std::string> files;
  auto it = files.find(items);
  if (it != files.end()) return it->second;
  static const std::string folder = G2K_TempFolder();
  std::string path = folder + "/tender-" + std::to_string(items) + ".p83";
  if (!G2K_WriteSyntheticTender(path, items, false)) std::abort();
  return files.emplace(items, path).first->second;
}

void BM_ReadP83(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::u16string path = platform::FromUtf8(TenderFile(items));
  for (auto _ : state) {
    auto root = std::make_unique<GAEB_GAEB>();
    if (!root->ReadFile(path.c_str())) state.SkipWithError("read failed");
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
  state.counters["file_MiB"] = G2K_ReadBytes(TenderFile(items)).size() / 1048576.0;
  state.counters["peak_MiB"] = PeakMiBOf([&] {
    GAEB_GAEB root;
    root.ReadFile(path.c_str());
  });
  state.SetComplexityN(items);
}
BENCHMARK(BM_ReadP83)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

void BM_WriteP83(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  auto root = std::make_unique<GAEB_GAEB>();
  if (!root->ReadFile(platform::FromUtf8(TenderFile(items)).c_str())) state.SkipWithError("read failed");
  const std::u16string out = platform::FromUtf8(TenderFile(items) + ".written");
  for (auto _ : state) {
    if (!root->WriteFile(out.c_str())) state.SkipWithError("write failed");
  }
  state.counters["items"] = items;
  state.counters["peak_MiB"] = PeakMiBOf([&] { root->WriteFile(out.c_str()); });
  state.SetComplexityN(items);
}
BENCHMARK(BM_WriteP83)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

const std::string& D83File(int items) {
  static std::map<int, std::string> files;
  auto it = files.find(items);
  if (it != files.end()) return it->second;
  static const std::string folder = G2K_TempFolder();
  std::string path = folder + "/tender-" + std::to_string(items) + ".d83";
  if (!G90_WriteSyntheticTender(path, items)) std::abort();
  return files.emplace(items, path).first->second;
}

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
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  bool ok = true;
  state.counters["items"] = items;
  state.counters["file_MiB"] = G2K_ReadBytes(D83File(items)).size() / 1048576.0;
  state.counters["peak_MiB"] = PeakMiBOf([&] { ReadD83(path, ok); });
  state.SetComplexityN(items);
}
BENCHMARK(BM_ReadD83)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

}  // namespace
