// Text forms of typed values and the conversions both ways: dates with the partial forms of XML
// Schema (a part that is absent is -1), times, date-times, numbers, 32-bit integers and booleans.
// Numbers never depend on the process locale. Texts produced here live in one buffer per function
// until its next call; copy them to keep them.
#pragma once

#include <cstdint>

#include "print/xml/XMLExport.h"

namespace orvoxmln {

// Out-of-range parts raise CXMLException id 7 (text 14).
ORVOXML_API const char16_t* XMLConvertDate2Text(int year, int month, int day);
ORVOXML_API const char16_t* XMLConvertDateTime2Text(int year, int month, int day, int hour, int minute,
                                                    int second);
ORVOXML_API const char16_t* XMLConvertTime2Text(int hour, int minute, int second);
// "%.14lg" of the C locale: at most 14 significant digits, no trailing zeros.
ORVOXML_API const char16_t* XMLConvertDouble2Text(const double& value);
ORVOXML_API const char16_t* XMLConvertLong2Text(int32_t value);
// "1"/"0" when numeric, else "true"/"false".
ORVOXML_API const char16_t* XMLConvertBool2Text(bool value, bool numeric);

// The readers answer false for a null or empty text and never raise.
// Dates: "Y-M-D", "--M-D", "Y-M", "---D", "--M", "Y" in this order; text after the last part is
// ignored; absent parts are -1.
ORVOXML_API bool XMLConvertText2Date(const char16_t* text, int& year, int& month, int& day);
ORVOXML_API bool XMLConvertText2DateTime(const char16_t* text, int& year, int& month, int& day, int& hour,
                                         int& minute, int& second);
ORVOXML_API bool XMLConvertText2Time(const char16_t* text, int& hour, int& minute, int& second);
// Like atof in the C locale: leading blanks, a sign, the longest number prefix; a text that is no
// number gives 0 and still true.
ORVOXML_API bool XMLConvertText2Double(const char16_t* text, double& value);
// Like atol where long has 32 bits: saturates at the limits.
ORVOXML_API bool XMLConvertText2Long(const char16_t* text, int32_t& value);
// Exactly "true"/"1" or "false"/"0"; any other text answers false and leaves the value.
ORVOXML_API bool XMLConvertText2Bool(const char16_t* text, bool& value);

}  // namespace orvoxmln
