/*
 * Tables of cases check letter case and decimal text.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PlatformText, LetterCaseOfAsciiAndLatin1) {
  // The signs U+00F7 and U+00D7 lie 32 apart like a letter pair but are no letters; U+0101 and
  // U+0100 are a pair, but beyond Latin-1.
  const std::tuple<const char16_t*, const char16_t*, bool> cases[] = {
      {u"Setup.INF", u"SETUP.inf", true},  {u"größe", u"GRÖßE", true},  {u"\u00F7", u"\u00D7", false},
      {u"a_b", u"A_B", true},              {u"ab", u"abc", false},      {u"\u0101", u"\u0100", false},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(platform::EqualsNoCase(a, b), equal);
  EXPECT_EQ(platform::Upper(u"c:\\prog\\ä"), u"C:\\PROG\\Ä");
}

TEST(PlatformText, DecimalText) {
  const std::pair<long long, const char16_t*> cases[] = {{0, u"0"}, {-12, u"-12"}, {LLONG_MAX, u"9223372036854775807"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(platform::DecimalText(number), text);
}

}  // namespace
