// Reading generated GAEB DA XML tenders of 12,500, 25,000, 50,000 and 100,000 items: our reader
// (parse and the whole tree) against a bare SAX parse of the same file by Xerces-C++ with an
// empty handler, the floor of any XML read. Reports the time of each, the ratio ours/Xerces, the
// ratio of each size's time to that of half its size (2N/N), the peak heap of each read and our
// heap per byte of file. The aims are at most 2x the bare parse and a time linear in the size
// (2N/N at most 2.3). Each round reads our way and the Xerces way back to back, in alternating
// order, and the guards take the median of the rounds' ratios: a change of the machine's load
// between two runs, or one slow run, does not pass for a cost.
//
// Run the Release build: build-rel/bench/gaeb_xml_read_bench. A table follows the benchmarks.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "gaeb/model/GAEB_Root.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace xc = XERCES_CPP_NAMESPACE;

constexpr int kSizes[] = {12500, 25000, 50000, 100000};
constexpr double kLinearBound = 2.3;  // 2N/N above it counts as growing faster than N

// ---------------------------------------------------------------- heap

long long HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

// The largest heap in use seen since Start, sampled at the moments the reads offer.
struct PeakHeap {
  void Start() { base = peak = HeapInUse(); }
  void Sample() { peak = std::max(peak, HeapInUse()); }
  long long Bytes() const { return peak - base; }
  long long base = 0, peak = 0;
};

// Our reader calls it about once per percent of the file.
struct SamplingProgress : GAEB_Progress {
  explicit SamplingProgress(PeakHeap& heap) : heap(heap) {}
  int SetRange(int, int) override { return 1; }
  int SetPos(int) override { return heap.Sample(), 1; }
  PeakHeap& heap;
};

// Xerces: an empty handler that only samples the heap now and then.
struct EmptyHandler : xc::DefaultHandler {
  explicit EmptyHandler(PeakHeap& heap) : heap(heap) {}
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xc::Attributes&) override {
    if (++elements % 4096 == 0) heap.Sample();
  }
  void endDocument() override { heap.Sample(); }
  PeakHeap& heap;
  long elements = 0;
};

// ---------------------------------------------------------------- inputs

struct Tender {
  std::string path;
  long long bytes = 0;
};

const Tender& TenderOf(int items) {
  static std::map<int, Tender> tenders;
  static const std::string folder = GXML_TempFolder();
  Tender& t = tenders[items];
  if (t.path.empty()) {
    t.path = folder + "/tender-" + std::to_string(items) + ".x83";
    if (!GXML_WriteTenderFile(t.path, items))
      std::fprintf(stderr, "cannot write %s\n", t.path.c_str());
    t.bytes = static_cast<long long>(GXML_ReadBytes(t.path).size());
  }
  return t;
}

struct Figures {
  std::vector<double> rounds;  // seconds of each round, in order
  long long peak = 0;
};
std::map<int, Figures>& Ours() {
  static std::map<int, Figures> f;
  return f;
}
std::map<int, Figures>& Theirs() {
  static std::map<int, Figures> f;
  return f;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The median over rounds of a[r] / b[r], for the rounds both have.
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < a.size() && r < b.size(); ++r)
    if (b[r] > 0) ratios.push_back(a[r] / b[r]);
  return Median(ratios);
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---------------------------------------------------------------- benchmarks

// One read of our own: the parse and the whole tree.
double ReadOurs(const Tender& tender, Figures& figures) {
  const std::u16string path = platform::FromUtf8(tender.path);
  auto root = std::make_unique<GXML_GAEB>();
  PeakHeap heap;
  SamplingProgress progress(heap);
  heap.Start();
  root->progress = &progress;
  const auto start = Clock::now();
  const bool ok = root->ReadFile(path.c_str(), u"");
  const double seconds = Since(start);
  heap.Sample();
  figures.peak = std::max(figures.peak, heap.Bytes());
  if (!ok || root->GetMessages()) return -1;
  root.reset();  // not timed: the read is what is measured
  return seconds;
}

