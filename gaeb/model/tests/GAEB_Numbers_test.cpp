/*
 * Checks decimal reading, rounding, formatting and the conversion to double against tables of
 * texts with their expected results. A text is read into an integer mantissa with a count of
 * decimals, rounding moves that mantissa to another count of decimals, and formatting turns it
 * back into text. The product test runs that whole path and compares it with separate integer
 * arithmetic. The last test sets the quick reader, for narrow and wide text, against the general
 * one. The tests share no state and can run in any order.
 */
#include "gaeb/model/GAEB_Numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

// Writes a 128-bit value in decimal, since standard streams and std::to_string do not take that
// type. Digits come off the low end and go in at the front; the do-while lets zero give "0" rather
// than an empty text.
std::string Digits(unsigned __int128 value) {
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return text;
}

TEST(Decimals, OnlyPlainDecimalNumbersAreRead) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char* mantissa;  // with its sign
    // The scale counts the digits behind the point, trailing zeros included. integerDigits counts
    // those before it without leading zeros, so "+007" gives 1 and "-0.125" gives 0.
    int scale, integerDigits;
  };
  // Twenty nines exceed an unsigned 64-bit integer, so that row needs the wider mantissa.
  const Case cases[] = {
      {u"12.50", true, "1250", 2, 2},
      {u" -0.125 ", true, "-125", 3, 0},
      {u"+007", true, "7", 0, 1},
      {u".5", true, "5", 1, 0},
      {u"3.", true, "3", 0, 1},
      {u"99999999999999999999", true, "99999999999999999999", 0, 20},
      {u"1e400", false, "", 0, 0},
      {u"inf", false, "", 0, 0},
      {u"nan", false, "", 0, 0},
      {u"-", false, "", 0, 0},
      {u".", false, "", 0, 0},
      {u"", false, "", 0, 0},
      {u"1,5", false, "", 0, 0},
      {u"1.2.3", false, "", 0, 0},
      {u"0x10", false, "", 0, 0},
      {u"1 2", false, "", 0, 0},
      {u"1234567890123456789012345678901", false, "", 0, 0},  // 31 digits
  };
  for (const Case& c : cases) {
    GAEB_Decimal value;
    const bool ok = GAEB_ReadDecimal(c.text, value);
    EXPECT_EQ(ok, c.ok) << static_cast<int>(c.text[0]);
    // A refused text leaves no number to compare, and a wrong answer has already been reported
    // above.
    if (!ok || !c.ok) continue;
    const bool negative = value.mantissa < 0;
    // The sign is split off first because Digits takes an unsigned value, in which a negative
    // mantissa would wrap to a huge number.
    EXPECT_EQ((negative ? "-" : "") + Digits(static_cast<unsigned __int128>(negative ? -value.mantissa : value.mantissa)),
              c.mantissa);
    EXPECT_EQ(value.scale, c.scale);
    EXPECT_EQ(value.integerDigits, c.integerDigits);
  }
}

TEST(Decimals, RoundingGoesHalfAwayFromZeroAndTextsKeepTheirDecimals) {
  EXPECT_EQ(GAEB_FormatDecimal(GAEB_RoundDecimal(1005, 3, 2), 2), u"1.01");
  EXPECT_EQ(GAEB_FormatDecimal(GAEB_RoundDecimal(-1005, 3, 2), 2), u"-1.01");
  EXPECT_EQ(GAEB_FormatDecimal(GAEB_RoundDecimal(1004, 3, 2), 2), u"1.00");
  // Going to more decimals scales up: 7 becomes 700 hundredths.
  EXPECT_EQ(GAEB_FormatDecimal(GAEB_RoundDecimal(7, 0, 2), 2), u"7.00");
  // -0.004 rounds to zero, and the text must then carry no minus sign.
  EXPECT_EQ(GAEB_FormatDecimal(GAEB_RoundDecimal(-4, 3, 2), 2), u"0.00");
  EXPECT_EQ(GAEB_FormatDecimal(5, 3), u"0.005");
  EXPECT_EQ(GAEB_FormatDecimal(-12, 0), u"-12");
}

