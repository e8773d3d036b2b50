// The single-byte Windows code pages of non-Latin scripts against the C library's iconv, byte by
// byte, and GBK through iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/codepage.h"

namespace {

// The character iconv gives for one byte, or U+FFFD when it defines none.
char16_t IconvByte(const char* charset, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-16LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // CP1255 and CP1258 hold a base letter back for a following combining mark; flush it.
  if (rc != static_cast<std::size_t>(-1)) rc = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || sizeof out - outLeft != 2) return u'\uFFFD';
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

class CodePageTable : public ::testing::TestWithParam<int> {};

TEST_P(CodePageTable, EqualsIconvForEveryByte) {
  const std::string charset = "CP" + std::to_string(GetParam());
  ASSERT_NE(IconvByte(charset.c_str(), 'A'), 0) << "iconv lacks " << charset;
  int defined = 0;
  for (int b = 0; b < 256; ++b) {
    const char16_t expected = IconvByte(charset.c_str(), static_cast<unsigned char>(b));
    EXPECT_EQ(platform::SingleByteToUnicode(GetParam(), static_cast<unsigned char>(b)), expected)
        << charset << " byte " << b;
    if (expected != u'\uFFFD') ++defined;
  }
  EXPECT_GT(defined, 200);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageTable, ::testing::Values(874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258));

TEST(CodePagePages, KnownCharactersAndUnknownPages) {
  EXPECT_EQ(platform::SingleByteToUnicode(1250, 0xE8), u'\u010D');
  EXPECT_EQ(platform::SingleByteToUnicode(1251, 0xC0), u'\u0410');
  EXPECT_EQ(platform::SingleByteToUnicode(1253, 0xAA), u'\uFFFD');  // undefined in Greek
  EXPECT_EQ(platform::SingleByteToUnicode(850, 0x81), u'\u00FC');
  EXPECT_EQ(platform::SingleByteToUnicode(4711, 0x41), u'\uFFFD');
}

TEST(CodePagePages, GbkThroughIconv) {
  EXPECT_EQ(platform::MultiByteToUtf16(936, "\xCB\xCE\xCC\xE5"), u"\u5B8B\u4F53");
  // A lone lead byte at the end is kept as a replacement character.
  EXPECT_EQ(platform::MultiByteToUtf16(936, "A\xCB"), u"A\uFFFD");
  EXPECT_EQ(platform::MultiByteToUtf16(1251, "\xC0"), u"\u0410");
}

}  // namespace
