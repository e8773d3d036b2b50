/*
 * Reads, writes and compares small value records. For the plain records a field table pairs
 * element names with string members, and Load and Save both work through that table, so they agree
 * on the fields. The dynamic value-holder item has no table: it walks its child elements itself
 * and owns the objects it builds from them.
 */
#include "print/report/ValueHolderValues.h"

#include "print/report/OwnedList.h"
#include "print/report/ReportRecord.h"

using orvoreport::RecordField;
using orvoreport::RecordWalk;
using orvoxmln::CXMLNode;

namespace orvoreport {

// The class befriends this specialisation, which is what lets the rows point at private members.
template <>
struct RecordTable<CDefinedDynVH> {
  static const auto& Fields() {
    static const RecordField<CDefinedDynVH> fields[] = {
        {u"Name", &CDefinedDynVH::m_name},
        {u"Type", &CDefinedDynVH::m_type},
    };
    return fields;
  }
};

template <>
struct RecordTable<CDynamicValueHolderType> {
  static const auto& Fields() {
    static const RecordField<CDynamicValueHolderType> fields[] = {
        {u"Name", &CDynamicValueHolderType::m_name},
        {u"Prefix", &CDynamicValueHolderType::m_prefix},
    };
    return fields;
  }
};

template <>
struct RecordTable<CDynamicValueHolderAttribute> {
  static const auto& Fields() {
    static const RecordField<CDynamicValueHolderAttribute> fields[] = {
        {u"InternalKey", &CDynamicValueHolderAttribute::m_internalKey},
        {u"Name", &CDynamicValueHolderAttribute::m_name},
    };
    return fields;
  }
};

}  // namespace orvoreport

// The combined text is built from the two members, not the parameters, so it must stay declared
// after them. Zone "A" and key "B" give "A|B"; two nulls give "|".
CCopyValueHolderKey::CCopyValueHolderKey(const char16_t* zone, const char16_t* key)
    : m_zone(zone ? zone : u""), m_key(key ? key : u""), m_combined(m_zone + u"|" + m_key) {}

// Compares the parts, not the combined text, which is ambiguous: "a|b" with "c" and "a" with "b|c"
// both combine to "a|b|c". Null matches an empty part.
bool CCopyValueHolderKey::CompareKey(const char16_t* zone, const char16_t* key) const {
  return m_zone == (zone ? zone : u"") && m_key == (key ? key : u"");
}

bool CDefinedDynVH::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CDefinedDynVH::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"DefinedDynVH", *this, ids);
}

bool CDynamicValueHolderType::Load(CXMLNode* node) {
  return orvoreport::ReadRecordWithoutIDs(node, *this);
}

bool CDynamicValueHolderType::Save(CXMLNode* node) {
  return orvoreport::WriteFieldsWithoutIDs(node, *this);
}

bool CDynamicValueHolderAttribute::Load(CXMLNode* node) {
  return orvoreport::ReadRecordWithoutIDs(node, *this);
}

bool CDynamicValueHolderAttribute::Save(CXMLNode* node) {
  return orvoreport::WriteFieldsWithoutIDs(node, *this);
}

CDynamicValueHolderItem::CDynamicValueHolderItem() = default;

CDynamicValueHolderItem::~CDynamicValueHolderItem() = default;

void CDynamicValueHolderItem::SetDynVHType(CDynamicValueHolderType* type) {
  // Resetting to the pointer already held would delete the object and keep its address. Null drops
  // the type.
  if (m_type.get() != type) m_type.reset(type);
}

void CDynamicValueHolderItem::AddDynVHAttribute(CDynamicValueHolderAttribute* attribute) {
  orvoreport::AppendOwned(m_attributes, attribute);
}

CDynamicValueHolderAttribute* CDynamicValueHolderItem::GetDynVHAttributeAt(int index) const {
  return orvoreport::OwnedAt(m_attributes, index);
}

// Without a "Type" the type held before stays, and attributes are appended to those present, so a
// second Load accumulates them.
bool CDynamicValueHolderItem::Load(CXMLNode* node) {
  RecordWalk walk(node);
  if (CXMLNode* typeNode = walk.Take(u"Type")) {
    auto type = std::make_unique<CDynamicValueHolderType>();
    type->Load(typeNode);
    m_type = std::move(type);
  }
  while (CXMLNode* attributeNode = walk.Take(u"Attribute")) {
    auto attribute = std::make_unique<CDynamicValueHolderAttribute>();
    attribute->Load(attributeNode);
    m_attributes.push_back(std::move(attribute));
  }
  return true;
}

bool CDynamicValueHolderItem::Save(CXMLNode* node) {
  // The type goes first because Load asks for it before the attributes.
  if (m_type) m_type->Save(node->CreateChild(u"Type", nullptr));
  for (const auto& attribute : m_attributes)
    attribute->Save(node->CreateChild(u"Attribute", nullptr));
  return true;
}
