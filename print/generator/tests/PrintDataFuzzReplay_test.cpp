// The kept inputs of the print-data fuzz target (tests/data/fuzz-print-data), and every cut and
// many byte changes of one of them, through the ordinary build under its sanitizers.
#include <gtest/gtest.h>

#include <string>

#include "print/generator/fuzz/PrintDataFuzzInput.h"
#include "print/xml/tests/FuzzReplaySupport.h"

namespace orvogenerator {
namespace {

const std::string kCorpus = std::string(GENERATOR_TEST_DATA) + "/fuzz-print-data";

void RunInput(const std::string& bytes) {
  RunPrintDataFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PrintDataFuzzReplay, KeptInputsRunWithoutFault) { orvoxmln::test::ReplayCorpus(kCorpus, RunInput); }

TEST(PrintDataFuzzReplay, CutsAndChangesRunWithoutFault) {
  orvoxmln::test::ReplayCutsAndChanges(orvoxmln::test::ReadFile(kCorpus + "/held-back-groups.prn"), 17, 58, 60,
                                       "<>/&;#x10 \nkpnu", RunInput);
}

}  // namespace
}  // namespace orvogenerator
