// The children of a report-model record as one table per record, from which its Load and Save are
// derived: the child's name, what it holds (a member, the record's own ID, a nested record or a
// value read in a way of its own) and when it is written. Internal.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "print/report/Conversions.h"
#include "print/report/IDManager.h"
#include "print/report/RecordDeclarations.h"
#include "print/report/ReportXML.h"

namespace orvoreport {

// Each record class befriends its RecordTable, whose Fields() name its members.

enum class Written {
  Always,
  UnlessDefault,  // when the value differs from a new record's
  AboveZero,      // numbers above 0, flags that are set
  When,           // when the field's own test says so
};

// The record's own ID: read by the identifier rule (the record registers under it unless the ID is
// taken), written as the ID the manager gives the record.
struct OwnID {};
// A child that is read and passed over, never written.
struct PassedOver {};

// A child read and written in a way of its own: a nested record, or a value with a side effect.
template <class Record>
struct RecordPart {
  void (*load)(Record& record, orvoxmln::CXMLNode* child, CIDManager& ids);
  // Writes the child `name` under `node` when it is due.
  void (*save)(Record& record, orvoxmln::CXMLNode* node, const char16_t* name, CIDManager& ids);
};

// A child that is one of several names, which the step takes from the walk itself; the field's
// name only describes it.
template <class Record>
struct RecordStep {
  void (*load)(Record& record, RecordWalk& walk, CIDManager& ids);
  void (*save)(Record& record, orvoxmln::CXMLNode* node, CIDManager& ids);
};

template <class Record>
struct RecordField {
  using Member =
      std::variant<float Record::*, int Record::*, bool Record::*, std::u16string Record::*, OwnID,
                   PassedOver, RecordPart<Record>, RecordStep<Record>>;
  constexpr RecordField(const char16_t* name, Member member, Written written = Written::Always)
      : name(name), member(member), written(written) {}
  constexpr RecordField(const char16_t* name, Member member, bool (*when)(const Record&))
      : name(name), member(member), written(Written::When), when(when) {}

