// Helpers of the tests of the report model's files: the paths of their fixtures.
#pragma once

#include <string>

#include "platform/codepage.h"

namespace orvoreport::test {

// A file below the tests' data folder, as the report model's paths take it.
inline std::u16string TestDataPath(const std::string& relative) {
  return platform::FromUtf8(std::string(ORVOREPORT_TEST_DATA) + "/" + relative);
}

}  // namespace orvoreport::test
