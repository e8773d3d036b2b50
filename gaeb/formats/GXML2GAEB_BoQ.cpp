// The converter's bill of quantities: bill, information, breakdown, lot groups, bodies,
// categories, items, quantity splits, sub-descriptions, markup items, products and articles.
// Ordinal numbers are composed from the breakdown (GXML_Object::GetOZ), not copied.
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/GXML2GAEB_Rows.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Error.h"

using namespace GXML2GAEB_Tables;

namespace {

GXML_Object* AsXml(GAEB_ObjectBase* node) {
  return node && node->IsXmlNode() ? static_cast<GXML_Object*>(node) : nullptr;
}

// The totals block of a bill, a range and a lot group: the same seven fields in each class.
template <class G>
std::span<const GXML2GAEB_Row> TotalsRows() {
  static const GXML2GAEB_Row rows[] = {
      X2G::Dec(GXML_NO_Total, X2G_FIELD_OF(G, Summe)),
      X2G::Dec(GXML_NO_DiscountPcnt, X2G_FIELD_OF(G, NachlassProz)),
      X2G::Dec(GXML_NO_DiscountAmt, X2G_FIELD_OF(G, NachlassAbs)),
      X2G::Dec(GXML_NO_TotAfterDisc, X2G_FIELD_OF(G, SummeNachNL)),
      X2G::Dec(GXML_NO_TotalLSUM, X2G_FIELD_OF(G, SummePsch)),
      X2G::Dec(GXML_NO_VAT, X2G_FIELD_OF(G, USt)),
      X2G::Dec(GXML_NO_TotalGross, X2G_FIELD_OF(G, SummeBrutto)),
  };
  return rows;
}

bool IsBillOrRange(GAEB_Object* target) {
  const int type = target->GetTypeId();
  return type == GAEB_LV::kTypeId || type == GAEB_LVBereich::kTypeId;
}

}  // namespace

// ---------------------------------------------------------------- bill

