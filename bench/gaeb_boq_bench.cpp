// A bill of quantities of N and 2N items: building, checking, visiting, the plain texts of all
// long texts and destruction must each grow linearly (2N at most 2.3 times N), and the peak
// memory is reported. Each item carries about 15 fields and a 1 KB RTF long text with two
// text complements. Shapes: three OZ levels (lots, groups, items), one flat range, and ranges
// nested 10,000 deep, which the depth limit cuts off (exempt from the linear bound).
//
// Run it from a Release build (bench/gaeb_boq_bench). It prints the memory of both sizes first,
// then the benchmarks (thread CPU time, N and 2N measured back to back), then a table of the
// 2N/N ratios; the exit code is 2 when one exceeds 2.3.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

// The thread's CPU time (user and system): other work on the machine does not count.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
};

// ---------------------------------------------------------------- memory

long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0) return std::stol(line.substr(n + 1));
  return -1;
}

// Resets the peak resident size to the current one; false where the kernel does not allow it.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

// ---------------------------------------------------------------- the bill

// About 1 KB of RTF: a client complement (caption, body, tail) and a bidder complement.
GAEB_String LongText() {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
      "\\pard\\plain\\f0\\fs20 ";
  while (rtf.size() < 700)
    rtf +=
        "Mauerwerk der Innenw\\'e4nde aus Kalksandsteinen nach DIN EN 771-2, "
        "Mauerm\\'f6rtel MG II, vollfugig vermauert.\\par ";
  rtf +=
      "{\\*\\bkmkstart TA01}{ Wanddicke }{\\*\\bkmkstart F1}{24}{\\*\\bkmkend F1}{ cm}"
      "{\\*\\bkmkend TA01}\\par Steinfestigkeitsklasse 12, Rohdichteklasse 1,8.\\par "
      "{\\*\\bkmkstart TB02}{ Fabrikat }{\\*\\bkmkstart F2}{ }{\\*\\bkmkend F2}"
      "{\\*\\bkmkend TB02}\\par Abrechnung nach Fl\\'e4che.}";
  return GAEB_String(rtf.c_str());
}

void Level(GAEB_LVInfo* info, const char16_t* type, const char16_t* length) {
  GAEB_LVGlied* level = info->AddLVGlied();
  level->Typ().SetText(type);
  level->Laenge().SetText(length);
}

std::u16string Digits(int value, int width) {
  std::u16string text(static_cast<std::size_t>(width), u'0');
  for (int i = width - 1; i >= 0 && value > 0; --i, value /= 10)
    text[i] = static_cast<char16_t>(u'0' + value % 10);
  return text;
}

GAEB_Position* AddItem(GAEB_Object* range, const std::u16string& oz, const GAEB_String& longText) {
  GAEB_Position* item = range->AddPosition();
  item->OZ().SetText(oz.c_str());
  item->Bedarf().SetText(u"E");
  item->EPAufgl().SetText(u"N");
  item->Bezuschl().SetText(u"J");
  item->Menge().SetText(u"125,500");
  item->ME().SetText(u"m2");
  item->EP().SetText(u"48,750");
  item->EPAnteil1().SetText(u"30,000");
  item->EPAnteil2().SetText(u"18,750");
  item->EPVon().SetText(u"40,00");
  item->EPBis().SetText(u"55,00");
  item->GB().SetText(u"6118,13");
  item->PreisInfo().SetText(u"1");
  item->Zeit().SetText(u"0,50");
  GAEB_Beschreibung* text = item->AddBeschreibung();
  text->Kurztext().SetText(u"Mauerwerk KS 24 cm");
  text->LangtextTA().SetText(u"J");
  text->LangtextTB().SetText(u"J");
  text->Langtext().SetText(longText);
  return item;
}

enum class Shape { Levels, Flat };

