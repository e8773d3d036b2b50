// The formatter's conversions byte for byte, in the C locale and again in a German one, and the
// escapes of literal strings and names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFFormat.h"
#include "print/report/SetLocaleSwitch.h"
#include "print/report/tests/ReportTestSupport.h"

namespace {

using namespace std::string_literals;

// The arguments sit in a vector because the number differs from case to case, from none for
// "%%EOF" to four for the operator line.
struct FormatCase {
  const char* name;
  const char* format;
  std::vector<PDFArg> args;
  // A std::string rather than a char pointer, since some results contain zero bytes that would end
  // a C string early.
  std::string expected;
};

// Built on the first call and shared by both locale tests. Expected bytes that include a zero need
// the s suffix: without it, "\xFE\xFF\x00\x61\x20\xAC" would stop after two bytes instead of
// holding six. Some rows differ from printf: 0.00001f gives "0.000000" rather than "0.000010", a
// width given once also pads the later "%ld", and "%05d" does not pad at all.
const std::vector<FormatCase>& FormatCases() {
  static const std::vector<FormatCase> cases = {
      {"below threshold", "%f", {0.00001f}, "0.000000"},
      {"at threshold", "%f", {0.000015f}, "0.000015"},
      {"double at 0.000015", "%f", {0.000015}, "0.000015"},
      {"just below the float threshold", "%f", {1.49999995e-5}, "0.000000"},
      {"one", "%f", {1.0f}, "1.000000"},
      {"negative", "%f", {-2.5f}, "-2.500000"},
      {"float shows its stored value", "%f", {595.28f}, "595.280029"},
      {"minus zero", "%f", {-0.0f}, "0.000000"},
      {"small negative", "%f", {-0.00001f}, "0.000000"},
      {"NaN", "%f", {std::numeric_limits<float>::quiet_NaN()}, "0.0000"},
      {"infinity", "%f", {std::numeric_limits<float>::infinity()}, "0.0000"},
      {"minus infinity", "%f", {-std::numeric_limits<double>::infinity()}, "0.0000"},
      {"large", "%f", {1e20}, "100000000000000000000.000000"},
      {"zero-padded long", "%010ld", {1234}, "0000001234"},
      {"zero-padded zero", "%010ld", {0L}, "0000000000"},
      {"width holds for the rest", "%010ld %ld", {1, 2L}, "0000000001 0000000002"},
      {"blank-padded long", "[%5ld]", {42}, "[   42]"},
      {"sign before the zeros", "%05ld", {-42}, "-0042"},
      {"long wider than the width", "%02ld", {12345}, "12345"},
      {"int ignores the width", "%05d", {42}, "42"},
      {"negative int", "%d", {-7}, "-7"},
      {"offset beyond 32 bits", "%010ld", {5000000000L}, "5000000000"},
      {"text unchanged", "(%s)", {"a(b)"}, "(a(b))"},
      {"wide single-byte escaped", "%u", {u"a(b"}, "a\\(b"},
      {"wide single-byte Latin-1", "%u", {u"\u00E4\\)"}, "\xE4\\\\\\)"},
      {"wide line breaks", "%u", {u"a\r\nb"}, "a\\r\\nb"},
      {"wide above 255", "%u", {u"a\u20AC"}, "\xFE\xFF\x00\x61\x20\xAC"s},
      {"wide CR bytes escaped", "%u", {u"\u010D\u4E0D"}, "\xFE\xFF\x01\\r\x4E\\r"},
      {"wide LF and parenthesis bytes", "%u", {u"\u0A28\u5C29"}, "\xFE\xFF\\n\\(\\\\\\)"},
      {"wide zero bytes kept", "(%u)", {u"\u0100"}, "(\xFE\xFF\x01\x00)"s},
      {"empty wide text", "(%u)", {u""}, "()"},
      {"percent pair", "%%EOF", {}, "%%EOF"},
      {"header", "%PDF-1.3", {}, "%PDF-1.3"},
      {"l with another letter", "a%lxb", {}, "ab"},
      {"operator line", "%f %f %f %f re", {10.0f, 20.5f, 100.0f, 0.25f},
       "10.000000 20.500000 100.000000 0.250000 re"},
      {"font line", "/F%d %f Tf", {3, 12.0f}, "/F3 12.000000 Tf"},
      {"reference", "/Resources %d 0 R", {17}, "/Resources 17 0 R"},
  };
  return cases;
}

// One buffer serves the whole table, so each case also shows that the result of the case before is
// replaced.
void ExpectTable() {
  std::string out;
  for (const FormatCase& c : FormatCases()) {
    const std::size_t length = FormatPDFData(out, c.format, std::span<const PDFArg>(c.args));
    EXPECT_EQ(out, c.expected) << c.name;
    // The returned length has to count zero bytes too, so it is compared with the size of the
    // expected string and not with strlen.
    EXPECT_EQ(length, c.expected.size()) << c.name;
  }
}

TEST(FormatPDFData, ConversionsByteForByte) { ExpectTable(); }

TEST(FormatPDFData, SameBytesUnderAGermanLocale) {
  orvoreport::test::TestLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // Makes sure that the comma is really in force on this thread; otherwise the table would pass
  // without testing anything new.
  ASSERT_EQ(orvoreport::test::ThreadDecimalPoint(), ",");
  ExpectTable();
}

// "%f" writes what the C library's "%f" writes under the C locale, for values of every size.
TEST(FormatPDFData, RealsMatchTheCLibrary) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 random(20261214);
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-5, 12);
  std::string ours;
  char theirs[512];
  for (int i = 0; i < 20000; ++i) {
    // Exponents from -15 to 36 give magnitudes up to 2^36, about 6.9e10. That is eleven digits
    // before the point, which fits easily into the 512 bytes of theirs.
    const float value = std::ldexp(mantissa(random), exponent(random) * 3);
    // Below this threshold the formatter writes zero on purpose, as the table shows, while the C
    // library would still print digits such as 0.000010.
    if (std::fabs(value) < 1.5e-5f) continue;
    FormatPDFData(ours, "%f", value);
    {
      // The block ends the life of c right after snprintf, so FormatPDFData runs outside the
      // switch in each round.
      CSetLocaleSwitch c;
      std::snprintf(theirs, sizeof theirs, "%f", static_cast<double>(value));
    }
    ASSERT_EQ(ours, theirs) << value;
  }
}

