// Generated GAEB DA XML tenders of 25,000, 50,000 and 100,000 items (GXML_GenerateTender): the
// XML model converted into the GAEB model, and the whole way from the X83 file to a P84 bid (read
// into the XML model, converted, checked, written as GAEB 2000). Time and peak memory must stay
// linear in the size. Peak memory is the high-water mark of the resident set during one
// operation, measured in a forked child (Linux: /proc/self/clear_refs resets the mark).
//
// Run the Release build: build-rel/bench/gxml2gaeb_bench. After the benchmarks a table gives the
// fastest time of each operation and size and its ratio to the size half as large (2N/N); the
// exit code is 2 when one exceeds 2.3.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLargest = 100000;
constexpr double kLinearBound = 2.3;  // 2N/N above it counts as growing faster than N

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest time of each operation and size, for the table printed at the end.
std::map<std::string, std::map<int, double>>& Fastest() {
  static std::map<std::string, std::map<int, double>> fastest;
  return fastest;
}

void Keep(const char* operation, int items, double seconds) {
  auto [it, added] = Fastest()[operation].emplace(items, seconds);
  if (!added) it->second = std::min(it->second, seconds);
}

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}

// Runs `operation` once in a child process and answers its peak in MiB (-1 on failure).
double PeakMiBOf(const std::function<void()>& operation) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = StatusKiB("VmRSS:");
    operation();
    const double peak = (StatusKiB("VmHWM:") - base) / 1024.0;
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

const std::string& Folder() {
  static const std::string folder = GXML_TempFolder();
  return folder;
}

// One generated tender per size, written once per process; the kit is absent.
const std::u16string& TenderFile(int items) {
  static std::map<int, std::u16string> files;
  auto it = files.find(items);
  if (it != files.end()) return it->second;
  GXML_SetConverterKitSearchPath(Folder());
  const std::string path = Folder() + "/tender-" + std::to_string(items) + ".x83";
  if (!GXML_WriteTenderFile(path, items)) std::abort();
  return files.emplace(items, platform::FromUtf8(path)).first->second;
}

std::unique_ptr<GXML_GAEB> ReadTender(int items) {
  auto xml = std::make_unique<GXML_GAEB>();
  if (!xml->ReadFile(TenderFile(items).c_str())) std::abort();
  return xml;
}

void BM_ConvertXmlModel(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  auto xml = ReadTender(items);
  for (auto _ : state) {
    auto gaeb = std::make_unique<GAEB_GAEB>();
    const auto start = Clock::now();
    if (!GXML2GAEB_Convert(*gaeb, *xml)) state.SkipWithError("conversion failed");
    Keep("convert XML model", items, Since(start));
    state.PauseTiming();
    gaeb.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
  // The heap the GAEB model holds once converted (the converter's own work space is freed
  // again). A resident peak in a forked child says nothing here: the child reuses the heap the
  // timed runs freed.
  {
    malloc_trim(0);
    const struct mallinfo2 before = mallinfo2();
    auto gaeb = std::make_unique<GAEB_GAEB>();
    GXML2GAEB_Convert(*gaeb, *xml);
    const struct mallinfo2 after = mallinfo2();
    state.counters["model_MiB"] =
        (static_cast<double>(after.uordblks + after.hblkhd) -
         static_cast<double>(before.uordblks + before.hblkhd)) / 1048576.0;
  }
  state.SetComplexityN(items);
}
BENCHMARK(BM_ConvertXmlModel)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

// The bid: the tender's phase becomes 84 and the XML root writes GAEB 2000.
void WriteBid(int items, const std::u16string& out) {
  auto xml = ReadTender(items);
  if (GXML_Object* award = xml->FindMember(GXML_NO_Award))
    if (GXML_Object* dp = award->FindMember(GXML_NO_DP)) dp->SetText(u"84");
  xml->SetOptions(u"enableGaeb2000");
  if (!xml->WriteFile(out.c_str())) std::abort();
}

void BM_X83ToP84(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::u16string out = platform::FromUtf8(Folder() + "/bid-" + std::to_string(items) + ".p84");
  TenderFile(items);
  for (auto _ : state) {
    const auto start = Clock::now();
    WriteBid(items, out);
    Keep("X83 to P84", items, Since(start));
  }
  state.counters["items"] = items;
  state.counters["peak_MiB"] = PeakMiBOf([&] { WriteBid(items, out); });
  state.SetComplexityN(items);
}
BENCHMARK(BM_X83ToP84)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Freed memory stays with the process and the heap is first grown by one bid of the largest
  // tender: otherwise a run's time depends on how many fresh pages it touches (costly in a
  // virtual machine) rather than on its work, and the larger run always touches more.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
  WriteBid(kLargest, platform::FromUtf8(Folder() + "/warm-up.p84"));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-20s %10s %10s %8s\n", "operation", "items", "ms", "2N/N");
  bool linear = true;
  for (const auto& [operation, sizes] : Fastest()) {
    for (const auto& [items, seconds] : sizes) {
      const auto half = items % 2 == 0 ? sizes.find(items / 2) : sizes.end();
      if (half == sizes.end()) {
        std::printf("%-20s %10d %10.1f %8s\n", operation.c_str(), items, seconds * 1e3, "-");
        continue;
      }
      const double ratio = seconds / half->second;
      linear = linear && ratio <= kLinearBound;
      std::printf("%-20s %10d %10.1f %8.2f%s\n", operation.c_str(), items, seconds * 1e3, ratio,
                  ratio <= kLinearBound ? "" : "  above 2.3");
    }
  }
  return linear ? 0 : 2;
}
