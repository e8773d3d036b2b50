// The converter's orders (GAEB DA XML 3.1 only): order, order information, parties and order
// items. Much of an order has no field in the GAEB model and is kept as key objects and key
// elements.
#include <string>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_Numbers.h"

// Fills the order objects of the GAEB model by two routes. Converters with a map let ApplyRows
// carry the members that have a row, then append the element's foreign children, so those come
// after the mapped fields. The others look up their members themselves and either write fields of
// the target directly or hand a member list to ApplyKeys. Helpers that cast the target do so
// unchecked, so they may only be reached with the order information or order item class they name.
// The counter for items without a usable ID is the only converter state changed directly here.
void GXML2GAEB_Converter::ConvertOrder(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_Order);
  ConvertForeignChildren(element, target, false);
}

// The target's class decides, not the element's: the three party classes share one map, and for
// any other target nothing is converted, foreign children included.
void GXML2GAEB_Converter::ConvertPartyInfo(GXML_Object* element, GAEB_Object* target) {
  switch (target->GetTypeId()) {
    case GAEB_BestLieferant::kTypeId:
    case GAEB_BestKunde::kTypeId:
    case GAEB_BestLieferort::kTypeId:
      ApplyRows(element, target, kGXP_OrderParty);
      break;
    default:
      return;
  }
  ConvertForeignChildren(element, target, false);
}

// Works without a map, so the order of the calls is the order of conversion: number, addresses,
// foreign children.
void GXML2GAEB_Converter::ConvertPartyKeys(GXML_Object* element, GAEB_Object* target) {
  AddKeyOfMember(element->FindMember(GXML_NO_IDNo), target);
  ConvertEach(element, GXML_NO_Address, target);
  ConvertForeignChildren(element, target, false);
}

// Joins the plain texts without a separator, so "A" and "B" become "AB". With no AddText the field
// is not touched.
void GXML2GAEB_Converter::ConvertOrderAddTexts(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* first = element->FindMember(GXML_NO_AddText);
  if (!first) return;
  GAEB_String joined(u"");
  for (GXML_Object* text = first; text; text = text->NextSibling()) {
    GAEB_String plain = text->GetPlainText(3);
    joined.Append(plain.GetWide());
  }
  static_cast<GAEB_BestInfo*>(target)->BestZusText().SetText(joined.GetWide());
}

void GXML2GAEB_Converter::ConvertOrderInfo(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_OrderInfo);
  ConvertForeignChildren(element, target, false);
}

// Takes the number from an ID such as "ID17" or "id17", giving 17. A bare "ID", another prefix or
// a result of zero or less falls back to the counter.
void GXML2GAEB_Converter::ConvertOrderItemNumber(GXML_Object* element, GAEB_Object* target) {
  const std::u16string id(element->GetAttribute(u"ID"));
  int number = 0;
  if (id.size() > 2 && GAEB_StrNEqualNoCase(id.c_str(), u"ID", 2))
    number = GAEB_StringToInt(GAEB_String(id.c_str() + 2));
  // The counter advances only on this fallback: items with ID7, no ID, ID9, no ID get 7, 1, 9, 2.
  if (number <= 0) number = m_orderItemCounter++;
  static_cast<GAEB_BestPosition*>(target)->LfdNr().SetInt(number);
}

void GXML2GAEB_Converter::ConvertRefItems(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* refs = element->FindMember(GXML_NO_RefItems);
  if (!refs) return;
  // The rows read from the RefItems child but write to the order item itself; no object is made in
  // between.
  ApplyRows(refs, target, kGXP_OrderRefItems);
}

// Stores plain text, without the text converter. The description's own OutlineText is read only
// when there is no CompleteText; a CompleteText lacking its outline leaves ArtKurztext unset here.
void GXML2GAEB_Converter::ConvertOrderDescription(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* description = element->FindMember(GXML_NO_Description);
  if (!description) return;
  auto* item = static_cast<GAEB_BestPosition*>(target);
  auto plain = [](GXML_Object* node, GAEB_NumAlphanum& field) {
    if (node) field.SetText(node->GetPlainText(3).GetWide());
  };
  if (GXML_Object* complete = description->FindMember(GXML_NO_CompleteText)) {
    plain(complete->FindMember(GXML_NO_DetailTxt), item->ArtLangtext());
    plain(complete->FindMember(GXML_NO_OutlineText), item->ArtKurztext());
  } else {
    plain(description->FindMember(GXML_NO_OutlineText), item->ArtKurztext());
  }
}