// A whole tender of n items.
std::unique_ptr<GAEB_GAEB> BuildTender(int n, Shape shape) {
  static const GAEB_String longText = LongText();
  auto root = std::make_unique<GAEB_GAEB>();
  GAEB_GAEBInfo* header = root->AddGAEBInfo();
  header->Version().SetText(u"1.2");
  header->VersMon().SetText(u"12");
  header->VersJahr().SetText(u"2005");
  header->Datum().SetText(u"01.02.2009");
  header->Zeichensatz().SetText(u"ANSI");
  GAEB_Vergabe* award = root->AddVergabe();
  award->DP().SetText(u"83");
  GAEB_LV* bill = award->AddLV();
  GAEB_LVInfo* info = bill->AddLVInfo();
  info->Name().SetText(u"LV1");
  info->Bez().SetText(u"Rohbau");
  info->KurzLang().SetText(u"1");
  auto range = [](GAEB_Object* parent, const std::u16string& oz) {
    GAEB_LVBereich* r = parent->AddLVBereich();
    r->OZ().SetText(oz.c_str());
    r->Bez().SetText(u"Mauerarbeiten");
    return r;
  };
  if (shape == Shape::Flat) {
    Level(info, u"LVStufe", u"2");
    Level(info, u"Position", u"6");
    GAEB_LVBereich* only = range(bill, u"01");
    for (int i = 1; i <= n; ++i)
      AddItem(only, std::u16string(u"01").append(Digits(i, 6)), longText);
    return root;
  }
  // Three OZ levels: 20 lots of 25 groups, the items spread over the groups.
  Level(info, u"Los", u"2");
  Level(info, u"LVStufe", u"2");
  Level(info, u"Position", u"4");
  constexpr int kLots = 20, kGroups = 25;
  const int perGroup = n / (kLots * kGroups);
  for (int l = 1; l <= kLots; ++l) {
    GAEB_LVBereich* lot = range(bill, Digits(l, 2));
    for (int g = 1; g <= kGroups; ++g) {
      GAEB_LVBereich* group = range(lot, Digits(l, 2) + Digits(g, 2));
      for (int i = 1; i <= perGroup; ++i)
        AddItem(group, Digits(l, 2) + Digits(g, 2) + Digits(i, 4), longText);
    }
  }
  return root;
}

// Counts what a walk meets.
struct CountingVisitor : GAEB_Visitor {
  long items = 0, fields = 0, objects = 0;
  int VisitElement(GAEB_ObjectBase*) override { return ++fields, 0; }
  int EnterPosition(GAEB_Position*) override { return ++items, ++objects, 0; }
  int EnterBeschreibung(GAEB_Beschreibung*) override { return ++objects, 0; }
  int EnterLVBereich(GAEB_LVBereich*) override { return ++objects, 0; }
};

// ---------------------------------------------------------------- measuring

// The fastest N and 2N time of each operation, for the ratio table printed at the end.
std::map<std::string, std::pair<double, double>>& Results() {
  static std::map<std::string, std::pair<double, double>> results;
  return results;
}

double Seconds(Clock::time_point from) { return Clock::now() - from; }

// One operation on tenders of N = state.range(0) and 2N items; `op` answers the seconds it
// took. Each iteration measures N and 2N back to back and the fastest of each is kept, so that
// a change of the machine's load between them does not pass for a cost of size. The order
// alternates: what a size costs also depends on the heap the size before it left behind.
template <class Op>
void Measure(benchmark::State& state, const char* name, Shape shape, Op op) {
  const int n = static_cast<int>(state.range(0));
  const auto [n1, n2] = BenchBestOfNAnd2N(state, n, [&](int size) { return op(size, shape, state); });
  const double best[2] = {n1, n2};
  state.counters["N_ms"] = best[0] * 1e3;
  state.counters["2N_ms"] = best[1] * 1e3;
  state.counters["2N/N"] = best[1] / best[0];
  Results()[std::string(name) + (shape == Shape::Flat ? " (flat)" : "")] = {best[0], best[1]};
  state.SetItemsProcessed(state.iterations() * 3 * n);
}

void BM_Build(benchmark::State& state, Shape shape) {
  Measure(state, "build", shape, [](int n, Shape s, benchmark::State&) {
    const auto start = Clock::now();
    std::unique_ptr<GAEB_GAEB> root = BuildTender(n, s);
    const double seconds = Seconds(start);
    benchmark::DoNotOptimize(root.get());
    return seconds;
  });
}

void BM_Check(benchmark::State& state, Shape shape) {
  Measure(state, "Check(1)", shape, [](int n, Shape s, benchmark::State& st) {
    std::unique_ptr<GAEB_GAEB> root = BuildTender(n, s);
    const auto start = Clock::now();
    root->Check(GAEB_CHECK_FULL);
    const double seconds = Seconds(start);
    st.counters["messages"] = root->CountMessages();
    return seconds;
  });
}

void BM_Visit(benchmark::State& state, Shape shape) {
  Measure(state, "visitor walk", shape, [](int n, Shape s, benchmark::State& st) {
    std::unique_ptr<GAEB_GAEB> root = BuildTender(n, s);
    CountingVisitor visitor;
    const auto start = Clock::now();
    root->Accept(&visitor);
    const double seconds = Seconds(start);
    st.counters["items"] = static_cast<double>(visitor.items);
    st.counters["fields"] = static_cast<double>(visitor.fields);
    return seconds;
  });
}

