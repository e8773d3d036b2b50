// The conversions as tables, run under the C locale and again under a German one that the test
// sets itself: the results are the same, and the library leaves that setting alone.
#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/tests/ReportTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::Utf8;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Runs each conversion test once per locale. m_locale is built from the parameter before SetUp,
// SetUp notes the numeric locale and the decimal point, and TearDown compares both again, so a
// conversion that changed them without restoring them fails in the very test that called it.
class ConversionsUnderLocale : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!m_locale.Installed()) GTEST_SKIP() << GetParam() << " is not installed";
    // Copied into a string, as a later setlocale call may overwrite the storage that its result
    // points to.
    m_numeric = setlocale(LC_NUMERIC, nullptr);
    m_decimalPoint = test::ThreadDecimalPoint();
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when nothing was noted that could be compared.
    if (!m_locale.Installed()) return;
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), m_numeric);
    EXPECT_EQ(test::ThreadDecimalPoint(), m_decimalPoint);
  }

 private:
  test::TestLocale m_locale{GetParam()};
  std::string m_numeric;
  std::string m_decimalPoint;
};

std::string Formatted(double value, int decimals, char16_t decimalSeparator = u',',
                      char16_t thousandsSeparator = u'.') {
  char16_t buffer[128];
  FormatDouble(value, decimals, buffer, decimalSeparator, thousandsSeparator);
  return Utf8(buffer);
}

TEST_P(ConversionsUnderLocale, FormatDoubleRoundsHalfAwayFromZeroAndGroups) {
  struct Case {
    double value;
    int decimals;
    char16_t decimalSeparator, thousandsSeparator;
    const char* expected;
  };
  // Ties go away from zero, unlike printf, which writes 0.125 with two places as 0.12: here it
  // becomes 0,13. The sign is decided after rounding, so -0.0049 ends as 0,00 without it and
  // -0.005 as -0,01 with it. Negative decimals count as none, and 2.5 with -3 gives 3. With both
  // separators 0 the digits are not grouped, but a point still marks the decimals.
  const Case cases[] = {
      {1234567.891, 2, u',', u'.', "1.234.567,89"},
      {-1234.5, 1, u',', u'.', "-1.234,5"},
      {999, 2, u',', u'.', "999,00"},
      {1234.5, 0, u',', u'.', "1.235"},
      {0.125, 2, u',', u'.', "0,13"},
      {-0.125, 2, u',', u'.', "-0,13"},
      {1234567.891, 2, u'.', u',', "1,234,567.89"},
      {-123456, 0, u',', u'.', "-123.456"},
      {100, 0, u',', u'.', "100"},
      // No zero amount with a minus sign.
      {-0.001, 2, u',', u'.', "0,00"},
      {-0.0049, 2, u',', u'.', "0,00"},
      {-0.005, 2, u',', u'.', "-0,01"},
      {-0.4, 0, u',', u'.', "0"},
      {-1e-9, 8, u',', u'.', "0,00000000"},
      // Beyond six places the rounding goes place by place.
      {1.23456789, 8, u',', u'.', "1,23456789"},
      {0.123456789, 8, u',', u'.', "0,12345679"},
      {2.5, -3, u',', u'.', "3"},
      // A separator of 0 is none.
      {1234.5, 1, 0, 0, "1234.5"},
      {kInf, 2, u',', u'.', "inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Formatted(c.value, c.decimals, c.decimalSeparator, c.thousandsSeparator), c.expected)
        << c.value << " with " << c.decimals;
  }
}

TEST_P(ConversionsUnderLocale, ReFormatDoubleReadsTheSeparatorsBack) {
  struct Case {
    const char16_t* text;
    double expected;
  };
  // Thousands separators are dropped wherever they stand, not only between groups of three, so
  // 1.2.3 in the last case counts as 123; the second decimal separator there costs the text its
  // fraction. Null reads like an empty text.
  const Case cases[] = {
      {u"1.234,56", 1234.56}, {u"1.234", 1234},         {u",5", 0},  {u"-1.234.567,5", -1234567.5},
      {u"", 0},               {nullptr, 0},             {u"12", 12}, {u"1.2.3,4,5", 123},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ReFormatDouble(c.text, u',', u'.'), c.expected) << Utf8(c.text);
  }
  EXPECT_DOUBLE_EQ(ReFormatDouble(u"1,234.5", u'.', u','), 1234.5);
}

