// The kept inputs of the load fuzz target (tests/data/fuzz), replayed as ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/xml/fuzz/LoadFuzzInput.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

TEST(LoadFuzzReplay, KeptInputsLoadWithoutFault) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVOXML_TEST_DATA) + "/fuzz")) {
    const std::string bytes = test::ReadFile(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(RunLoadFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace orvoxmln
