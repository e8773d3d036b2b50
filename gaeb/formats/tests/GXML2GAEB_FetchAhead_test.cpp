// The lines the converter asks for ahead of its walk: each once while the walk goes on, from
// where it is after a jump.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "gaeb/formats/GXML2GAEB_FetchAhead.h"

namespace {

constexpr std::uintptr_t kLine = GXML2GAEB_FetchAhead::kLine;

const void* At(std::uintptr_t address) { return reinterpret_cast<const void*>(address); }

TEST(GXML2GAEB_FetchAhead, AsksForTheLinesNotAskedBefore) {
  constexpr std::uintptr_t kBase = 0x7f0000100000;
  struct Step {
    const char* what;
    std::uintptr_t at;
    std::uintptr_t from;
    std::uintptr_t to;
  };
  // 1 KiB ahead: each step's range as the walk moves on.
  const Step steps[] = {
      {"first, from the start of its line", kBase + 0x30, kBase, kBase + 0x400},
      {"a step on: the new lines only", kBase + 0x150, kBase + 0x400, kBase + 0x540},
      {"within the same line: nothing new", kBase + 0x17f, kBase + 0x540, kBase + 0x540},
      {"to the end of what was asked", kBase + 0x540, kBase + 0x540, kBase + 0x940},
      {"past what was asked: from here", kBase + 0x2000, kBase + 0x2000, kBase + 0x2400},
      {"back: from here", kBase + 0x1000, kBase + 0x1000, kBase + 0x1400},
      {"back to an address far below", kBase - 0x100000, kBase - 0x100000, kBase - 0x100000 + 0x400},
  };
  GXML2GAEB_FetchAhead ahead(0x400);
  for (const Step& step : steps) {
    const GXML2GAEB_FetchAhead::Lines lines = ahead.Advance(At(step.at));
    EXPECT_EQ(lines.from, step.from) << step.what;
    EXPECT_EQ(lines.to, step.to) << step.what;
  }
}

TEST(GXML2GAEB_FetchAhead, RoundsTheDistanceToLines) {
  GXML2GAEB_FetchAhead ahead(0x3ff);
  const GXML2GAEB_FetchAhead::Lines lines = ahead.Advance(At(0x10000));
  EXPECT_EQ(lines.to - lines.from, 0x3c0u);
}

// A walk at rising addresses, in steps of any size below the distance, asks for every line from
// its first node to the distance past its last, and for none twice.
TEST(GXML2GAEB_FetchAhead, RisingWalkAsksForEachLineOnce) {
  constexpr std::uintptr_t kStart = 0x55a686b98810;
  constexpr std::uintptr_t kAhead = 16 * 1024;
  const std::vector<std::uintptr_t> steps = {0, 80, 112, 4600, 7500, 4400, 16000, 1, 63, 64, 6000};
  GXML2GAEB_FetchAhead ahead(kAhead);
  std::set<std::uintptr_t> asked;
  std::uintptr_t at = kStart;
  for (std::uintptr_t step : steps) {
    at += step;
    const GXML2GAEB_FetchAhead::Lines lines = ahead.Advance(At(at));
    EXPECT_EQ(lines.from % kLine, 0u);
    for (std::uintptr_t line = lines.from; line < lines.to; line += kLine)
      EXPECT_TRUE(asked.insert(line).second) << "asked twice: " << std::hex << line;
  }
  const std::uintptr_t first = kStart & ~(kLine - 1);
  const std::uintptr_t end = (at & ~(kLine - 1)) + kAhead;
  EXPECT_EQ(asked.size(), (end - first) / kLine);
  EXPECT_EQ(*asked.begin(), first);
  EXPECT_EQ(*asked.rbegin(), end - kLine);
}

}  // namespace
