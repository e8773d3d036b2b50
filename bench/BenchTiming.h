// Timing helpers for the benchmarks that measure one operation by hand rather than through Google
// Benchmark's loop.
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The whole file; empty when it cannot be read.
inline std::vector<unsigned char> BenchFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The median time of `runs` runs in milliseconds; `prepare` runs before each, outside the time.
inline double BenchMedianMs(const std::function<void()>& operation, int runs,
                            const std::function<void()>& prepare = {}) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    const auto start = std::chrono::steady_clock::now();
    operation();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The fastest time of `op(n)` and of `op(2n)` (seconds, as `op` answers them) over the iterations
// of a Google Benchmark state. Each iteration measures both sizes back to back, in alternating
// order, so that a change of the machine's load between them does not pass for a cost of size
// and each size meets the heap the other one left behind as often.
template <class State, class Op>
std::pair<double, double> BenchBestOfNAnd2N(State& state, int n, Op op) {
  double best[2] = {1e300, 1e300};
  int round = 0;
  for (auto _ : state) {
    double both = 0;
    for (int step = 0; step < 2; ++step) {
      const int k = (round + step) % 2;  // 0: N, 1: 2N
      const double seconds = op(n << k);
      best[k] = std::min(best[k], seconds);
      both += seconds;
    }
    ++round;
    state.SetIterationTime(both);
  }
  return {best[0], best[1]};
}