// Runs twice over the values: first to gather the hints into ArtHinweis, then to keep each value
// as a key object. A hint therefore ends up in both places.
void GXML2GAEB_Converter::ConvertUserValues(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* first = element->FindMember(GXML_NO_UserValue);
  if (!first) return;
  auto* item = static_cast<GAEB_BestPosition*>(target);
  for (GXML_Object* value = first; value; value = value->NextSibling()) {
    // Only the exact name counts: "hinweis" is some other user value.
    GXML_Object* name = value->FindMember(GXML_NO_Name);
    if (!name || std::u16string_view(name->GetText()) != u"Hinweis") continue;
    // Starts from what the field already holds, so several hints add up instead of the last one
    // replacing the others.
    GAEB_String text(item->ArtHinweis().GetWideValue());
    text.Append(GXML_TextOf(value->FindMember(GXML_NO_Value)));
    item->ArtHinweis().SetText(text.GetWide());
  }
  for (GXML_Object* value = first; value; value = value->NextSibling()) {
    GAEB_UnknownObject* object = AddXmlKeyObject(value, target, u"UserValue");
    // Without an object there is nothing to hang the two elements on; the walk goes on with the
    // next value.
    if (!object) continue;
    // Name is added before Value, whatever their order in the document.
    for (int member : {GXML_NO_Name, GXML_NO_Value}) {
      GXML_Object* child = value->FindMember(member);
      AddXmlKeyElement(child, object, member == GXML_NO_Name ? u"Name" : u"Value", GXML_TextOf(child));
    }
  }
}

void GXML2GAEB_Converter::ConvertOrderItem(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_OrderItem);
  ConvertForeignChildren(element, target, false);
}

// This and the key converters below make no call for foreign children, and a member missing from
// the list is not passed on.
void GXML2GAEB_Converter::ConvertBoQBkdnKeys(GXML_Object* element, GAEB_Object* target) {
  static const int keys[] = {GXML_NO_Type, GXML_NO_LblBoQBkdn, GXML_NO_Length, GXML_NO_Num,
                             GXML_NO_Alignment};
  ApplyKeys(element, target, keys);
}

// Shares the list above, so a key added there also applies to supplier breakdowns.
void GXML2GAEB_Converter::ConvertSupplierBoQBkdn(GXML_Object* element, GAEB_Object* target) {
  ConvertBoQBkdnKeys(element, target);
}

// Percentage and absolute forms are listed side by side; neither is computed from the other here.
void GXML2GAEB_Converter::ConvertPriceModification(GXML_Object* element, GAEB_Object* target) {
  static const int keys[] = {GXML_NO_Type,         GXML_NO_SubQty,      GXML_NO_Threshold,
                             GXML_NO_Name,         GXML_NO_Quotation,   GXML_NO_DiscountPcnt,
                             GXML_NO_DiscountAbs,  GXML_NO_MarkupPcnt,  GXML_NO_MarkupAbs,
                             GXML_NO_Multiplicator};
  ApplyKeys(element, target, keys);
}

// Price bounds, currency and conversion rate are passed on as separate keys; no price is
// recalculated.
void GXML2GAEB_Converter::ConvertQuotation(GXML_Object* element, GAEB_Object* target) {
  static const int keys[] = {GXML_NO_Kind,  GXML_NO_PriceFrom,      GXML_NO_PriceTo,
                             GXML_NO_Cur,   GXML_NO_CurLbl,         GXML_NO_ConversionRate,
                             GXML_NO_Weight, GXML_NO_UW};
  ApplyKeys(element, target, keys);
}

void GXML2GAEB_Converter::ConvertCtlg(GXML_Object* element, GAEB_Object* target) {
  static const int keys[] = {GXML_NO_CtlgID, GXML_NO_CtlgType, GXML_NO_CtlgName};
  ApplyKeys(element, target, keys);
}

void GXML2GAEB_Converter::ConvertDimension(GXML_Object* element, GAEB_Object* target) {
  // GXML_NO_Length also stands in the breakdown's list: member numbers are shared between element
  // kinds, and the element passed decides which length is read.
  static const int keys[] = {GXML_NO_UM, GXML_NO_Height, GXML_NO_Width, GXML_NO_Length};
  ApplyKeys(element, target, keys);
}
