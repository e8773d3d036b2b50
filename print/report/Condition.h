// The print condition of a report element: a formula over value-holder keys, printed when it gives
// a value other than 0, with the type of each key it uses. Read and written as the "Condition"
// record inside the element's "Placeable" record.
#pragma once

#include <map>
#include <string>

#include "print/report/ReportExport.h"

class CIDManager;
namespace orvoxmln {
class CXMLNode;
}

class ORVOREPORT_API CCondition {
 public:
  // The values of CValueHolder::ValueHolderType; a file may hold any other number, kept as it is.
  enum ConditionVHType : int { Text = 1, Number = 2, YesNo = 4, Graphic = 8 };
  using KeyToTypeMap = std::map<std::u16string, ConditionVHType>;

  CCondition() = default;
  CCondition(const CCondition&) = default;
  CCondition& operator=(const CCondition&) = default;
  virtual ~CCondition() = default;

  const char16_t* GetFormula() const { return m_formula.c_str(); }
  void SetFormula(const char16_t* formula) { m_formula = formula ? formula : u""; }
  // A key already in the map keeps its first type.
  void InsertKeyAndType(const char16_t* key, ConditionVHType type);
  // The key's type; Text when the key is not in the map.
  ConditionVHType GetTypeFromKey(const char16_t* key) const;
  void ClearKeyToType() { m_keyToType.clear(); }
  // In ascending key order (UTF-16 code units).
  const KeyToTypeMap& GetKeyToTypeMap() const { return m_keyToType; }

  // `node` is the "Condition" element itself. Both answer true; the IDs are not used.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

 private:
  std::u16string m_formula;
  KeyToTypeMap m_keyToType;
};
