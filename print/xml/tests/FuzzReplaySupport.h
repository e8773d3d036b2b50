// Replays a fuzz target's kept inputs, and cuts and byte changes of one of them, through the
// ordinary test build under its sanitizers. Shared by the libraries whose readers take XML.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln::test {

using FuzzInputRunner = std::function<void(const std::string& bytes)>;

// Every file of the corpus folder; at least one must be there.
inline void ReplayCorpus(const std::string& folder, const FuzzInputRunner& run) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(run(ReadFile(entry.path().string())));
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

// The seed cut every `cutStep` bytes, then `rounds` copies with one to four bytes changed, half of
// them to a character of `pick` (the reader's syntax), half to any byte. A fixed random seed keeps
// the inputs the same from run to run.
inline void ReplayCutsAndChanges(const std::string& seed, std::size_t cutStep, unsigned randomSeed, int rounds,
                                 std::string_view pick, const FuzzInputRunner& run) {
  for (std::size_t cut = 0; cut <= seed.size(); cut += cutStep) EXPECT_NO_THROW(run(seed.substr(0, cut))) << cut;
  std::mt19937 random(randomSeed);
  for (int round = 0; round < rounds; ++round) {
    std::string mutated = seed;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i)
      mutated[random() % mutated.size()] =
          (random() % 2) ? pick[random() % pick.size()] : static_cast<char>(random() % 256);
    EXPECT_NO_THROW(run(mutated)) << round;
  }
}

}  // namespace orvoxmln::test