TEST_P(ConversionsUnderLocale, RundeDoubleRoundsByMode) {
  struct Case {
    double value;
    int digits, mode;
    bool decimals;
    double expected;
  };
  // Mode 1 rounds half away from zero, mode 0 up and mode 2 down: -1.21 with one digit becomes
  // -1.2 in mode 0 and -1.3 in mode 2. When decimals is false the digits count from the front of
  // the number, so three digits of 1234.5 give 1230. The double nearest to 1.005 lies slightly
  // below it and still has to give 1.01.
  const Case cases[] = {
      {1.25, 1, 1, true, 1.3},     {-1.25, 1, 1, true, -1.3}, {1.21, 1, 0, true, 1.3},
      {-1.21, 1, 0, true, -1.2},   {1234.5, 3, 1, false, 1230}, {1.005, 2, 1, true, 1.01},
      {1.234, 2, 5, true, 0},      {7, 2, 5, true, 7},         {-7, 2, 5, true, 0},
      {1.29, 1, 2, true, 1.2},     {-1.21, 1, 2, true, -1.3},  {std::nan(""), 2, 1, true, 0},
      {0, 2, 0, true, 0},          {1e20, 2, 1, true, 1e20},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RundeDouble(c.value, c.digits, c.mode, c.decimals), c.expected)
        << c.value << " " << c.digits << " " << c.mode << " " << c.decimals;
  }
}

