/*
 * Maps the four special value holders to XML records and keeps the formula's map from key to type.
 * Each table starts with the plain value holder's record as a nested part, then lists what the
 * kind adds. The formula splits its additions into two nested elements with tables of their own,
 * while the other kinds list theirs directly. Copy and dynamic holders are read by position, so
 * the order of their entries is part of the file format.
 */
#include "print/report/SpecialValueHolders.h"

#include "print/report/ReportRecord.h"

using orvoreport::RecordField;
using orvoreport::RecordPart;
using orvoreport::RecordWalk;
using orvoreport::WalkOrder;
using orvoreport::Written;
using orvoxmln::CXMLNode;

namespace orvoreport {

template <>
struct RecordTable<CFormulaValueHolder> {
  using F = CFormulaValueHolder;

  static const auto& DataFields() {
    static const RecordField<F> fields[] = {
        {u"Name", &F::m_name},
        {u"Formula", &F::m_formula},
        {u"RoundVHKey", &F::m_roundKey},
    };
    return fields;
  }
  static const auto& OptionFields() {
    static const RecordField<F> fields[] = {
        {u"InternalDecimalPlaces", &F::m_internalDecimalPlaces},
        {u"ResultIsEmptyIfVHEmpty", &F::m_emptyIfValueEmpty},
        {u"ResultIsEmptyIfNull", &F::m_emptyIfZero},
        {u"ResultIsBool", &F::m_resultIsBool},
    };
    return fields;
  }

  // "FormulaData": the three texts, then one "KeyToType" per map entry.
  static void LoadData(F& holder, CXMLNode* child, CIDManager& ids) {
    // Both loading steps share this one walk over the children and run in the order in which
    // SaveData writes: the texts first, then the map entries.
    RecordWalk walk(child);
    LoadFields(walk, holder, DataFields(), ids);
    LoadKeyToType(walk, holder.m_keyToType);
  }
  static void SaveData(F& holder, CXMLNode* node, const char16_t* name, CIDManager& ids) {
    // The new element is the parent for both calls below, so the map entries become siblings of
    // the three texts, not children of a further element.
    CXMLNode* data = node->CreateChild(name, nullptr);
    SaveFields(data, holder, DataFields(), ids);
    SaveKeyToType(data, holder.m_keyToType);
  }
  static void LoadOptions(F& holder, CXMLNode* child, CIDManager& ids) {
    RecordWalk walk(child);
    LoadFields(walk, holder, OptionFields(), ids);
  }
  static void SaveOptions(F& holder, CXMLNode* node, const char16_t* name, CIDManager& ids) {
    SaveFields(node->CreateChild(name, nullptr), holder, OptionFields(), ids);
  }

  static const auto& Fields() {
    // The last two entries use pairs of functions instead of member pointers, because each stands
    // for an element whose children fill several members. A new formula member belongs in
    // DataFields or OptionFields, where loading and saving both pick it up.
    static const RecordField<F> fields[] = {
        {u"ValueHolder", BaseRecord<F, CValueHolder>()},
        {u"FormulaData", RecordPart<F>{LoadData, SaveData}},
        {u"FormulaOptions", RecordPart<F>{LoadOptions, SaveOptions}},
    };
    return fields;
  }
};

template <>
struct RecordTable<CSumValueHolder> {
  static const auto& Fields() {
    using S = CSumValueHolder;
    static const RecordField<S> fields[] = {
        {u"ValueHolder", BaseRecord<S, CValueHolder>()},
        {u"Name", &S::m_name},
        {u"SumKey", &S::m_sumKey, Written::UnlessDefault},
        {u"ResetSumAfterPageEnd", &S::m_resetAfterPageEnd, Written::UnlessDefault},
        {u"Cumulative", &S::m_cumulative, Written::UnlessDefault},
    };
    return fields;
  }
};

template <>
struct RecordTable<CCopyValueHolder> {
  static const auto& Fields() {
    using C = CCopyValueHolder;
    // Keep this order: Load goes by position, with the base record first, the zone second and the
    // key third. Both references are strings, so swapping the two entries would put the zone name
    // of an existing file into m_refKey without any type error. A new entry belongs at the end.
    static const RecordField<C> fields[] = {
        {u"ValueHolder", BaseRecord<C, CValueHolder>()},
        {u"RefZoneID", &C::m_refZone},
        {u"RefVHID", &C::m_refKey},
    };
    return fields;
  }
};

template <>
struct RecordTable<CDynamicValueHolder> {
  static const auto& Fields() {
    using D = CDynamicValueHolder;
    // Read by position as well, so the name has to stay directly behind the base record.
    static const RecordField<D> fields[] = {
        {u"ValueHolder", BaseRecord<D, CValueHolder>()},
        {u"Name", &D::m_name},
    };
    return fields;
  }
};

}  // namespace orvoreport

CFormulaValueHolder::CFormulaValueHolder() = default;

CFormulaValueHolder::~CFormulaValueHolder() = default;

bool CFormulaValueHolder::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CFormulaValueHolder::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"FormulaValueHolder", *this, ids);
}

void CFormulaValueHolder::InsertKeyAndType(const char16_t* key, ValueHolderType type) {
  // A null key is filed under the empty string. After inserting a key as Number, inserting it
  // again as Text leaves Number; to change a type, call ClearKeyToType and insert the keys anew.
  m_keyToType.try_emplace(key ? key : u"", type);
}

CValueHolder::ValueHolderType CFormulaValueHolder::GetTypeFromKey(const char16_t* key) const {
  // Uses find, so asking for an unknown key does not add it to the map. Null looks up the same
  // empty key that InsertKeyAndType files it under. A result of Text does not tell a missing key
  // from one stored as Text.
  const auto found = m_keyToType.find(key ? key : u"");
  return found != m_keyToType.end() ? found->second : Text;
}

CSumValueHolder::CSumValueHolder() = default;

CSumValueHolder::~CSumValueHolder() = default;

bool CSumValueHolder::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CSumValueHolder::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"SumValueHolder", *this, ids);
}

CCopyValueHolder::CCopyValueHolder() = default;

CCopyValueHolder::~CCopyValueHolder() = default;

bool CCopyValueHolder::Load(CXMLNode* node, CIDManager& ids) {
  // ByPosition is passed for reading only; Save relies on the table listing the entries in those
  // same places.
  return orvoreport::ReadRecord(node, *this, ids, WalkOrder::ByPosition);
}

bool CCopyValueHolder::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"CopyValueHolder", *this, ids);
}

CDynamicValueHolder::CDynamicValueHolder() = default;

CDynamicValueHolder::~CDynamicValueHolder() = default;

bool CDynamicValueHolder::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids, WalkOrder::ByPosition);
}

bool CDynamicValueHolder::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"DynValueHolder", *this, ids);
}
