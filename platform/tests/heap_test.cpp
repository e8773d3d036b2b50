#include "platform/heap.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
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

  // Another thread's many blocks lie in its own arena, past the marked end: they must not stop
  // the marking of the heap.
  std::thread([] {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 20000; ++i) blocks.emplace_back(new char[64]);
  }).join();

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

// One model's nodes freed while another's, of a larger size, are made (a conversion): the freed
// blocks take the new nodes, where blocks kept apart by size would leave the heap to grow.
TEST(Heap, FreedSmallBlocksTakeLargerOnes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  EXPECT_FALSE(platform::MergeFreedBlocksAtOnce());
#else
  ASSERT_TRUE(platform::MergeFreedBlocksAtOnce());
  // Room at the heap's top, as the program's heap keeps it (UseLargePagesForHeap): a freed block
  // left waiting in a list of its size is then never merged for want of room.
  mallopt(M_TOP_PAD, 64 << 20);
  constexpr int kCount = 20000;
  // Both lists first: a large block asked for merges the waiting small ones as a side effect.
  std::vector<char*> freed(kCount);
  std::vector<char*> made(kCount / 2);
  for (char*& block : freed) block = static_cast<char*>(std::malloc(48));
  const char* const highest = *std::max_element(freed.begin(), freed.end());
  for (char* block : freed) std::free(block);

  // Half as many blocks of one and a half times the size fit into the room the freed ones left.
  int beyond = 0;
  for (char*& block : made) {
    block = static_cast<char*>(std::malloc(72));
    if (block > highest) ++beyond;
  }
  for (char* block : made) std::free(block);
  EXPECT_LT(beyond, kCount / 2 / 10);
#endif
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Frees the heap's upper part after growing it by 64 MiB of small blocks: whether the break
// went down again.
bool FreeingTopShrinksHeap() {
  mallopt(M_TOP_PAD, 0);  // no room kept at the top: a trim would show at once
  // Blocks above the per-thread cache's sizes, so that every one merges into the top at once.
  std::vector<char*> blocks(32 * 1024);
  for (char*& block : blocks) block = static_cast<char*>(std::malloc(2048));
  const void* grown = sbrk(0);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
  return sbrk(0) < grown;
}
#endif

// A batch run keeps what it frees for its next blocks: the break never goes down.
TEST(Heap, KeptHeapIsNeverTrimmed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  EXPECT_FALSE(platform::KeepHeapToTheEnd());
#else
  // In a child each, so that the setting stays out of the other tests. The threshold is set
  // first: frees of large blocks in earlier tests raise the one malloc adjusts by itself.
  EXPECT_EXIT(
      {
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        std::exit(FreeingTopShrinksHeap() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << "without the setting the heap must shrink, or the test shows nothing";
  EXPECT_EXIT(
      {
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        const bool kept = platform::KeepHeapToTheEnd();
        std::exit(kept && !FreeingTopShrinksHeap() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