// One bare SAX parse of the same file.
double ReadXerces(const Tender& tender, Figures& figures) {
  PeakHeap heap;
  heap.Start();
  std::unique_ptr<xc::SAX2XMLReader> parser(xc::XMLReaderFactory::createXMLReader());
  parser->setFeature(xc::XMLUni::fgSAX2CoreValidation, false);
  parser->setFeature(xc::XMLUni::fgXercesLoadExternalDTD, false);
  EmptyHandler handler(heap);
  parser->setContentHandler(&handler);
  parser->setErrorHandler(&handler);
  const auto start = Clock::now();
  parser->parse(tender.path.c_str());
  const double seconds = Since(start);
  heap.Sample();
  figures.peak = std::max(figures.peak, heap.Bytes());
  return handler.elements == 0 ? -1 : seconds;
}

// Both reads of one size per round, the order alternating from round to round.
void BM_ReadPair(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const Tender& tender = TenderOf(items);
  Figures& ours = Ours()[items];
  Figures& theirs = Theirs()[items];
  int round = 0;
  for (auto _ : state) {
    double seconds[2] = {0, 0};
    for (int step = 0; step < 2; ++step) {
      const int k = (round + step) % 2;  // 0: ours, 1: Xerces
      seconds[k] = k == 0 ? ReadOurs(tender, ours) : ReadXerces(tender, theirs);
    }
    if (seconds[0] < 0) state.SkipWithError("the tender did not read cleanly");
    if (seconds[1] < 0) state.SkipWithError("Xerces read nothing");
    ours.rounds.push_back(seconds[0]);
    theirs.rounds.push_back(seconds[1]);
    state.SetIterationTime(seconds[0]);
    ++round;
  }
  state.SetBytesProcessed(state.iterations() * tender.bytes);
  state.counters["ours_ms"] = Median(ours.rounds) * 1e3;
  state.counters["xerces_ms"] = Median(theirs.rounds) * 1e3;
  state.counters["ours/xerces"] = MedianRatio(ours.rounds, theirs.rounds);
  state.counters["peak_heap_MB"] = static_cast<double>(ours.peak) / 1e6;
  state.counters["heap_per_file_byte"] =
      static_cast<double>(ours.peak) / static_cast<double>(tender.bytes);
}
BENCHMARK(BM_ReadPair)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  xc::XMLPlatformUtils::Initialize();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (int items : kSizes) TenderOf(items);  // generated before any time is taken
  // Freed memory stays with the process and the heap is first grown by one read of the largest
  // tender: otherwise a read's time depends on how many fresh pages it touches (costly in a
  // virtual machine) rather than on its work, and the larger reads always touch more.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
  {
    GXML_GAEB warm;
    warm.ReadFile(platform::FromUtf8(TenderOf(kSizes[std::size(kSizes) - 1]).path).c_str(), u"");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%8s %12s %10s %10s %8s %8s %12s %10s %12s  (medians of paired rounds)\n",
              "items", "file MB", "ours ms", "Xerces ms", "ratio", "2N/N", "ours MB/s", "heap MB",
              "heap/byte");
  bool withinAim = true;
  for (int items : kSizes) {
    const auto ours = Ours().find(items), theirs = Theirs().find(items);
    if (ours == Ours().end() || theirs == Theirs().end()) continue;
    const double bytes = static_cast<double>(TenderOf(items).bytes);
    const double ourSeconds = Median(ours->second.rounds);
    const double ratio = MedianRatio(ours->second.rounds, theirs->second.rounds);
    withinAim = withinAim && ratio <= 2.0;
    // Our time against that of half the size, round by round, when that was measured.
    const auto half = Ours().find(items / 2);
    std::string growth = "-";
    if (items % 2 == 0 && half != Ours().end()) {
      const double twice = MedianRatio(ours->second.rounds, half->second.rounds);
      withinAim = withinAim && twice <= kLinearBound;
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", twice);
      growth = text;
    }
    std::printf("%8d %12.2f %10.1f %10.1f %8.2f %8s %12.1f %10.1f %12.2f\n", items, bytes / 1e6,
                ourSeconds * 1e3, Median(theirs->second.rounds) * 1e3, ratio, growth.c_str(),
                bytes / 1e6 / ourSeconds, static_cast<double>(ours->second.peak) / 1e6,
                static_cast<double>(ours->second.peak) / bytes);
  }
  xc::XMLPlatformUtils::Terminate();
  return withinAim ? 0 : 2;
}
