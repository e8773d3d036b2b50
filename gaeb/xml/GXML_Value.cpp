#include "gaeb/xml/GXML_Value.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Element.h"

GXML_FixedFormat GXML_ParseFixedFormat(const char* format) {
  GXML_FixedFormat result;
  if (!format || *format++ != '%') return result;
  // A number of at most three digits: formats of the table are short.
  auto number = [&format](int& out) {
    if (*format < '0' || *format > '9') return;
    out = 0;
    for (int n = 0; *format >= '0' && *format <= '9' && n < 3; ++format, ++n)
      out = out * 10 + (*format - '0');
  };
  number(result.width);
  if (*format == '.') {
    ++format;
    result.precision = 0;
    number(result.precision);
  }
  result.valid = format[0] == 'f' && format[1] == '\0';
  return result;
}

std::size_t GXML_FixedText(double value, const char* format, char* out, std::size_t room) {
  if (!format || !out || *format++ != '%' || *format == '0') return 0;
  // The width only pads with blanks, which the caller trims: it does not change the digits.
  while (*format >= '0' && *format <= '9') ++format;
  int precision = 6;
  if (*format == '.') {
    ++format;
    precision = 0;
    for (int n = 0; *format >= '0' && *format <= '9'; ++format, ++n) {
      if (n == 2) return 0;  // beyond any table's precision: left to printf
      precision = precision * 10 + (*format - '0');
    }
  }
  if (format[0] != 'f' || format[1] != '\0' || !std::isfinite(value) || room < 2) return 0;
  // Same digits as printf's "%.*f": both round the exact binary value to nearest, ties to even.
  const std::to_chars_result r =
      std::to_chars(out, out + room - 1, value, std::chars_format::fixed, precision);
  return r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - out) : 0;
}

// ---------------------------------------------------------------- every value

const GXML_ValueFacts& GXML_BT_StringValue::Facts() const {
  static const GXML_ValueFacts kNone;
  const GXML_ClassInfo* info = Info();
  return info ? info->value : kNone;
}

int GXML_BT_StringValue::Reset() {
  GetTextObject().Empty(true);
  if (Facts().resetTextOnly) return 1;
  ClearChildren();
  ReleaseMessages();
  return 1;
}

// ---------------------------------------------------------------- decimals

const char* GXML_BT_Decimal::GetFormat() {
  const char* format = Facts().format;
  return format ? format : "%f";
}

int GXML_BT_Decimal::Digits() { return GXML_ParseFixedFormat(GetFormat()).width; }

int GXML_BT_Decimal::FractionDigits() { return GXML_ParseFixedFormat(GetFormat()).precision; }

bool GXML_BT_Decimal::SetDouble(double value) {
  // Infinity and NaN are no decimal of the schema; an empty value lets the checks report it
  // instead of a word like "inf" reaching the file.
  if (!std::isfinite(value)) {
    GetTextObject().Empty(true);
    return true;
  }
  const char* format = GetFormat();
  // Only a fixed conversion may take a double; anything else would be undefined.
  if (!GXML_ParseFixedFormat(format).valid) format = "%f";
  char digits[GXML_FIXED_TEXT_ROOM];
  if (const std::size_t length = GXML_FixedText(value, format, digits, sizeof digits)) {
    digits[length] = '\0';
    SetText(GAEB_String(digits));
    return true;
  }
  GAEB_String text;
  text.Format(format, value);  // the table's format, never outside text; C numeric locale
  text.Trim(true);
  text.Replace(',', '.');
  SetText(text);
  return true;
}

double GXML_BT_Decimal::GetDouble() {
  const double value = GAEB_ToDouble(GetText());
  // "nan", "inf" or an exponent beyond double: no decimal of the schema, so no number.
  return std::isfinite(value) ? value : 0.0;
}

// ---------------------------------------------------------------- integers

bool GXML_BT_Integer::SetInteger(int value) {
  GetTextObject().Format("%d", value);
  return true;
}

int GXML_BT_Integer::GetInteger() { return GAEB_StringToInt(GAEB_String(GetText())); }
