// Timing helpers for the benchmarks that measure one operation by hand rather than through Google
// Benchmark's loop.
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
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
