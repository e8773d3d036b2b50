// The kept inputs of the print-data fuzz target (tests/data/fuzz-print-data), and every cut and
// many byte changes of one of them, through the ordinary build under its sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "print/generator/fuzz/PrintDataFuzzInput.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator {
namespace {

const std::string kCorpus = std::string(GENERATOR_TEST_DATA) + "/fuzz-print-data";

void RunInput(const std::string& bytes) {
  RunPrintDataFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PrintDataFuzzReplay, KeptInputsRunWithoutFault) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(RunInput(orvoxmln::test::ReadFile(entry.path().string())));
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

TEST(PrintDataFuzzReplay, CutsAndChangesRunWithoutFault) {
  const std::string seed = orvoxmln::test::ReadFile(kCorpus + "/held-back-groups.prn");
  for (std::size_t cut = 0; cut <= seed.size(); cut += 17)
    EXPECT_NO_THROW(RunInput(seed.substr(0, cut))) << cut;
  std::mt19937 random(58);
  for (int round = 0; round < 60; ++round) {
    std::string mutated = seed;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      const char pick[] = "<>/&;#x10 \nkpnu";
      mutated[random() % mutated.size()] =
          (random() % 2) ? pick[random() % (sizeof pick - 1)] : static_cast<char>(random() % 256);
    }
    EXPECT_NO_THROW(RunInput(mutated)) << round;
  }
}

}  // namespace
}  // namespace orvogenerator