void GXML2GAEB_Converter::ConvertBoQ(GXML_Object* element, GAEB_Object* target) {
  ConvertEach(element, GXML_NO_BoQInfo, target);
  if (GXML_Object* body = element->FindMember(GXML_NO_BoQBody)) ConvertBoQBody(body, target);
  for (GXML_Object* group = element->FindMember(GXML_NO_LotGrp); group;
       group = group->NextSibling())
    if (GAEB_Object* object = target->AddLosGr()) ConvertLotGrp(group, object);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertTotals(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* totals = element->FindMember(GXML_NO_Totals);
  if (!totals) return;
  switch (target->GetTypeId()) {
    case GAEB_LVInfo::kTypeId:
      ApplyRows(totals, target, TotalsRows<GAEB_LVInfo>());
      break;
    case GAEB_LVBereich::kTypeId:
      ApplyRows(totals, target, TotalsRows<GAEB_LVBereich>());
      break;
    case GAEB_LosGr::kTypeId:
      ApplyRows(totals, target, TotalsRows<GAEB_LosGr>());
      break;
    default:
      return;
  }
  ConvertForeignChildren(totals, target, false);
}

void GXML2GAEB_Converter::ConvertBoQInfo(GXML_Object* element, GAEB_Object* target) {
  auto* info = static_cast<GAEB_LVInfo*>(target);
  static const GXML2GAEB_Row head[] = {
      X2G::Text(GXML_NO_Name, X2G_FIELD(LVInfo, Name)),
      X2G::Text(GXML_NO_LblBoQ, X2G_FIELD(LVInfo, Bez)),
      X2G::Each(GXML_NO_CPVCode),
      X2G::Date(GXML_NO_Date, X2G_FIELD(LVInfo, Datum)),
      X2G::IntTable(GXML_NO_OutlCompl, X2G_FIELD(LVInfo, KurzLang), kOutlineCompleteness),
  };
  ApplyRows(element, target, head);
  if (!info->KurzLang.HasValue()) info->KurzLang.SetInt(1);
  ConvertEach(element, GXML_NO_BoQBkdn, target);
  if (!info->AnzEPAnteile.HasValue()) info->AnzEPAnteile.SetInt(0);
  static const GXML2GAEB_Row tail[] = {
      X2G::Int(GXML_NO_NoUPComps, X2G_FIELD(LVInfo, AnzEPAnteile)),
      X2G::Text(GXML_NO_LblUPComp1, X2G_FIELD(LVInfo, BezEPAnteil1)),
      X2G::Text(GXML_NO_LblUPComp2, X2G_FIELD(LVInfo, BezEPAnteil2)),
      X2G::Text(GXML_NO_LblUPComp3, X2G_FIELD(LVInfo, BezEPAnteil3)),
      X2G::Text(GXML_NO_LblUPComp4, X2G_FIELD(LVInfo, BezEPAnteil4)),
      X2G::Text(GXML_NO_LblUPComp5, X2G_FIELD(LVInfo, BezEPAnteil5)),
      X2G::Text(GXML_NO_LblUPComp6, X2G_FIELD(LVInfo, BezEPAnteil6)),
      X2G::Text(GXML_NO_LblTime, X2G_FIELD(LVInfo, BezZeit)),
      X2G::Each(GXML_NO_CtlgAssign),
  };
  ApplyRows(element, target, tail);
  GXML_Object* totals = element->FindMember(GXML_NO_Totals);
  if (totals) ApplyRows(totals, target, TotalsRows<GAEB_LVInfo>());
  ConvertForeignChildren(element, target, false);
  if (totals) ConvertForeignChildren(totals, target, false);
}

void GXML2GAEB_Converter::ConvertBkdnNum(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* num = element->FindMember(GXML_NO_Num);
  if (!num || !num->HasText()) return;
  static_cast<GAEB_LVGlied*>(target)->Format.SetText(
      GAEB_StrEqualNoCase(num->GetText(), u"no") ? u"A" : u"N");
}

void GXML2GAEB_Converter::ConvertBoQBkdn(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Table(GXML_NO_Type, X2G_FIELD(LVGlied, Typ), kBreakdownType),
      X2G::Text(GXML_NO_LblBoQBkdn, X2G_FIELD(LVGlied, Bez)),
      X2G::Int(GXML_NO_Length, X2G_FIELD(LVGlied, Laenge)),
      X2G::Special(&GXML2GAEB_Converter::ConvertBkdnNum),
      X2G::Key(GXML_NO_Alignment),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertRefLotNos(GXML_Object* element, GAEB_Object* target) {
  auto* group = static_cast<GAEB_LosGr*>(target);
  for (GXML_Object* ref = element->FindMember(GXML_NO_RefLotNo); ref; ref = ref->NextSibling())
    if (GXML_Object* lot = FindById(ref->GetAttribute(u"IDRef")))
      group->LosNr.AppendValue(lot->GetOZ());
}

void GXML2GAEB_Converter::ConvertLotGrp(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_LotGrNo, X2G_FIELD(LosGr, LosGrNr)),
      X2G::Special(&GXML2GAEB_Converter::ConvertRefLotNos),
      X2G::Special(&GXML2GAEB_Converter::ConvertTotals),
  };
  // The lot group's own foreign children are not carried, only those of its totals.
  ApplyRows(element, target, rows);
}

// ---------------------------------------------------------------- bodies and categories

void GXML2GAEB_Converter::ConvertBoQBody(GXML_Object* element, GAEB_Object* target) {
  const GAEB_ChildArray* array = element->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    GXML_Object* child = AsXml(array->GetAt(i));
    if (!child || GXML_NamespaceKind(child) != 0) continue;
    switch (child->GetTypeId()) {
      case GXML_Remark::kTypeId:
        if (GAEB_Object* object = target->AddHinweis()) ConvertRemark(child, object);
        break;
      case GXML_PerfDescr::kTypeId:
        if (GAEB_Object* object = target->AddAusfBeschr()) ConvertPerfDescr(child, object);
        break;
      case GXML_BoQCtgy::kTypeId:
        if (GAEB_Object* object = target->AddLVBereich()) ConvertBoQCtgy(child, object);
        break;
      case GXML_Itemlist::kTypeId:
        ConvertItemlist(child, target);
        break;
      default:
        break;
    }
  }
}

