/*
 * Converts numbers to and from UTF-16 text, formats amounts with separators, spells amounts in
 * Chinese numerals, and rounds values or changes their unit. Output generally starts as narrow
 * digits in a NumberText, which are then trimmed, grouped or spelt before they reach the caller's
 * buffer or a returned string. NumberText counts some trailing zeros apart from its view, so code
 * that must show the full number of decimals has to add them itself. Parsing rests on the Scan
 * functions; the Finite variants add a check that throws.
 */
#include "print/report/Conversions.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "print/report/NumberText.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"

using orvoreport::NumberText;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters into a caller's buffer of `size`, always leaving room for the terminating zero.
class BufferWriter {
 public:
  // A null buffer counts as size 0, so neither Put nor the destructor touches it.
  BufferWriter(char16_t* buffer, std::size_t size) : m_buffer(buffer), m_size(buffer ? size : 0) {}
  // The terminator is written here, so the buffer is not a finished string until the writer goes
  // out of scope.
  ~BufferWriter() {
    if (m_size > 0) m_buffer[m_at] = 0;
  }
  void Put(char16_t c) {
    if (m_at + 1 < m_size) m_buffer[m_at++] = c;
  }

 private:
  char16_t* m_buffer;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// The trimming of "%f" texts: the point and one decimal stay, zeros after them go.
std::string_view TrimmedDecimals(std::string_view text) {
  const std::size_t point = text.find('.');
  // Texts without a point, such as "inf", and those with at most one decimal pass unchanged;
  // "2.000000" becomes "2.0".
  if (point == std::string_view::npos || point + 2 >= text.size()) return text;
  std::size_t end = text.size();
  while (end > point + 2 && text[end - 1] == '0') --end;
  return text.substr(0, end);
}

// Half away from zero: scaled by a power of ten up to six places, place by place beyond.
double RoundHalfAwayFromZero(double value, int decimals) {
  static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (decimals <= 6) {
    const double power = kPowers[decimals];
    // The small excess over 0.5 lifts halves that binary storage puts just too low: 1.005 * 100 is
    // slightly under 100.5, yet gives 101 and so 1.01. `decimals` indexes the table and must not
    // be negative.
    return std::trunc(value * power + (value >= 0 ? 0.500000001 : -0.500000001)) / power;
  }
  if (!std::isfinite(value)) return value;
  // round(v, d) = whole(|v|) + round(fraction(|v|) * 10, d - 1) / 10, unrolled: the fraction
  // becomes 0 after at most about 1075 places, as each step moves its lowest bit up.
  std::vector<double> wholes;
  double rest = std::fabs(value);
  int places = decimals;
  double inner = 0;
  for (;;) {
    double whole = 0;
    const double fraction = std::modf(rest, &whole);
    wholes.push_back(whole);
    if (fraction == 0) break;
    // With at most six places left the call takes the table branch, so the recursion is one level
    // deep. For 8 decimals, two whole parts are peeled off and the remainder is rounded to 6.
    if (places - 1 <= 6) {
      inner = RoundHalfAwayFromZero(fraction * 10, places - 1);
      break;
    }
    rest = fraction * 10;
    --places;
  }
  double result = inner;
  // Rebuilds from the innermost digit outwards; each level was multiplied by 10 on the way in,
  // hence the division.
  for (std::size_t i = wholes.size(); i-- > 0;) result = wholes[i] + result / 10;
  return value < 0 ? -result : result;
}

}  // namespace

int StringToInt(const char16_t* text) { return orvoreport::ScanInt(text); }

void IntToString(int value, char16_t* buffer, std::size_t size) {
  NumberText text;
  text.SetInt(value);
  orvoreport::CopyToBuffer(text.View(), 0, buffer, size);
}

unsigned short StringToUShort(const char16_t* text) {
  // Keeps the low 16 bits, so 65537 becomes 1 and -1 becomes 65535.
  return static_cast<unsigned short>(static_cast<unsigned>(StringToInt(text)) & 0xFFFFu);
}

