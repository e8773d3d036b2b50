// Building blocks of the converter's mapping tables, private to the converter's sources.
#pragma once

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"

// The accessor of field `Member` of GAEB class `Class`, as a plain function pointer.
#define X2G_FIELD(Class, Member) X2G_FIELD_OF(GAEB_##Class, Member)
// The same for a class given as a type (a template parameter).
#define X2G_FIELD_OF(Type, Member)                                       \
  (+[](GAEB_Object* object) -> GAEB_NumAlphanum* {                       \
    return &static_cast<Type*>(object)->Member;                          \
  })

// Reads up to three integers separated by `separator` as sscanf("%d<sep>%d<sep>%d") does:
// white space and a sign before each number; the first missing separator or number stops the
// reading and leaves the rest alone. Numbers beyond int saturate. Answers how many were read.
int GXML2GAEB_ReadNumbers(const char16_t* text, char16_t separator, int (&numbers)[3]);

namespace X2G {
using R = GXML2GAEB_Rule;
constexpr GXML2GAEB_Row Text(int member, GXML2GAEB_Field field) {
  return {member, field, R::Text, {}, nullptr};
}
constexpr GXML2GAEB_Row Plain(int member, GXML2GAEB_Field field) {
  return {member, field, R::PlainText, {}, nullptr};
}
constexpr GXML2GAEB_Row Int(int member, GXML2GAEB_Field field) {
  return {member, field, R::Integer, {}, nullptr};
}
constexpr GXML2GAEB_Row Dec(int member, GXML2GAEB_Field field) {
  return {member, field, R::Decimal, {}, nullptr};
}
constexpr GXML2GAEB_Row Date(int member, GXML2GAEB_Field field) {
  return {member, field, R::Date, {}, nullptr};
}
constexpr GXML2GAEB_Row Time(int member, GXML2GAEB_Field field) {
  return {member, field, R::Time, {}, nullptr};
}
constexpr GXML2GAEB_Row Table(int member, GXML2GAEB_Field field, GXML2GAEB_Table table) {
  return {member, field, R::Table, table, nullptr};
}
constexpr GXML2GAEB_Row IntTable(int member, GXML2GAEB_Field field, GXML2GAEB_Table table) {
  return {member, field, R::IntTable, table, nullptr};
}
constexpr GXML2GAEB_Row Key(int member) { return {member, nullptr, R::Key, {}, nullptr}; }
constexpr GXML2GAEB_Row RefOz(int member, GXML2GAEB_Field field) {
  return {member, field, R::RefOz, {}, nullptr};
}
constexpr GXML2GAEB_Row Each(int member) { return {member, nullptr, R::Each, {}, nullptr}; }
constexpr GXML2GAEB_Row Special(GXML2GAEB_Special special) {
  return {0, nullptr, R::Special, {}, special};
}
}  // namespace X2G
