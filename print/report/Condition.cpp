#include "print/report/Condition.h"

#include "print/report/Conversions.h"
#include "print/report/ReportXML.h"

void CCondition::InsertKeyAndType(const char16_t* key, ConditionVHType type) {
  m_keyToType.try_emplace(key ? key : u"", type);
}

CCondition::ConditionVHType CCondition::GetTypeFromKey(const char16_t* key) const {
  const auto found = m_keyToType.find(key ? key : u"");
  return found != m_keyToType.end() ? found->second : Text;
}

bool CCondition::Load(orvoxmln::CXMLNode* node, CIDManager&) {
  orvoreport::RecordWalk record(node);
  if (const char16_t* formula = record.TakeText(u"Formula")) m_formula = formula;
  while (const orvoxmln::CXMLNode* pair = record.Take(u"KeyToType")) {
    orvoreport::RecordWalk fields(pair);
    const char16_t* key = fields.TakeText(u"InternalKey");
    const char16_t* type = fields.TakeText(u"VHType");
    if (key) InsertKeyAndType(key, static_cast<ConditionVHType>(type ? StringToInt(type) : Text));
  }
  return true;
}

bool CCondition::Save(orvoxmln::CXMLNode* node, CIDManager&) {
  orvoreport::AddTextChild(node, u"Formula", m_formula.c_str());
  for (const auto& [key, type] : m_keyToType) {
    orvoxmln::CXMLNode* pair = node->CreateChild(u"KeyToType", nullptr);
    orvoreport::AddTextChild(pair, u"InternalKey", key.c_str());
    orvoreport::AddIntChild(pair, u"VHType", type);
  }
  return true;
}
