#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The "VmFlags" line of the mapping in /proc/self/smaps that holds `address`; empty when none.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

// Whether this build and system let the heap be marked: malloc is the C library's (no sanitizer
// replaces it) and the system gives huge pages on request.
bool MarkingPossible() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#else
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  return std::getline(setting, line) && line.find("[madvise]") != std::string::npos;
#endif
}

TEST(Heap, GrowthAfterSwitchingOnIsMarkedForHugePages) {
  const bool possible = MarkingPossible();
  ASSERT_EQ(platform::UseLargePagesForHeap(), possible);
  EXPECT_EQ(platform::UseLargePagesForHeap(), possible);
  if (!possible) return;  // the allocator or the system is not ours to mark

  // 160 MiB in small blocks, so the heap itself grows well past its top pad; freed, the heap is
  // trimmed back, and grown again the new part must be marked once more.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 160 * 16; ++i) blocks.emplace_back(new char[64 * 1024]);
    const std::string flags = MappingFlags(blocks.back().get());
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" hg"), std::string::npos) << "round " << round << ": " << flags;
  }
}

}  // namespace
