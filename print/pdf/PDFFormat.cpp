/*
 * Turns values and text into the bytes of PDF syntax. FormatPDFData expands a small printf-like
 * format through the integer, real and wide-text helpers, while the escaping functions prepare
 * strings and names that callers then insert with "%s". String content and names have separate
 * escape rules, a backslash for the one and "#" with two hex digits for the other, and must not be
 * mixed. The output functions clear their target first, so the text they read must not lie inside
 * it.
 */
#include "print/pdf/PDFFormat.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace {

// Below this magnitude a number is written as 0: the writer's callers pass floats, and the
// threshold is the float 1.5e-5 as they see it.
const double kZeroThreshold = static_cast<double>(1.5e-5f);

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The width is a minimum and counts the sign. With width 6, -42 becomes "-00042" when padded with
// zeros and "   -42" when padded with spaces.
void AppendInteger(std::string& out, long long value, int width, char pad) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<int>(result.ptr - digits);
  const char* first = digits;
  if (pad == '0' && value < 0) {  // the sign leads the zeros, as printf has it
    out += '-';
    ++first;
  }
  if (width > length) out.append(static_cast<std::size_t>(width - length), pad);
  out.append(first, static_cast<std::size_t>(result.ptr - first));
}

// Writes six decimals with a point whatever the locale, as std::to_chars ignores it. PDF has no
// notation for infinities or NaN, so those come out as zero.
void AppendReal(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "0.0000";
    return;
  }
  // 0.00001 is written as "0.000000", while 0.00002 passes the threshold and becomes "0.000020".
  if (std::fabs(value) < kZeroThreshold) value = 0.0;  // -0 too: no "-0.000000"
  char text[400];  // the largest double has 309 integer digits
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) {
    out += "0.0000";
    return;
  }
  out.append(text, result.ptr);
}

// One byte of a literal string's content.
void AppendLiteralByte(std::string& out, unsigned char byte) {
  switch (byte) {
    case '(':
    case ')':
    case '\\':
      out += '\\';
      out += static_cast<char>(byte);
      break;
    // A reader turns a bare end-of-line inside a string into a line feed, and a backslash before
    // one continues the line: only the escape keeps the byte.
    case '\r':
      out += "\\r";
      break;
    case '\n':
      out += "\\n";
      break;
    default:
      out += static_cast<char>(byte);
  }
}

// One unit above 0xFF switches the whole text to big-endian UTF-16 behind the byte order mark FE
// FF; otherwise each unit is one byte. The caller supplies the enclosing parentheses.
void AppendWideText(std::string& out, std::u16string_view text) {
  bool singleByte = true;
  for (char16_t unit : text) {
    if (unit > 0xFF) {
      singleByte = false;
      break;
    }
  }
  if (singleByte) {
    for (char16_t unit : text) AppendLiteralByte(out, static_cast<unsigned char>(unit));
    return;
  }
  out += '\xFE';
  out += '\xFF';
  for (char16_t unit : text) {
    // Each half is escaped as a byte of its own, since either can equal a special character:
    // U+0428 has the low byte 0x28, a parenthesis, and is written as 04, a backslash and 28.
    AppendLiteralByte(out, static_cast<unsigned char>(unit >> 8));
    AppendLiteralByte(out, static_cast<unsigned char>(unit & 0xFF));
  }
}

void AppendHexEscape(std::string& out, unsigned value) {
  out += '#';
  out += kHexDigits[(value >> 4) & 0xF];
  out += kHexDigits[value & 0xF];
}

bool IsNameDelimiter(unsigned value) {
  static constexpr std::string_view kDelimiters = "()<>[]{}/%#";
  // The test against 128 comes before the cast, which would otherwise cut 0x128 down to 0x28 and
  // take it for a parenthesis. "#" counts as a delimiter because it introduces the escapes
  // themselves.
  return value < 128 && kDelimiters.find(static_cast<char>(value)) != std::string_view::npos;
}

}  // namespace

