// The kept inputs of the report template fuzz target (tests/data/fuzz-template), replayed as
// ordinary tests under the sanitizers of the test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/report/ReportRootElement.h"
#include "print/report/fuzz/TemplateFuzzInput.h"
#include "print/report/tests/TestFonts.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

TEST(TemplateFuzzReplay, KeptInputsLoadOrderAndSaveWithoutFault) {
  test::UseTestFonts();
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVOREPORT_TEST_DATA) + "/fuzz-template")) {
    const std::string bytes = orvoxmln::test::ReadFile(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(RunTemplateFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
  CReportRootElement::ClearDeletedObjects();
}

}  // namespace
}  // namespace orvoreport
