// The kept inputs of the formula fuzz target (tests/data/fuzz), replayed as ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "print/report/formula/fuzz/FormulaFuzzInput.h"
#include "FormulaTestSupport.h"

namespace orvoreport {
namespace {

TEST(FormulaFuzzReplay, KeptInputsRunWithoutFault) {
  // Has to precede the loop: without the message file a failing formula throws instead of
  // returning false.
  test::UseShippedMessageFile();
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVOREPORT_FORMULA_TEST_DATA) + "/fuzz")) {
    std::ifstream file(entry.path(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(formula::RunFormulaFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ++replayed;
  }
  // An empty folder would otherwise pass without having tested anything.
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace orvoreport