void UShortToString(unsigned short value, char16_t* buffer, std::size_t size) { IntToString(value, buffer, size); }

bool StringToBool(const char16_t* text) { return StringToInt(text) != 0; }

void BoolToString(bool value, char16_t* buffer, std::size_t size) {
  orvoreport::CopyToBuffer(value ? "1" : "0", 0, buffer, size);
}

float StringToFloat(const char16_t* text) { return orvoreport::ScanFloat(text); }

void FloatToString(float value, char16_t* buffer, std::size_t size) { DoubleToString(value, buffer, size); }

double StringToDouble(const char16_t* text) { return orvoreport::ScanDouble(text); }

namespace {

// The message names the text, cut so that a hostile one does not fill the message box.
[[noreturn]] void ThrowNotFinite(const char16_t* text) {
  constexpr std::size_t kShownCharacters = 40;
  std::u16string shown(text);
  if (shown.size() > kShownCharacters) shown = shown.substr(0, kShownCharacters) + u"\u2026";
  // This call has to leave by throwing, because returning from a [[noreturn]] function is
  // undefined.
  CPFExceptionHandler::GetInstance().ThrowException(PFKey::NumberNotFinite, shown.c_str());
}

}  // namespace

float StringToFiniteFloat(const char16_t* text) {
  const float value = StringToFloat(text);
  if (!std::isfinite(value)) ThrowNotFinite(text);
  return value;
}

double StringToFiniteDouble(const char16_t* text) {
  const double value = StringToDouble(text);
  if (!std::isfinite(value)) ThrowNotFinite(text);
  return value;
}

void DoubleToString(double value, char16_t* buffer, std::size_t size) {
  NumberText text;
  text.SetFixed(value, 6);
  orvoreport::CopyToBuffer(TrimmedDecimals(text.View()), 0, buffer, size);
}

void DoubleToStringFormat(double value, char16_t* buffer, std::size_t size, int decimals) {
  NumberText text;
  text.SetFixed(value, decimals);
  orvoreport::CopyToBuffer(text.View(), text.TrailingZeros(), buffer, size);
}

std::u16string DoubleToStringFullPrecision(double value) {
  if (value == 0) return u"0";
  if (std::isnan(value)) return u"nan";
  if (std::isinf(value)) return value > 0 ? u"inf" : u"-inf";
  // Estimates the digits before the point so that about 15 significant ones remain: 123.45 gives 3
  // and thus 12 decimals, 0.00123 gives -2 and thus 17.
  int digits = static_cast<int>(std::ceil(std::log10(std::fabs(value))));
  // Above 1e15 the subtraction below would ask for a negative number of decimals.
  if (digits > 15) digits = 0;
  NumberText text;
  text.SetFixed(value, 15 - digits);
  std::string_view view = text.View();
  // Zeros may go only after a point; with 0 decimals, 500000000000000 would otherwise shrink to
  // "5".
  if (view.find('.') != std::string_view::npos) {
    while (!view.empty() && view.back() == '0') view.remove_suffix(1);
    if (!view.empty() && view.back() == '.') view.remove_suffix(1);
  }
  return std::u16string(view.begin(), view.end());
}

void FormatDouble(double value, int decimals, char16_t* buffer, std::size_t size, char16_t decimalSeparator,
                  char16_t thousandsSeparator) {
  // Must precede the rounding, which uses the count as a table index.
  if (decimals < 0) decimals = 0;
  double rounded = RoundHalfAwayFromZero(value, decimals);
  if (rounded == 0) rounded = 0;  // no "-0,00" for an amount that rounds to zero
  NumberText number;
  number.SetFixed(rounded, decimals);
  const std::string_view text = number.View();

  // Grouping runs left from the last integer digit: before every third digit of the run of digits
  // that ends there, as long as a digit stands before it.
  std::size_t point = text.rfind('.');
  // Keeps point - 1 from wrapping round when no digit stands before the point.
  if (point == 0) point = std::string_view::npos;
  const std::size_t start = point != std::string_view::npos ? point - 1 : text.size() - 1;
  std::size_t runStart = start + 1;
  if (!text.empty()) {
    while (runStart > 0 && IsDigit(text[runStart - 1])) --runStart;
  }

  BufferWriter out(buffer, size);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "-1234.50", start is 4 and runStart is 1, so the separator goes before index 2:
    // "-1.234,50" with German separators. Requiring i > runStart keeps "-123" from becoming
    // "-.123".
    if (thousandsSeparator != 0 && i > runStart && i <= start && (start - i) % 3 == 2) out.Put(thousandsSeparator);
    if (i == point && decimalSeparator != 0) {
      out.Put(decimalSeparator);
    } else {
      out.Put(static_cast<unsigned char>(text[i]));
    }
  }
  // Appends the zeros that the view leaves out; the bound by size ends the loop early for a huge
  // decimal count.
  for (std::size_t i = 0; i < number.TrailingZeros() && i < size; ++i) out.Put(u'0');
}

