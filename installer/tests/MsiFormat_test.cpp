/*
 * Checks the text helpers: filling a format with typed arguments, reading a number from text and
 * matching a text against a list of patterns. The tests are tables of input and expected result
 * and need no package session.
 */
#include "installer/MsiFormat.h"

#include <gtest/gtest.h>

#include "installer/MsiText.h"
#include "platform/codepage.h"

namespace {

using msiactions::Format;

struct FormatCase {
  const char* name;
  std::u16string result;
  std::u16string expected;
};

TEST(MsiFormat, ConversionsTakeArgumentsOfTheirKindAndLeaveTheRestAsWritten) {
  // A conversion takes the next argument even if its kind does not fit, and then stays as written:
  // "%i %s" with "text" and "b" gives "%i b", not "%i text". Unknown conversions such as %d take
  // none, so the argument is left for the next %s.
  const FormatCase cases[] = {
      {"all conversions", Format(u"%s=%i %u %lu %c%%", u"a", -5, 3u, 4ul, u'x'), u"a=-5 3 4 x%"},
      {"missing argument", Format(u"%s and %s", u"one"), u"one and %s"},
      {"no argument at all", Format(u"100% %s %i"), u"100% %s %i"},
      {"unknown conversions take nothing", Format(u"%d %x %5s %s", u"a"), u"%d %x %5s a"},
      {"argument of another kind", Format(u"%i %s", u"text", u"b"), u"%i b"},
      {"signed where unsigned is asked", Format(u"%u|%lu", -1, 7), u"%u|%lu"},
      {"percent at the end", Format(u"50%"), u"50%"},
      {"lone l", Format(u"%l%s", u"z"), u"%lz"},
      {"more arguments than conversions", Format(u"%s", u"a", u"b"), u"a"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(platform::ToUtf8(c.result), platform::ToUtf8(c.expected)) << c.name;
}

TEST(MsiFormat, ResultStaysWithinTheMessageBuffer) {
  const std::u16string longText(9000, u'y');
  // Two arguments of 9000 characters would give 18000, so the result is cut at the limit.
  EXPECT_EQ(Format(u"%s%s", longText, longText).size(), msiactions::MSI_MAX_FORMATTED);
  // The limit also holds for a format without arguments.
  EXPECT_EQ(Format(std::u16string(20000, u'%')).size(), msiactions::MSI_MAX_FORMATTED);
}

TEST(MsiText, TextToIntReadsAsTheRunTimeDoes) {
  // Leading blanks and tabs are skipped and reading stops at the first character that is no digit.
  // Text without a number gives 0, and values outside the range of int end at its limits.
  const std::pair<std::u16string, int> cases[] = {
      {u"42", 42},           {u"  -12abc", -12}, {u"+7", 7},          {u"abc", 0},
      {u"", 0},              {u"\t 3", 3},       {u"99999999999", 2147483647},
      {u"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(msiactions::TextToInt(text), expected) << platform::ToUtf8(text);
}

TEST(MsiText, MatchListGivesTheNumberOfTheFirstMatchingPattern) {
  struct Case {
    std::u16string text, list;
    bool caseSensitive;
    int expected;
  };
  // Positions count from 1, and 0 means no match. "*" stands for a run of characters, while "?" is
  // an ordinary character, so "a?c" does not match "abc". An empty pattern keeps its place in the
  // list: in "a,,b" it is number 2 and matches empty text.
  const Case cases[] = {
      {u"SETUP64.EXE", u"setup*.exe,setup*.ini,setup.inf", false, 1},
      {u"Setup.ini", u"setup*.exe,setup*.ini,setup.inf", false, 2},
      {u"setup.inf", u"setup*.exe,setup*.ini,setup.inf", false, 3},
      {u"setup.txt", u"setup*.exe,setup*.ini,setup.inf", false, 0},
      {u"Setup.ini", u"setup*.ini", true, 0},
      {u"HKLM", u"LAST_KEYWORD,HKLM,NEVEROVERWRITE", true, 2},
      {u"?<FLAG>", u"?<*>,?!<*>", true, 1},
      {u"?!<FLAG>", u"?<*>,?!<*>", true, 2},
      {u"", u"a,,b", true, 2},
      {u"x", u"a,,b", true, 0},
      {u"anything", u"*", true, 1},
      {u"abcabc", u"a*b*c", true, 1},
      {u"ab", u"a*b*c", true, 0},
      {u"a?c", u"a?c", true, 1},
      {u"abc", u"a?c", true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(msiactions::MatchList(c.text, c.list, c.caseSensitive), c.expected)
        << platform::ToUtf8(c.text) << " in " << platform::ToUtf8(c.list);
}

}  // namespace