void GXML2GAEB_Converter::ConvertItemlist(GXML_Object* element, GAEB_Object* target) {
  if (!IsBillOrRange(target)) return;
  const GAEB_ChildArray* array = element->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    GXML_Object* child = AsXml(array->GetAt(i));
    if (!child || GXML_NamespaceKind(child) != 0) continue;
    switch (child->GetTypeId()) {
      case GXML_Remark::kTypeId:
        if (GAEB_Object* object = target->AddHinweis()) ConvertRemark(child, object);
        break;
      case GXML_PerfDescr::kTypeId:
        if (GAEB_Object* object = target->AddAusfBeschr()) ConvertPerfDescr(child, object);
        break;
      case GXML_Item::kTypeId:
        if (GAEB_Object* object = target->AddPosition()) ConvertItem(child, object);
        break;
      case GXML_MarkupItem::kTypeId:
        if (GAEB_Object* object = target->AddZuschlPosition()) ConvertMarkupItem(child, object);
        break;
      default:
        break;
    }
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertBoQCtgy(GXML_Object* element, GAEB_Object* target) {
  static_cast<GAEB_LVBereich*>(target)->OZ.SetText(element->GetOZ().GetWide());
  static const GXML2GAEB_Row rows[] = {
      X2G::Plain(GXML_NO_LblTx, X2G_FIELD(LVBereich, Bez)),
      X2G::Each(GXML_NO_CPVCode),
      X2G::Int(GXML_NO_ALNBGroupNo, X2G_FIELD(LVBereich, ZZVGruppeNr)),
      X2G::Int(GXML_NO_ALNBSerNo, X2G_FIELD(LVBereich, ZZVLfdNr)),
      X2G::Table(GXML_NO_Accepted, X2G_FIELD(LVBereich, Beauftragt), kAcceptance),
      X2G::Table(GXML_NO_NotApplBoQ, X2G_FIELD(LVBereich, Entf), kYesFlag),
      X2G::Each(GXML_NO_CtlgAssign),
      X2G::Key(GXML_NO_AlterBidStatus),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
  if (GXML_Object* body = element->FindMember(GXML_NO_BoQBody)) {
    ConvertBoQBody(body, target);
  } else {
    GXML_ReportMessage(element->GetXmlRoot(), element, GAEB_SEVERITY_ERROR, 103, -1, -1,
                       GAEB_String(u"BoQCtgy"), 131, GAEB_String(u"BoQCtgy"),
                       GAEB_String(u"BoQBody"));
    m_error = true;
  }
  ConvertTotals(element, target);
  ReportProgress();
}

// ---------------------------------------------------------------- items

void GXML2GAEB_Converter::ConvertRefPerfNo(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* ref = element->FindMember(GXML_NO_RefPerfNo);
  if (!ref) return;
  GXML_Object* found = FindById(ref->GetAttribute(u"IDRef"));
  if (!found || found->GetTypeId() != GXML_PerfDescr::kTypeId) return;
  GXML_Object* number = found->FindMember(GXML_NO_PerfNo);
  const int value = number && number->HasText() ? GAEB_StringToInt(number->GetTextObject()) : 0;
  // Items and markup items keep BezugAusfNr under the same name.
  GAEB_NumAlphanum& field = target->GetTypeId() == GAEB_Position::kTypeId
                                ? static_cast<GAEB_NumAlphanum&>(
                                      static_cast<GAEB_Position*>(target)->BezugAusfNr)
                                : static_cast<GAEB_ZuschlPosition*>(target)->BezugAusfNr;
  field.SetInt(value);
}

void GXML2GAEB_Converter::ConvertItem(GXML_Object* element, GAEB_Object* target) {
  static_cast<GAEB_Position*>(target)->OZ.SetText(element->GetOZ().GetWide());
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_ALNGroupNo, X2G_FIELD(Position, ZZGruppeNr)),
      X2G::Int(GXML_NO_ALNSerNo, X2G_FIELD(Position, ZZLfdNr)),
      X2G::Table(GXML_NO_Accepted, X2G_FIELD(Position, Beauftragt), kAcceptance),
      X2G::Table(GXML_NO_Provis, X2G_FIELD(Position, Bedarf), kProvisional),
      X2G::Table(GXML_NO_ProvisAccpt, X2G_FIELD(Position, BedarfAuftr), kYesFlag),
      X2G::Key(GXML_NO_LumpSumItem),
      X2G::Table(GXML_NO_NotAppl, X2G_FIELD(Position, Entf), kYesFlag),
      X2G::Table(GXML_NO_HourIt, X2G_FIELD(Position, StPos), kYesFlag),
      X2G::Table(GXML_NO_KeyIt, X2G_FIELD(Position, SPos), kYesFlag),
      X2G::Table(GXML_NO_UPBkdn, X2G_FIELD(Position, EPAufgl), kYesFlag),
      X2G::Table(GXML_NO_MarkupIt, X2G_FIELD(Position, Bezuschl), kYesFlag),
      X2G::Int(GXML_NO_CONo, X2G_FIELD(Position, NachtrNr)),
      X2G::Table(GXML_NO_COStatus, X2G_FIELD(Position, NachtrStatus), kChangeOrderStatus),
      X2G::Table(GXML_NO_RefDescr, X2G_FIELD(Position, BezugBeschr), kReferenceKind),
      X2G::RefOz(GXML_NO_RefRNo, X2G_FIELD(Position, BezugOZ)),
      X2G::Special(&GXML2GAEB_Converter::ConvertRefPerfNo),
      X2G::Dec(GXML_NO_Qty, X2G_FIELD(Position, Menge)),
      X2G::Table(GXML_NO_QtyTBD, X2G_FIELD(Position, FrMenge), kYesFlag),
      X2G::Each(GXML_NO_QtySplit),
      X2G::Dec(GXML_NO_PredQty, X2G_FIELD(Position, VaMenge)),
      X2G::Dec(GXML_NO_BillQty, X2G_FIELD(Position, ReMenge)),
      X2G::Text(GXML_NO_QU, X2G_FIELD(Position, ME)),
      X2G::Each(GXML_NO_CtlgAssign),
      X2G::Dec(GXML_NO_UP, X2G_FIELD(Position, EP)),
      X2G::Dec(GXML_NO_UP110, X2G_FIELD(Position, EP110)),
      X2G::Dec(GXML_NO_UPComp1, X2G_FIELD(Position, EPAnteil1)),
      X2G::Dec(GXML_NO_UPComp2, X2G_FIELD(Position, EPAnteil2)),
      X2G::Dec(GXML_NO_UPComp3, X2G_FIELD(Position, EPAnteil3)),
      X2G::Dec(GXML_NO_UPComp4, X2G_FIELD(Position, EPAnteil4)),
      X2G::Dec(GXML_NO_UPComp5, X2G_FIELD(Position, EPAnteil5)),
      X2G::Dec(GXML_NO_UPComp6, X2G_FIELD(Position, EPAnteil6)),
      X2G::Dec(GXML_NO_DiscountPcnt, X2G_FIELD(Position, NachlassProz)),
      X2G::Dec(GXML_NO_UPFrom, X2G_FIELD(Position, EPVon)),
      X2G::Dec(GXML_NO_UPAvg, X2G_FIELD(Position, EPMittel)),
      X2G::Dec(GXML_NO_UPTo, X2G_FIELD(Position, EPBis)),
      X2G::Dec(GXML_NO_UPWgFrom, X2G_FIELD(Position, EPLohnVon)),
      X2G::Dec(GXML_NO_UPWgAvg, X2G_FIELD(Position, EPLohnMittel)),
      X2G::Dec(GXML_NO_UPWgTo, X2G_FIELD(Position, EPLohnBis)),
      X2G::Dec(GXML_NO_IT, X2G_FIELD(Position, GB)),
      X2G::Key(GXML_NO_VAT),
      X2G::IntTable(GXML_NO_PriceInfo, X2G_FIELD(Position, PreisInfo), kPriceInformation),
      X2G::Dec(GXML_NO_TimeQu, X2G_FIELD(Position, Zeit)),
      X2G::Each(GXML_NO_Description),
      X2G::Table(GXML_NO_SumDescr, X2G_FIELD(Position, LeitBeschr), kYesFlag),
      X2G::Each(GXML_NO_SubDescr),
      X2G::Each(GXML_NO_Product),
      X2G::Key(GXML_NO_AlterBidStatus),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertQtySplit(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Dec(GXML_NO_QtyPcnt, X2G_FIELD(Mengensplit, MengeProz)),
      X2G::Dec(GXML_NO_Qty, X2G_FIELD(Mengensplit, Menge)),
      X2G::Each(GXML_NO_CtlgAssign),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertSubDescr(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_SubDNo, X2G_FIELD(UnterBeschr, UbNr)),
      X2G::Each(GXML_NO_Description),
      X2G::Table(GXML_NO_QtySpec, X2G_FIELD(UnterBeschr, MeAng), kYesFlag),
      X2G::Table(GXML_NO_QtyTBD, X2G_FIELD(UnterBeschr, FrMenge), kYesFlag),
      X2G::Dec(GXML_NO_Qty, X2G_FIELD(UnterBeschr, Menge)),
      X2G::Text(GXML_NO_QU, X2G_FIELD(UnterBeschr, ME)),
      X2G::Table(GXML_NO_UPSpec, X2G_FIELD(UnterBeschr, EPAng), kYesFlag),
      X2G::Table(GXML_NO_UPBkdn, X2G_FIELD(UnterBeschr, EPAufgl), kYesFlag),
      X2G::Dec(GXML_NO_UP, X2G_FIELD(UnterBeschr, EP)),
      X2G::Dec(GXML_NO_UPComp1, X2G_FIELD(UnterBeschr, EPAnteil1)),
      X2G::Dec(GXML_NO_UPComp2, X2G_FIELD(UnterBeschr, EPAnteil2)),
      X2G::Dec(GXML_NO_UPComp3, X2G_FIELD(UnterBeschr, EPAnteil3)),
      X2G::Dec(GXML_NO_UPComp4, X2G_FIELD(UnterBeschr, EPAnteil4)),
      X2G::Dec(GXML_NO_UPComp5, X2G_FIELD(UnterBeschr, EPAnteil5)),
      X2G::Dec(GXML_NO_UPComp6, X2G_FIELD(UnterBeschr, EPAnteil6)),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertMarkupItem(GXML_Object* element, GAEB_Object* target) {
  static_cast<GAEB_ZuschlPosition*>(target)->OZ.SetText(element->GetOZ().GetWide());
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_ALNGroupNo, X2G_FIELD(ZuschlPosition, ZZGruppeNr)),
      X2G::Int(GXML_NO_ALNSerNo, X2G_FIELD(ZuschlPosition, ZZLfdNr)),
      X2G::Table(GXML_NO_Accepted, X2G_FIELD(ZuschlPosition, Beauftragt), kAcceptance),
      X2G::Table(GXML_NO_Provis, X2G_FIELD(ZuschlPosition, Bedarf), kProvisional),
      X2G::Table(GXML_NO_NotAppl, X2G_FIELD(ZuschlPosition, Entf), kYesFlag),
      X2G::Table(GXML_NO_HourIt, X2G_FIELD(ZuschlPosition, StPos), kYesFlag),
      X2G::Table(GXML_NO_KeyIt, X2G_FIELD(ZuschlPosition, SPos), kYesFlag),
      X2G::Int(GXML_NO_CONo, X2G_FIELD(ZuschlPosition, NachtrNr)),
      X2G::Table(GXML_NO_COStatus, X2G_FIELD(ZuschlPosition, NachtrStatus), kChangeOrderStatus),
      X2G::RefOz(GXML_NO_RefRNo, X2G_FIELD(ZuschlPosition, BezugOZ)),
      X2G::Special(&GXML2GAEB_Converter::ConvertRefPerfNo),
      X2G::Table(GXML_NO_MarkupType, X2G_FIELD(ZuschlPosition, ZuschlArt), kMarkupType),
      X2G::Each(GXML_NO_MarkupSubQty),
      X2G::Dec(GXML_NO_ITMarkup, X2G_FIELD(ZuschlPosition, GBZuschl)),
      X2G::Dec(GXML_NO_Markup, X2G_FIELD(ZuschlPosition, Zuschlag)),
      X2G::Dec(GXML_NO_DiscountPcnt, X2G_FIELD(ZuschlPosition, NachlassProz)),
      X2G::Dec(GXML_NO_IT, X2G_FIELD(ZuschlPosition, GB)),
      X2G::Each(GXML_NO_Description),
      X2G::Each(GXML_NO_CtlgAssign),
      X2G::Key(GXML_NO_AlterBidStatus),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertMarkupSubQty(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::RefOz(GXML_NO_RefItem, X2G_FIELD(ZuschlTMenge, OZ)),
      X2G::Dec(GXML_NO_SubQty, X2G_FIELD(ZuschlTMenge, TMenge)),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertProduct(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Each(GXML_NO_Address),
      X2G::Each(GXML_NO_AddText),
      X2G::Each(GXML_NO_Article),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertArticle(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_Brand, X2G_FIELD(Artikel, Marke)),
      X2G::Text(GXML_NO_ArtNo, X2G_FIELD(Artikel, ArtNr)),
      X2G::Key(GXML_NO_Qty),
      X2G::Key(GXML_NO_QU),
      X2G::Plain(GXML_NO_ArtOutline, X2G_FIELD(Artikel, ArtKurztext)),
      X2G::Each(GXML_NO_AddText),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}
