/*
 * Checks how number, price and date texts are validated, converted and rounded, along with
 * resource texts and file tests. Most tests walk a table of literals, widen each text, call the
 * function and compare the result, naming the failing input. Separators and unit price decimals
 * outlive a single call, so tests set them before converting and the fixture puts them back
 * afterwards. The resource test clears its string tables itself.
 */
#include "app/core/NumberTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/core/tests/CoreTestSupport.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/resources.h"

namespace {

// The decimal mark comes first, then the grouping mark; a grouping mark of 0 means there is none.
constexpr platform::NumberSeparators kGerman{u',', u'.'};
constexpr platform::NumberSeparators kEnglish{u'.', u','};

class NumberTexts : public testing::Test {
 protected:
  void Use(platform::NumberSeparators separators) { platform::SetLocaleSeparators(separators); }
  // Runs after a failed assertion too, so a test that changed the separators or decimals does not
  // affect the next one.
  void TearDown() override {
    platform::ReloadLocaleSeparators();
    SetUnitPriceDecimals(3);
  }
};

TEST_F(NumberTexts, ValidNumberTextUnderGerman) {
  Use(kGerman);
  struct Case { const char* text; bool valid; };
  // Unfinished input such as "-" or "5E" passes, and grouping marks may stand anywhere. A second
  // decimal comma, a second exponent or an exponent without a digit before it is refused, as are
  // blanks between digits and a trailing line break.
  const Case cases[] = {
      {"", true}, {"   ", true}, {"12", true}, {"-1.234,5", true}, {"1.2.3", true}, {",5", true},
      {"-", true}, {"5E", true}, {"1e-5", true}, {" 12 ", true},
      {"1,2,3", false}, {"1,5,0", false}, {"E5", false}, {"-E5", false}, {"1E5E6", false},
      {"1-2", false}, {"1 2", false}, {"12a", false}, {"12\r\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidNumberText(Wide(c.text)), c.valid) << '"' << c.text << '"';
  // Leading blanks in front of more than 250 characters are refused.
  EXPECT_FALSE(IsValidNumberText(u" " + std::u16string(250, u'1')));
  // This text also has 251 characters, but no leading blank, so length alone is no reason to
  // refuse.
  EXPECT_TRUE(IsValidNumberText(std::u16string(251, u'1')));
}

// A typed value must fit its field: digits before the decimal point up to the field's, and a
// finite value. Texts still being typed pass as IsValidNumberText lets them.
TEST_F(NumberTexts, TypedNumbersFitTheirField) {
  Use(kGerman);
  struct Case {
    const char* text;
    int integerDigits;
    bool fits;
  };
  // Grouping marks and leading zeros do not count as digits: "-00012,5" fits a field of 2. An
  // exponent counts by its value: 1e4 is 10000 and fits 5 digits, 1e5 needs six. 1e400 overflows a
  // double, and a limit of -1 lets nine digits through.
  const Case cases[] = {
      {"", 10, true},           {"12,5", 10, true},          {"9.999.999.999,999", 10, true},
      {"99999999999999,99", 10, false}, {"-00012,5", 2, true}, {"123", 2, false},
      {"1e400", 10, false},     {"-1e400", 10, false},       {"1e4", 5, true},
      {"1e5", 5, false},        {"5E", 10, true},            {"12a", 10, false},
      {"999999999", -1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(FitsNumberField(Wide(c.text), c.integerDigits), c.fits) << '"' << c.text << '"';
}

TEST_F(NumberTexts, ConversionsBothWaysUnderGermanAndEnglish) {
  struct Case { platform::NumberSeparators locale; const char* plain; const char* shown; };
  // Grouping depends on more than length: "1234" without decimals and the negative "-1234.50" stay
  // ungrouped. The 13-digit value gets three marks, leaving four digits in front. A decimal comma
  // in the input is accepted as well.
  const Case toLocale[] = {
      {kGerman, "1234.5", "1.234,5"},
      {kGerman, "1234", "1234"},
      {kGerman, "1234567.00", "1.234.567,00"},
      {kGerman, "1234567890123.00", "1234.567.890.123,00"},
      {kGerman, "-1234.50", "-1234,50"},
      {kGerman, "999.99", "999,99"},
      {kGerman, "1234,5", "1.234,5"},
      {kEnglish, "1234567.00", "1,234,567.00"},
      {kEnglish, "12.5", "12.5"},
  };
  for (const auto& c : toLocale) {
    Use(c.locale);
    EXPECT_EQ(Utf8(PlainToLocaleNumber(Wide(c.plain))), c.shown) << c.plain;
  }
  // This is not the mirror image of the table above: with both marks present the grouping ones are
  // dropped, but a lone one is read as the decimal point, under English too.
  const Case toPlain[] = {
      {kGerman, "1234.50", "1.234,50"},
      {kGerman, "1.5", "1.5"},           // a single grouping mark is a decimal point
      {kGerman, "1234567", "1.234.567"},  // two or more are grouping
      {kGerman, "1234567.5", "1.234.567,5"},
      {kGerman, "-0.5", "-0,5"},
      {kEnglish, "1234.50", "1,234.50"},
      {kEnglish, "1234567", "1,234,567"},
      {kEnglish, "1.5", "1,5"},
  };
  for (const auto& c : toPlain) {
    Use(c.locale);
    EXPECT_EQ(Utf8(LocaleToPlainNumber(Wide(c.shown))), c.plain) << c.shown;
  }
}

TEST_F(NumberTexts, LocaleWithoutThousandsSeparatorInsertsNone) {
  Use({u'.', 0});
  const std::u16string shown = PlainToLocaleNumber(u"1234567.25");
  EXPECT_EQ(shown, u"1234567.25");
  // A separator of 0 inserted as a character would show up as an embedded NUL.
  EXPECT_EQ(shown.find(u'\0'), std::u16string::npos);
  // A NUL in the text is not taken for a separator.
  EXPECT_EQ(LocaleToPlainNumber(std::u16string(u"12\0" u"5", 4)), std::u16string(u"12\0" u"5", 4));
  // The explicit length keeps the NUL in the string; built from the pointer alone, the text would
  // end at "1".
  EXPECT_FALSE(IsValidNumberText(std::u16string(u"1\0" u"2", 3)));
}

TEST_F(NumberTexts, DisplayFormats) {
  Use(kGerman);
  // Empty input stays empty and does not become a zero amount.
  EXPECT_EQ(FormatAmountText(u""), u"");
  EXPECT_EQ(FormatAmountText(u"1234,567"), u"1.234,57");
  EXPECT_EQ(FormatAmountText(u"1234.5"), u"1.234,50");  // plain text is accepted too
  EXPECT_EQ(FormatQuantityText(u"2,5"), u"2,500");
  struct Case { int decimals; const char* text; const char* shown; };
  // Two decimals are always shown here, a third only if the setting is 3 and rounding leaves one:
  // "12,3456" gives "12,346" or "12,35", while "12,5" gives "12,50" under both.
  const Case prices[] = {
      {3, "12,5", "12,50"}, {2, "12,5", "12,50"}, {3, "12,3456", "12,346"}, {2, "12,3456", "12,35"},
      {3, "12,345", "12,345"}, {2, "2,675", "2,68"}, {3, "1234,5", "1.234,50"},
  };
  for (const auto& c : prices) {
    SetUnitPriceDecimals(c.decimals);
    EXPECT_EQ(Utf8(FormatUnitPriceText(Wide(c.text))), c.shown) << c.text << " with " << c.decimals;
  }
  // The XML form keeps a decimal point and six places even while German separators are active.
  EXPECT_EQ(FormatXmlDecimal(1.5), u"1.500000");
  EXPECT_EQ(FormatIntText(-42), u"-42");
}

TEST_F(NumberTexts, RoundValueRoundsHalfAwayFromZero) {
  EXPECT_DOUBLE_EQ(RoundValue(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(RoundValue(-2.675, 2), -2.68);
  // In binary, 1.005 * 100 comes out just below 100.5, so plain rounding of the product would give
  // 1.00.
  EXPECT_DOUBLE_EQ(RoundValue(1.005, 2), 1.01);
  // The counterpart: scaled by 100 this is 0.49999995, truly below the half, and must not be
  // lifted to 0.01.
  EXPECT_DOUBLE_EQ(RoundValue(0.0049999995, 2), 0.0);
  // Scaled by 100 this would be 1e19, more than a 64-bit long can hold.
  EXPECT_DOUBLE_EQ(RoundValue(1e17, 2), 1e17);  // beyond long: no integer cast
}

TEST_F(NumberTexts, NormalizeDateText) {
  // Dots mean day, month, year; dashes mean year first. A two-digit year gets no century, so 24
  // becomes 0024, and parts that cannot be read become zeros, as in "7.x".
  const std::pair<const char*, const char*> cases[] = {
      {"5.3.2010", "2010-03-05"}, {"2010-3-5", "2010-03-05"}, {"   ", ""}, {"", ""},
      {"1.2.24", "0024-02-01"}, {" 31.12.1999 ", "1999-12-31"}, {"7.x", "0000-00-07"},
  };
  for (const auto& [text, normal] : cases) EXPECT_EQ(Utf8(NormalizeDateText(Wide(text))), normal) << text;
}

TEST_F(NumberTexts, ResourceTextsFallBack) {
  static const platform::StringResource table[] = {{21584, u"Die Eingabe ergibt keine gültige Zahl."}};
  // Start without tables, so that the first lookup has to return the fallback.
  platform::ResetStringTables();
  EXPECT_EQ(LoadResString(21584, u"Ersatz"), u"Ersatz");
  platform::AddStringTable(table);
  EXPECT_EQ(LoadResString(21584, u"Ersatz"), u"Die Eingabe ergibt keine gültige Zahl.");
  // An unknown id with a null fallback gives an empty text.
  EXPECT_EQ(LoadResString(1, nullptr), u"");
  platform::ResetStringTables();
}

TEST_F(NumberTexts, FileTests) {
  const std::string path = testing::TempDir() + "/number-texts-exists.txt";
  // Removes a file left by an interrupted run, which would break the first check.
  std::remove(path.c_str());
  EXPECT_FALSE(FileExists(Wide(path)));
  std::FILE* file = std::fopen(path.c_str(), "w");
  // Stops the test here, since fclose must not be given a null pointer.
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(FileExists(Wide(path)));
  std::remove(path.c_str());
  // A folder opens for reading on this system, yet it is no file.
  EXPECT_FALSE(FileExists(Wide(testing::TempDir())));
  EXPECT_TRUE(IsBlank(u" \t\r\n"));
  EXPECT_FALSE(IsBlank(u" x "));
}

}  // namespace
