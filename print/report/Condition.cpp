/*
 * Holds a print condition as formula text plus a key-to-type map, and moves both to and from XML
 * without evaluating the formula.
 */
#include "print/report/Condition.h"

#include "print/report/Conversions.h"
#include "print/report/ReportRecord.h"

void CCondition::InsertKeyAndType(const char16_t* key, ConditionVHType type) {
  // A null key is filed as the empty key, which GetTypeFromKey looks up the same way.
  m_keyToType.try_emplace(key ? key : u"", type);
}

CCondition::ConditionVHType CCondition::GetTypeFromKey(const char16_t* key) const {
  const auto found = m_keyToType.find(key ? key : u"");
  return found != m_keyToType.end() ? found->second : Text;
}

bool CCondition::Load(orvoxmln::CXMLNode* node, CIDManager&) {
  orvoreport::RecordWalk record(node);
  // A null answer leaves the present formula standing.
  if (const char16_t* formula = record.TakeText(u"Formula")) m_formula = formula;
  orvoreport::LoadKeyToType(record, m_keyToType);
  return true;
}

bool CCondition::Save(orvoxmln::CXMLNode* node, CIDManager&) {
  orvoreport::AddTextChild(node, u"Formula", m_formula.c_str());
  orvoreport::SaveKeyToType(node, m_keyToType);
  return true;
}
