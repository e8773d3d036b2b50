// The converter's award data and parties: award, award information with change-order,
// maintenance and framework records, client, contractor, requester and sites, addresses with
// banks, and cash discounts (kept as key objects: the GAEB model has no place for them).
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/GAEB_GXML_Pairs.h"

// Handles a member that may occur many times: the walk starts at the first element FindMember
// gives and follows NextSibling to the end. Each element gets its own key object under target, and
// fill, a method of this converter, then writes the contents into that object. An element for
// which no key object is made is skipped without ending the walk. With two CashDiscDays elements,
// ConvertCashDiscDays runs twice, each time on a different object.
void GXML2GAEB_Converter::ConvertEachKeyObject(GXML_Object* element, int member,
                                               GAEB_Object* target, GXML2GAEB_Special fill) {
  for (GXML_Object* child = element->FindMember(member); child; child = child->NextSibling())
    if (GAEB_UnknownObject* object = AddXmlKeyObject(child, target, GAEB_NameOf(child)))
      (this->*fill)(child, object);
}

// Driven by a table, like most converters here: the rows of kGXP_Award are applied first, then the
// element's foreign children are added to the same target.
void GXML2GAEB_Converter::ConvertAward(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_Award);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertAwardInfo(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_AwardInfo);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCOInfo(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_COInfo);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertMaintInfo(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_MaintInfo);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertMastAgrInfo(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_MastAgrInfo);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertContrValCode(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_ContrValCode);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertOWN(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_OWN);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCTR(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_CTR);
  ConvertForeignChildren(element, target, false);
}

// Serves two element types with one method. GXML_InsAs has its own table; every other type is read
// with the bank rows.
void GXML2GAEB_Converter::ConvertBank(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, element->GetTypeId() == GXML_InsAs::kTypeId ? kGXP_InsAs : kGXP_Bank);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertSite(GXML_Object* element, GAEB_Object* target) {
  switch (element->GetTypeId()) {
    case GXML_Requester::kTypeId:
      ApplyRows(element, target, kGXP_Requester);
      break;
    case GXML_CnstSite::kTypeId:
      ApplyRows(element, target, kGXP_CnstSite);
      break;
    default:
      // The fallback takes any type not named above, so a further kind of site needs its own case
      // or it is read with these rows.
      ApplyRows(element, target, kGXP_NotifSite);
      break;
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertAddress(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_Address);
  ConvertForeignChildren(element, target, false);
}

// Uses no row table and does not pass on foreign children. The days come first as nested key
// objects, then the date and the percentage as plain keys.
void GXML2GAEB_Converter::ConvertCashDiscount(GXML_Object* element, GAEB_Object* target) {
  ConvertEachKeyObject(element, GXML_NO_CashDiscDays, target,
                       &GXML2GAEB_Converter::ConvertCashDiscDays);
  static const int keys[] = {GXML_NO_CashDiscDate, GXML_NO_DiscountPcnt};
  ApplyKeys(element, target, keys);
}

// Both values are attributes, not child elements, so there is no element to pass as the first
// argument. The target is the key object ConvertEachKeyObject has just made.
void GXML2GAEB_Converter::ConvertCashDiscDays(GXML_Object* element, GAEB_Object* target) {
  AddXmlKeyElement(nullptr, target, u"TypeOfDays", element->GetAttribute(u"TypeOfDays"));
  AddXmlKeyElement(nullptr, target, u"Days", element->GetAttribute(u"Days"));
}

// Adds keys in the order of members, taking only the first element of each. The result of
// FindMember goes on unchecked, so AddKeyOfMember has to cope with null for an absent member.
void GXML2GAEB_Converter::ApplyKeys(GXML_Object* element, GAEB_Object* target,
                                    std::span<const int> members) {
  for (int member : members) AddKeyOfMember(element->FindMember(member), target);
}
