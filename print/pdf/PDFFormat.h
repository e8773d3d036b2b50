// How numbers, strings and names are written into a PDF file and its content streams. Every line
// goes through FormatPDFData, a printf-like formatter for the few conversions the writer uses,
// with typed arguments and without the C library's locale: a German decimal comma never reaches a
// PDF. The escapes make single-byte and wide texts safe inside literal strings and names.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "print/pdf/PDFExport.h"

// One argument of FormatPDFData. Integers of any width go to "%d" and "%ld", floating-point values
// (floats widened) to "%f", narrow texts to "%s" and wide texts to "%u". A null text is empty.
class ORVOPDF_API PDFArg {
 public:
  enum class Kind : unsigned char { Integer, Real, Text, WideText };

  template <std::integral T>
  PDFArg(T value) : m_kind(Kind::Integer), m_integer(static_cast<long long>(value)) {}
  template <std::floating_point T>
  PDFArg(T value) : m_kind(Kind::Real), m_real(static_cast<double>(value)) {}
  PDFArg(const char* text) : m_kind(Kind::Text), m_text(text ? std::string_view(text) : std::string_view()) {}
  PDFArg(std::string_view text) : m_kind(Kind::Text), m_text(text) {}
  PDFArg(const std::string& text) : m_kind(Kind::Text), m_text(text) {}
  PDFArg(const char16_t* text)
      : m_kind(Kind::WideText), m_wide(text ? std::u16string_view(text) : std::u16string_view()) {}
  PDFArg(std::u16string_view text) : m_kind(Kind::WideText), m_wide(text) {}
  PDFArg(const std::u16string& text) : m_kind(Kind::WideText), m_wide(text) {}

  Kind GetKind() const { return m_kind; }
  long long GetInteger() const { return m_integer; }
  double GetReal() const { return m_real; }
  std::string_view GetText() const { return m_text; }
  std::u16string_view GetWideText() const { return m_wide; }

 private:
  Kind m_kind;
  union {
    long long m_integer;
    double m_real;
    std::string_view m_text;
    std::u16string_view m_wide;
  };
};

// Formats `format` with `args` into `output` (replacing what it held; its capacity is kept, so a
// buffer used line after line stops allocating) and returns the number of bytes produced. The
// output may hold zero bytes ("%u" of a wide text), so callers take the length, never a
// terminator. Conversions:
//   "%d"             an integer in decimal;
//   "%ld", "%010ld"  an integer, right-aligned in the width with the pad ("0" or blank) once a
//                    width was given (width and pad then hold for the rest of the format);
//   "%f"             a number with six decimals; a magnitude below 1.5e-5 (the float, widened) is 0
//                    and a value that is not finite gives "0.0000";
//   "%s"             a narrow text unchanged;
//   "%u"             a wide text for a literal string: one byte per character when all are below
//                    256, else FE FF and two bytes per character, high byte first; "(", ")" and
//                    "\" get a backslash, bytes 13 and 10 become "\r" and "\n";
//   "%l" + other     both characters are dropped;
//   "%" + other      copied with the character before it ("%%EOF" stays "%%EOF").
ORVOPDF_API std::size_t FormatPDFData(std::string& output, std::string_view format, std::span<const PDFArg> args);

template <class... T>
std::size_t FormatPDFData(std::string& output, std::string_view format, const T&... args) {
  const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
  return FormatPDFData(output, format, std::span<const PDFArg>(list));
}

// A single-byte text for a literal string: "(", ")", "\" and a tab get a backslash in front, a
// carriage return and a line feed become "\r" and "\n". `output` is replaced.
ORVOPDF_API void EscapePDFString(std::string_view text, std::string& output);

// The bytes after the "/" of a name: bytes below 33 or above 126 and "()<>[]{}/%#" become "#" and
// two upper-case hexadecimal digits. `output` is replaced.
ORVOPDF_API void EscapePDFName(std::string_view bytes, std::string& output);

// A wide text after the "/" of a name: the characters EscapePDFName would escape are written as
// their UTF-8 bytes, each as "#" and two hexadecimal digits; each UTF-16 unit is encoded on its
// own. `output` is replaced.
ORVOPDF_API void EscapePDFNameUTF8(std::u16string_view text, std::string& output);

// x rounded to one decimal place, halves away from zero; a small negative value gives -0.
ORVOPDF_API double NearestTenth(double x);

// The low byte of each unit: the single-byte form of the wide font and encoding names.
std::string NarrowPDFText(const char16_t* text);
// Equal but for the case of ASCII letters (font and encoding names).
bool EqualsIgnoringASCIICase(std::string_view a, std::string_view b);
