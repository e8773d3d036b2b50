// The report model's conversions as a print uses them: 1,000,000 calls each of FormatDouble with 2
// decimals, StringToDouble and FloatToString, and 1,000,000 constructions of CSetLocaleSwitch,
// beside snprintf with "%.2f" (the C library's floor for formatting a number). Values vary, so no
// call repeats the previous one's work.
//
// Run the Release build: build-rel/bench/print_report_conversions_bench. Time per call in ns.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "print/report/Conversions.h"
#include "print/report/SetLocaleSwitch.h"

namespace {

constexpr int kCalls = 1000000;

// Spreads the values over -25000.00 to 74999.99 in steps of hundredths. 7919 shares no factor with
// 10,000,000, so none repeats: i = 1 gives -24920.81, i = 1262 gives 74937.78, and i = 1263 wraps
// round to -24983.03. The product reaches about 7.9 billion, hence long long.
std::vector<double> Values() {
  std::vector<double> values(kCalls);
  for (int i = 0; i < kCalls; ++i) values[i] = static_cast<double>(static_cast<long long>(i) * 7919 % 10000000) / 100.0 - 25000.0;
  return values;
}

// The input for StringToDouble, in the form DoubleToString writes. It is made before the timed
// loop, so this conversion is not measured.
std::vector<std::u16string> Texts() {
  std::vector<std::u16string> texts;
  texts.reserve(kCalls);
  char16_t buffer[64];
  for (double value : Values()) {
    DoubleToString(value, buffer);
    texts.emplace_back(buffer);
  }
  return texts;
}

void SnprintfFloor(benchmark::State& state) {
  const std::vector<double> values = Values();
  char buffer[64];
  for (auto _ : state) {
    for (double value : values) {
      std::snprintf(buffer, sizeof buffer, "%.2f", value);
      // Makes the buffer count as used, so the compiler can't drop the call whose result nobody
      // reads.
      benchmark::DoNotOptimize(buffer);
    }
  }
  // The rate is calls per second over all iterations, and kInvert turns it into seconds per call.
  // An iteration of 50 ms gives 50 ms / 1,000,000 = 5e-8 s, which the console shows as 50n.
  state.counters["ns/call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void FormatDoubleTwoDecimals(benchmark::State& state) {
  const std::vector<double> values = Values();
  char16_t buffer[64];
  for (auto _ : state) {
    for (double value : values) {
      FormatDouble(value, 2, buffer, u',', u'.');
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.counters["ns/call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void StringToDoubleCalls(benchmark::State& state) {
  const std::vector<std::u16string> texts = Texts();
  for (auto _ : state) {
    for (const std::u16string& text : texts) benchmark::DoNotOptimize(StringToDouble(text.c_str()));
  }
  state.counters["ns/call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void FloatToStringCalls(benchmark::State& state) {
  const std::vector<double> values = Values();
  char16_t buffer[64];
  for (auto _ : state) {
    for (double value : values) {
      // The cast is part of the timed loop and rounds to the nearest float: -24920.81 becomes
      // about -24920.8105.
      FloatToString(static_cast<float>(value), buffer);
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.counters["ns/call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// Times the constructor together with the destructor, as the guard leaves its scope on every pass.
// ClobberMemory stands between the two, so the compiler has to treat memory as read and changed
// there and can't merge their writes.
void LocaleSwitchConstructions(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      CSetLocaleSwitch guard;
      benchmark::ClobberMemory();
    }
  }
  state.counters["ns/call"] = benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// An iteration makes a million calls, so its time in milliseconds is also the nanoseconds per
// call. The library chooses the number of iterations.
BENCHMARK(SnprintfFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatDoubleTwoDecimals)->Unit(benchmark::kMillisecond);
BENCHMARK(StringToDoubleCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(FloatToStringCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(LocaleSwitchConstructions)->Unit(benchmark::kMillisecond);

}  // namespace
