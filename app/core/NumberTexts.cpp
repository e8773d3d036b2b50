/*
 * Converts number texts between the user's locale form and the model's plain form, checks typed
 * numbers and formats values for display. The display functions share one path:
 * LocaleToPlainNumber, PlainValue, FormatFixed and finally PlainToLocaleNumber. The separators are
 * asked from the platform layer on every call, so a reload takes effect at once. The number of
 * unit-price decimals is state shared by the whole program. Date texts, resource texts and a file
 * check are handled here too.
 */
#include "app/core/NumberTexts.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "gaeb/model/GAEB_String.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/resources.h"

namespace {

// Only the value 2 selects two decimals in FormatUnitPriceText; every other value takes the path
// with three.
int g_unitPriceDecimals = 3;

// Widens byte by byte, which is right for ASCII only; the callers pass formatted numbers and
// dates.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The range from tab to carriage return covers the codes 9 to 13. A no-break space is not white
// space here.
bool IsWhiteSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

std::u16string_view TrimWhiteSpace(std::u16string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The view need not end with a NUL, so it is copied into a string before its pointer is handed on.
double PlainValue(std::u16string_view plain) { return GAEB_ToDouble(std::u16string(plain).c_str()); }

// One "%d" field of a date: white space, sign, digits; false when no digit was read.
bool ReadInt(std::u16string_view text, std::size_t& pos, int& value) {
  while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) negative = text[pos++] == u'-';
  long long magnitude = 0;
  const std::size_t start = pos;
  // The value is capped at INT_MAX on every digit, so a long row of digits cannot overflow.
  for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos)
    magnitude = std::min<long long>(magnitude * 10 + (text[pos] - u'0'), INT_MAX);
  if (pos == start) return false;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

std::u16string LoadResString(unsigned id, const char16_t* fallback) {
  const char16_t* text = platform::LoadString(id, fallback);
  return text ? std::u16string(text) : std::u16string();
}

void ReadLocaleSeparators() {
  platform::ReloadLocaleSeparators();
  platform::LocaleSeparators();
}

char16_t DecimalSeparator() { return platform::LocaleSeparators().decimal; }
char16_t ThousandsSeparator() { return platform::LocaleSeparators().thousands; }

int GetUnitPriceDecimals() { return g_unitPriceDecimals; }
void SetUnitPriceDecimals(int decimals) { g_unitPriceDecimals = decimals; }

bool IsValidNumberText(std::u16string_view text) {
  const char16_t decimal = DecimalSeparator();
  const char16_t thousands = ThousandsSeparator();
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == u' ') {
    if (text.size() > 250) return false;
    text.remove_prefix(1);
  }
  int decimals = 0;
  int exponents = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char16_t previous = i > 0 ? text[i - 1] : 0;
    if (c == u'\r' || c == u'\n') return false;
    // A separator of 0 means that the locale has none; the test keeps a NUL in the text from
    // matching it.
    if (decimal && c == decimal) {
      ++decimals;
    } else if (thousands && c == thousands) {
      // accepted anywhere
    } else if (c == u'E' || c == u'e') {
      // An exponent letter without a digit before it counts double and so breaks the limit of one:
      // "5E3" passes, "E5" and "+E5" do not.
      exponents += (i == 0 || previous == u'+' || previous == u'-') ? 2 : 1;
    } else if (c == u'+' || c == u'-') {
      // A sign may stand first or directly after the exponent letter: "1e-5" passes, "1-5" does
      // not.
      if (i != 0 && previous != u'E' && previous != u'e') return false;
    } else if (!GAEB_IsDigit(c)) {
      return false;
    }
  }
  return decimals <= 1 && exponents <= 1;
}

