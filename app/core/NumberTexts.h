// Resource texts and number texts of the program. The model stores plain number texts ('.' as
// decimal separator, no grouping); the user types and reads the locale form ("1.234,50" under a
// German locale). Rounding (RoundValue) and GAEB_StringToInt live in gaeb/model/GAEB_Numbers.h.
#pragma once

#include <string>
#include <string_view>

#include "gaeb/model/GAEB_Numbers.h"

// The German text of a string resource, or the built-in fallback when the table lacks it.
std::u16string LoadResString(unsigned id, const char16_t* fallback);

// Reads the user's separators again from the locale (platform/locale.h); they are otherwise read
// once on first use. A locale without a separator gives 0: none is inserted or recognised.
void ReadLocaleSeparators();
char16_t DecimalSeparator();
char16_t ThousandsSeparator();

// Decimals of unit prices (2 or 3, initially 3), set from the project when a document is read.
int GetUnitPriceDecimals();
void SetUnitPriceDecimals(int decimals);

// A number as the user types it with the current separators (signs, one decimal separator,
// thousands separators anywhere, one exponent). An empty or blank text is valid.
bool IsValidNumberText(std::u16string_view text);
// IsValidNumberText for a field of `integerDigits` digits before the decimal point (none when
// negative): the value is also finite and has no more integer digits than the field holds, so it
// is stored with the digits typed. A blank text fits.
bool FitsNumberField(std::u16string_view text, int integerDigits);
// Locale form to plain form. Thousands separators are dropped when the text has a decimal
// separator; without one, two or more of them are grouping ("1.234.567" is 1234567) while a
// single one is taken as the decimal point ("1.5" typed under German stays 1.5).
std::u16string LocaleToPlainNumber(std::u16string_view text);
// Plain form ('.' or ',' as decimal point) to locale form with up to three thousands separators
// before the decimal separator; none for a text without decimal separator, a negative value or
// a value below 1000.
std::u16string PlainToLocaleNumber(std::u16string_view text);

std::u16string FormatXmlDecimal(double value);  // "%f" with '.'
std::u16string FormatIntText(long value);       // "%ld"
// Display forms of a locale-form (or plain) text: amounts with 2, quantities with 3 decimals,
// unit prices with the unit-price decimals (a third decimal 0 is not shown). Empty stays empty.
std::u16string FormatAmountText(std::u16string_view text);
std::u16string FormatQuantityText(std::u16string_view text);
std::u16string FormatUnitPriceText(std::u16string_view text);

// "d.m.y" or "y-m-d" as "yyyy-mm-dd" (fields that cannot be read are 0); blank gives empty.
std::u16string NormalizeDateText(std::u16string_view text);

// True when the file can be opened for reading; false for a folder.
bool FileExists(std::u16string_view path);
// True when the text is empty after trimming white space.
bool IsBlank(std::u16string_view text);

// The value formatted with a fixed number of decimals and '.', whatever the C locale says.
std::u16string FormatFixed(double value, int decimals);
