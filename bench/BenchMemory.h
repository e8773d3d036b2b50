// Peak memory of one operation for the benchmarks: the high-water mark of the resident set while it
// runs, above what the process held before, measured in a forked child so that earlier runs do not
// hide it (Linux: /proc/self/clear_refs resets the mark).
#pragma once

#include <functional>
#include <string>

// A value of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); 0 when missing.
long BenchStatusKiB(const char* key);
// Starts a measurement in this process: the high-water mark drops to the current resident set.
long BenchResetPeak();
double BenchPeakMiBSince(long baseKiB);
// Runs `operation` once in a child process and answers its peak in MiB (-1 on failure).
double BenchPeakMiBOf(const std::function<void()>& operation);

// What writing one file costs: wall time (median of `runs` runs), peak memory (one more run in a
// child) and the size of the file written at `path`, which is removed after.
struct BenchFileFigures {
  double ms = 0;
  double peakMiB = 0;
  long bytes = 0;
};
BenchFileFigures BenchMeasureFileWrite(const std::function<void()>& write, const std::string& path, int runs);
