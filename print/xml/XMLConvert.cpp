/*
 * Converts typed values to XML text and back. The writers check their parts first, then print
 * narrow characters and widen them into a static buffer of their own, so a second call to the same
 * writer overwrites the text of the first. The date and time readers walk the text with a Scanner
 * and report only whether the pattern matched; ranges are checked on writing, not on reading. The
 * number readers skip blanks and one sign themselves, then saturate or fall back to 0 instead of
 * failing.
 */
#include "print/xml/XMLConvert.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "print/xml/XMLException.h"

namespace orvoxmln {
namespace {

[[noreturn]] void ThrowConversion() { throw CXMLException(7, XMLTEXT_CONVERSION); }

// Widens ASCII bytes into the function's own result buffer.
template <std::size_t N>
const char16_t* Widen(char16_t (&buffer)[N], const char* text, std::size_t length) {
  // snprintf returns the length it wanted, which can exceed what it stored; the cut brings it back
  // to the stored characters and leaves room for the ending null.
  if (length >= N) length = N - 1;
  for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
  buffer[length] = 0;
  return buffer;
}

template <std::size_t N, class... Args>
const char16_t* Format(char16_t (&buffer)[N], const char* format, Args... args) {
  char narrow[N];
  const int n = std::snprintf(narrow, sizeof narrow, format, args...);
  // A negative count is a formatting error and gives an empty text.
  return Widen(buffer, narrow, n < 0 ? 0 : static_cast<std::size_t>(n));
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// ---- scanf-like reading: "%d" skips white space, takes a sign and at least one digit.

bool IsCSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// A cursor over a null-ended text. A read that fails leaves the cursor where it was, and `out` is
// written only on success.
class Scanner {
 public:
  explicit Scanner(const char16_t* text) : m_p(text) {}
  bool Int(int& out) {
    const char16_t* p = m_p;
    while (IsCSpace(*p)) ++p;
    bool negative = false;
    // The sign belongs to the number, so in "--05" Int takes the first "-" as a sign, meets the
    // second and fails.
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    if (*p < u'0' || *p > u'9') return false;
    long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
      // Growth stops once the value passes the int maximum, so it cannot overflow long long, while
      // the loop still consumes the remaining digits. "99999999999" stops growing at 9999999999
      // and is clamped to 2147483647.
      if (value <= std::numeric_limits<int>::max()) value = value * 10 + (*p - u'0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) value = std::numeric_limits<int>::min();
    out = static_cast<int>(value);
    m_p = p;
    return true;
  }
  // Matches exactly, without skipping blanks: "12: 30" can be read as a time part, "12 :30"
  // cannot. A text that ends early differs at its null, so nothing beyond it is read.
  bool Literal(const char16_t* literal) {
    const char16_t* p = m_p;
    for (; *literal; ++literal, ++p) {
      if (*p != *literal) return false;
    }
    m_p = p;
    return true;
  }

 private:
  const char16_t* m_p;
};

bool Empty(const char16_t* text) { return !text || !*text; }

// Where atof and atol start reading: after white space and one sign.
const char16_t* SkipBlanksAndSign(const char16_t* p, bool& negative) {
  while (IsCSpace(*p)) ++p;
  negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  return p;
}

}  // namespace

// -1 marks an absent part, and the parts present choose the form: (2024, 5, -1) gives "2024-05",
// (-1, 5, 6) gives "--05-06" and (-1, -1, 7) gives "---07".
const char16_t* XMLConvertDate2Text(int year, int month, int day) {
  static char16_t buffer[256];
  const bool y = year != -1, m = month != -1, d = day != -1;
  if ((y && year > 9999) || (m && !InRange(month, 1, 12)) || (d && !InRange(day, 1, 31))) ThrowConversion();
  if (y && m && d) return Format(buffer, "%04d-%02d-%02d", year, month, day);
  if (y && m) return Format(buffer, "%04d-%02d", year, month);
  if (y && !d) return Format(buffer, "%04d", year);
  if (!y && m && d) return Format(buffer, "--%02d-%02d", month, day);
  if (!y && m) return Format(buffer, "--%02d", month);
  if (!y && d) return Format(buffer, "---%02d", day);
  ThrowConversion();  // a year with a day but no month, or nothing at all
}

// All parts are required here; a month of -1 raises instead of meaning absent.
const char16_t* XMLConvertDateTime2Text(int year, int month, int day, int hour, int minute, int second) {
  static char16_t buffer[256];
  if (year > 9999 || !InRange(month, 1, 12) || !InRange(day, 0, 31) || !InRange(hour, 0, 23) ||
      !InRange(minute, 0, 59) || !InRange(second, 0, 59))
    ThrowConversion();
  return Format(buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
}

const char16_t* XMLConvertTime2Text(int hour, int minute, int second) {
  static char16_t buffer[256];
  if (!InRange(hour, 0, 23) || !InRange(minute, 0, 59) || !InRange(second, 0, 59)) ThrowConversion();
  return Format(buffer, "%02d:%02d:%02d", hour, minute, second);
}

const char16_t* XMLConvertDouble2Text(const double& value) {
  static char16_t buffer[256];
  char narrow[64];
  // General format with 14 digits turns one third into "0.33333333333333" and 1e20 into "1e+20".
  // to_chars writes no ending null, so the length comes from result.ptr.
  const auto result = std::to_chars(narrow, narrow + sizeof narrow, value, std::chars_format::general, 14);
  return Widen(buffer, narrow, static_cast<std::size_t>(result.ptr - narrow));
}

const char16_t* XMLConvertLong2Text(int32_t value) {
  static char16_t buffer[64];
  char narrow[16];
  const auto result = std::to_chars(narrow, narrow + sizeof narrow, value);
  return Widen(buffer, narrow, static_cast<std::size_t>(result.ptr - narrow));
}

// Returns literals, so unlike the other writers' texts these survive later calls.
const char16_t* XMLConvertBool2Text(bool value, bool numeric) {
  if (numeric) return value ? u"1" : u"0";
  return value ? u"true" : u"false";
}

bool XMLConvertText2Date(const char16_t* text, int& year, int& month, int& day) {
  if (Empty(text)) return false;
  // Each pattern assigns the parts it reads as it goes, as scanf does.
  {
    Scanner s(text);
    if (s.Int(year) && s.Literal(u"-") && s.Int(month) && s.Literal(u"-") && s.Int(day)) return true;
  }
  // A failed pattern may already have stored parts, so the ones the next patterns do not set go
  // back to -1. "2024-05" stores 2024 and 5 above before it fails for want of a day.
  year = -1;
  {
    Scanner s(text);
    if (s.Literal(u"--") && s.Int(month) && s.Literal(u"-") && s.Int(day)) return true;
  }
  day = -1;
  {
    Scanner s(text);
    if (s.Int(year) && s.Literal(u"-") && s.Int(month)) return true;
  }
  // The month needs resetting too: for "---07" the second pattern reads "--" and then -7 as the
  // month before it fails.
  year = month = -1;
  {
    Scanner s(text);
    if (s.Literal(u"---") && s.Int(day)) return true;
  }
  year = day = -1;
  {
    Scanner s(text);
    if (s.Literal(u"--") && s.Int(month)) return true;
  }
  // If the year cannot be read either, all three parts are left at -1.
  month = day = -1;
  Scanner s(text);
  return s.Int(year);
}

bool XMLConvertText2DateTime(const char16_t* text, int& year, int& month, int& day, int& hour, int& minute,
                             int& second) {
  if (Empty(text)) return false;
  Scanner s(text);
  // Parts are stored as they are read, so a false result can leave some of them changed. Text
  // after the seconds is ignored, such as the "Z" in "2024-05-06T07:08:09Z".
  return s.Int(year) && s.Literal(u"-") && s.Int(month) && s.Literal(u"-") && s.Int(day) && s.Literal(u"T") &&
         s.Int(hour) && s.Literal(u":") && s.Int(minute) && s.Literal(u":") && s.Int(second);
}

bool XMLConvertText2Time(const char16_t* text, int& hour, int& minute, int& second) {
  if (Empty(text)) return false;
  Scanner s(text);
  return s.Int(hour) && s.Literal(u":") && s.Int(minute) && s.Literal(u":") && s.Int(second);
}

namespace {

// The decimal exponent of a number text that from_chars found out of range: above 0 it overflowed,
// otherwise it underflowed.
bool OverflowedDecimal(std::string_view text) {
  // Counts the power of ten of the number written as 0.d: "123.4e400" gives 3 + 400 = 403, an
  // overflow; "0.001e-400" gives -2 - 400 = -402, an underflow.
  long long exponent = 0;
  bool seenNonZero = false, afterPoint = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      // Set before the counting below, so the first significant digit counts as a digit before the
      // point and not as a zero after it.
      if (!seenNonZero && c != '0') seenNonZero = true;
      if (seenNonZero && !afterPoint) ++exponent;
      if (!seenNonZero && afterPoint) --exponent;
    } else {
      break;
    }
  }
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t at = i + 1;
    const bool negativeExponent = text[at] == '-';
    // from_chars accepts no "+", so the sign is skipped and applied afterwards.
    if (text[at] == '+' || text[at] == '-') ++at;
    long long e = 0;
    const auto parsed = std::from_chars(text.data() + at, text.data() + text.size(), e);
    // Half the maximum leaves room to add the digit count without overflow.
    if (parsed.ec == std::errc::result_out_of_range) e = std::numeric_limits<long long>::max() / 2;
    exponent += negativeExponent ? -e : e;
  }
  return exponent > 0;
}

}  // namespace

bool XMLConvertText2Double(const char16_t* text, double& value) {
  if (Empty(text)) return false;
  bool negative = false;
  const char16_t* p = SkipBlanksAndSign(text, negative);
  // from_chars takes a minus itself, so without this test "--5" would be read as 5.
  if (*p == u'+' || *p == u'-') return value = 0, true;  // a second sign: no number
  std::string ascii;
  for (const char16_t* q = p; *q && *q < 0x80; ++q) ascii.push_back(static_cast<char>(*q));
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  double result = 0;
  auto format = std::chars_format::general;
  // from_chars expects hexadecimal digits without the prefix. "0x" with no digit after it stays
  // decimal and reads as 0.
  if (ascii.size() > 2 && ascii[0] == '0' && (ascii[1] == 'x' || ascii[1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(ascii[2]))) {
    first += 2;
    format = std::chars_format::hex;
  }
  const auto parsed = std::from_chars(first, last, result, format);
  if (parsed.ec == std::errc::result_out_of_range) {
    // An out-of-range result does not tell its direction: "1e999" must become HUGE_VAL and
    // "1e-999" 0.
    const bool overflow = format == std::chars_format::hex || OverflowedDecimal(std::string_view(first, last));
    result = overflow ? HUGE_VAL : 0.0;
    if (format == std::chars_format::hex) {
      // A hexadecimal exponent decides alone: "p-" is tiny.
      const std::string_view digits(first, static_cast<std::size_t>(parsed.ptr - first));
      // Only the characters from_chars matched are searched, so a "p-" in trailing text has no
      // effect.
      const std::size_t pAt = digits.find_first_of("pP");
      if (pAt != std::string_view::npos && pAt + 1 < digits.size() && digits[pAt + 1] == '-') result = 0.0;
    }
  } else if (parsed.ec != std::errc()) {
    result = 0;
  }
  value = negative ? -result : result;
  return true;
}

bool XMLConvertText2Long(const char16_t* text, int32_t& value) {
  if (Empty(text)) return false;
  bool negative = false;
  const char16_t* p = SkipBlanksAndSign(text, negative);
  constexpr long long kMax = std::numeric_limits<int32_t>::max();
  long long magnitude = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    // Stops growing past the limit, as in Scanner::Int. The limit is one above kMax because
    // -2147483648 has that magnitude.
    if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (*p - u'0');
  }
  long long result = negative ? -magnitude : magnitude;
  if (result > kMax) result = kMax;
  if (result < -kMax - 1) result = -kMax - 1;
  value = static_cast<int32_t>(result);
  return true;
}

bool XMLConvertText2Bool(const char16_t* text, bool& value) {
  if (Empty(text)) return false;
  // The whole text is compared, without trimming or case folding: " true" and "TRUE" are refused.
  const std::u16string_view t(text);
  if (t == u"true" || t == u"1") return value = true, true;
  if (t == u"false" || t == u"0") return value = false, true;
  return false;
}

}  // namespace orvoxmln
