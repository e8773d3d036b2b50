// Generated GAEB DA XML tenders of 25,000, 50,000 and 100,000 items (GXML_GenerateTender): the
// XML model converted into the GAEB model, and the whole way from the X83 file to a P84 bid (read
// into the XML model, converted, checked, written as GAEB 2000) and to a D84 bid (the same,
// written as GAEB 90). Time and peak memory must stay
// linear in the size. Peak memory is the high-water mark of the resident set during one
// operation, measured in a forked child (Linux: /proc/self/clear_refs resets the mark).
//
// Run the Release build: build-rel/bench/gxml2gaeb_bench. Each benchmark times N and 2N back to
// back in thread CPU time; a table at the end gives the median time of each and the median of the
// rounds' ratios (2N/N, each from one round's back-to-back pair); the exit code is 2 when one
// exceeds 2.3. One round's ratio is noise on a shared machine; the median of five is not.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

// The thread's CPU time (user and system): other work on the loaded machine does not count.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
};

constexpr int kSmallest = 25000;  // N of the first pair; the second is 2N and 4N
constexpr int kLargest = 4 * kSmallest;
constexpr double kLinearBound = 2.3;  // 2N/N above it counts as growing faster than N

double Since(Clock::time_point start) { return Clock::now() - start; }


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

struct PairFigures {
  double n = 0, twice = 0, ratio = 0;  // medians: N seconds, 2N seconds, 2N/N of a round
};

// The median N and 2N time of each operation and the median ratio of the rounds.
std::map<std::string, PairFigures>& Pairs() {
  static std::map<std::string, PairFigures> pairs;
  return pairs;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// One operation at N = state.range(0) and at 2N; `op` answers the seconds one run took. Each
// iteration runs N and 2N back to back and their ratio is that round's; the median of the rounds
// is kept, so that a change of the machine's load between rounds, or one slow run, does not pass
// for a cost of size. The order alternates: what a size costs also depends on the heap the size
// before it left behind.
template <class Op>
void MeasurePair(benchmark::State& state, const char* name, Op op) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> times[2], ratios;
  int round = 0;
  for (auto _ : state) {
    double seconds[2] = {0, 0};
    for (int step = 0; step < 2; ++step) {
      const int k = (round + step) % 2;  // 0: N, 1: 2N
      seconds[k] = op(n << k);
      times[k].push_back(seconds[k]);
    }
    ratios.push_back(seconds[1] / seconds[0]);
    ++round;
    state.SetIterationTime(seconds[0] + seconds[1]);
  }
  const PairFigures figures{Median(times[0]), Median(times[1]), Median(ratios)};
  state.counters["N_ms"] = figures.n * 1e3;
  state.counters["2N_ms"] = figures.twice * 1e3;
  state.counters["2N/N"] = figures.ratio;
  char key[64];
  std::snprintf(key, sizeof key, "%-18s %7d", name, n);
  Pairs()[key] = figures;
}