std::size_t FormatPDFData(std::string& output, std::string_view format, std::span<const PDFArg> args) {
  output.clear();
  std::size_t next = 0;
  // The argument for the conversion just read, or null when the caller gave too few or the wrong
  // kind: a programming error that writes nothing.
  auto take = [&](PDFArg::Kind kind) -> const PDFArg* {
    if (next >= args.size()) {
      assert(!"FormatPDFData: too few arguments");
      return nullptr;
    }
    const PDFArg* arg = &args[next++];
    // An integer may stand for a real and is converted when written. An argument that does not fit
    // is still used up, so later conversions keep their places.
    const bool fits = arg->GetKind() == kind || (kind == PDFArg::Kind::Real && arg->GetKind() == PDFArg::Kind::Integer);
    assert(fits && "FormatPDFData: argument does not fit its conversion");
    return fits ? arg : nullptr;
  };
  char pad = ' ';
  int width = 0;
  const std::size_t end = format.size();
  std::size_t i = 0;
  while (i < end) {
    const std::size_t percent = format.find('%', i);
    if (percent == std::string_view::npos) {
      output.append(format.substr(i));
      break;
    }
    output.append(format.substr(i, percent - i));
    i = percent + 1;
    if (i < end && format[i] == '0') {
      pad = '0';
      ++i;
    }
    while (i < end && format[i] >= '0' && format[i] <= '9') {
      width = width * 10 + (format[i] - '0');
      ++i;
    }
    if (i >= end) break;  // a format never ends inside a conversion; nothing to write
    const char conversion = format[i];
    switch (conversion) {
      case 'd':
        // Plain "%d" ignores width and padding; only "%ld" applies them.
        if (const PDFArg* arg = take(PDFArg::Kind::Integer)) AppendInteger(output, arg->GetInteger(), 0, ' ');
        break;
      case 'l':
        if (i + 1 < end && format[i + 1] == 'd') {
          if (const PDFArg* arg = take(PDFArg::Kind::Integer)) AppendInteger(output, arg->GetInteger(), width, pad);
        }
        ++i;  // "l" and the character after it
        break;
      case 'f':
        if (const PDFArg* arg = take(PDFArg::Kind::Real)) {
          AppendReal(output, arg->GetKind() == PDFArg::Kind::Real ? arg->GetReal()
                                                                  : static_cast<double>(arg->GetInteger()));
        }
        break;
      case 's':
        // The text is copied as it is, so anything that needs escaping must have been escaped by
        // the caller.
        if (const PDFArg* arg = take(PDFArg::Kind::Text)) output.append(arg->GetText());
        break;
      case 'u':
        // Unlike "%s", this escapes its text as the content of a literal string.
        if (const PDFArg* arg = take(PDFArg::Kind::WideText)) AppendWideText(output, arg->GetWideText());
        break;
      default:
        output += format[i - 1];
        output += conversion;
    }
    ++i;
  }
  return output.size();
}

void EscapePDFString(std::string_view text, std::string& output) {
  output.clear();
  for (char c : text) {
    if (c == '\t') {
      // A backslash before a tab starts no known escape, so a reader drops it and keeps the tab.
      output += "\\\t";
    } else {
      AppendLiteralByte(output, static_cast<unsigned char>(c));
    }
  }
}

void EscapePDFName(std::string_view bytes, std::string& output) {
  output.clear();
  for (char c : bytes) {
    const auto value = static_cast<unsigned char>(c);
    // Printable ASCII other than the delimiters stays as it is: "A B" becomes "A#20B". The value
    // is taken as an unsigned char so that bytes from 0x80 up count as above 126 and not as
    // negative.
    if (value < 33 || value > 126 || IsNameDelimiter(value)) {
      AppendHexEscape(output, value);
    } else {
      output += c;
    }
  }
}

// Each unit is encoded as UTF-8, and each resulting byte outside printable ASCII is written as an
// escape.
void EscapePDFNameUTF8(std::u16string_view text, std::string& output) {
  output.clear();
  for (char16_t unit : text) {
    const unsigned value = unit;
    if (value > 32 && value <= 126 && !IsNameDelimiter(value)) {
      output += static_cast<char>(value);
    } else if (value < 0x80) {
      AppendHexEscape(output, value);
    } else if (value < 0x800) {
      // U+00E9 is 233, that is 3 * 64 + 41, and gives "#C3#A9".
      AppendHexEscape(output, 0xC0 + value / 64);
      AppendHexEscape(output, 0x80 + value % 64);
    } else {
      // U+20AC is 8364; its parts 2, 2 and 44 give "#E2#82#AC".
      AppendHexEscape(output, 0xE0 + value / 4096);
      AppendHexEscape(output, 0x80 + (value / 64) % 64);
      AppendHexEscape(output, 0x80 + value % 64);
    }
  }
}

// Halves go away from zero on both sides, as the half is added with the sign of x before
// truncating: 2.25 gives 2.3 and -2.25 gives -2.3.
double NearestTenth(double x) {
  if (x >= 0) return std::trunc(x * 10 + 0.5) / 10;
  return std::trunc(x * 10 - 0.5) / 10;
}

// Keeps the low byte of each unit up to the terminator, so U+0141 becomes "A". A null pointer
// gives an empty string.
std::string NarrowPDFText(const char16_t* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow += static_cast<char>(*text & 0xFF);
  return narrow;
}

bool EqualsIgnoringASCIICase(std::string_view a, std::string_view b) {
  // Folds only A to Z, independent of the locale; bytes outside ASCII must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