// The widest quantity (8 digits before the point, 3 behind) times the widest unit price (10 and
// 3): the cents follow from integer arithmetic on the thousandths, with no double in between.
TEST(Decimals, ProductOfTheWidestQuantityAndUnitPriceIsExactToTheCent) {
  struct Case {
    const char16_t* quantity;
    const char16_t* price;
    // The same numbers as integers written by hand, so the expected cents do not depend on the
    // reader under test.
    unsigned long long quantityThousandths, priceThousandths;
  };
  const Case cases[] = {
      {u"99999999.999", u"9999999999.999", 99999999999ULL, 9999999999999ULL},
      {u"99999999.999", u"9999999999.995", 99999999999ULL, 9999999999995ULL},
      {u"12345678.905", u"1.000", 12345678905ULL, 1000ULL},
      {u"0.001", u"0.005", 1ULL, 5ULL},
  };
  for (const Case& c : cases) {
    GAEB_Decimal quantity, price;
    ASSERT_TRUE(GAEB_ReadDecimal(c.quantity, quantity));
    ASSERT_TRUE(GAEB_ReadDecimal(c.price, price));
    // Multiplying mantissas adds their scales, here 3 + 3 = 6. The widest product is near 10 to
    // the 24th, beyond 64 bits but well within 128.
    const __int128 cents =
        GAEB_RoundDecimal(quantity.mantissa * price.mantissa, quantity.scale + price.scale, 2);
    // The same with plain integers: millionths, then cents rounded half up.
    const unsigned __int128 millionths =
        static_cast<unsigned __int128>(c.quantityThousandths) * c.priceThousandths;
    // A cent is 10000 millionths, so adding 5000 before the division rounds half up, which suits
    // these non-negative values. For 12345678.905 times 1.000, 12345678905000 millionths become
    // 1234567891 cents.
    const unsigned __int128 expected = (millionths + 5000) / 10000;
    EXPECT_EQ(Digits(static_cast<unsigned __int128>(cents)), Digits(expected));
    // Adding 100 and dropping the first digit keeps the leading zero of the cents: 0 becomes
    // "100", then "00".
    const std::string whole = Digits(expected / 100), fraction = Digits(expected % 100 + 100).substr(1);
    EXPECT_EQ(GAEB_FormatDecimal(cents, 2), std::u16string(whole.begin(), whole.end()) + u"." +
                                                 std::u16string(fraction.begin(), fraction.end()));
  }
}

// The quick reading of a plain decimal must give the general reading's double to the bit, and
// leave every other text to it.
TEST(Decimals, PlainDecimalValueIsTheGeneralReadingOrNothing) {
  struct Case {
    const char* text;
    bool plain;        // read with a comma allowed
    bool plainNoComma;  // read with only the point
  };
  const Case cases[] = {
      {"0", true, true},
      {"-0", true, true},  // keeps its sign, as the general reading does
      {"12.5", true, true},
      {"12,5", true, false},
      {".5", true, true},
      {",5", true, false},
      {"7.", true, true},
      {"-0.005", true, true},
      {"1.005", true, true},
      {"2.675", true, true},
      {"0.1", true, true},
      {"123456789012.345", true, true},   // 15 digits
      {"999999999999999", true, true},
      {"-999999999999.999", true, true},
      {"000000000000001.5", false, false},  // 16 digits: the general way
      {"1234567890123456", false, false},
      {"", false, false},
      {"-", false, false},
      {".", false, false},
      {"-.", false, false},
      {"+1", false, false},
      {" 1", false, false},
      {"1 ", false, false},
      {"1.2.3", false, false},
      {"1,2.3", false, false},
      {"1e5", false, false},
      {"--1", false, false},
      {"0x1", false, false},
  };
  for (const Case& c : cases) {
    const std::string narrow = c.text;
    const std::u16string wide(narrow.begin(), narrow.end());
    // The comparison value comes from the spelling with a point, so "12,5" is measured against
    // 12.5.
    std::u16string general = wide;
    for (char16_t& ch : general)
      if (ch == u',') ch = u'.';
    const double expected = GAEB_ToDouble(general.c_str());
    for (const bool comma : {true, false}) {
      const bool plain = comma ? c.plain : c.plainNoComma;
      // No row has the value 99, so a reader that reports success without storing a result fails
      // the comparison below.
      double fromNarrow = 99.0, fromWide = 99.0;
      EXPECT_EQ(GAEB_PlainDecimalValue(narrow.data(), narrow.size(), comma, fromNarrow), plain)
          << c.text << " comma " << comma;
      EXPECT_EQ(GAEB_PlainDecimalValue(wide.data(), wide.size(), comma, fromWide), plain)
          << c.text << " comma " << comma;
      if (!plain) continue;
      // Comparing bits tells -0.0 from 0.0, which == treats as equal, and allows no difference in
      // the last place.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(fromNarrow), std::bit_cast<std::uint64_t>(expected)) << c.text;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(fromWide), std::bit_cast<std::uint64_t>(expected)) << c.text;
    }
  }
}

}  // namespace
