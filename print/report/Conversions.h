// Number, flag and length conversions of the print framework: the texts of numbers in report files
// and on the printed page, millimetres and PDF points, rounding. Every function works without the
// process locale: "." is the decimal point whatever LC_NUMERIC says. A null text counts as empty.
// The functions that write into a caller's buffer take its size in characters and cut the text so
// that it fits with its terminating zero; the overloads for arrays take the size from the array.
#pragma once

#include <cstddef>
#include <string>

#include "print/report/ReportExport.h"

// Read as scanf "%d" reads: leading blanks, a sign, digits; 0 when there is no number. A value
// beyond the range of int saturates.
ORVOREPORT_API int StringToInt(const char16_t* text);
ORVOREPORT_API void IntToString(int value, char16_t* buffer, std::size_t size);
// The low 16 bits of StringToInt: "70000" gives 4464.
ORVOREPORT_API unsigned short StringToUShort(const char16_t* text);
ORVOREPORT_API void UShortToString(unsigned short value, char16_t* buffer, std::size_t size);
// StringToInt of the text is not 0.
ORVOREPORT_API bool StringToBool(const char16_t* text);
// "1" or "0".
ORVOREPORT_API void BoolToString(bool value, char16_t* buffer, std::size_t size);
// Read as scanf "%f" reads: blanks, a sign, the longest number prefix; 0 when there is none.
ORVOREPORT_API float StringToFloat(const char16_t* text);
// A number of a report file or of print data: read as StringToFloat, but a value that is not
// finite ("nan", "inf", "1e39") raises "NumberNotFinite" with the text, since sizes and positions
// made of it would never fit anywhere.
ORVOREPORT_API float StringToFiniteFloat(const char16_t* text);
// "%f", then trailing zeros cut after the first decimal: 1.5, 2.0, 123.456.
ORVOREPORT_API void FloatToString(float value, char16_t* buffer, std::size_t size);
// Read as scanf "%lg" reads.
ORVOREPORT_API double StringToDouble(const char16_t* text);
// As StringToFiniteFloat, for a double.
ORVOREPORT_API double StringToFiniteDouble(const char16_t* text);
// "%.6f", then trimmed as FloatToString.
ORVOREPORT_API void DoubleToString(double value, char16_t* buffer, std::size_t size);
// "%.<decimals>f" without trimming; a negative count counts as 0.
ORVOREPORT_API void DoubleToStringFormat(double value, char16_t* buffer, std::size_t size, int decimals);
// 15 significant digits without trailing zeros or a final point; "0" for 0, "nan", "inf" or
// "-inf" for a value that is not finite.
ORVOREPORT_API std::u16string DoubleToStringFullPrecision(double value);
// The value rounded half away from zero to `decimals` places, printed with them, the point replaced
// by `decimalSeparator` and the integer digits grouped by `thousandsSeparator`: 1.234.567,89. A
// value that rounds to zero has no sign. A separator of 0 stands for none (the point stays, no
// grouping).
ORVOREPORT_API void FormatDouble(double value, int decimals, char16_t* buffer, std::size_t size,
                                 char16_t decimalSeparator, char16_t thousandsSeparator);
// A text written with these separators read back: 1.234,56 gives 1234.56; a decimal separator in
// the first place is not recognised (",5" gives 0).
ORVOREPORT_API double ReFormatDouble(const char16_t* text, char16_t decimalSeparator, char16_t thousandsSeparator);
// The amount in Chinese financial numerals: integer part, 元, tenths with 角, hundredths with 分.
// A negative amount is 负 followed by the amount of its absolute value; a value that is not finite
// gives an empty text.
ORVOREPORT_API std::u16string NumberToText(double value);
// Rounds to `digits` decimals (decimals true) or significant digits (false). Mode 0 rounds toward
// plus infinity, 2 toward minus infinity, 1 to the nearest step with halves away from zero; a value
// within 1e-14 of its size above a step stays as it is. NaN gives 0, another mode 0.
ORVOREPORT_API double RundeDouble(double value, int digits, int mode, bool decimals);
// -1 for a NaN or an infinity, else 0.
ORVOREPORT_API int CheckDouble(double value);
// Millimetres to points and back (25.4 mm = 72 points).
ORVOREPORT_API float MMToPDF(float millimetres);
ORVOREPORT_API float PDFToMM(float points);

template <std::size_t N>
void IntToString(int value, char16_t (&buffer)[N]) {
  IntToString(value, buffer, N);
}
template <std::size_t N>
void UShortToString(unsigned short value, char16_t (&buffer)[N]) {
  UShortToString(value, buffer, N);
}
template <std::size_t N>
void BoolToString(bool value, char16_t (&buffer)[N]) {
  BoolToString(value, buffer, N);
}
template <std::size_t N>
void FloatToString(float value, char16_t (&buffer)[N]) {
  FloatToString(value, buffer, N);
}
template <std::size_t N>
void DoubleToString(double value, char16_t (&buffer)[N]) {
  DoubleToString(value, buffer, N);
}
template <std::size_t N>
void DoubleToStringFormat(double value, char16_t (&buffer)[N], int decimals) {
  DoubleToStringFormat(value, buffer, N, decimals);
}
template <std::size_t N>
void FormatDouble(double value, int decimals, char16_t (&buffer)[N], char16_t decimalSeparator,
                  char16_t thousandsSeparator) {
  FormatDouble(value, decimals, buffer, N, decimalSeparator, thousandsSeparator);
}
