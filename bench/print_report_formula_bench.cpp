// The formula engine as the print generator drives it, one parser per value: construct over the
// formula, switch string functions and quoted names on, scan, bind every scanned name, evaluate,
// read the value. 1,000,000 values each of a print condition and of a plain product; the values
// vary, so no evaluation repeats the previous one. A bill of 50,000 items with about ten formulas
// each is 500,000 evaluations.
//
// Run the Release build: build-rel/bench/print_report_formula_bench. Evaluations per second.
#include <benchmark/benchmark.h>

#include <string>

#include "print/report/formula/VariableFormulaParser.h"

namespace {

constexpr int kValues = 1000000;

void Evaluate(benchmark::State& state, const std::u16string& formula) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
      CVariableFormulaParser parser(formula, false);
      parser.SetWithStringFunctions(true);
      parser.EnableQuotedVariable(true);
      if (!parser.ScanVariable()) state.SkipWithError("the formula does not scan");
      for (const std::u16string& name : parser.GetVariable())
        parser.AddVariable(name, name == u"PL.Nks0" ? i % 3 : (i % 1000) * 0.25 + 1);
      if (!parser.WerteAus(true)) state.SkipWithError("the formula does not evaluate");
      sum += parser.GetWert();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["evaluations/s"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}

void PrintCondition(benchmark::State& state) { Evaluate(state, u"wenn([PL.Nks0] > 0; [Menge] * [EP]; 0)"); }
void PlainProduct(benchmark::State& state) { Evaluate(state, u"[Menge] * [EP]"); }

BENCHMARK(PrintCondition)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainProduct)->Unit(benchmark::kMillisecond);

}  // namespace
