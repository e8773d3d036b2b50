// The XML library's tree with print-data shape: zones of "VH" elements with the attributes "ID",
// "Num" and "Rd" and a short value, every 500th value a rich text of 4 KB. Trees of 500,000 and
// 1,000,000 elements are saved formatted and compact into a counting stream (time, MB/s, peak
// memory of the save beyond the tree), and GetNodes runs on a node with 100,000 and 1,000,000
// children (time per child). Saving must grow linearly: t(2N)/t(N) at most 2.2.
//
// Run the Release build: build-rel/bench/print_xml_tree_bench. A table follows the benchmarks;
// the exit code is 2 when a ratio exceeds the bound.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>

#include "bench/BenchMemory.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLManager.h"

namespace {

using namespace orvoxmln;

constexpr double kLinearBound = 2.2;
constexpr int kElements[] = {500000, 1000000};
constexpr int kChildren[] = {100000, 1000000};

// The thread's CPU time: other work on the machine does not count.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
 public:
  long long bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return bytes += n, n; }
  int_type overflow(int_type c) override { return ++bytes, traits_type::not_eof(c); }
};

struct DocumentDeleter {
  void operator()(CXMLDocument* d) const { d->Delete(); }
};
using DocumentPtr = std::unique_ptr<CXMLDocument, DocumentDeleter>;

std::u16string RichText() {
  std::u16string text = u"{\\rtf1\\ansi ";
  while (text.size() < 4096) text += u"Mauerwerk aus Kalksandstein, 24 cm, mit Mörtel <MG IIa> & Fugen. ";
  return text + u"}";
}

// `elements` elements in all: zones of 50 values.
DocumentPtr PrintData(int elements) {
  DocumentPtr document(CXMLManager::GetInstance().CreateDocument(u"ReportData", u"ReportData.dtd"));
  CXMLNode* root = document->CreateRoot(u"ReportData");
  const std::u16string rich = RichText();
  CXMLNode* zone = nullptr;
  char16_t id[16];
  for (int i = 1; i < elements; ++i) {
    if (!zone || i % 51 == 0) {
      zone = root->CreateChild(u"Zone", nullptr);
      zone->SetAttribute(u"Name", u"Position");
      continue;
    }
    CXMLNode* vh = zone->CreateChild(u"VH", nullptr);
    const std::string digits = std::to_string(i % 997);
    std::copy(digits.begin(), digits.end(), id), id[digits.size()] = 0;
    vh->SetAttribute(u"ID", id);
    vh->SetAttribute(u"Num", i % 3 ? u"D" : u"T");
    vh->SetAttribute(u"Rd", u"2");
    vh->SetTextChildValue(i % 500 == 0 ? rich.c_str() : u"1234.56");
  }
  return document;
}

const DocumentPtr& Tree(int elements) {
  static std::map<int, DocumentPtr> trees;
  auto& tree = trees[elements];
  if (!tree) tree = PrintData(elements);
  return tree;
}

struct Figures {
  double seconds = 1e30;
  long long bytes = 0;
};
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> results;
  return results;
}

void BM_Save(benchmark::State& state, bool formatted) {
  const int elements = static_cast<int>(state.range(0));
  const CXMLDocument& document = *Tree(elements);
  Figures& f = Results()[(formatted ? "save formatted " : "save compact ") + std::to_string(elements)];
  for (auto _ : state) {
    CountingBuffer counter;
    std::ostream out(&counter);
    const double start = Now();
    document.Save(out, formatted);
    const double seconds = Now() - start;
    state.SetIterationTime(seconds);
    f.seconds = std::min(f.seconds, seconds);
    f.bytes = counter.bytes;
  }
  state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK_CAPTURE(BM_Save, formatted, true)->Arg(kElements[0])->Arg(kElements[1])->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, compact, false)->Arg(kElements[0])->Arg(kElements[1])->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GetNodes(benchmark::State& state) {
  const int children = static_cast<int>(state.range(0));
  static std::map<int, DocumentPtr> trees;
  auto& document = trees[children];
  if (!document) {
    document.reset(CXMLManager::GetInstance().CreateDocument(nullptr, nullptr));
    CXMLNode* root = document->CreateRoot(u"r");
    for (int i = 0; i < children; ++i) root->CreateChild(i % 2 ? u"VH" : u"Zone", nullptr);
  }
  Figures& f = Results()["GetNodes " + std::to_string(children)];
  for (auto _ : state) {
    const double start = Now();
    CXMLNode** found = document->GetRoot()->GetNodes(u"VH");
    const double seconds = Now() - start;
    benchmark::DoNotOptimize(found);
    state.SetIterationTime(seconds);
    f.seconds = std::min(f.seconds, seconds);
  }
}
BENCHMARK(BM_GetNodes)->Arg(kChildren[0])->Arg(kChildren[1])->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  for (int n : kElements) Tree(n);  // built before any time is taken
  std::printf("%10s %12s %14s %14s\n", "elements", "tree MiB", "save fmt MiB", "save cmp MiB");
  for (int n : kElements) {
    const double tree = BenchPeakMiBOf([n] { PrintData(n).reset(); });
    const double saveFormatted = BenchPeakMiBOf([n] {
      CountingBuffer counter;
      std::ostream out(&counter);
      Tree(n)->Save(out, true);
    });
    const double saveCompact = BenchPeakMiBOf([n] {
      CountingBuffer counter;
      std::ostream out(&counter);
      Tree(n)->Save(out, false);
    });
    std::printf("%10d %12.1f %14.1f %14.1f\n", n, tree, saveFormatted, saveCompact);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  int status = 0;
  std::printf("\n%-16s %10s %10s %10s %8s\n", "operation", "N ms", "2N ms", "MB/s(2N)", "2N/N");
  const auto row = [&](const std::string& name, int n, int n2) {
    const Figures& a = Results()[name + " " + std::to_string(n)];
    const Figures& b = Results()[name + " " + std::to_string(n2)];
    const double ratio = b.seconds / a.seconds;
    std::printf("%-16s %10.1f %10.1f %10.1f %8.2f%s\n", name.c_str(), a.seconds * 1e3, b.seconds * 1e3,
                b.bytes ? static_cast<double>(b.bytes) / 1e6 / b.seconds : 0.0, ratio,
                ratio > kLinearBound ? "  above the bound" : "");
    if (ratio > kLinearBound) status = 2;
  };
  row("save formatted", kElements[0], kElements[1]);
  row("save compact", kElements[0], kElements[1]);
  for (int n : kChildren)
    std::printf("GetNodes over %d children: %.2f ms, %.1f ns per child\n", n,
                Results()["GetNodes " + std::to_string(n)].seconds * 1e3,
                Results()["GetNodes " + std::to_string(n)].seconds * 1e9 / n);
  return status;
}