void BM_PlainText(benchmark::State& state, Shape shape) {
  Measure(state, "GetPlainText", shape, [](int n, Shape s, benchmark::State& st) {
    std::unique_ptr<GAEB_GAEB> root = BuildTender(n, s);
    std::vector<GAEB_Position*> items;
    struct Collect : GAEB_Visitor {
      std::vector<GAEB_Position*>* out;
      int EnterPosition(GAEB_Position* p) override { return out->push_back(p), GAEB_VISIT_SKIP; }
    } collect;
    collect.out = &items;
    root->Accept(&collect);
    std::size_t characters = 0;
    const auto start = Clock::now();
    for (GAEB_Position* item : items)
      characters += GAEB_String(item->Beschreibung->Langtext().GetPlainText()).GetLength();
    const double seconds = Seconds(start);
    st.counters["plain_chars_per_item"] = static_cast<double>(characters) / static_cast<double>(n);
    return seconds;
  });
}

void BM_Destroy(benchmark::State& state, Shape shape) {
  Measure(state, "destruction", shape, [](int n, Shape s, benchmark::State&) {
    std::unique_ptr<GAEB_GAEB> root = BuildTender(n, s);
    const auto start = Clock::now();
    root.reset();
    return Seconds(start);
  });
}

constexpr int kN = 50000;

#define GAEB_BOQ_BENCH(Fn, ShapeValue, Label) \
  BENCHMARK_CAPTURE(Fn, Label, ShapeValue)    \
      ->Arg(kN)                               \
      ->UseManualTime()                       \
      ->Unit(benchmark::kMillisecond)         \
      ->Iterations(6)
GAEB_BOQ_BENCH(BM_Build, Shape::Levels, levels);
GAEB_BOQ_BENCH(BM_Check, Shape::Levels, levels);
GAEB_BOQ_BENCH(BM_Visit, Shape::Levels, levels);
GAEB_BOQ_BENCH(BM_PlainText, Shape::Levels, levels);
GAEB_BOQ_BENCH(BM_Destroy, Shape::Levels, levels);
GAEB_BOQ_BENCH(BM_Build, Shape::Flat, flat);
GAEB_BOQ_BENCH(BM_Check, Shape::Flat, flat);
GAEB_BOQ_BENCH(BM_Visit, Shape::Flat, flat);
GAEB_BOQ_BENCH(BM_PlainText, Shape::Flat, flat);
GAEB_BOQ_BENCH(BM_Destroy, Shape::Flat, flat);

// Ranges nested 10,000 deep: the add-child operation refuses them beyond the depth limit; the
// tree that is built is checked, walked and destroyed. Exempt from the linear bound.
void BM_NestedRanges(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    auto root = std::make_unique<GAEB_GAEB>();
    GAEB_Object* parent = root->AddVergabe()->AddLV();
    int made = 0;
    int refused = 0;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
      GAEB_LVBereich* range = parent->AddLVBereich();
      if (!range) {
        ++refused;
        continue;
      }
      range->OZ().SetText(u"01");
      parent = range;
      ++made;
    }
    root->Check(GAEB_CHECK_FULL);
    CountingVisitor visitor;
    root->Accept(&visitor);
    root.reset();
    state.SetIterationTime(Seconds(start));
    state.counters["levels_made"] = made;
    state.counters["refused"] = refused;
    state.counters["visited"] = static_cast<double>(visitor.objects);
  }
}
BENCHMARK(BM_NestedRanges)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Peak resident memory of a tender of N and 2N items through building, check, visit and the
// plain texts, each from a trimmed heap; before the benchmarks, which keep freed memory.
void PrintMemory() {
  std::printf("%-10s %14s %14s\n", "items", "model MB", "peak MB");
  for (int n : {kN, 2 * kN}) {
    malloc_trim(0);
    const bool peak = ResetPeak();
    const long before = StatusKb("VmRSS:");
    std::unique_ptr<GAEB_GAEB> root = BuildTender(n, Shape::Levels);
    const long built = StatusKb("VmRSS:");
    root->Check(GAEB_CHECK_FULL);
    CountingVisitor visitor;
    root->Accept(&visitor);
    root.reset();
    std::printf(
        "%-10d %14.1f %14s\n", n, static_cast<double>(built - before) / 1024.0,
        peak ? std::to_string(static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0).c_str()
             : "unknown");
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrintMemory();
  // Freed memory stays with the process, and the heap is first grown to the largest tender:
  // otherwise a run's time depends on how many fresh pages it touches (costly in a virtual
  // machine) rather than on its work, and the larger run always touches more.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
  BuildTender(2 * kN, Shape::Levels).reset();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-26s %12s %12s %8s\n", "operation", "N=50000 ms", "2N ms", "2N/N");
  bool linear = true;
  for (const auto& [name, times] : Results()) {
    const double ratio = times.second / times.first;
    linear = linear && ratio <= 2.3;
    std::printf("%-26s %12.1f %12.1f %8.2f%s\n", name.c_str(), times.first * 1e3,
                times.second * 1e3, ratio, ratio <= 2.3 ? "" : "  above 2.3");
  }
  return linear ? 0 : 2;
}