void BM_ConvertXmlModel(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  std::map<int, std::unique_ptr<GXML_GAEB>> xml;
  xml[items] = ReadTender(items);
  xml[2 * items] = ReadTender(2 * items);
  MeasurePair(state, "convert XML model", [&](int size) {
    auto gaeb = std::make_unique<GAEB_GAEB>();
    const auto start = Clock::now();
    if (!GXML2GAEB_Convert(*gaeb, *xml[size])) state.SkipWithError("conversion failed");
    const double seconds = Since(start);
    gaeb.reset();  // not timed
    return seconds;
  });
  // The heap the GAEB model of N items holds once converted (the converter's own work space is
  // freed again). A resident peak in a forked child says nothing here: the child reuses the
  // heap the timed runs freed.
  {
    malloc_trim(0);
    const struct mallinfo2 before = mallinfo2();
    auto gaeb = std::make_unique<GAEB_GAEB>();
    GXML2GAEB_Convert(*gaeb, *xml[items]);
    const struct mallinfo2 after = mallinfo2();
    state.counters["model_MiB"] =
        (static_cast<double>(after.uordblks + after.hblkhd) -
         static_cast<double>(before.uordblks + before.hblkhd)) / 1048576.0;
  }
}
BENCHMARK(BM_ConvertXmlModel)
    ->Arg(kSmallest)
    ->Arg(2 * kSmallest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The bid: every item priced, the phase 84, written by the XML root as GAEB 2000 (P84) or
// GAEB 90 (D84).
struct BidForm {
  const char* extension;
  const char16_t* options;
};
constexpr BidForm kP84{".p84", u"enableGaeb2000"};
constexpr BidForm kD84{".d84", u"enableGaeb90"};

std::u16string BidFile(int items, const BidForm& form) {
  return platform::FromUtf8(Folder() + "/bid-" + std::to_string(items) + form.extension);
}

void WriteBid(int items, const BidForm& form) {
  auto xml = ReadTender(items);
  GXML_PriceItems(*xml, "84");
  xml->SetOptions(form.options);
  if (!xml->WriteFile(BidFile(items, form).c_str())) std::abort();
}

// Peak resident memory of one bid per size, taken before any benchmark: a forked child shares
// the parent's heap copy-on-write, and every page the parent writes afterwards costs a fault,
// which would be charged to the next timed run.
std::map<int, double>& PeakMiB() {
  static std::map<int, double> peaks;
  return peaks;
}

std::map<int, double>& PeakD84MiB() {
  static std::map<int, double> peaks;
  return peaks;
}

void RunBid(benchmark::State& state, const char* name, const BidForm& form, std::map<int, double>& peaks) {
  const int items = static_cast<int>(state.range(0));
  MeasurePair(state, name, [&form](int size) {
    const auto start = Clock::now();
    WriteBid(size, form);
    return Since(start);
  });
  state.counters["N_peak_MiB"] = peaks[items];
  state.counters["2N_peak_MiB"] = peaks[2 * items];
}

void BM_X83ToP84(benchmark::State& state) { RunBid(state, "X83 to P84", kP84, PeakMiB()); }
void BM_X83ToD84(benchmark::State& state) { RunBid(state, "X83 to D84", kD84, PeakD84MiB()); }

BENCHMARK(BM_X83ToP84)
    ->Arg(kSmallest)
    ->Arg(2 * kSmallest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_X83ToD84)
    ->Arg(kSmallest)
    ->Arg(2 * kSmallest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (int items = kSmallest; items <= kLargest; items *= 2) {
    TenderFile(items);
    PeakMiB()[items] = BenchPeakMiBOf([items] { WriteBid(items, kP84); });
    PeakD84MiB()[items] = BenchPeakMiBOf([items] { WriteBid(items, kD84); });
  }
  // Freed memory stays with the process and the heap is first grown by one bid of the largest
  // tender: otherwise a run's time depends on how many fresh pages it touches (costly in a
  // virtual machine) rather than on its work, and the larger run always touches more. The bid
  // of the largest tender peaks above 1 GiB, and blocks beyond the mapping threshold would be
  // fresh pages every time: the heap keeps up to 2 GiB and serves every block.
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_MMAP_MAX, 0);
  WriteBid(kLargest, kP84);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-18s %7s %12s %12s %8s  (medians of paired rounds)\n", "operation", "N", "N ms",
              "2N ms", "2N/N");
  bool linear = true;
  for (const auto& [key, figures] : Pairs()) {
    linear = linear && figures.ratio <= kLinearBound;
    std::printf("%s %12.1f %12.1f %8.2f%s\n", key.c_str(), figures.n * 1e3, figures.twice * 1e3,
                figures.ratio, figures.ratio <= kLinearBound ? "" : "  above 2.3");
  }
  return linear ? 0 : 2;
}
