// The converter's orders (GAEB DA XML 3.1 only): order, order information, parties and order
// items. Much of an order has no field in the GAEB model and is kept as key objects and key
// elements.
#include <string>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/GXML2GAEB_Rows.h"
#include "gaeb/model/GAEB_Numbers.h"

using namespace GXML2GAEB_Tables;

namespace {
const char16_t* TextOf(GXML_Object* member) { return member ? member->GetText() : u""; }

// The three parties of an order share one layout.
template <class G>
std::span<const GXML2GAEB_Row> PartyRows() {
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_IDNo, X2G_FIELD_OF(G, IDNr)),
      X2G::Each(GXML_NO_Address),
  };
  return rows;
}
}  // namespace

void GXML2GAEB_Converter::ConvertOrder(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_DP, X2G_FIELD(Bestellung, DP)),
      X2G::Each(GXML_NO_OrderInfo),
      X2G::Each(GXML_NO_SupplierInfo),
      X2G::Each(GXML_NO_CostumerInfo),
      X2G::Each(GXML_NO_DeliveryPlaceInfo),
  };
  ApplyRows(element, target, rows);
  ConvertEachKeyObject(element, GXML_NO_PlannerInfo, target,
                       &GXML2GAEB_Converter::ConvertPartyKeys);
  ConvertEachKeyObject(element, GXML_NO_InvoiceInfo, target,
                       &GXML2GAEB_Converter::ConvertPartyKeys);
  ConvertEach(element, GXML_NO_OrderItem, target);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertPartyInfo(GXML_Object* element, GAEB_Object* target) {
  switch (target->GetTypeId()) {
    case GAEB_BestLieferant::kTypeId:
      ApplyRows(element, target, PartyRows<GAEB_BestLieferant>());
      break;
    case GAEB_BestKunde::kTypeId:
      ApplyRows(element, target, PartyRows<GAEB_BestKunde>());
      break;
    case GAEB_BestLieferort::kTypeId:
      ApplyRows(element, target, PartyRows<GAEB_BestLieferort>());
      break;
    default:
      return;
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertPartyKeys(GXML_Object* element, GAEB_Object* target) {
  AddKeyOfMember(element->FindMember(GXML_NO_IDNo), target);
  ConvertEach(element, GXML_NO_Address, target);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertOrderAddTexts(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* first = element->FindMember(GXML_NO_AddText);
  if (!first) return;
  GAEB_String joined(u"");
  for (GXML_Object* text = first; text; text = text->NextSibling()) {
    GAEB_String plain = text->GetPlainText(3);
    joined.Append(plain.GetWide());
  }
  static_cast<GAEB_BestInfo*>(target)->BestZusText.SetText(joined.GetWide());
}

void GXML2GAEB_Converter::ConvertOrderInfo(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Table(GXML_NO_Inquiry, X2G_FIELD(BestInfo, AnfrArt), kInquiryKind),
      X2G::Key(GXML_NO_CallOrder),
      X2G::Key(GXML_NO_RepOrder),
      X2G::Text(GXML_NO_InquiryNo, X2G_FIELD(BestInfo, AnfrNrKunde)),
      X2G::Text(GXML_NO_OfferNo, X2G_FIELD(BestInfo, AngebNrLief)),
      X2G::Text(GXML_NO_PartNo, X2G_FIELD(BestInfo, BestNr)),
      X2G::Text(GXML_NO_OrderConfNo, X2G_FIELD(BestInfo, ABNr)),
      X2G::Date(GXML_NO_TenderDate, X2G_FIELD(BestInfo, ErDatum)),
      X2G::Table(GXML_NO_DeliveryType, X2G_FIELD(BestInfo, LiefArt), kDateKind),
      X2G::Text(GXML_NO_DeliveryWeek, X2G_FIELD(BestInfo, LiefWoche)),
      X2G::Date(GXML_NO_DeliveryDate, X2G_FIELD(BestInfo, LiefDatum)),
      X2G::Time(GXML_NO_DeliveryTime, X2G_FIELD(BestInfo, LiefUhrzeit)),
      X2G::Date(GXML_NO_FixedPriceDate, X2G_FIELD(BestInfo, PrBindDatum)),
      X2G::Text(GXML_NO_ModeOfShipment, X2G_FIELD(BestInfo, VersArt)),
      X2G::Text(GXML_NO_Cur, X2G_FIELD(BestInfo, Wae)),
      X2G::Text(GXML_NO_CurLbl, X2G_FIELD(BestInfo, WaeBez)),
      X2G::Special(&GXML2GAEB_Converter::ConvertOrderAddTexts),
      X2G::Date(GXML_NO_OfferFixedPriceDate, X2G_FIELD(BestInfo, AbgabeDatum)),
      X2G::Text(GXML_NO_OfferFixedPriceWeek, X2G_FIELD(BestInfo, AbgabeWoche)),
  };
  ApplyRows(element, target, rows);
  ConvertEachKeyObject(element, GXML_NO_CustomerBoQBkdn, target,
                       &GXML2GAEB_Converter::ConvertBoQBkdnKeys);
  ConvertEachKeyObject(element, GXML_NO_SupplierBoQBkdn, target,
                       &GXML2GAEB_Converter::ConvertSupplierBoQBkdn);
  ConvertEachKeyObject(element, GXML_NO_PriceModification, target,
                       &GXML2GAEB_Converter::ConvertPriceModification);
  AddKeyOfMember(element->FindMember(GXML_NO_VAT), target);
  ConvertEachKeyObject(element, GXML_NO_CashDiscount, target,
                       &GXML2GAEB_Converter::ConvertCashDiscount);
  ConvertEachKeyObject(element, GXML_NO_Quotation, target,
                       &GXML2GAEB_Converter::ConvertQuotation);
  AddKeyOfMember(element->FindMember(GXML_NO_SpecialPayTime), target);
  ConvertEachKeyObject(element, GXML_NO_Ctlg, target, &GXML2GAEB_Converter::ConvertCtlg);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertOrderItemNumber(GXML_Object* element, GAEB_Object* target) {
  const std::u16string id(element->GetAttribute(u"ID"));
  int number = 0;
  if (id.size() > 2 && GAEB_StrNEqualNoCase(id.c_str(), u"ID", 2))
    number = GAEB_StringToInt(GAEB_String(id.c_str() + 2));
  if (number <= 0) number = m_orderItemCounter++;
  static_cast<GAEB_BestPosition*>(target)->LfdNr.SetInt(number);
}

void GXML2GAEB_Converter::ConvertRefItems(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* refs = element->FindMember(GXML_NO_RefItems);
  if (!refs) return;
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_Costumer, X2G_FIELD(BestPosition, OZ)),
      X2G::Text(GXML_NO_CostumerSubNo, X2G_FIELD(BestPosition, UnterPosNr)),
  };
  ApplyRows(refs, target, rows);
}

void GXML2GAEB_Converter::ConvertOrderDescription(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* description = element->FindMember(GXML_NO_Description);
  if (!description) return;
  auto* item = static_cast<GAEB_BestPosition*>(target);
  auto plain = [](GXML_Object* node, GAEB_NumAlphanum& field) {
    if (node) field.SetText(node->GetPlainText(3).GetWide());
  };
  if (GXML_Object* complete = description->FindMember(GXML_NO_CompleteText)) {
    plain(complete->FindMember(GXML_NO_DetailTxt), item->ArtLangtext);
    plain(complete->FindMember(GXML_NO_OutlineText), item->ArtKurztext);
  } else {
    plain(description->FindMember(GXML_NO_OutlineText), item->ArtKurztext);
  }
}

void GXML2GAEB_Converter::ConvertUserValues(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* first = element->FindMember(GXML_NO_UserValue);
  if (!first) return;
  auto* item = static_cast<GAEB_BestPosition*>(target);
  for (GXML_Object* value = first; value; value = value->NextSibling()) {
    // Only the exact name counts: "hinweis" is some other user value.
    GXML_Object* name = value->FindMember(GXML_NO_Name);
    if (!name || std::u16string_view(name->GetText()) != u"Hinweis") continue;
    GAEB_String text(item->ArtHinweis.GetWideValue());
    text.Append(TextOf(value->FindMember(GXML_NO_Value)));
    item->ArtHinweis.SetText(text.GetWide());
  }
  for (GXML_Object* value = first; value; value = value->NextSibling()) {
    GAEB_UnknownObject* object = AddXmlKeyObject(value, target, u"UserValue");
    if (!object) continue;
    for (int member : {GXML_NO_Name, GXML_NO_Value}) {
      GXML_Object* child = value->FindMember(member);
      AddXmlKeyElement(child, object, member == GXML_NO_Name ? u"Name" : u"Value", TextOf(child));
    }
  }
}

void GXML2GAEB_Converter::ConvertOrderItem(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Special(&GXML2GAEB_Converter::ConvertOrderItemNumber),
      X2G::Table(GXML_NO_ItemChara, X2G_FIELD(BestPosition, PosKennZ), kItemCharacter),
      X2G::Key(GXML_NO_ItemType),
      X2G::Key(GXML_NO_RepOrder),
      X2G::Special(&GXML2GAEB_Converter::ConvertRefItems),
      X2G::Table(GXML_NO_DeliveryChara, X2G_FIELD(BestPosition, LiefKennZ), kDeliveryCharacter),
      X2G::Dec(GXML_NO_EAN, X2G_FIELD(BestPosition, EAN)),
      X2G::Text(GXML_NO_ArtNoID, X2G_FIELD(BestPosition, ArtNrID)),
      X2G::Text(GXML_NO_ArtNo, X2G_FIELD(BestPosition, ArtNr)),
      X2G::Text(GXML_NO_SupplierArtNoID, X2G_FIELD(BestPosition, LiefArtNrID)),
      X2G::Text(GXML_NO_SupplierArtNo, X2G_FIELD(BestPosition, LiefArtNr)),
      X2G::Key(GXML_NO_CustumerArtNo),
      X2G::Dec(GXML_NO_Qty, X2G_FIELD(BestPosition, ArtMenge)),
      X2G::Text(GXML_NO_QU, X2G_FIELD(BestPosition, ME)),
      X2G::Table(GXML_NO_StorageGoods, X2G_FIELD(BestPosition, Lagerware), kYesNo),
      X2G::Special(&GXML2GAEB_Converter::ConvertOrderDescription),
      X2G::Plain(GXML_NO_BidComm, X2G_FIELD(BestPosition, ArtKomm)),
      X2G::Special(&GXML2GAEB_Converter::ConvertUserValues),
      X2G::Dec(GXML_NO_OfferPrice, X2G_FIELD(BestPosition, PrBrutto)),
      X2G::Dec(GXML_NO_NetPrice, X2G_FIELD(BestPosition, PrNetto)),
      X2G::Dec(GXML_NO_PriceBasis, X2G_FIELD(BestPosition, PrBasis)),
      X2G::Text(GXML_NO_AQU, X2G_FIELD(BestPosition, AME)),
      X2G::Each(GXML_NO_Address),
      X2G::Text(GXML_NO_ModeOfShipment, X2G_FIELD(BestPosition, VersArt)),
      X2G::Table(GXML_NO_KindOfDate, X2G_FIELD(BestPosition, TerminArt), kDateKind),
      X2G::Date(GXML_NO_DeliveryDate, X2G_FIELD(BestPosition, LiefDatum)),
      X2G::Time(GXML_NO_DeliveryTime, X2G_FIELD(BestPosition, LiefUhrzeit)),
      X2G::Text(GXML_NO_DeliveryWeek, X2G_FIELD(BestPosition, LiefWoche)),
  };
  ApplyRows(element, target, rows);
  ConvertEachKeyObject(element, GXML_NO_PriceModification, target,
                       &GXML2GAEB_Converter::ConvertPriceModification);
  static const int middle[] = {GXML_NO_PriceChara, GXML_NO_VAT};
  ApplyKeys(element, target, middle);
  ConvertEachKeyObject(element, GXML_NO_Dimension, target, &GXML2GAEB_Converter::ConvertDimension);
  static const int tail[] = {GXML_NO_Weight, GXML_NO_UW, GXML_NO_TechnClarification};
  ApplyKeys(element, target, tail);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertBoQBkdnKeys(GXML_Object* element, GAEB_Object* target) {
  static const int keys[] = {GXML_NO_Type, GXML_NO_LblBoQBkdn, GXML_NO_Length, GXML_NO_Num,
                             GXML_NO_Alignment};
  ApplyKeys(element, target, keys);
}

void GXML2GAEB_Converter::ConvertSupplierBoQBkdn(GXML_Object* element, GAEB_Object* target) {
  ConvertBoQBkdnKeys(element, target);
}

void GXML2GAEB_Converter::ConvertPriceModification(GXML_Object* element, GAEB_Object* target) {
  static const int keys[] = {GXML_NO_Type,         GXML_NO_SubQty,      GXML_NO_Threshold,
                             GXML_NO_Name,         GXML_NO_Quotation,   GXML_NO_DiscountPcnt,
                             GXML_NO_DiscountAbs,  GXML_NO_MarkupPcnt,  GXML_NO_MarkupAbs,
                             GXML_NO_Multiplicator};
  ApplyKeys(element, target, keys);
}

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
  static const int keys[] = {GXML_NO_UM, GXML_NO_Height, GXML_NO_Width, GXML_NO_Length};
  ApplyKeys(element, target, keys);
}
