// Small readers and writers of GAEB DA XML members shared by the item functions, the totals and
// the checks. A member is present when its child exists and its text is not empty; a missing or
// empty number reads as 0; keywords compare ignoring case.
#pragma once

#include <string>
#include <string_view>

#include "gaeb/model/GAEB_ObjectBase.h"
#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Classes.h"

namespace core {

inline bool Present(GXML_Object* member) {
  if (!member) return false;
  const char16_t* text = member->GetText();
  return text && *text;
}

inline const char16_t* Text(GXML_Object* member) {
  const char16_t* text = member ? member->GetText() : nullptr;
  return text ? text : u"";
}

inline double Number(GXML_Object* member) { return Present(member) ? GAEB_ToDouble(member->GetText()) : 0.0; }

// The member's text equals the keyword, ignoring case; false when the member is missing.
inline bool Is(GXML_Object* member, const char16_t* keyword) {
  return member && GAEB_StrEqualNoCase(Text(member), keyword);
}

// Takes the member out of its parent and deletes it; the parent's member lookup answers the
// next child of the member.
inline void Remove(GXML_Object* member) {
  if (member) member->RemoveFromParent();
}

// The text as GAEB_String::Trim(true) leaves it: up to a NUL, without blanks (' ' only, no tabs or
// line breaks) at either end; a view into the text, made without copies.
inline std::u16string_view SpaceTrimmed(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  return text;
}

// A decimal text that is not empty, read as a decimal integer (leading digits).
int IntegerOf(GXML_Object* member);

inline bool IsType(GAEB_ObjectBase* node, int typeId) { return node && node->GetTypeId() == typeId; }

template <class T>
T* As(GAEB_ObjectBase* node) {
  return IsType(node, T::kTypeId) ? static_cast<T*>(node) : nullptr;
}

inline GXML_Object* AsXml(GAEB_ObjectBase* node) {
  return node && node->IsXmlNode() ? static_cast<GXML_Object*>(node) : nullptr;
}

inline int ChildCount(const GAEB_ObjectBase* node) {
  const GAEB_ChildArray* array = node ? node->GetChildArray() : nullptr;
  return array ? array->Count() : 0;
}

inline GXML_Object* ChildAt(const GAEB_ObjectBase* node, int i) {
  const GAEB_ChildArray* array = node ? node->GetChildArray() : nullptr;
  return array ? AsXml(array->GetAt(i)) : nullptr;
}

inline GXML_Object* Parent(GAEB_ObjectBase* node) { return node ? AsXml(node->GetParentPointer()) : nullptr; }

// The first BoQ of the root's Award and its BoQInfo; null when missing.
GXML_BoQ* FirstBoQ(GXML_Object* anyNode);
GXML_BoQInfo* FirstBoQInfo(GXML_Object* anyNode);

// A product extension child "orvo:..." of the element.
inline GXML_Object* ProductChild(GXML_Object* element, const char16_t* name) {
  return element ? element->FindQualifiedChild(name, 0) : nullptr;
}
// Sets the text of the product child, creating it when missing.
void SetProductChild(GXML_Object* element, const char16_t* name, const char16_t* text);

}  // namespace core

namespace core {
// The member found, else the one `add` makes: a member is looked up among the children, so the
// lookup runs once.
template <class T, class Add>
T* Ensured(T* found, Add add) {
  return found ? found : add();
}
}  // namespace core

// The member of the owner, created when missing (Owner->Name() is its first child).
#define CORE_ENSURE(owner, Name) (::core::Ensured((owner)->Name(), [&] { return (owner)->Add##Name(); }))
// Writes a number into the member with the member type's decimals, creating the member.
#define CORE_SET_NUMBER(owner, Name, value) (CORE_ENSURE(owner, Name)->SetDouble(value))

namespace core {

// Unit-price share k (1..6) of an item or sub-description, and the same created when missing.
template <class T>
GXML_Object* PriceShare(T* owner, int k) {
  switch (k) {
    case 1: return owner->UPComp1();
    case 2: return owner->UPComp2();
    case 3: return owner->UPComp3();
    case 4: return owner->UPComp4();
    case 5: return owner->UPComp5();
    default: return owner->UPComp6();
  }
}

// The bill's label of unit-price share k (1..6).
inline GXML_Object* PriceShareLabel(GXML_BoQInfo* info, int k) {
  switch (k) {
    case 1: return info->LblUPComp1();
    case 2: return info->LblUPComp2();
    case 3: return info->LblUPComp3();
    case 4: return info->LblUPComp4();
    case 5: return info->LblUPComp5();
    default: return info->LblUPComp6();
  }
}

template <class T>
GXML_BT_Decimal* EnsurePriceShare(T* owner, int k) {
  switch (k) {
    case 1: return CORE_ENSURE(owner, UPComp1);
    case 2: return CORE_ENSURE(owner, UPComp2);
    case 3: return CORE_ENSURE(owner, UPComp3);
    case 4: return CORE_ENSURE(owner, UPComp4);
    case 5: return CORE_ENSURE(owner, UPComp5);
    default: return CORE_ENSURE(owner, UPComp6);
  }
}

}  // namespace core
