#include "bench/BenchMemory.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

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
    _exit(0);
  }
  close(fds[1]);
  double peak = -1;
  if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}
