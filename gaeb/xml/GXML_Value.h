// Bases of the value classes: leaf elements whose content is one value kept as the node's text,
// never as a binary number. A base knows the kind of value; what differs per class (the decimal
// format, whether Reset keeps children) is a fact of the class's row in GXML_VALUE_CLASS_LIST,
// read through the class info.
#pragma once

#include "gaeb/xml/GXML_Object.h"

// The facts of a value class's row (element classes keep the defaults).
struct GXML_ValueFacts {
  // printf format of a decimal class: one fixed conversion "%[width][.precision]f".
  const char* format = nullptr;
  // Reset empties the text only; children and messages stay.
  bool resetTextOnly = false;
};

// Width and precision of a fixed format ("%14.03f" gives 14 and 3; a missing part -1); valid
// is false unless the format is exactly one such conversion.
struct GXML_FixedFormat {
  int width = -1;
  int precision = -1;
  bool valid = false;
};
GXML_FixedFormat GXML_ParseFixedFormat(const char* format);
// The text printf gives of a finite value for a format "%[width][.precision]f" without flags,
// its padding blanks left out, written into `out` (no NUL); answers its length, 0 where the
// format or value is another or the room (GXML_FIXED_TEXT_ROOM holds every double with the
// table's precisions) is too small.
inline constexpr std::size_t GXML_FIXED_TEXT_ROOM = 420;
std::size_t GXML_FixedText(double value, const char* format, char* out, std::size_t room);

// A value: empty exactly when its text is; a text whatever its kind.
class GXML_BT_StringValue : public GXML_Object {
 public:
  bool IsEmpty() override { return GetTextObject().GetLength() == 0; }
  bool IsText() override { return true; }
  int Reset() override;

 protected:
  const GXML_ValueFacts& Facts() const;
};

// A text value; MaxLength is the longest text the schema allows, -1 for no limit.
class GXML_BT_String : public GXML_BT_StringValue {
 public:
  virtual int MaxLength() { return -1; }
};

// A normalized string of at most N characters (never instantiated on its own).
template <int N>
class GXML_NormalizedString_ : public GXML_BT_String {
 public:
  int MaxLength() override { return N; }
};

// An unbounded string (spans and images hold their content this way).
class GXML_String : public GXML_BT_String {};

// A decimal number written with the class's fixed format. Digits is the format's width
// (digits and point together), FractionDigits its precision; -1 where the format has none.
class GXML_BT_Decimal : public GXML_BT_StringValue {
 public:
  bool IsDecimal() override { return true; }
  int Digits() override;
  int FractionDigits() override;
  virtual const char* GetFormat();
  // The text of the number in the class's format with a point, spaces trimmed; a number with
  // more integer digits than the width is written in full. Always true.
  virtual bool SetDouble(double value);
  // The text as a number read like atof but without the C locale; 0 for no number.
  virtual double GetDouble();
};

// An integer; the bounds are those of a 32-bit int for every integer class.
class GXML_BT_Integer : public GXML_BT_StringValue {
 public:
  bool IsInteger() override { return true; }
  // Writes the number with "%d". Always true.
  virtual bool SetInteger(int value);
  // The leading decimal integer of the text as wcstol reads it with a 32-bit long: white space,
  // sign, digits; 0 without digits; saturated at the limits, never wrapped.
  virtual int GetInteger();
  virtual int Minimum() { return -2147483647 - 1; }
  virtual int Maximum() { return 2147483647; }
};

class GXML_BT_PositiveInteger : public GXML_BT_Integer {};

// Kinds whose form only the checks know: "%04d-%02d-%02d", "%02d:%02d:%02d", a year and month,
// a token.
class GXML_BT_Date : public GXML_BT_StringValue {};
class GXML_BT_Time : public GXML_BT_StringValue {};
class GXML_BT_YearMonth : public GXML_BT_StringValue {};
class GXML_NS_xs_token : public GXML_BT_StringValue {};
