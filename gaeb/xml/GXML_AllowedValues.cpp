#include "gaeb/xml/GXML_AllowedValues.h"

#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {
#define GXML_VALUES_M(Element, Parent, Mode, ...)                        \
  constexpr const char16_t* kValues_##Element##_##Parent[] = {__VA_ARGS__};
#define GXML_VALUES_T(Class, ...) constexpr const char16_t* kValues_##Class[] = {__VA_ARGS__};
GXML_ALLOWED_VALUE_LIST(GXML_VALUES_M, GXML_VALUES_T)
#undef GXML_VALUES_M
#undef GXML_VALUES_T

#define GXML_LIST_M(Element, Parent, Mode, ...) \
  GXML_AllowedValueList{GXML_NO_##Element, GXML_##Parent::kTypeId, Mode, kValues_##Element##_##Parent},
#define GXML_LIST_T(Class, ...) \
  GXML_AllowedValueList{0, GXML_##Class::kTypeId, GXML_ANY_MODE, kValues_##Class},
const GXML_AllowedValueList kLists[] = {GXML_ALLOWED_VALUE_LIST(GXML_LIST_M, GXML_LIST_T)};
#undef GXML_LIST_M
#undef GXML_LIST_T
}  // namespace

std::span<const GXML_AllowedValueList> GXML_AllowedValueLists() { return kLists; }

const GXML_AllowedValueList* GXML_FindAllowedValues(GXML_Object* node) {
  GAEB_ObjectBase* parent = node ? node->GetParentPointer() : nullptr;
  if (!parent) return nullptr;
  const int number = node->GetMemberNumber();
  bool numberHasList = false;
  for (const GXML_AllowedValueList& list : kLists) {
    if (list.memberNumber == 0 || list.memberNumber != number) continue;
    numberHasList = true;
    if (list.typeId == parent->GetTypeId()) return &list;
  }
  if (numberHasList) return nullptr;
  for (const GXML_AllowedValueList& list : kLists)
    if (list.memberNumber == 0 && list.typeId == node->GetTypeId()) return &list;
  return nullptr;
}

bool GXML_IsAllowedValue(const GXML_AllowedValueList& list, const char16_t* text) {
  for (const char16_t* value : list.values)
    if (GAEB_StrEqualNoCase(value, text)) return true;
  return false;
}
