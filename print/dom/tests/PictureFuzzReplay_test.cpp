// The kept inputs of the picture fuzz target (tests/data/fuzz-pictures), and every cut and many
// byte changes of them, through the ordinary build under its sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "print/dom/fuzz/PictureFuzzInput.h"

namespace orvodom {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(DOM_TEST_DATA) / "fuzz-pictures";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Passes the length along, so zero bytes inside an input do not cut it short.
void RunInput(const std::string& bytes) {
  RunPictureFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PictureFuzzReplay, KeptInputsCutsAndChangesRunWithoutFault) {
  int replayed = 0;
  // A fixed seed repeats the same random sequence in every run. Which file gets which changes
  // still depends on the directory order, which the standard leaves open.
  std::mt19937 random(55);
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string seed = ReadFile(entry.path());
    ASSERT_FALSE(seed.empty());
    // Includes both ends: the empty input and the whole file.
    for (std::size_t cut = 0; cut <= seed.size(); ++cut) {
      RunInput(seed.substr(0, cut));
    }
    for (int round = 0; round < 200; ++round) {
      std::string mutated = seed;
      const int changes = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < changes; ++i) {
        const char pick[] = "\xFF\xD8\xD9\xC0\xE0\x00|,-9";
        // The literal contains a zero byte, so its length comes from sizeof; the minus 1 drops
        // only the terminator.
        mutated[random() % mutated.size()] = pick[random() % (sizeof pick - 1)];
      }
      RunInput(mutated);
    }
    ++replayed;
  }
  // Keeps an emptied corpus folder from passing unnoticed.
  EXPECT_GE(replayed, 5);
}

}  // namespace
}  // namespace orvodom