TEST(FormatPDFData, ReusedBufferIsReplacedAndLongLinesGrow) {
  std::string out;
  FormatPDFData(out, "%s", std::string(5000, 'x'));
  EXPECT_EQ(out.size(), 5000u);  // beyond the 1,024 and 3,328 bytes of fixed line buffers
  // A short result after 5,000 bytes must leave nothing of the long one behind.
  FormatPDFData(out, "%d", 5);
  EXPECT_EQ(out, "5");
}

struct EscapeCase {
  std::string input;
  std::string expected;
};

TEST(EscapePDFString, EscapesDelimitersAndLineBreaks) {
  // The tab keeps its own byte and only gains a backslash, whereas line feed and carriage return
  // become the letters n and r. Bytes above 127 pass unchanged.
  const EscapeCase cases[] = {
      {"a(b)", "a\\(b\\)"},
      {"c:\\x", "c:\\\\x"},
      {"tab\there", "tab\\\there"},
      {"line\nbreak\r", "line\\nbreak\\r"},
      {"", ""},
      {"\xE4\xF6", "\xE4\xF6"},
  };
  // The old text must vanish on the first call, and the empty input later on must empty a filled
  // buffer.
  std::string out = "old";
  for (const EscapeCase& c : cases) {
    EscapePDFString(c.input, out);
    EXPECT_EQ(out, c.expected) << c.input;
  }
}

TEST(EscapePDFName, HexForBlanksDelimitersAndHighBytes) {
  // "!" and "~" are 0x21 and 0x7E, the two ends of the range that may stay as it is; 0x20 and 0x7F
  // just outside it are escaped.
  const EscapeCase cases[] = {
      {"Times New", "Times#20New"},
      {"\xE4", "#E4"},
      {"a()<>[]{}/%#b", "a#28#29#3C#3E#5B#5D#7B#7D#2F#25#23b"},
      {"!~", "!~"},
      {"\x7F\x01", "#7F#01"},
      {"", ""},
  };
  std::string out;
  for (const EscapeCase& c : cases) {
    EscapePDFName(c.input, out);
    EXPECT_EQ(out, c.expected) << c.input;
  }
}

TEST(EscapePDFNameUTF8, EscapedUnitsAsUtf8Bytes) {
  // U+1F600 is stored as the units D83D and DE00, which become ED A0 BD and ED B8 80 instead of
  // one four-byte sequence.
  const struct {
    std::u16string input;
    std::string expected;
  } cases[] = {
      {u"\u00E4", "#C3#A4"},
      {u"\u20AC", "#E2#82#AC"},
      {u"Key Name", "Key#20Name"},
      {u"(x)", "#28x#29"},
      {u"\u007F\u07FF", "#7F#DF#BF"},
      {u"\U0001F600", "#ED#A0#BD#ED#B8#80"},  // each unit of a pair by itself
  };
  std::string out;
  for (const auto& c : cases) {
    EscapePDFNameUTF8(c.input, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(NearestTenth, HalvesAwayFromZero) {
  const struct {
    double input;
    double expected;
  } cases[] = {{2.25, 2.3}, {-0.25, -0.3}, {-0.04, 0.0}, {0.04, 0.0}, {1.0, 1.0}, {-12.349, -12.3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NearestTenth(c.input), c.expected) << c.input;
  // The comparison above treats -0.0 and 0.0 as equal, so the sign that -0.04 keeps needs a check
  // of its own.
  EXPECT_TRUE(std::signbit(NearestTenth(-0.04)));  // a displacement written as "-0.000000"
}

TEST(TextConversions, LowBytesAndBack) {
  const char16_t wide[] = u"A\u00E4\u20AC";
  // Room for three characters and the terminator.
  char narrow[4];
  COrvoPDFLib::UnicodeToAnsi(wide, narrow);
  // Only the low byte of each unit survives: U+20AC becomes 0xAC, which comes back below as
  // U+00AC.
  EXPECT_EQ(std::string(narrow), "A\xE4\xAC");
  char16_t back[4];
  COrvoPDFLib::AnsiToUnicode(narrow, back);
  EXPECT_EQ(std::u16string(back), u"A\u00E4\u00AC");
  // The buffer still holds text here, so the check shows that a null source writes a terminator.
  COrvoPDFLib::AnsiToUnicode(nullptr, back);
  EXPECT_EQ(back[0], u'\0');
  COrvoPDFLib::UnicodeToAnsi(nullptr, narrow);
  EXPECT_EQ(narrow[0], '\0');
}

}  // namespace
