// Field access shared by the GAEB 90 writer's sources; not for other modules.
#pragma once

#include <string>
#include <type_traits>

#include "gaeb/model/GAEB_Element.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_String.h"
#include "gaeb/model/GAEB_Support.h"

namespace g90_writer {

// The value as the record takes it: ANSI bytes, or the bytes of a value kept in the OEM code
// page. No copy of the model's string is made and the model's value keeps its form.
inline std::string Narrow(const char16_t* text) {
  if (!text) return std::string();
  // ASCII is its own byte in the ANSI code page: only a text with more goes through it.
  const char16_t* end = text;
  while (*end && *end < 0x80) ++end;
  if (*end) return std::string(GAEB_WideToAnsi(text));
  std::string ascii(static_cast<std::size_t>(end - text), '\0');
  for (std::size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(text[i]);
  return ascii;
}

// A complement body between apostrophes; an apostrophe inside would end the body early and
// becomes a double quote.
inline std::string QuotedBody(const char16_t* body) {
  std::string text = Narrow(body);
  for (char& ch : text)
    if (ch == '\'') ch = '"';
  return "'" + text + "'";
}

inline std::string Narrow(GAEB_NumAlphanum& field) {
  GAEB_String* value = field.GetValue();
  if (!value || !value->HasText()) return {};
  if (value->IsWide()) return Narrow(value->GetWide());
  return value->GetNarrow();
}

inline std::u16string Wide(GAEB_NumAlphanum& field) {
  const char16_t* text = field.GetWideValue();
  return text ? std::u16string(text) : std::u16string();
}

inline bool IsSet(GAEB_NumAlphanum& field) { return !field.IsEmpty(); }

template <class Number>
double NumberValue(Number& field) {
  static_assert(std::is_base_of_v<num, Number>, "a number field");
  // As field.GetDouble(), without its two copies of the text for a plain decimal.
  if (GAEB_String* value = field.GetValue(); value && value->HasText()) {
    double out = 0.0;
    if (value->IsWide() ? GAEB_PlainDecimalValue(value->GetWide(), value->GetLength(), true, out)
                        : GAEB_PlainDecimalValue(value->GetNarrow(), value->GetLength(), true, out))
      return out;
  }
  return field.GetDouble();
}

// Keyword comparison ignoring case.
inline bool Is(GAEB_NumAlphanum& field, const char* value) {
  return GAEB_StrEqualNoCase(field.GetWideValue(), value);
}

inline bool IsYes(GAEB_NumAlphanum& field) { return Is(field, "J"); }

// The same for a member field, without making it: a field not made holds no value.
template <class T>
std::string Narrow(const GAEB_MemberSlot<T>& member) {
  return member.Peek() ? Narrow(*member.Peek()) : std::string();
}
template <class T>
std::u16string Wide(const GAEB_MemberSlot<T>& member) {
  return member.Peek() ? Wide(*member.Peek()) : std::u16string();
}
template <class T>
bool IsSet(const GAEB_MemberSlot<T>& member) {
  return !member.IsEmpty();
}
template <class T>
bool Is(const GAEB_MemberSlot<T>& member, const char* value) {
  // A field not made holds the empty text, which equals only an empty keyword.
  return member.Peek() ? Is(*member.Peek(), value) : value && *value == '\0';
}
template <class T>
bool IsYes(const GAEB_MemberSlot<T>& member) {
  return Is(member, "J");
}

}  // namespace g90_writer