  const char16_t* name;
  Member member;
  Written written;
  bool (*when)(const Record&) = nullptr;
};

// How the walk moves past an expected child that is missing.
enum class WalkOrder {
  ByName,      // stays on the current child, which the next names are tested against
  ByPosition,  // moves on: each field has its fixed place
};

// The values of a record as its constructor leaves them.
template <class Record>
const Record& RecordDefaults() {
  static const Record defaults;
  return defaults;
}

template <class Value>
void ReadValue(Value& value, const char16_t* text) {
  if constexpr (std::is_same_v<Value, float>) value = StringToFiniteFloat(text);
  if constexpr (std::is_same_v<Value, int>) value = StringToInt(text);
  if constexpr (std::is_same_v<Value, bool>) value = StringToBool(text);
  if constexpr (std::is_same_v<Value, std::u16string>) value = text;
}

template <class Value>
void WriteValue(orvoxmln::CXMLNode* node, const char16_t* name, const Value& value) {
  char16_t text[64];
  if constexpr (std::is_same_v<Value, float>) FloatToString(value, text);
  if constexpr (std::is_same_v<Value, int>) IntToString(value, text);
  if constexpr (std::is_same_v<Value, bool>) BoolToString(value, text);
  if constexpr (std::is_same_v<Value, std::u16string>) {
    AddTextChild(node, name, value.c_str());
  } else {
    AddTextChild(node, name, text);
  }
}

// Reads the fields by the walk rule, continuing the walk where it stands.
template <class Record, std::size_t N>
void LoadFields(RecordWalk& walk, Record& record, const RecordField<Record> (&fields)[N],
                CIDManager& ids, WalkOrder order = WalkOrder::ByName) {
  for (const RecordField<Record>& field : fields) {
    if (const auto* step = std::get_if<RecordStep<Record>>(&field.member)) {
      step->load(record, walk, ids);
      continue;
    }
    orvoxmln::CXMLNode* child = walk.Take(field.name);
    if (!child) {
      if (order == WalkOrder::ByPosition) walk.Skip();
      continue;
    }
    std::visit(
        [&](auto member) {
          using Member = decltype(member);
          if constexpr (std::is_same_v<Member, OwnID>) {
            const int id = StringToInt(TextOf(child));
            if (!ids.GetObjectFromID(id)) ids.SetObjectWithID(id, &record);
          } else if constexpr (std::is_same_v<Member, RecordPart<Record>>) {
            member.load(record, child, ids);
          } else if constexpr (!std::is_same_v<Member, PassedOver> &&
                               !std::is_same_v<Member, RecordStep<Record>>) {
            ReadValue(record.*member, TextOf(child));
          }
        },
        field.member);
  }
}

// Writes the fields that their condition lets through, in table order, as children of `node`.
template <class Record, std::size_t N>
void SaveFields(orvoxmln::CXMLNode* node, Record& record, const RecordField<Record> (&fields)[N],
                CIDManager& ids) {
  for (const RecordField<Record>& field : fields) {
    if (field.written == Written::When && !field.when(record)) continue;
    std::visit(
        [&](auto member) {
          using Member = decltype(member);
          if constexpr (std::is_same_v<Member, OwnID>) {
            char16_t text[16];
            ids.GetIDStringFromObject(CIDManager::Identity(&record), text);
            AddTextChild(node, field.name, text);
          } else if constexpr (std::is_same_v<Member, RecordPart<Record>>) {
            member.save(record, node, field.name, ids);
          } else if constexpr (std::is_same_v<Member, RecordStep<Record>>) {
            member.save(record, node, ids);
          } else if constexpr (!std::is_same_v<Member, PassedOver>) {
            const auto& value = record.*member;
            using Value = std::decay_t<decltype(value)>;
            if (field.written == Written::UnlessDefault &&
                value == RecordDefaults<Record>().*member)
              return;
            if constexpr (!std::is_same_v<Value, std::u16string>) {
              if (field.written == Written::AboveZero && !(value > 0)) return;
            }
            WriteValue(node, field.name, value);
          }
        },
        field.member);
  }
}

// The same over the record's own table.
template <class Record>
void LoadRecord(RecordWalk& walk, Record& record, CIDManager& ids,
                WalkOrder order = WalkOrder::ByName) {
  LoadFields(walk, record, RecordTable<Record>::Fields(), ids, order);
}
template <class Record>
void SaveRecord(orvoxmln::CXMLNode* node, Record& record, CIDManager& ids) {
  SaveFields(node, record, RecordTable<Record>::Fields(), ids);
}

// A whole record: `node` is the record's element, which Read walks from its first child and Write
// creates under `parent`. Both answer true, as every record does.
template <class Record>
bool ReadRecord(orvoxmln::CXMLNode* node, Record& record, CIDManager& ids,
                WalkOrder order = WalkOrder::ByName) {
  RecordWalk walk(node);
  LoadRecord(walk, record, ids, order);
  return true;
}
template <class Record>
bool WriteRecord(orvoxmln::CXMLNode* parent, const char16_t* name, Record& record,
                 CIDManager& ids) {
  SaveRecord(parent->CreateChild(name, nullptr), record, ids);
  return true;
}

// The records of files that carry no IDs (the dynamic value-holder configuration, report types,
// report descriptions): the record functions get a manager of their own. `node` is the record's
// element, whose children are read or to which they are added; both answer true.
template <class Record, std::size_t N>
bool ReadFieldsWithoutIDs(orvoxmln::CXMLNode* node, Record& record,
                          const RecordField<Record> (&fields)[N]) {
  RecordWalk walk(node);
  CIDManager unused;
  LoadFields(walk, record, fields, unused);
  return true;
}
template <class Record, std::size_t N>
bool WriteFieldsWithoutIDs(orvoxmln::CXMLNode* node, Record& record,
                           const RecordField<Record> (&fields)[N]) {
  CIDManager unused;
  SaveFields(node, record, fields, unused);
  return true;
}
template <class Record>
bool ReadRecordWithoutIDs(orvoxmln::CXMLNode* node, Record& record) {
  return ReadFieldsWithoutIDs(node, record, RecordTable<Record>::Fields());
}
template <class Record>
bool WriteFieldsWithoutIDs(orvoxmln::CXMLNode* node, Record& record) {
  return WriteFieldsWithoutIDs(node, record, RecordTable<Record>::Fields());
}

// Report type and report description files below version 2 are in their first layout, which is
// only read; each element of such a file is told the version before it loads.
constexpr bool IsFirstLayout(int fileVersion) { return fileVersion < 2; }

// A record of such a file, read in the layout of its version from the record table's
// FirstLayoutFields or Fields.
template <class Record>
bool ReadVersionedRecord(orvoxmln::CXMLNode* node, Record& record, int fileVersion) {
  if (IsFirstLayout(fileVersion))
    return ReadFieldsWithoutIDs(node, record, RecordTable<Record>::FirstLayoutFields());
  return ReadRecordWithoutIDs(node, record);
}

// Every following child `name`, read into a new Element of the file's version and appended.
template <class Element>
void LoadVersionedList(RecordWalk& walk, const char16_t* name, int fileVersion,
                       std::vector<std::unique_ptr<Element>>& list) {
  while (orvoxmln::CXMLNode* node = walk.Take(name)) {
    auto element = std::make_unique<Element>();
    element->SetVersionNr(fileVersion);
    element->Load(node);
    list.push_back(std::move(element));
  }
}

// The record of a base class nested in the record of its derived class: a value holder's "Text",
// a text's "Placeable". The base's own Save creates the nested element.
template <class Record, class Base>
RecordPart<Record> BaseRecord() {
  return {[](Record& record, orvoxmln::CXMLNode* child, CIDManager& ids) {
            record.Base::Load(child, ids);
          },
          [](Record& record, orvoxmln::CXMLNode* node, const char16_t*, CIDManager& ids) {
            record.Base::Save(node, ids);
          }};
}

// The "KeyToType" entries of a formula or a condition: each with "InternalKey" and then "VHType" by
// the walk rule; an entry without a key adds nothing, one without a type has type 1 (text), and a
// key met again keeps its first type.
template <class Type>
void LoadKeyToType(RecordWalk& walk, std::map<std::u16string, Type>& map) {
  while (const orvoxmln::CXMLNode* pair = walk.Take(u"KeyToType")) {
    RecordWalk fields(pair);
    const char16_t* key = fields.TakeText(u"InternalKey");
    const char16_t* type = fields.TakeText(u"VHType");
    if (key) map.try_emplace(key, static_cast<Type>(type ? StringToInt(type) : 1));
  }
}

// One "KeyToType" per entry, in ascending key order.
template <class Type>
void SaveKeyToType(orvoxmln::CXMLNode* node, const std::map<std::u16string, Type>& map) {
  for (const auto& [key, type] : map) {
    orvoxmln::CXMLNode* pair = node->CreateChild(u"KeyToType", nullptr);
    AddTextChild(pair, u"InternalKey", key.c_str());
    AddIntChild(pair, u"VHType", type);
  }
}

}  // namespace orvoreport
