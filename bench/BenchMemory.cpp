/*
 * Measures the peak memory of an operation in a forked child and combines it with time and file
 * size for file writers. The child resets the kernel's mark, runs the operation and sends one
 * double back through a pipe.
 */
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"

#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

long BenchStatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}

long BenchResetPeak() {
  // The temporary stream closes at the end of this statement, so the reset reaches the kernel
  // before VmRSS is read.
  std::ofstream("/proc/self/clear_refs") << "5";
  return BenchStatusKiB("VmRSS:");
}

double BenchPeakMiBSince(long baseKiB) { return (BenchStatusKiB("VmHWM:") - baseKiB) / 1024.0; }

double BenchPeakMiBOf(const std::function<void()>& operation) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);  // memory freed by earlier runs would otherwise be reused unseen
    const long base = BenchResetPeak();
    operation();
    const double peak = BenchPeakMiBSince(base);
    (void)!write(fds[1], &peak, sizeof peak);
    // Skips exit handlers and the flushing of stdio buffers copied from the parent.
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early ends the read, and the result
  // stays -1.
  close(fds[1]);
  double peak = -1;
  if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}

BenchFileFigures BenchMeasureFileWrite(const std::function<void()>& write, const std::string& path, int runs) {
  BenchFileFigures f;
  f.ms = BenchMedianMs(write, runs);
  f.peakMiB = BenchPeakMiBOf(write);
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) f.bytes = static_cast<long>(info.st_size);
  std::remove(path.c_str());
  return f;
}