TEST_P(ConversionsUnderLocale, DoubleToStringFullPrecisionWritesFifteenDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  // Fifteen significant digits, with trailing zeros dropped and no exponent: 1e20 is written out
  // in full. Minus zero loses its sign, and values that are not finite get their names.
  const Case cases[] = {
      {1234.5, "1234.5"},
      {0.001, "0.001"},
      {1e20, "100000000000000000000"},
      {-2.5, "-2.5"},
      {1.0 / 3, "0.333333333333333"},
      {0, "0"},
      {-0.0, "0"},
      {std::nan(""), "nan"},
      {kInf, "inf"},
      {-kInf, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(DoubleToStringFullPrecision(c.value).c_str()), c.expected);
}

TEST_P(ConversionsUnderLocale, NumberToTextSpellsAmounts) {
  struct Case {
    double value;
    const char* expected;
  };
  // The integer digits form groups of four from the right, 万 closing the second and 亿 the third:
  // 123456789 splits into 1, 2345 and 6789. A gap of zeros is spelled as a single 零, as in 1005,
  // and zeros at the end add none, as in 1000000. Tenths and hundredths are spelled even when they
  // are zero. In 0.996 the hundredths are 99.6, round to 100 and make one whole unit.
  const Case cases[] = {
      {0, "零元零角零分"},
      {12.5, "壹拾贰元伍角零分"},
      {12.05, "壹拾贰元零角伍分"},
      {101, "壹佰零壹元零角零分"},
      {1005, "壹仟零伍元零角零分"},
      {10010, "壹万零壹拾元零角零分"},
      {1000000, "壹佰万元零角零分"},
      {100010000, "壹亿零壹万元零角零分"},
      {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
      // Hundredths that reach 100 carry into the integer part.
      {0.996, "壹元零角零分"},
      {9.999, "壹拾元零角零分"},
      {-12.5, "负壹拾贰元伍角零分"},
      {1e12, "壹万亿元零角零分"},
      {std::nan(""), ""},
      {kInf, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(NumberToText(c.value).c_str()), c.expected) << c.value;
}

TEST_P(ConversionsUnderLocale, PrintsAsPrintfInTheCLocale) {
  char16_t buffer[64];
  // FloatToString keeps at least one decimal, so 2 becomes 2.0, and it uses no exponent even for
  // the largest float, whose 39 digits are written out.
  FloatToString(0, buffer);
  EXPECT_EQ(Utf8(buffer), "0.0");
  FloatToString(1.5f, buffer);
  EXPECT_EQ(Utf8(buffer), "1.5");
  FloatToString(-0.5f, buffer);
  EXPECT_EQ(Utf8(buffer), "-0.5");
  FloatToString(2, buffer);
  EXPECT_EQ(Utf8(buffer), "2.0");
  FloatToString(std::numeric_limits<float>::max(), buffer);
  EXPECT_EQ(Utf8(buffer), "340282346638528859811704183484516925440.0");
  DoubleToString(1.25, buffer);
  EXPECT_EQ(Utf8(buffer), "1.25");
  DoubleToString(123.456, buffer);
  EXPECT_EQ(Utf8(buffer), "123.456");
  DoubleToStringFormat(2.5, buffer, 3);
  EXPECT_EQ(Utf8(buffer), "2.500");
  // -1 counts as no places. As in printf the tie goes to the even digit, so 2.5 gives 2 here,
  // whereas FormatDouble gives 3.
  DoubleToStringFormat(2.5, buffer, -1);
  EXPECT_EQ(Utf8(buffer), "2");
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int either.
  IntToString(-2147483647 - 1, buffer);
  EXPECT_EQ(Utf8(buffer), "-2147483648");
  UShortToString(65535, buffer);
  EXPECT_EQ(Utf8(buffer), "65535");
  BoolToString(true, buffer);
  EXPECT_EQ(Utf8(buffer), "1");
  BoolToString(false, buffer);
  EXPECT_EQ(Utf8(buffer), "0");
}

TEST_P(ConversionsUnderLocale, ReadsAsScanfInTheCLocale) {
  struct IntCase {
    const char16_t* text;
    int expected;
  };
  // Leading blanks are skipped and reading stops at the first character that does not fit, so 1.9
  // gives 1. A sign must stand directly before the digits, and a value beyond an int is held at
  // the nearer limit.
  const IntCase ints[] = {
      {u"  42abc", 42}, {u"\t\n-17", -17},         {u"+5", 5},          {u"abc", 0},
      {u"- 5", 0},      {u"", 0},                  {nullptr, 0},        {u"99999999999", INT_MAX},
      {u"-99999999999", INT_MIN}, {u"1.9", 1},
  };
  for (const IntCase& c : ints) EXPECT_EQ(StringToInt(c.text), c.expected) << Utf8(c.text);

  struct DoubleCase {
    const char16_t* text;
    double expected;
  };
  // The longest valid beginning counts: 1e gives 1, 0xg only the 0 before the x, and 1,5 stops at
  // the comma even under the German locale. Too large a value becomes infinity and too small a one
  // 0, but a zero stays 0 despite a huge exponent.
  const DoubleCase doubles[] = {
      {u"1234.57", 1234.57}, {u" -1.5e3x", -1500}, {u"1e", 1},         {u".5", 0.5},
      {u"1,5", 1},           {u"0x1p3", 8},        {u"0xg", 0},        {u"INF", kInf},
      {u"1e400", kInf},      {u"-1e400", -kInf},   {u"1e-400", 0},     {u"--1", 0},
      {u"abc", 0},           {nullptr, 0},         {u"12\u00A034", 12}, {u"0.000e999999999999", 0},
  };
  for (const DoubleCase& c : doubles) EXPECT_EQ(StringToDouble(c.text), c.expected) << Utf8(c.text);
  // NaN is unequal to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(StringToDouble(u"nan(1)")));

  // Straight to float, not through a double.
  EXPECT_EQ(StringToFloat(u"0.1"), 0.1f);
  // The text lies just above the middle between 1 and the next float. As a double it would be
  // rounded to the exact middle, and from there to the even neighbour 1; read directly it gives
  // the upper one.
  EXPECT_EQ(StringToFloat(u"1.00000005960464477539062500001"), 1.00000011920928955078125f);
  EXPECT_EQ(StringToFloat(u"1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(StringToFloat(u"x"), 0.0f);

  // Only the low 16 bits are kept: 70000 - 65536 = 4464, and -1 becomes 65535.
  EXPECT_EQ(StringToUShort(u"70000"), 4464);
  EXPECT_EQ(StringToUShort(u"-1"), 65535);
  // A number other than 0 is true; text without a number reads as 0 and so as false.
  EXPECT_TRUE(StringToBool(u"2"));
  EXPECT_FALSE(StringToBool(u"abc"));
  EXPECT_FALSE(StringToBool(nullptr));
}

TEST_P(ConversionsUnderLocale, ConvertsMillimetresAndPoints) {
  // An inch is 25.4 mm or 72 points, so 210 mm are 210 / 25.4 * 72 = 595.2756 points.
  EXPECT_EQ(MMToPDF(25.4f), 72.0f);
  EXPECT_EQ(PDFToMM(72), 25.4f);
  EXPECT_EQ(MMToPDF(0), 0.0f);
  EXPECT_FLOAT_EQ(MMToPDF(210), 595.2756f);
  EXPECT_EQ(CheckDouble(1.5), 0);
  EXPECT_EQ(CheckDouble(std::nan("")), -1);
  EXPECT_EQ(CheckDouble(-kInf), -1);
}

// Test names may hold only letters, digits and underscores, so the German locale's own name, with
// its point and hyphen, cannot serve as one.
INSTANTIATE_TEST_SUITE_P(Locales, ConversionsUnderLocale, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

// Nothing is written past the size the caller gives; the text is cut and ended.
TEST(ConversionBuffers, NothingIsWrittenPastTheGivenSize) {
  struct Case {
    const char* name;
    void (*write)(char16_t* buffer, std::size_t size);
    const char* cut;  // the text in a buffer of 8
  };
  // A size of 8 leaves seven characters and the terminator: 1.234.567,89 is cut to 1.234.5. The
  // float nearest to 3.4e38 is slightly smaller, hence the leading 3399999.
  const Case cases[] = {
      {"FloatToString", [](char16_t* b, std::size_t n) { FloatToString(3.4e38f, b, n); }, "3399999"},
      {"DoubleToString", [](char16_t* b, std::size_t n) { DoubleToString(-1e300, b, n); }, "-100000"},
      {"DoubleToStringFormat", [](char16_t* b, std::size_t n) { DoubleToStringFormat(1, b, n, 5000); }, "1.00000"},
      {"FormatDouble", [](char16_t* b, std::size_t n) { FormatDouble(1234567.891, 2, b, n, u',', u'.'); },
       "1.234.5"},
      {"IntToString", [](char16_t* b, std::size_t n) { IntToString(-123456789, b, n); }, "-123456"},
  };
  for (const Case& c : cases) {
    char16_t buffer[16];
    // The # marks reveal writes that go too far: the buffer has 16 places, the function is told 8,
    // and the upper half must stay as it was.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    c.write(buffer, 8);
    EXPECT_EQ(Utf8(buffer), c.cut) << c.name;
    for (std::size_t i = 8; i < 16; ++i) EXPECT_EQ(buffer[i], u'#') << c.name;
    buffer[0] = u'#';
    // With size 0 not even a terminator may be written.
    c.write(buffer, 0);
    EXPECT_EQ(buffer[0], u'#') << c.name;
    // No assertion follows: the call only has to return without touching the null buffer.
    c.write(nullptr, 8);
  }
}

TEST(ConversionBuffers, DecimalsBeyondADoublesDigitsAreZeros) {
  std::u16string buffer(3000, u'#');
  DoubleToStringFormat(0.5, buffer.data(), buffer.size(), 2000);
  EXPECT_EQ(Utf8(buffer.c_str()), "0.5" + std::string(1999, '0'));
  FormatDouble(-0.5, 1500, buffer.data(), buffer.size(), u',', u'.');
  EXPECT_EQ(Utf8(buffer.c_str()), "-0,5" + std::string(1499, '0'));
  // The smallest double has 1074 decimals, its last digit a 5.
  DoubleToStringFormat(std::numeric_limits<double>::denorm_min(), buffer.data(), buffer.size(), 1080);
  const std::string text = Utf8(buffer.c_str());
  ASSERT_EQ(text.size(), 2u + 1080u);
  // The 0 and the point come before the decimals, so decimal number k stands at index k + 1, and
  // the 1074th at 1075.
  EXPECT_EQ(text.find_last_not_of('0'), 1u + 1074u);
}

// Numbers of report files and print data: a value that is not finite raises "NumberNotFinite"
// with the text (cut after 40 characters); everything else reads as the plain conversion.
TEST(FiniteNumbers, WhatIsNotFiniteIsRefusedNamingTheText) {
  // The handler is one shared instance, so it is reset before the cases and again at the end.
  CPFExceptionHandler::GetInstance().Reset();
  // The empty u literal makes the joined path literal char16_t text.
  CPFExceptionHandler::GetInstance().SetExceptionPathName(u"" ORVOREPORT_DATA_DIR);
  // 65 characters that still read as a NaN. The message shows the first 40, which are nan( and 36
  // ones, followed by an ellipsis.
  const std::u16string longNan = u"nan(" + std::u16string(60, u'1') + u")";
  const struct {
    std::u16string text;
    bool refused;
    std::u16string shown;  // after the message's line feed
  } cases[] = {
      {u"12.5", false, u""},  {u"-0", false, u""},     {u"", false, u""},      {u"x", false, u""},
      {u"3e38", false, u""},  {u"nan", true, u"nan"},  {u"-inf", true, u"-inf"}, {u" INF", true, u" INF"},
      {u"1e999", true, u"1e999"}, {longNan, true, longNan.substr(0, 40) + u"\u2026"},
  };
  const std::u16string message = u"Die Druckvorlage oder die Druckdaten enthalten eine ung\u00FCltige Zahl:\n";
  for (const auto& c : cases) {
    // Both functions go through the same table: 3e38 still fits a float, and 1e999 is too large
    // for either type.
    for (bool single : {true, false}) {
      std::u16string raised;
      double value = 0;
      try {
        value = single ? StringToFiniteFloat(c.text.c_str()) : StringToFiniteDouble(c.text.c_str());
      } catch (const CPFException& e) {
        EXPECT_EQ(e.GetErrorNr(), 3008);
        raised = e.GetErrorMessage();
      }
      // raised stays empty when nothing was thrown, so this one comparison checks refusal and
      // acceptance alike.
      EXPECT_EQ(Utf8(raised.c_str()), c.refused ? Utf8((message + c.shown).c_str()) : "") << Utf8(c.text.c_str());
      if (!c.refused) {
        EXPECT_EQ(value, single ? StringToFloat(c.text.c_str()) : StringToDouble(c.text.c_str())) << Utf8(c.text.c_str());
      }
    }
  }
  // Beyond a float, not beyond a double.
  EXPECT_EQ(StringToFiniteDouble(u"1e39"), 1e39);
  CPFExceptionHandler::GetInstance().Reset();
}

}  // namespace
}  // namespace orvoreport