double ReFormatDouble(const char16_t* text, char16_t decimalSeparator, char16_t thousandsSeparator) {
  if (!text || !*text) return 0;
  std::u16string plain(text);
  std::size_t start = plain.size() - 1;
  const std::size_t separator = decimalSeparator != 0 ? plain.rfind(decimalSeparator) : std::u16string::npos;
  if (separator != std::u16string::npos && separator > 0) {
    // The decimal separator is replaced first and the search below starts left of it, so the new
    // point survives even when '.' separates thousands: "1.234,56" becomes "1234.56".
    plain[separator] = u'.';
    start = separator - 1;
  }
  if (thousandsSeparator != 0) {
    // Runs backwards so that an erase shifts just the characters already examined.
    for (std::size_t i = start + 1; i-- > 0;) {
      if (plain[i] == thousandsSeparator) plain.erase(i, 1);
    }
  }
  return StringToDouble(plain.c_str());
}

namespace {

constexpr char16_t kZero = u'\u96F6';
// Indexed by the digit's value, 0 to 9.
constexpr char16_t kNumerals[] = {u'\u96F6', u'\u58F9', u'\u8D30', u'\u53C1', u'\u8086',
                                  u'\u4F0D', u'\u9646', u'\u67D2', u'\u634C', u'\u7396'};
constexpr char16_t kSmallUnits[] = {u'\u62FE', u'\u4F70', u'\u4EDF'};  // ten, hundred, thousand
constexpr char16_t kTenThousand = u'\u4E07';
constexpr char16_t kHundredMillion = u'\u4EBF';

bool AllZeros(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

// The digits spelt with their units, groups of four under 万 and of eight under 亿.
void SpellDigits(std::string_view digits, std::u16string& out) {
  const std::size_t n = digits.size();
  if (n == 1) {
    out += kNumerals[digits[0] - '0'];
    return;
  }
  if (n <= 4) {
    const std::string_view tail = digits.substr(1);
    if (digits[0] != '0') {
      SpellDigits(digits.substr(0, 1), out);
      // The unit follows from the length: two digits select ten, four select thousand. A tail of
      // zeros is left unspoken.
      out += kSmallUnits[n - 2];
      if (!AllZeros(tail)) SpellDigits(tail, out);
    } else {
      out += kZero;
      SpellDigits(tail, out);
    }
    return;
  }
  // Splits at the largest group unit: 12345678901 is spelt as 123 hundred-millions and then
  // 45678901, which splits again into 4567 ten-thousands and 8901.
  const std::size_t tailLength = n <= 8 ? 4 : 8;
  const std::string_view head = digits.substr(0, n - tailLength);
  const std::string_view tail = digits.substr(n - tailLength);
  // An empty group gets a zero instead of its unit, since a unit needs a numeral before it.
  if (AllZeros(head)) {
    out += kZero;
    SpellDigits(tail, out);
    return;
  }
  SpellDigits(head, out);
  out += n <= 8 ? kTenThousand : kHundredMillion;
  if (!AllZeros(tail)) SpellDigits(tail, out);
}

// "999" becomes "1000".
void IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // Reached when no digit could absorb the carry.
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::u16string NumberToText(double value) {
  if (!std::isfinite(value)) return {};
  if (value < 0) return u'\u8D1F' + NumberToText(-value);
  NumberText number;
  number.SetFixed(value, 5);
  const std::string_view text = number.View();
  const std::size_t point = text.find('.');
  std::string integer(text.substr(0, point));
  // The fraction is parsed from its own text, so a large integer part takes no precision from it.
  std::u16string fraction = u"0.";
  for (char c : text.substr(point + 1)) fraction += static_cast<char16_t>(c);
  // Adding 0.5 before the cut rounds to the nearest hundredth: 12.347 gives 35.
  int hundredths = static_cast<int>(orvoreport::ScanDouble(fraction.c_str()) * 100 + 0.5);
  if (hundredths >= 100) {  // 0.996 is one unit more, not "10 tenths"
    hundredths -= 100;
    IncrementDigits(integer);
  }

  std::u16string spelt;
  if (!integer.empty()) SpellDigits(integer, spelt);
  std::u16string result;
  // Merges neighbouring zeros, so 1005 reads one, thousand, zero, five.
  for (char16_t c : spelt) {
    if (c != kZero || result.empty() || result.back() != kZero) result += c;
  }
  result += u'\u5143';
  // The carry above leaves 0 to 99 here, so both indexes stay within the numerals. Both places are
  // written even when they are zero.
  result += kNumerals[hundredths / 10];
  result += u'\u89D2';
  result += kNumerals[hundredths % 10];
  result += u'\u5206';
  return result;
}

// Mode 0 rounds up, 2 down and 1 to the nearest step. `digits` counts decimals when `decimals` is
// true, otherwise significant digits. NaN gives 0.
double RundeDouble(double value, int digits, int mode, bool decimals) {
  if (std::isnan(value) || value == 0) return 0;
  if (value < 0) {
    switch (mode) {
      // Up for a negative value is down for its magnitude, so modes 0 and 2 swap; nearest stays as
      // it is.
      case 0: return -RundeDouble(-value, digits, 2, decimals);
      case 1: return -RundeDouble(-value, digits, 1, decimals);
      case 2: return -RundeDouble(-value, digits, 0, decimals);
      default: return 0;
    }
  }
  // For 1234 and 2 significant digits the power is 2 - 4 = -2, which makes the neighbouring steps
  // 1200 and 1300.
  const double power = decimals ? digits : digits - std::ceil(std::log10(value));
  const double scale = std::pow(10.0, power);
  // Beyond 1e16 steps a double has no fraction left to round.
  if (value > 1e16 / scale) return value;
  double lower = std::floor(value * scale) / scale;
  // Scaling back can land on the wrong side of the value; this nudge and the one for `upper`
  // counter that.
  if (value < lower) lower -= value * 1e-15;
  double upper = std::ceil(value * scale) / scale;
  if (value > upper) upper += value * 1e-15;
  const double tolerance = value * 1e-14;
  // A value already on a step stays put. 1.1 * 100 comes out slightly above 110, so without this
  // test mode 0 would turn 1.1 into 1.11.
  if (lower - tolerance < value && value < lower + tolerance) return value;
  switch (mode) {
    case 0: return upper;
    case 2: return lower;
    // The tolerance makes near ties count as ties, and ties take the upper step: 2.5 becomes 3
    // and, through the mirroring, -2.5 becomes -3.
    case 1: return (upper - value) - tolerance <= (value - lower) ? upper : lower;
    default: return 0;
  }
}

int CheckDouble(double value) { return std::isnan(value) || std::isinf(value) ? -1 : 0; }

namespace {
// The single-precision 25.4, with the arithmetic in double.
constexpr double kMillimetresPerInch = static_cast<double>(25.4f);
}  // namespace

// A point is 1/72 inch, so 25.4 mm become 72 points. PDFToMM must use the same constant to undo
// this.
float MMToPDF(float millimetres) { return static_cast<float>(millimetres / kMillimetresPerInch * 72.0); }

float PDFToMM(float points) { return static_cast<float>(points * kMillimetresPerInch / 72.0); }
