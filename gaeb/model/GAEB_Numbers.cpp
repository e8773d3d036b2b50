/*
 * Checks, reads, rounds and prints the numbers that number fields hold as text. One path works in
 * doubles: the form check accepts or rejects a text, with a quick reading of plain decimals tried
 * first on narrow values, and a separate helper rounds a double. The other path is exact: a text
 * becomes a 128-bit mantissa with a decimal scale, which can then be rescaled and printed without
 * passing through a double. The functions share no state, and parsing does not depend on the
 * locale.
 */
#include "gaeb/model/GAEB_Numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

bool GAEB_IsNumberForm(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  std::string ascii;
  int digits = 0, separators = 0, exponents = 0, exponentDigits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char16_t before = i > 0 ? text[i - 1] : 0;
    if (c >= u'0' && c <= u'9') {
      (exponents ? exponentDigits : digits) += 1;
    } else if (c == u'.' || c == u',') {
      // The separator must come before the exponent, so "1e2,5" is rejected, as is "1.234,5" with
      // its two separators.
      if (++separators > 1 || exponents) return false;
    } else if (c == u'e' || c == u'E') {
      if (++exponents > 1 || digits == 0) return false;
    } else if (c == u'-' || c == u'+') {
      // A sign may stand only at the very start or directly after the exponent letter.
      if (i > 0 && before != u'e' && before != u'E') return false;
    } else {
      return false;
    }
    // std::from_chars knows only the point as separator.
    ascii += c == u',' ? '.' : static_cast<char>(c);
  }
  if (digits == 0 || (exponents && exponentDigits == 0)) return false;
  if (!exponents) return true;
  // Only a power of ten can take the value beyond a double; read without the C locale.
  double value = 0;
  // std::from_chars takes no leading plus, though it accepts one in the exponent.
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
  return error == std::errc() && end == ascii.data() + ascii.size() && std::isfinite(value);
}

bool GAEB_IsNumberValue(GAEB_String& value) {
  const std::size_t length = value.GetLength();
  if (value.IsWide()) return GAEB_IsNumberForm(std::u16string_view(value.GetWide(), length));
  const char* narrow = value.HasText() ? value.GetNarrow() : "";
  double plain = 0;
  // Blanks, a plus sign, an exponent or more than 15 digits make this quick reading fail without
  // settling the answer; the full check below decides.
  if (GAEB_PlainDecimalValue(narrow, length, true, plain)) return true;  // the usual value
  // Any other byte than ASCII makes the value no number anyway.
  return GAEB_IsNumberForm(std::u16string(narrow, narrow + length));
}

int GAEB_StringToInt(GAEB_String text) { return GAEB_TextToInt(text.GetWide()); }

int GAEB_TextToInt(std::u16string_view text) {
  std::size_t at = 0;
  const auto is = [&](auto test) { return at < text.size() && test(text[at]); };
  while (is([](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); })) ++at;
  const bool negative = is([](char16_t c) { return c == u'-'; });
  if (is([](char16_t c) { return c == u'-' || c == u'+'; })) ++at;
  // The magnitude stops growing at the limit, so no digit run can overflow.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  // The magnitude never exceeds 2^31 before the next step, so the product fits a long long. For
  // "-2147483649" the last step gives 2147483649, which is cut to 2147483648 and returned as
  // INT_MIN.
  long long magnitude = 0;
  for (; is([](char16_t c) { return c >= u'0' && c <= u'9'; }); ++at)
    magnitude = std::min(magnitude * 10 + (text[at] - u'0'), limit);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

double RoundValue(double value, int decimals) {
  static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const double power = kPowers[std::clamp(decimals, 0, 6)];
  // Example: 1.005 * 100 is just under 100.5; the addend lifts it past 101, and truncation gives
  // 1.01. Negative values mirror this, since truncation goes toward zero.
  const double addend = value >= 0 ? 0.500000001 : -0.500000001;
  // std::trunc, not an integer cast: amounts beyond the range of long stay defined.
  return std::trunc(value * power + addend) / power;
}

// The result is reset first but filled while reading, so after false it may hold part of a number.
bool GAEB_ReadDecimal(std::u16string_view text, GAEB_Decimal& out) {
  out = GAEB_Decimal{};
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  std::size_t at = 0, end = text.size();
  while (at < end && blank(text[at])) ++at;
  while (end > at && blank(text[end - 1])) --end;
  bool negative = false;
  if (at < end && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int digits = 0;
  bool point = false, leading = true;
  for (; at < end; ++at) {
    const char16_t c = text[at];
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    // Thirty digits stay far below the 128-bit limit of about 1.7e38. A second point also ends
    // here.
    if (c < u'0' || c > u'9' || ++digits > 30) return false;
    // "007.50" gives mantissa 750, scale 2 and integerDigits 1.
    out.mantissa = out.mantissa * 10 + (c - u'0');
    if (point)
      ++out.scale;
    else if (!(leading && c == u'0'))
      leading = false, ++out.integerDigits;
  }
  if (digits == 0) return false;
  if (negative) out.mantissa = -out.mantissa;
  return true;
}

__int128 GAEB_RoundDecimal(__int128 mantissa, int from, int to) {
  // Widening multiplies unchecked: the caller must leave room for the added digits.
  for (; from < to; ++from) mantissa *= 10;
  __int128 divisor = 1;
  for (int i = to; i < from; ++i) divisor *= 10;
  if (divisor == 1) return mantissa;
  const __int128 magnitude = mantissa < 0 ? -mantissa : mantissa;
  // Example: 12345 from 3 to 2 decimals gives (12345 + 5) / 10 = 1235; working on the magnitude
  // makes -12345 give -1235.
  const __int128 rounded = (magnitude + divisor / 2) / divisor;
  return mantissa < 0 ? -rounded : rounded;
}

std::u16string GAEB_FormatDecimal(__int128 mantissa, int scale) {
  const bool negative = mantissa < 0;
  // Adding one before negating keeps the smallest 128-bit value from overflowing.
  unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-(mantissa + 1)) + 1
                                         : static_cast<unsigned __int128>(mantissa);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), u'0');
  // The padding has left at least one digit before the point: mantissa 5 with scale 3 becomes
  // "0005", then "0.005".
  if (scale > 0) digits.insert(digits.end() - scale, u'.');
  return negative && digits.find_first_not_of(u"0.") != std::u16string::npos ? u"-" + digits : digits;
}
