// The value children of a report-model record as one table per record, from which its Load and Save
// are derived: the child's name, the member it holds and when it is written. Internal.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "print/report/Conversions.h"
#include "print/report/ReportXML.h"

namespace orvoreport {

enum class Written {
  Always,
  UnlessDefault,  // when the value differs from a new record's
  AboveZero,
};

template <class Record>
struct RecordField {
  const char16_t* name;
  std::variant<float Record::*, int Record::*, bool Record::*, std::u16string Record::*> member;
  Written written;
};

// The values of a record as its constructor leaves them.
template <class Record>
const Record& RecordDefaults() {
  static const Record defaults;
  return defaults;
}

// Reads the fields by the walk rule, continuing the walk where it stands.
template <class Record, std::size_t N>
void LoadFields(RecordWalk& walk, Record& record, const RecordField<Record> (&fields)[N]) {
  for (const RecordField<Record>& field : fields) {
    const char16_t* text = walk.TakeText(field.name);
    if (!text) continue;
    std::visit(
        [&](auto member) {
          auto& value = record.*member;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, float>) value = StringToFloat(text);
          if constexpr (std::is_same_v<Value, int>) value = StringToInt(text);
          if constexpr (std::is_same_v<Value, bool>) value = StringToBool(text);
          if constexpr (std::is_same_v<Value, std::u16string>) value = text;
        },
        field.member);
  }
}

// Writes the fields that their condition lets through, in table order, as children of `node`.
template <class Record, std::size_t N>
void SaveFields(orvoxmln::CXMLNode* node, const Record& record, const RecordField<Record> (&fields)[N]) {
  for (const RecordField<Record>& field : fields) {
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using Value = std::decay_t<decltype(value)>;
          if (field.written == Written::UnlessDefault && value == RecordDefaults<Record>().*member) return;
          if constexpr (!std::is_same_v<Value, std::u16string>) {
            if (field.written == Written::AboveZero && !(value > 0)) return;
          }
          char16_t text[64];
          if constexpr (std::is_same_v<Value, float>) FloatToString(value, text);
          if constexpr (std::is_same_v<Value, int>) IntToString(value, text);
          if constexpr (std::is_same_v<Value, bool>) BoolToString(value, text);
          if constexpr (std::is_same_v<Value, std::u16string>) {
            AddTextChild(node, field.name, value.c_str());
          } else {
            AddTextChild(node, field.name, text);
          }
        },
        field.member);
  }
}

}  // namespace orvoreport
