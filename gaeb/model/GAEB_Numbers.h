// Number helpers of the program that the GAEB library and the application share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gaeb/model/GAEB_String.h"

// The value of a plain decimal "[-]digits[.digits]" of at most 15 digits, as the general reading
// gives it: the digits and the power of ten are both exact doubles, so their quotient is the
// correctly rounded value. With `comma`, a "," may stand for the point. False for any other
// text (also an empty one or one of more digits): the caller then reads it the general way.
template <class Unit>
bool GAEB_PlainDecimalValue(const Unit* units, std::size_t length, bool comma, double& value) {
  std::size_t i = 0;
  const bool negative = length > 0 && units[0] == '-';
  if (negative) ++i;
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = -1;  // no separator yet
  for (; i < length; ++i) {
    const Unit ch = units[i];
    if (ch >= '0' && ch <= '9') {
      digits = digits * 10 + static_cast<unsigned>(ch - '0');
      if (++count > 15) return false;
      if (decimals >= 0) ++decimals;
    } else if ((ch == '.' || (comma && ch == ',')) && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  static constexpr double kScale[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  value = static_cast<double>(digits) / kScale[decimals < 0 ? 0 : decimals];
  if (negative) value = -value;
  return true;
}

// Whether the text (blanks around it allowed) is a number as a GAEB number field holds it: a sign,
// digits with at most one "." or "," among them, and at most one exponent ("1,5E3") whose value is
// finite. "inf", "nan", "0x10", "12abc" and "1e400" are none: such a field has no value to read,
// and reading one anyway would give a made-up one (0, 12, infinity).
bool GAEB_IsNumberForm(std::u16string_view text);
// The same for a value as a field holds it, narrow or wide, without changing its form.
bool GAEB_IsNumberValue(GAEB_String& value);

// The decimal integer at the start of the UTF-16 text, read as wcstol reads base 10 but without
// a locale: ASCII white space, an optional sign, ASCII digits. 0 when there are none; values
// beyond int saturate to INT_MIN or INT_MAX.
int GAEB_StringToInt(GAEB_String text);
// The same for a view, up to its end or a NUL, without a copy.
int GAEB_TextToInt(std::u16string_view text);

// The value rounded to `decimals` places (clamped to 0..6). The addend 0.500000001 instead of 0.5
// pushes values whose binary form lies a hair below a half away from zero, so 2.675 gives 2.68.
double RoundValue(double value, int decimals);

// A plain decimal number read exactly: `mantissa` / 10^`scale`. GAEB number fields hold at most
// 13 digits, so 128 bits hold any product of two of them, and sums of such products, exactly.
struct GAEB_Decimal {
  __int128 mantissa = 0;
  int scale = 0;           // digits behind the point as written
  int integerDigits = 0;   // digits before the point, leading zeros not counted
};

// Reads blanks, an optional sign, digits, optionally "." and digits, blanks; at least one digit
// and at most 30 in all. Anything else (an exponent, "inf", "nan", a comma) answers false.
bool GAEB_ReadDecimal(std::u16string_view text, GAEB_Decimal& out);

// `mantissa` / 10^`from` with `to` decimals: rounded, halves away from zero, or filled with zeros.
__int128 GAEB_RoundDecimal(__int128 mantissa, int from, int to);

// The text of `mantissa` / 10^`scale` with exactly `scale` decimals and a point.
std::u16string GAEB_FormatDecimal(__int128 mantissa, int scale);
