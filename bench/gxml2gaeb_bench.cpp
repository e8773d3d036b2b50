// Generated GAEB DA XML tenders of N and 2N items (GXML_GenerateTender): the XML model converted
// into the GAEB model, and the whole way from the X83 file to a P84 bid (read into the XML model,
// converted, checked, written as GAEB 2000) and to a D84 bid (the same, written as GAEB 90).
// Time and peak memory must stay linear in the size.
// Peak memory is the high-water mark of the resident set during one operation, measured in a
// forked child (Linux: /proc/self/clear_refs resets the mark).
//
// Run the Release build: build-rel/bench/gxml2gaeb_bench.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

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
    if (!GXML2GAEB_Convert(*gaeb, *xml)) state.SkipWithError("conversion failed");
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
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

// The bid: every item priced, the phase 84, written by the XML root as GAEB 2000 (P84) or
// GAEB 90 (D84).
void WriteBid(int items, const std::u16string& out, const char16_t* options) {
  auto xml = ReadTender(items);
  GXML_PriceItems(*xml, "84");
  xml->SetOptions(options);
  if (!xml->WriteFile(out.c_str())) std::abort();
}

void RunBid(benchmark::State& state, const char* extension, const char16_t* options) {
  const int items = static_cast<int>(state.range(0));
  const std::u16string out =
      platform::FromUtf8(Folder() + "/bid-" + std::to_string(items) + extension);
  TenderFile(items);
  for (auto _ : state) WriteBid(items, out, options);
  state.counters["items"] = items;
  state.counters["peak_MiB"] = PeakMiBOf([&] { WriteBid(items, out, options); });
  state.SetComplexityN(items);
}

void BM_X83ToP84(benchmark::State& state) { RunBid(state, ".p84", u"enableGaeb2000"); }
void BM_X83ToD84(benchmark::State& state) { RunBid(state, ".d84", u"enableGaeb90"); }

BENCHMARK(BM_X83ToP84)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_X83ToD84)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

}  // namespace