bool FitsNumberField(std::u16string_view text, int integerDigits) {
  if (!IsValidNumberText(text)) return false;
  if (IsBlank(text)) return true;
  // The text has passed the check above, so apart from outer blanks only signs, digits, points and
  // an exponent letter remain after the conversion.
  const std::u16string plain = LocaleToPlainNumber(text);
  std::string ascii;
  for (const char16_t c : plain)
    if (c != u' ') ascii += static_cast<char>(c);
  if (ascii.find_first_of("eE") != std::string::npos) {
    double value = 0;
    // std::from_chars does not accept a leading plus sign, so it is skipped.
    const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
    if (error == std::errc::result_out_of_range) return false;
    // A text still being typed ("5E", "1e-") is no value yet: it is judged once it is one.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return true;
    // With three integer digits the bound is 1000: "9.99e2" fits and "1e3" does not.
    return std::isfinite(value) && (integerDigits < 0 || std::fabs(value) < std::pow(10.0, integerDigits));
  }
  // Counted on the text: a double would change the digits of a long number.
  int digits = 0;
  // Leading zeros take no room in the field: "007.50" counts as one digit.
  bool leading = true;
  for (const char c : ascii) {
    if (c == '.') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  return integerDigits < 0 || digits <= integerDigits;
}

std::u16string LocaleToPlainNumber(std::u16string_view text) {
  const char16_t decimal = DecimalSeparator();
  const char16_t thousands = ThousandsSeparator();
  const bool hasDecimal = decimal && text.find(decimal) != std::u16string_view::npos;
  const auto groupings = thousands ? std::count(text.begin(), text.end(), thousands) : 0;
  std::u16string plain;
  plain.reserve(text.size());
  for (const char16_t c : text) {
    if (thousands && c == thousands) {
      // This also lets a plain text pass unchanged under a German locale: in "1234.50" the point
      // is a single thousands separator without a comma, so it stays a point. It follows that
      // "1.234" is read as a little over one, not as 1234.
      if (!hasDecimal && groupings == 1) plain += u'.';
    } else if (decimal && c == decimal) {
      plain += u'.';
    } else {
      plain += c;
    }
  }
  return plain;
}

std::u16string PlainToLocaleNumber(std::u16string_view text) {
  const char16_t decimal = DecimalSeparator();
  const char16_t thousands = ThousandsSeparator();
  std::u16string result(text);
  // Every point and comma becomes the decimal separator, so the input must not contain grouping
  // yet.
  if (decimal)
    for (char16_t& c : result)
      if (c == u'.' || c == u',') c = decimal;
  std::u16string plain(text);
  std::replace(plain.begin(), plain.end(), u',', u'.');
  const double value = PlainValue(plain);
  if (!thousands || !decimal || value < 1000) return result;
  // Each insertion shifts the decimal separator by one: the next group sits 4 further left.
  static constexpr struct { double from; std::size_t offset; } kGroups[] = {{1e3, 3}, {1e6, 7}, {1e9, 11}};
  // Under a German locale "1234567.50" is first "1234567,50" with the comma at 7. Inserting at 4
  // gives "1234.567,50" and moves the comma to 8; inserting at 8 - 7 = 1 gives "1.234.567,50".
  for (const auto& group : kGroups) {
    if (value < group.from) break;
    const std::size_t p = result.find(decimal);
    // The value can be larger than the digits before the separator suggest: "1.5e6" has only one
    // there and stays ungrouped.
    if (p == std::u16string::npos || p < group.offset) break;
    result.insert(p - group.offset, 1, thousands);
  }
  return result;
}

std::u16string FormatFixed(double value, int decimals) {
  // The largest double has 309 digits before the point, so the buffer holds every value with the
  // few decimals used here. A result that does not fit is returned as "0".
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return u"0";
  return Ascii(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::u16string FormatXmlDecimal(double value) { return FormatFixed(value, 6); }

std::u16string FormatIntText(long value) { return Ascii(std::to_string(value)); }

std::u16string FormatAmountText(std::u16string_view text) {
  if (text.empty()) return {};
  // Under a German locale "1234,5" becomes "1234.5", then "1234.50" and is shown as "1.234,50".
  return PlainToLocaleNumber(FormatFixed(PlainValue(LocaleToPlainNumber(text)), 2));
}

std::u16string FormatQuantityText(std::u16string_view text) {
  if (text.empty()) return {};
  return PlainToLocaleNumber(FormatFixed(PlainValue(LocaleToPlainNumber(text)), 3));
}

std::u16string FormatUnitPriceText(std::u16string_view text) {
  if (text.empty()) return {};
  const double value = PlainValue(LocaleToPlainNumber(text));
  if (g_unitPriceDecimals == 2) return PlainToLocaleNumber(FormatFixed(RoundValue(value, 2), 2));
  std::u16string shown = PlainToLocaleNumber(FormatFixed(RoundValue(value, 3), 3));
  // At most one zero is dropped, so two decimals always remain: 2.5 is shown as "2,50" and 2.505
  // as "2,505" under a German locale.
  if (!shown.empty() && shown.back() == u'0') shown.pop_back();
  return shown;
}

std::u16string NormalizeDateText(std::u16string_view text) {
  text = TrimWhiteSpace(text);
  if (text.empty()) return {};
  // One point anywhere selects the order day, month, year: "5.3.2024" gives "2024-03-05". The
  // fields are not checked against the calendar, and a short year is only padded: "5.3.24" gives
  // "0024-03-05".
  const bool dotted = text.find(u'.') != std::u16string_view::npos;
  const char16_t separator = dotted ? u'.' : u'-';
  int fields[3] = {0, 0, 0};
  std::size_t pos = 0;
  // Like sscanf: stop at the first field or separator that does not match.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != separator) break;
      ++pos;
    }
    // A failed read leaves the field at 0, so "2024-3" gives "2024-03-00".
    if (!ReadInt(text, pos, fields[i])) break;
  }
  const int year = dotted ? fields[2] : fields[0];
  const int month = fields[1];
  const int day = dotted ? fields[0] : fields[2];
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return Ascii(buffer);
}

bool FileExists(std::u16string_view path) {
  std::FILE* file = platform::OpenFile(path, u"rb");
  if (!file) return false;
  // A folder opens for reading here, but it is no file that could be read.
  struct stat info {};
  // When fstat fails, the opened path counts as a file.
  const bool folder = ::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
  std::fclose(file);
  return !folder;
}

bool IsBlank(std::u16string_view text) { return TrimWhiteSpace(text).empty(); }
