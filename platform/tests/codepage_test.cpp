/*
 * Checks the conversions between bytes and UTF-16 in both directions. The single-byte pages are
 * compared with iconv, reached through IconvDecode, and then with their own decoding; UTF-8 is
 * compared with hand-made bytes and computed lengths. The status flag separates malformed input,
 * which sets it, from a sound character that the page lacks, which becomes '?' and leaves it
 * clear. Each test builds its own data, so they need no particular order.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

using platform::CodePage;

// The character glibc's iconv gives for one byte of a code page; 0 when iconv rejects it.
char16_t IconvDecode(const char* charset, unsigned char byte) {
  // A fresh descriptor for each byte carries no conversion state over from the one before. Naming
  // the byte order in UTF-16LE keeps iconv from writing a byte order mark, so one character is
  // exactly two bytes.
  iconv_t cd = iconv_open("UTF-16LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  size_t inleft = 1, outleft = sizeof out;
  const size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || sizeof out - outleft != 2) return 0;
  // Joined low byte first by hand, so the result does not depend on the byte order of the machine.
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               (static_cast<unsigned char>(out[1]) << 8));
}

TEST(CodePage, Cp850MatchesIconvForAllBytes) {
  // Starts at 1 because IconvDecode returns 0 for a failure, which the decoded NUL byte would look
  // like.
  for (int b = 1; b < 256; ++b) {
    const char16_t expected = IconvDecode("CP850", static_cast<unsigned char>(b));
    ASSERT_NE(expected, 0) << "iconv lacks byte " << b;
    EXPECT_EQ(platform::ByteToUnicode(CodePage::Oem, b), expected) << "byte " << b;
    // The way back can only give b again if no two bytes of the page decode to the same character.
    unsigned char back = 0;
    ASSERT_TRUE(platform::UnicodeToByte(CodePage::Oem, expected, back));
    EXPECT_EQ(back, b);
  }
}

TEST(CodePage, Cp1252MatchesIconvAndKeepsUndefinedBytes) {
  int defined = 0;
  for (int b = 1; b < 256; ++b) {
    const char16_t expected = IconvDecode("CP1252", static_cast<unsigned char>(b));
    const char16_t ours = platform::ByteToUnicode(CodePage::Ansi, b);
    if (expected == 0) {
      // The five bytes Windows-1252 leaves undefined keep their C1 value.
      EXPECT_EQ(ours, static_cast<char16_t>(b)) << "byte " << b;
    } else {
      ++defined;
      EXPECT_EQ(ours, expected) << "byte " << b;
    }
    // Encodes ours rather than expected, which is 0 for an undefined byte. Byte 0x81, for example,
    // decodes to U+0081 and must come back as 0x81.
    unsigned char back = 0;
    ASSERT_TRUE(platform::UnicodeToByte(CodePage::Ansi, ours, back));
    EXPECT_EQ(back, b);
  }
  EXPECT_EQ(defined, 250);  // 255 non-NUL bytes less the five undefined ones
}

TEST(CodePage, AllBytesRoundTripThroughUtf16) {
  // One string of 255 bytes goes through the whole-string functions, where the tests above convert
  // byte by byte.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  for (CodePage page : {CodePage::Ansi, CodePage::Oem}) {
    platform::ConvertStatus st;
    EXPECT_EQ(platform::FromUtf16(page, platform::ToUtf16(page, all), &st), all);
    EXPECT_FALSE(st.invalid);
  }
}

// Every UTF-16 unit outside the surrogates: the byte of the page that decodes to it (the first
// such byte), else '?'.
TEST(CodePage, EveryCharacterEncodesToTheByteThatDecodesToIt) {
  for (CodePage page : {CodePage::Ansi, CodePage::Oem}) {
    std::u16string decoded;  // the character of each byte 1..255
    for (int b = 1; b < 256; ++b) decoded += platform::ByteToUnicode(page, static_cast<unsigned char>(b));
    // The counter is wider than 16 bits; a char16_t would wrap from 0xFFFF to 0 and the loop would
    // not end.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const std::size_t at = decoded.find(static_cast<char16_t>(c));
      // Index 0 of decoded stands for byte 1, hence at + 1. In the Ansi page U+00C4 is found at
      // index 195, which gives byte 196, or 0xC4.
      const std::string expected = at == std::u16string::npos ? "?" : std::string(1, static_cast<char>(at + 1));
      platform::ConvertStatus st;
      ASSERT_EQ(platform::FromUtf16(page, std::u16string(1, static_cast<char16_t>(c)), &st), expected)
          << "U+" << std::hex << static_cast<unsigned>(c);
      ASSERT_FALSE(st.invalid);
    }
  }
}

// One row of the decode table; name only labels a failure, and invalid is the flag that the
// conversion must report.
struct Utf8Case {
  const char* name;
  std::string input;
  std::u16string expected;
  bool invalid;
};

TEST(CodePage, Utf8DecodeTable) {
  // The bad rows fix how many replacements appear. A cut-off but so far valid sequence gives one:
  // E2 82 before z becomes a single U+FFFD and z survives. Bytes that cannot form a sequence give
  // one each: A0 may not follow ED, so ED A0 80 gives three. In the umlauts row the literal is
  // split before "e" because the hex escape would otherwise swallow that letter.
  const Utf8Case cases[] = {
      {"ascii", "abc", u"abc", false},
      {"umlauts", "Gr\xC3\xBC\xC3\x9F" "e", u"Grüße", false},
      {"euro", "\xE2\x82\xAC", u"€", false},
      {"astral", "\xF0\x9F\x98\x80", u"\U0001F600", false},
      {"lone continuation", "a\x80z", u"a\uFFFDz", true},
      {"overlong slash", "\xC0\xAFz", u"\uFFFD\uFFFDz", true},
      {"truncated at end", "ab\xE2\x82", u"ab\uFFFD", true},
      {"truncated before ascii", "\xE2\x82z", u"\uFFFDz", true},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", true},
      {"above 10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", true},
      {"latin1 byte", "\xE4x", u"\uFFFDx", true},
  };
  for (const auto& c : cases) {
    platform::ConvertStatus st;
    EXPECT_EQ(platform::ToUtf16(CodePage::Utf8, c.input, &st), c.expected) << c.name;
    EXPECT_EQ(st.invalid, c.invalid) << c.name;
  }
}

// Every unit outside the surrogates, and every pair, encodes to UTF-8 that decodes to it, with
// as many bytes as its code point needs.
TEST(CodePage, Utf8EncodesEveryCodePointToItsOwnBytes) {
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u16string unit(1, static_cast<char16_t>(c));
    platform::ConvertStatus st;
    const std::string bytes = platform::FromUtf16(CodePage::Utf8, u"x" + unit + u"y", &st);
    // The 2 counts the neighbours x and y, which show that the unit leaves its surroundings alone.
    // U+20AC needs three bytes, so the whole string has five.
    ASSERT_EQ(bytes.size(), 2u + (c < 0x80 ? 1u : c < 0x800 ? 2u : 3u)) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(platform::ToUtf16(CodePage::Utf8, bytes), u"x" + unit + u"y") << std::hex << static_cast<unsigned>(c);
    ASSERT_FALSE(st.invalid);
  }
  // The first code point beyond 16 bits, one in between and the last one.
  for (char32_t c : {char32_t(0x10000), char32_t(0x1F600), char32_t(0x10FFFF)}) {
    // For U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits 0x200
    // give 0xDE00.
    const std::u16string pair = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                 static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
    const std::string bytes = platform::FromUtf16(CodePage::Utf8, pair);
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_EQ(platform::ToUtf16(CodePage::Utf8, bytes), pair);
  }
}

TEST(CodePage, UnpairedSurrogates) {
  // A lone high half, a lone low half and then a real pair. In UTF-8 each lone half becomes EF BF
  // BD and the pair its four bytes. In the single-byte pages the pair gives one '?', not two, so
  // six units become five bytes.
  const std::u16string text = {u'a', 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00};
  platform::ConvertStatus st;
  EXPECT_EQ(platform::FromUtf16(CodePage::Utf8, text, &st),
            "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xF0\x9F\x98\x80");
  EXPECT_TRUE(st.invalid);
  for (CodePage page : {CodePage::Ansi, CodePage::Oem}) {
    platform::ConvertStatus s2;
    EXPECT_EQ(platform::FromUtf16(page, text, &s2), "a?b??");
    EXPECT_TRUE(s2.invalid);
  }
}

// Writing into a caller's buffer gives exactly the bytes of the whole conversion, and ends where
// they end, whatever the buffer held before.
TEST(CodePage, EncodeUtf8WritesTheBytesOfToUtf8) {
  const std::u16string texts[] = {u"", u"abc", u"\u00e4\u20ac", {u'a', 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00}};
  for (const std::u16string& text : texts) {
    // A unit needs at most three bytes, since a pair takes four for its two units. The other two
    // bytes leave one spare on each side, and the front one must still be 'x' afterwards. For the
    // empty text the returned end must equal the start.
    std::string buffer(3 * text.size() + 2, 'x');
    platform::ConvertStatus written, whole;
    char* const end = platform::EncodeUtf8(text, buffer.data() + 1, &written);
    const std::string expected = platform::FromUtf16(CodePage::Utf8, text, &whole);
    EXPECT_EQ(std::string(buffer.data() + 1, end), expected);
    EXPECT_EQ(buffer.front(), 'x');
    EXPECT_EQ(written.invalid, whole.invalid);
  }
}

// ASCII passes in groups of four: a unit beyond ASCII at every place of a group and its tail,
// against bytes made by hand.
TEST(CodePage, EncodeUtf8OfAnOddUnitAtEveryPlace) {
  struct Odd {
    std::u16string units;
    std::string bytes;
    bool invalid;
  };
  const Odd odds[] = {{u"\u00e4", "\xC3\xA4", false},
                      {u"\u20ac", "\xE2\x82\xAC", false},
                      {{char16_t(0xD83D), char16_t(0xDE00)}, "\xF0\x9F\x98\x80", false},
                      {{char16_t(0xD800)}, "\xEF\xBF\xBD", true},
                      {{char16_t(0xDC00)}, "\xEF\xBF\xBD", true}};
  const std::u16string ascii = u"abcdefghij";
  for (const Odd& odd : odds) {
    // Runs to size() inclusive, so the odd unit also stands behind the last letter, where a lone
    // high half has no unit after it.
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
      const std::u16string text = ascii.substr(0, at) + odd.units + ascii.substr(at);
      std::string expected;
      for (std::size_t k = 0; k < at; ++k) expected += static_cast<char>(ascii[k]);
      expected += odd.bytes;
      for (std::size_t k = at; k < ascii.size(); ++k) expected += static_cast<char>(ascii[k]);
      std::string buffer(3 * text.size(), 'x');
      platform::ConvertStatus status;
      char* const end = platform::EncodeUtf8(text, buffer.data(), &status);
      EXPECT_EQ(std::string(buffer.data(), end), expected) << "at " << at;
      EXPECT_EQ(status.invalid, odd.invalid) << "at " << at;
    }
  }
}

TEST(CodePage, UnmappableCharacterIsQuestionMarkWithoutFailure) {
  platform::ConvertStatus st;
  EXPECT_EQ(platform::FromUtf16(CodePage::Ansi, u"a\u4E2Db", &st), "a?b");
  EXPECT_FALSE(st.invalid);
}

TEST(CodePage, InPlaceAnsiOem) {
  char text[] = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF x \x80";  // ÄÖÜäöüß x € in 1252
  // Each byte is replaced by one byte, so the text keeps its length and fits its array. The euro
  // sign becomes '?' here, and the way back cannot restore it, while the umlauts return unchanged.
  platform::AnsiToOemInPlace(text);
  EXPECT_STREQ(text, "\x8E\x99\x9A\x84\x94\x81\xE1 x ?");  // 850 has no euro sign
  platform::OemToAnsiInPlace(text);
  EXPECT_STREQ(text, "\xC4\xD6\xDC\xE4\xF6\xFC\xDF x ?");
}

}  // namespace
