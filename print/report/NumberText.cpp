/*
 * Turns numbers into ASCII text and UTF-16 text into numbers with std::to_chars and
 * std::from_chars, which ignore the locale. On the way out, SetInt or SetFixed writes into storage
 * picked by Reserve, and CopyToBuffer widens the text and adds the zeros that were only counted.
 * On the way in, the scanners take blanks and the sign themselves. The floating ones then narrow
 * the rest, because from_chars reads char, and settle its out-of-range results, which from_chars
 * reports without giving a value.
 */
#include "print/report/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

namespace orvoreport {
namespace {

// A double has at most 1074 decimals that are not zero (its smallest subnormal); printf writes
// zeros beyond, so the formatter stops there and the rest is counted, not stored.
constexpr int kMaxStoredDecimals = 1100;
// Room for the sign, 309 integer digits of the largest double and the point.
constexpr std::size_t kMaxFixedWithoutDecimals = 320;

bool IsCSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The characters any number form may hold ("nan(...)" included).
bool MayBelongToNumber(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' ||
         c == u'+' || c == u'-' || c == u'(' || c == u')' || c == u'_';
}

const char16_t* SkipBlanksAndSign(const char16_t* p, bool& negative) {
  while (IsCSpace(*p)) ++p;
  negative = *p == u'-';
  if (*p == u'+' || *p == u'-') ++p;
  return p;
}

// Whether a decimal number that from_chars found out of range lies above the range (its first
// significant digit stands at a positive power of ten) or below it.
bool AboveRange(std::string_view number) {
  // Counts the integer digits from the first significant one, or the zeros behind the point as
  // negative: "123.4" gives 3 and "0.001" gives -2. With the exponent added, "0.001e400" gives
  // 398, above the range, and "123e-400" gives -397, below it.
  long long power = 0;
  bool significant = false, fraction = false;
  std::size_t i = 0;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (!IsDigit(c)) break;
    if (!significant && c != '0') significant = true;
    if (significant && !fraction) ++power;
    if (!significant && fraction) --power;
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    bool negative = false;
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    long long exponent = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
      // Further digits are skipped once the exponent has reached 1000000000, so a long row of them
      // cannot overflow it.
      if (exponent < 1000000000) exponent = exponent * 10 + (number[i] - '0');
    }
    power += negative ? -exponent : exponent;
  }
  return significant && power > 0;
}

template <class T>
T ScanFloating(const char16_t* text) {
  if (!text) return 0;
  bool negative = false;
  const char16_t* p = SkipBlanksAndSign(text, negative);
  // The run may reach too far, as in "12abc"; from_chars stops by itself after the 12. It holds
  // ASCII only, so narrowing each character loses nothing.
  const char16_t* end = p;
  while (MayBelongToNumber(*end)) ++end;
  std::string run(static_cast<std::size_t>(end - p), '\0');
  for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<char>(p[i]);
  // from_chars accepts a minus of its own, so without this test "--5" would come out as 5.
  if (run.empty() || run[0] == '+' || run[0] == '-') return 0;  // no digits, or a second sign

  T value = 0;
  const char* first = run.data();
  const char* last = first + run.size();
  // from_chars takes hexadecimal digits without "0x", so the prefix is cut off, but only if a
  // digit follows: "0xg" goes the decimal way and gives the 0 before the x.
  const bool hex = run.size() > 2 && run[0] == '0' && (run[1] == 'x' || run[1] == 'X') &&
                   (IsHexDigit(run[2]) || (run[2] == '.' && run.size() > 3 && IsHexDigit(run[3])));
  if (hex) {
    const auto parsed = std::from_chars(first + 2, last, value, std::chars_format::hex);
    if (parsed.ec == std::errc::result_out_of_range) {
      const std::string_view number(first + 2, static_cast<std::size_t>(parsed.ptr - first - 2));
      const std::size_t at = number.find_first_of("pP");
      const bool tiny = at != std::string_view::npos && at + 1 < number.size() && number[at + 1] == '-';
      value = tiny ? T(0) : std::numeric_limits<T>::infinity();
    }
  } else {
    const auto parsed = std::from_chars(first, last, value);
    if (parsed.ec == std::errc::result_out_of_range) {
      value = AboveRange(std::string_view(first, static_cast<std::size_t>(parsed.ptr - first)))
                  ? std::numeric_limits<T>::infinity()
                  : T(0);
    } else if (parsed.ec != std::errc()) {
      value = 0;
    }
  }
  // The sign comes last so that it also reaches the replaced values: "-1e999" gives minus
  // infinity.
  return negative ? -value : value;
}

}  // namespace

NumberText::~NumberText() { delete[] m_heap; }

char* NumberText::Reserve(std::size_t size) {
  if (size > sizeof m_inline) {
    delete[] m_heap;
    // Null before the new block is requested: if new throws, the destructor must not delete the
    // old block a second time.
    m_heap = nullptr;
    m_heap = new char[size];
    m_data = m_heap;
  } else {
    m_data = m_inline;
  }
  return m_data;
}

void NumberText::SetInt(int value) {
  // The longest int, "-2147483648", takes 11 characters.
  char* out = Reserve(16);
  m_size = static_cast<std::size_t>(std::to_chars(out, out + 16, value).ptr - out);
  m_trailingZeros = 0;
}

void NumberText::SetFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  const int stored = decimals < kMaxStoredDecimals ? decimals : kMaxStoredDecimals;
  const std::size_t room = kMaxFixedWithoutDecimals + static_cast<std::size_t>(stored);
  char* out = Reserve(room);
  m_size = static_cast<std::size_t>(std::to_chars(out, out + room, value, std::chars_format::fixed, stored).ptr - out);
  // With 1200 decimals, 1100 are stored and 100 counted here. Infinity and NaN are words, which
  // must not get zeros behind them.
  m_trailingZeros = std::isfinite(value) ? static_cast<std::size_t>(decimals - stored) : 0;
}

void CopyToBuffer(std::string_view ascii, std::size_t zeros, char16_t* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  std::size_t n = 0;
  // n + 1 < size keeps one place for the terminating zero: "12.50" in a buffer of 4 becomes "12.".
  for (; n + 1 < size && n < ascii.size(); ++n) buffer[n] = static_cast<unsigned char>(ascii[n]);
  for (; n + 1 < size && zeros > 0; ++n, --zeros) buffer[n] = u'0';
  buffer[n] = 0;
}

int ScanInt(const char16_t* text) {
  if (!text) return 0;
  bool negative = false;
  const char16_t* p = SkipBlanksAndSign(text, negative);
  // The limit is 2147483648, the magnitude of the smallest int. Once the magnitude is above it,
  // digits are still passed over but no longer added, so the long long cannot overflow.
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  long long magnitude = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (*p - u'0');
  }
  if (negative) return magnitude >= kLimit ? std::numeric_limits<int>::min() : static_cast<int>(-magnitude);
  return magnitude >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(magnitude);
}

float ScanFloat(const char16_t* text) { return ScanFloating<float>(text); }
double ScanDouble(const char16_t* text) { return ScanFloating<double>(text); }

}  // namespace orvoreport
