/*
 * Expands the one value-list macro into constant arrays and a table over them, then finds the list
 * that governs a node's text and tests a text against it. Lookups go through an index built on
 * first use, while numbers or type ids outside its spans take a linear search with the same
 * precedence. Results point into the static table, so callers must not free them.
 */
#include "gaeb/xml/GXML_AllowedValues.h"

#include <vector>

#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {
// The array name joins element and parent because an element such as DP has one list under Award
// and another under Order. Repeating the same pair would define one name twice and not compile.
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

namespace {
// The lists by member number and by value class, found without a pass over the whole table for
// each node a check meets. Numbers and type ids outside the spans are searched the long way.
struct AllowedValuesIndex {
  // Per member number the table positions of its member lists, in table order.
  std::vector<std::vector<const GXML_AllowedValueList*>> byNumber;
  // Per value class (type id - GXML_TYPE_OBJECT) its first list.
  std::vector<const GXML_AllowedValueList*> byType;
};

const AllowedValuesIndex& TheAllowedValuesIndex() {
  static const AllowedValuesIndex index = [] {
    AllowedValuesIndex i;
    i.byNumber.resize(GXML_MEMBER_NUMBER_SPAN);
    i.byType.assign(GXML_TYPE_SPAN, nullptr);
    for (const GXML_AllowedValueList& list : kLists) {
      if (list.memberNumber > 0 && list.memberNumber < GXML_MEMBER_NUMBER_SPAN) {
        i.byNumber[list.memberNumber].push_back(&list);
      } else if (list.memberNumber == 0) {
        const int slot = list.typeId - GXML_TYPE_OBJECT;
        // The first list of a class wins, matching the linear search, which returns its first hit.
        if (slot >= 0 && slot < GXML_TYPE_SPAN && !i.byType[slot]) i.byType[slot] = &list;
      }
    }
    return i;
  }();
  return index;
}

const GXML_AllowedValueList* SearchAllowedValuesTable(GXML_Object* node, GAEB_ObjectBase* parent) {
  const int number = node->GetMemberNumber();
  // Remembers that the number has a list under some parent, so a mismatch of parent ends in null
  // instead of falling through to the class lists.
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
}  // namespace

const GXML_AllowedValueList* GXML_FindAllowedValues(GXML_Object* node) {
  GAEB_ObjectBase* parent = node ? node->GetParentPointer() : nullptr;
  if (!parent) return nullptr;
  const int number = node->GetMemberNumber();
  const int slot = node->GetTypeId() - GXML_TYPE_OBJECT;
  // This test must come before the index is used, since the vector subscripts below are unchecked.
  if (number < 0 || number >= GXML_MEMBER_NUMBER_SPAN || slot < 0 || slot >= GXML_TYPE_SPAN)
    return SearchAllowedValuesTable(node, parent);
  const AllowedValuesIndex& index = TheAllowedValuesIndex();
  // Number 0 marks class lists in the table, so such a node goes straight to its class.
  if (number > 0 && !index.byNumber[number].empty()) {
    const int parentType = parent->GetTypeId();
    for (const GXML_AllowedValueList* list : index.byNumber[number])
      if (list->typeId == parentType) return list;
    return nullptr;
  }
  return index.byType[slot];
}

// Does not look at checkMode1, nor does the lookup, so the caller has to honour that flag.
bool GXML_IsAllowedValue(const GXML_AllowedValueList& list, const char16_t* text) {
  for (const char16_t* value : list.values)
    if (GAEB_StrEqualNoCase(value, text)) return true;
  return false;
}
