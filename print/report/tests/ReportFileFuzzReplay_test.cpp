// The kept inputs of the report-file fuzz target (tests/data/fuzz-report-files), and every cut and
// many byte changes of one of them, through the ordinary build under its sanitizers.
#include <gtest/gtest.h>

#include <string>

#include "print/report/fuzz/ReportFileFuzzInput.h"
#include "print/xml/tests/FuzzReplaySupport.h"

namespace orvoreport {
namespace {

const std::string kCorpus = std::string(ORVOREPORT_TEST_DATA) + "/fuzz-report-files";

void RunInput(const std::string& bytes) {
  RunReportFileFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ReportFileFuzzReplay, KeptInputsRunWithoutFault) { orvoxmln::test::ReplayCorpus(kCorpus, RunInput); }

TEST(ReportFileFuzzReplay, CutsAndChangesRunWithoutFault) {
  orvoxmln::test::ReplayCutsAndChanges(orvoxmln::test::ReadFile(kCorpus + "/type-current-layout.xml"), 23, 49, 40,
                                       "<>/&;#x10 \n", RunInput);
}

}  // namespace
}  // namespace orvoreport
