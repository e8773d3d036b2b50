// The kept inputs of the whole-print fuzz target (tests/data/fuzz-print-layout), and cuts and byte
// changes of one of them, printed through the real generator and layouter into a PDF in memory
// under the ordinary build's sanitizers.
#include <gtest/gtest.h>

#include <string>

#include "print/generator/fuzz/PrintLayoutFuzzInput.h"
#include "print/xml/tests/FuzzReplaySupport.h"

namespace orvogenerator {
namespace {

const std::string kLayoutCorpus = std::string(GENERATOR_TEST_DATA) + "/fuzz-print-layout";

void PrintInput(const std::string& bytes) {
  RunPrintLayoutFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PrintLayoutFuzzReplay, KeptInputsPrintWithoutFault) { orvoxmln::test::ReplayCorpus(kLayoutCorpus, PrintInput); }

TEST(PrintLayoutFuzzReplay, CutsAndChangesPrintWithoutFault) {
  orvoxmln::test::ReplayCutsAndChanges(orvoxmln::test::ReadFile(kLayoutCorpus + "/list-with-groups.prn"), 97, 104,
                                       40, "<>/&;#x10 \n{}\\", PrintInput);
}

}  // namespace
}  // namespace orvogenerator
