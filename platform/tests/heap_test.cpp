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

TEST(Heap, GrowthAfterSwitchingOnIsMarkedForHugePages) {
  if (!platform::UseLargePagesForHeap()) GTEST_SKIP() << "no huge pages on request in this build or system";
  EXPECT_TRUE(platform::UseLargePagesForHeap());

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
