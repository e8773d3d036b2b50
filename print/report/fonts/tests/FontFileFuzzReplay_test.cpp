// The kept inputs of the font-file fuzz targets (tests/data/fuzz-<target>), replayed as ordinary
// tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/report/fonts/FontPool.h"
#include "print/report/fonts/fuzz/FontFileFuzzInput.h"
#include "print/report/fonts/tests/TrueTypeTestSupport.h"
#include "platform/fonts.h"

namespace orvoreport::fonts {
namespace {

// Each target name picks its own folder and its own entry point, so a new target needs a row here
// and a folder of kept inputs.
TEST(FontFileFuzzReplay, KeptInputsRunWithoutFault) {
  using Run = void (*)(const uint8_t*, std::size_t);
  const std::pair<const char*, Run> targets[] = {
      {"afm", RunAfmFuzzInput},           {"pfm", RunPfmFuzzInput},          {"type1", RunType1FuzzInput},
      {"fontinfo", RunFontInformationFuzzInput}, {"poolfile", RunPoolFileFuzzInput},
  };
  for (const auto& [name, run] : targets) {
    int replayed = 0;
    // A folder that does not exist makes the iterator throw and fails the test, while an empty one
    // gets as far as the count below.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FONT_TEST_DATA) + "/fuzz-" + name)) {
      const test::Bytes bytes = test::FileBytes(entry.path().c_str());
      SCOPED_TRACE(entry.path().filename().string());
      EXPECT_NO_THROW(run(bytes.data(), bytes.size()));
      ++replayed;
    }
    // Without this an empty folder would pass, because the loop body would never run.
    EXPECT_GT(replayed, 0) << name;
  }
  // The finder and the pool are process-wide, so whatever the inputs left in them is cleared
  // before another test runs.
  platform::SetInstalledFontFinder(nullptr);
  CFontPool::GetInstance().Reset();
}

}  // namespace
}  // namespace orvoreport::fonts
