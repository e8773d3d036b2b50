// The value holders whose value the print generator works out itself: the result of a formula over
// other values, the running sum of the values printed under one key, the value that a value holder
// of another zone had when that zone was printed last, and a value holder that names a dynamic
// definition of the report document. Each record begins with the plain value holder's record.
#pragma once

#include <map>
#include <string>

#include "print/report/ReportExport.h"
#include "print/report/Text.h"

class ORVOREPORT_API CFormulaValueHolder : public CValueHolder {
 public:
  // The type of each value-holder key the formula uses, in ascending key order.
  using KeyToTypeMap = std::map<std::u16string, ValueHolderType>;

  CFormulaValueHolder();
  ~CFormulaValueHolder() override;

  // `node` is the "FormulaValueHolder" element; Save creates it under `node`. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool IsFormulaValueHolder() const override { return true; }

  // The name under which the generator keeps the result for later use in the same print.
  const char16_t* GetName() const { return m_name.c_str(); }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }
  // Value-holder keys stand in it as variables.
  const char16_t* GetFormula() const { return m_formula.c_str(); }
  void SetFormula(const char16_t* formula) { m_formula = formula ? formula : u""; }
  // The key whose value gives the result's number of decimals; "PL.Nks0" to "PL.Nks6" stand for
  // 0 to 6 themselves.
  const char16_t* GetRoundVHKey() const { return m_roundKey.c_str(); }
  void SetRoundVHKey(const char16_t* key) { m_roundKey = key ? key : u""; }
  int GetInternalDecimalPlaces() const { return m_internalDecimalPlaces; }
  void SetInternalDecimalPlaces(int places) { m_internalDecimalPlaces = places; }
  bool GetResultIsEmptyIfVHEmpty() const { return m_emptyIfValueEmpty; }
  void SetResultIsEmptyIfVHEmpty(bool empty) { m_emptyIfValueEmpty = empty; }
  bool GetResultIsEmptyIfNull() const { return m_emptyIfZero; }
  void SetResultIsEmptyIfNull(bool empty) { m_emptyIfZero = empty; }
  bool GetResultIsBool() const { return m_resultIsBool; }
  void SetResultIsBool(bool isBool) { m_resultIsBool = isBool; }

  // A key already in the map keeps its first type.
  void InsertKeyAndType(const char16_t* key, ValueHolderType type);
  // The key's type; Text when the key is not in the map.
  ValueHolderType GetTypeFromKey(const char16_t* key) const;
  void ClearKeyToType() { m_keyToType.clear(); }

 private:
  friend struct orvoreport::RecordTable<CFormulaValueHolder>;
  std::u16string m_name;
  std::u16string m_formula;
  std::u16string m_roundKey = u"PL.Nks2";
  int m_internalDecimalPlaces = -1;
  bool m_emptyIfValueEmpty = false;
  bool m_emptyIfZero = false;
  bool m_resultIsBool = false;
  KeyToTypeMap m_keyToType;
};

class ORVOREPORT_API CSumValueHolder : public CValueHolder {
 public:
  CSumValueHolder();
  ~CSumValueHolder() override;

  // `node` is the "SumValueHolder" element; Save creates it under `node`. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool IsSumValueHolder() const override { return true; }

  const char16_t* GetName() const { return m_name.c_str(); }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }
  // The internal key of the value holders whose printed values are added up.
  const char16_t* GetSumKey() const { return m_sumKey.c_str(); }
  void SetSumKey(const char16_t* key) { m_sumKey = key ? key : u""; }
  bool GetResetSumAfterPageEnd() const { return m_resetAfterPageEnd; }
  void SetResetSumAfterPageEnd(bool reset) { m_resetAfterPageEnd = reset; }
  // A running total, kept apart from the plain sum of the same name.
  bool GetCumulative() const { return m_cumulative; }
  void SetCumulative(bool cumulative) { m_cumulative = cumulative; }

 private:
  friend struct orvoreport::RecordTable<CSumValueHolder>;
  std::u16string m_name;
  std::u16string m_sumKey;
  bool m_resetAfterPageEnd = false;
  bool m_cumulative = false;
};

// Both references are names: the internal name of a zone and the internal key of one of its
// value holders.
class ORVOREPORT_API CCopyValueHolder : public CValueHolder {
 public:
  CCopyValueHolder();
  ~CCopyValueHolder() override;

  // `node` is the "CopyValueHolder" element; Save creates it under `node`. The two references have
  // fixed places, the second and the third child. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool IsCopyValueHolder() const override { return true; }

  const char16_t* GetRefZoneID() const { return m_refZone.c_str(); }
  void SetRefZoneID(const char16_t* zone) { m_refZone = zone ? zone : u""; }
  const char16_t* GetRefVHID() const { return m_refKey.c_str(); }
  void SetRefVHID(const char16_t* key) { m_refKey = key ? key : u""; }

 private:
  friend struct orvoreport::RecordTable<CCopyValueHolder>;
  std::u16string m_refZone;
  std::u16string m_refKey;
};

// Names a dynamic value-holder definition (CDefinedDynVH) of the report document; printed like a
// plain value holder, by its internal key.
class ORVOREPORT_API CDynamicValueHolder : public CValueHolder {
 public:
  CDynamicValueHolder();
  ~CDynamicValueHolder() override;

  // `node` is the "DynValueHolder" element; Save creates it under `node`. The name has a fixed
  // place, the second child. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool IsDynamicValueHolder() const override { return true; }

  const char16_t* GetName() const { return m_name.c_str(); }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }

 private:
  friend struct orvoreport::RecordTable<CDynamicValueHolder>;
  std::u16string m_name;
};
