#include "gaeb/model/GAEB_Field.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_Root.h"

namespace {

bool IsBreakOrSpace(char16_t c) { return c == u'\n' || c == u'\r' || c == u' '; }

// The one storing step of every append: the first empty field of the element's chain takes the
// value, else a new repetition made by `make` from the last field of the chain.
template <class Field, class Make>
Field* AppendToChain(Field* first, const GAEB_String& value, Make make) {
  Field* field = first;
  while (!field->IsEmpty()) {
    auto* next = dynamic_cast<Field*>(field->GetNextSameType());
    if (next) {
      field = next;
      continue;
    }
    GAEB_ObjectBase* parent = field->GetParent();
    if (!parent) return nullptr;  // nothing could own a repetition
    std::unique_ptr<Field> repetition = make(*field);
    repetition->SetParent(parent);
    repetition->SetName(field->GetNamePointer());
    repetition->SetElementId(field->GetElementId());
    repetition->SetValue(value);  // joins the parent's children behind the existing ones
    if (repetition->GetIndexInParent() < 0) return nullptr;
    return repetition.release();
  }
  field->SetValue(value);
  return field;
}

// Reads day, month and year as sscanf(text, "%d.%d.%d") does: each number may follow white
// space and carry a sign; the first missing point or number ends the reading and leaves the
// rest 0. False when a number does not fit an int, where sscanf's result would be undefined.
bool ReadDateNumbers(const char* text, int (&numbers)[3]) {
  const char* const end = text + std::strlen(text);
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (*p != '.') return true;
      ++p;
    }
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const char* number = p;
    if (*p == '+') number = ++p;  // from_chars takes a "-" but no "+"
    else if (*p == '-') ++p;
    if (*p < '0' || *p > '9') return true;
    const auto [stop, error] = std::from_chars(number, end, numbers[i]);
    if (error != std::errc()) return false;
    p = stop;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- GAEB_NumAlphanum

// An embedded member dies before its owner's base part clears the child array: leave the array
// first so the owner never touches a destroyed member.
GAEB_NumAlphanum::~GAEB_NumAlphanum() {
  if (!m_embedded) return;
  GAEB_ObjectBase* owner = GetParentPointer();
  if (GAEB_ChildArray* array = owner ? owner->GetChildArray() : nullptr) array->Remove(this);
}

GAEB_String& GAEB_NumAlphanum::GetTextObject() {
  if (m_value) return *m_value;
  // Emptied on every call, as a caller may have written into the one answered before.
  static GAEB_String* shared = new GAEB_String;
  shared->Empty(true);
  return *shared;
}

void GAEB_NumAlphanum::ClearValue() {
  ClearDerived();
  m_value.reset();
}

void GAEB_NumAlphanum::ClearValueAndNextRepeat() {
  ClearValue();
  if (GAEB_ObjectBase* next = GetNextSameType()) RemoveChild(next);
}

const char* GAEB_NumAlphanum::GetNarrowValue() { return m_value ? m_value->GetNarrow() : ""; }

const char16_t* GAEB_NumAlphanum::GetWideValue() { return m_value ? m_value->GetWide() : u""; }

bool GAEB_NumAlphanum::StoreValue(const GAEB_String& value) {
  auto copy = std::make_unique<GAEB_String>(value);  // first: `value` may be this field's own
  ClearValue();
  m_value = std::move(copy);
  if (GAEB_ObjectBase* parent = GetParent()) parent->AddChild(this);
  return true;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(char16_t ch) {
  const char16_t text[2] = {ch, 0};
  SetText(text);
  return *this;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(const char16_t* text) {
  SetText(text);
  return *this;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(int value) {
  SetInt(value);
  return *this;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(double value) {
  SetDouble(value);
  return *this;
}

// ---------------------------------------------------------------- alphanum

int alphanum::Check(int mode) {
  return CheckValue(mode, 0, dynamic_cast<GAEB_Object*>(GetParent()));
}

bool alphanum::SetWideValue(const char16_t* text) {
  if (!text) {
    ClearValue();
    return true;
  }
  return SetValue(GAEB_String(text));
}

bool alphanum::SetNarrowValue(const char* text) {
  if (!text) {
    ClearValue();
    return true;
  }
  return SetValue(GAEB_String(text));
}

void alphanum::TrimLeadingBreaks() { TrimBreaks(true); }

void alphanum::TrimTrailingBreaks() { TrimBreaks(false); }

void alphanum::TrimBreaks(bool leading) {
  GAEB_String* value = GetValue();
  if (!value) return;
  const unsigned length = value->GetLength();
  unsigned start = 0;
  unsigned end = length;
  if (leading) {
    while (start < end && IsBreakOrSpace(value->GetAt(start))) ++start;
  } else {
    while (end > start && IsBreakOrSpace(value->GetAt(end - 1))) --end;
  }
  if (start == 0 && end == length) return;
  *value = value->Mid(start, end - start);
  ClearDerived();
}

GAEB_NumAlphanum* alphanum::AppendElementValue(const GAEB_String& value) {
  GAEB_String wide(value);
  AppendValue(wide.GetWide());
  return this;
}

alphanum* alphanum::AppendValue(const GAEB_String& value) {
  return AppendToChain<alphanum>(this, value,
                                 [](alphanum& last) { return CreateByWidth(last.GetWidth()); });
}

std::unique_ptr<alphanum> alphanum::CreateByWidth(int width) {
  switch (static_cast<uint16_t>(width)) {
#define GAEB_CREATE_ALPHANUM_N(N, FINALITY) \
  case N:                                   \
    return std::make_unique<alphanum_##N>();
    GAEB_ALPHANUM_WIDTHS(GAEB_CREATE_ALPHANUM_N)
#undef GAEB_CREATE_ALPHANUM_N
    default:
      return std::make_unique<alphanum>();
  }
}

// ---------------------------------------------------------------- num

int num::Check(int mode) { return CheckValue(mode, 0, dynamic_cast<GAEB_Object*>(GetParent())); }

bool num::SetInt(int value) {
  GAEB_String text;
  text.Format("%d", value);
  return SetValue(text);
}

bool num::SetDouble(double value) {
  int digits = 0;
  int decimals = 0;
  GetFormat(digits, decimals);
  GAEB_String text;
  text.Format("%.*f", decimals, value);  // measured, and under the C locale: never cut, always "."
  GAEB_GAEB_Root* root = GetRoot();
  if (!root || root->GetOptions().decimalComma) text.Replace('.', ',');
  return SetValue(text);
}

double num::GetDouble() {
  GAEB_String* value = GetValue();
  if (!value) return 0.0;
  GAEB_String text(*value);
  text.Replace(',', '.');
  return GAEB_ToDouble(text);
}

// The reading stops at the first "," as at any other character behind the digits.
int num::GetInt() { return HasValue() ? GAEB_StringToInt(*GetValue()) : 0; }

GAEB_NumAlphanum* num::AppendElementValue(const GAEB_String& value) {
  GAEB_String narrow(value);
  AppendValue(narrow.GetNarrow());
  return this;
}

num* num::AppendValue(const GAEB_String& value) {
  return AppendToChain<num>(this, value, [](num& last) {
    int digits = 0;
    int decimals = 0;
    last.GetFormat(digits, decimals);
    return CreateByDigits(digits, decimals);
  });
}

std::unique_ptr<num> num::CreateByDigits(int digits, int decimals) {
#define GAEB_CREATE_NUM_N_M(N, M, DIGITS, INTEGER, BY_DIGITS) \
  if ((BY_DIGITS) && digits == (N) && decimals == (M)) return std::make_unique<num_##N##_##M>();
  GAEB_NUM_FORMATS(GAEB_CREATE_NUM_N_M)
#undef GAEB_CREATE_NUM_N_M
  return std::make_unique<num>();
}

// ---------------------------------------------------------------- special text types

bool GAEB_Datum::SetText(const GAEB_String& text) {
  GAEB_String narrow(text);
  narrow.GetNarrow();
  return SetValue(narrow);
}

bool GAEB_Datum::SetText(const char16_t* text) {
  GAEB_String value(text);  // first: `text` may point into this field's own value
  if (value.GetLength() == 0) return SetValue(value);
  GAEB_GAEB_Root* root = GetRoot();
  if ((root && !root->GetOptions().modifyDate) || value.Find(u'.') < 0) return SetValue(value);
  GAEB_String narrow(value);
  int numbers[3] = {0, 0, 0};
  if (!ReadDateNumbers(narrow.GetNarrow(), numbers)) return SetValue(value);
  int& year = numbers[2];
  if (year <= 99) year += 2000;
  GAEB_String normalised;
  normalised.Format("%02d.%02d.%04d", numbers[0], numbers[1], year);
  return SetValue(normalised);
}

GAEB_NumAlphanum* GAEB_OZ::AppendElementValue(const GAEB_String& value) {
  GAEB_String wide(value);
  AppendValue(wide.GetWide());
  return this;
}

GAEB_OZ* GAEB_OZ::AppendValue(const GAEB_String& value) {
  return AppendToChain<GAEB_OZ>(this, value, [](GAEB_OZ&) { return std::make_unique<GAEB_OZ>(); });
}
