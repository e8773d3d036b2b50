// The kept inputs of the TrueType fuzz targets (tests/data/fuzz), replayed as ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/report/fonts/FontData.h"
#include "print/report/fonts/fuzz/TrueTypeFuzzInput.h"
#include "print/report/fonts/tests/TrueTypeTestSupport.h"

namespace orvoreport::fonts {
namespace {

TEST(TrueTypeFuzzReplay, KeptInputsReadAndSubsetWithoutFault) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(FONT_TEST_DATA) + "/fuzz")) {
    const test::Bytes bytes = test::FileBytes(entry.path().c_str());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(RunReadFuzzInput(bytes.data(), bytes.size()));
    EXPECT_NO_THROW(RunSubsetFuzzInput(bytes.data(), bytes.size()));
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

// Glyph 3 of the small font names itself and glyph 2, which names glyph 3: the scan still ends.
TEST(TrueTypeFuzzReplay, CompositesThatNameEachOtherEnd) {
  CTrueTypeFontMetrics metrics;
  ASSERT_EQ(test::ReadPooled(metrics, test::FileBytes(FONT_TEST_DATA "/fuzz/composite-cycle.ttf"), true), 1);
  EXPECT_EQ(metrics.MapChar(u'C'), 3);
  metrics.CreateSubsetFont();
  const CFontData* subset = metrics.GetFontData();
  EXPECT_EQ(subset->GetLongCheckSum(0, subset->GetLength()), 0xB1B0AFBAu);
  EXPECT_EQ(metrics.GetUsedGlyphsCount(), 4);
}

}  // namespace
}  // namespace orvoreport::fonts
