// Bill of quantities: the bill, its information and breakdown, categories, items, markup items,
// quantity splits, sub-descriptions, products and lot groups. The ordinal-number parts are cut
// out of the OZ by the breakdown, references resolve to the ids of the id pass.
#include "gaeb/formats/GAEB2GXML_Tables.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"

namespace {
using C = GAEB2GXML_Converter;

constexpr G2X_Value kRefDescr[] = {{u"B", u"Ref"}, {u"W", u"Rep"}};
constexpr G2X_Code kPriceInfo[] = {{1, u"scope"}, {2, u"to"}, {3, u"approx"}, {4, u"lump"}};
constexpr G2X_Code kOutlCompl[] = {{1, u"AllTxt"}, {2, u"OutTxt"}, {3, u"DetailTxt"}};
constexpr G2X_Value kBkdnType[] = {
    {u"LVStufe", u"BoQLevel"}, {u"Position", u"Item"}, {u"Index", u"Index"}, {u"Los", u"Lot"}};
constexpr G2X_Value kMarkupType[] = {
    {u"P", u"ListInSubQty"}, {u"Z", u"IdentAsMark"}, {u"A", u"AllInCat"}};

const G2X_Row kBoQRows[] = {
    G2X_Children(u"LVInfo", u"BoQInfo", &C::ConvertBoQInfo),
    G2X_Step(&C::StepBoQBody),
    G2X_Children(u"LosGr", u"LotGrp", &C::ConvertLotGrp),
    G2X_Step(&C::StepId),
};

const G2X_Row kBoQInfoRows[] = {
    G2X_Text(u"Name", u"Name"),
    G2X_Text(u"Bez", u"LblBoQ"),
    G2X_Children(u"CPVSchl", u"CPVCode", &C::ConvertPair),
    G2X_Date(u"Datum", u"Date"),
    G2X_Step(&C::StepOutlCompl),
    G2X_Children(u"LVGlied", u"BoQBkdn", &C::ConvertBoQBkdn),
    G2X_Step(&C::StepNoUPComps),
    G2X_Text(u"BezEPAnteil1", u"LblUPComp1"),
    G2X_Text(u"BezEPAnteil2", u"LblUPComp2"),
    G2X_Text(u"BezEPAnteil3", u"LblUPComp3"),
    G2X_Text(u"BezEPAnteil4", u"LblUPComp4"),
    G2X_Text(u"BezEPAnteil5", u"LblUPComp5"),
    G2X_Text(u"BezEPAnteil6", u"LblUPComp6"),
    G2X_Text(u"BezZeit", u"LblTime"),
    G2X_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    G2X_Step(&C::StepTotals),
};

const G2X_Row kTotalsRows[] = {
    G2X_Number(u"Summe", u"Total"),           G2X_Number(u"NachlassProz", u"DiscountPcnt"),
    G2X_Number(u"NachlassAbs", u"DiscountAmt"), G2X_Number(u"SummeNachNL", u"TotAfterDisc"),
    G2X_Number(u"SummePsch", u"TotalLSUM"),   G2X_Number(u"USt", u"VAT"),
    G2X_Number(u"SummeBrutto", u"TotalGross"),
};

const G2X_Row kBoQBkdnRows[] = {
    G2X_Values(u"Typ", u"Type", kBkdnType),
    G2X_Text(u"Bez", u"LblBoQBkdn"),
    G2X_Integer(u"Laenge", u"Length"),
    G2X_Step(&C::StepBkdnFormat),
};

const G2X_Row kBoQCtgyRows[] = {
    G2X_Step(&C::StepCategoryRNo),
    G2X_RichText(u"Bez", u"LblTx"),
    G2X_Children(u"CPVSchl", u"CPVCode", &C::ConvertPair),
    G2X_Integer(u"ZZVGruppeNr", u"ALNBGroupNo"),
    G2X_Integer(u"ZZVLfdNr", u"ALNBSerNo"),
    G2X_Values(u"Beauftragt", u"Accepted", kG2X_Accepted),
    G2X_Values(u"Entf", u"NotApplBoQ", kG2X_Yes),
    G2X_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    G2X_Step(&C::StepCategoryBody),
    G2X_Step(&C::StepTotals),
    G2X_Step(&C::StepId),
};

const G2X_Row kLotGrpRows[] = {
    G2X_IntegerText(u"LosGrNr", u"LotGrNo"),
    G2X_Step(&C::StepRefLotNo),
    G2X_Step(&C::StepTotals),
    G2X_Step(&C::StepId),
};

const G2X_Row kItemRows[] = {
    G2X_Step(&C::StepItemRNo),
    G2X_Integer(u"ZZGruppeNr", u"ALNGroupNo"),
    G2X_Integer(u"ZZLfdNr", u"ALNSerNo"),
    G2X_Values(u"Beauftragt", u"Accepted", kG2X_Accepted),
    G2X_Values(u"Bedarf", u"Provis", kG2X_Provis),
    G2X_Values(u"BedarfAuftr", u"ProvisAccpt", kG2X_Yes),
    G2X_Values(u"Entf", u"NotAppl", kG2X_Yes),
    G2X_Values(u"StPos", u"HourIt", kG2X_Yes),
    G2X_Values(u"SPos", u"KeyIt", kG2X_Yes),
    G2X_Values(u"EPAufgl", u"UPBkdn", kG2X_Yes),
    G2X_Values(u"Bezuschl", u"MarkupIt", kG2X_Yes),
    G2X_Integer(u"NachtrNr", u"CONo"),
    G2X_Values(u"NachtrStatus", u"COStatus", kG2X_COStatus),
    G2X_Values(u"BezugBeschr", u"RefDescr", kRefDescr),
    G2X_Step(&C::StepRefRNo),
    G2X_Step(&C::StepRefPerfNo),
    G2X_Step(&C::StepItemQty),
    G2X_Number(u"VaMenge", u"PredQty"),
    G2X_Number(u"ReMenge", u"BillQty"),
    G2X_Text(u"ME", u"QU"),
    G2X_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    G2X_Number(u"EP", u"UP"),
    G2X_Number(u"EP110", u"UP110"),
    G2X_Number(u"EPAnteil1", u"UPComp1"),
    G2X_Number(u"EPAnteil2", u"UPComp2"),
    G2X_Number(u"EPAnteil3", u"UPComp3"),
    G2X_Number(u"EPAnteil4", u"UPComp4"),
    G2X_Number(u"EPAnteil5", u"UPComp5"),
    G2X_Number(u"EPAnteil6", u"UPComp6"),
    G2X_Number(u"NachlassProz", u"DiscountPcnt"),
    G2X_Number(u"EPVon", u"UPFrom"),
    G2X_Number(u"EPMittel", u"UPAvg"),
    G2X_Number(u"EPBis", u"UPTo"),
    G2X_Number(u"EPLohnVon", u"UPWgFrom"),
    G2X_Number(u"EPLohnMittel", u"UPWgAvg"),
    G2X_Number(u"EPLohnBis", u"UPWgTo"),
    G2X_Number(u"GB", u"IT"),
    G2X_Codes(u"PreisInfo", u"PriceInfo", kPriceInfo),
    G2X_Number(u"Zeit", u"TimeQu"),
    G2X_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    G2X_Values(u"LeitBeschr", u"SumDescr", kG2X_Yes),
    G2X_Children(u"UnterBeschr", u"SubDescr", &C::ConvertSubDescr),
    G2X_Children(u"Produkt", u"Product", &C::ConvertProduct),
    G2X_Step(&C::StepId),
};

const G2X_Row kMarkupItemRows[] = {
    G2X_Step(&C::StepItemRNo),
    G2X_Integer(u"ZZGruppeNr", u"ALNGroupNo"),
    G2X_Integer(u"ZZLfdNr", u"ALNSerNo"),
    G2X_Values(u"Beauftragt", u"Accepted", kG2X_Accepted),
    G2X_Values(u"Bedarf", u"Provis", kG2X_Provis),
    G2X_Values(u"Entf", u"NotAppl", kG2X_Yes),
    G2X_Values(u"StPos", u"HourIt", kG2X_Yes),
    G2X_Values(u"SPos", u"KeyIt", kG2X_Yes),
    G2X_Integer(u"NachtrNr", u"CONo"),
    G2X_Values(u"NachtrStatus", u"COStatus", kG2X_COStatus),
    G2X_Step(&C::StepRefRNo),
    G2X_Step(&C::StepRefPerfNo),
    G2X_Values(u"ZuschlArt", u"MarkupType", kMarkupType),
    G2X_Children(u"ZuschlTMenge", u"MarkupSubQty", &C::ConvertMarkupSubQty),
    G2X_Number(u"GBZuschl", u"ITMarkup"),
    G2X_Number(u"Zuschlag", u"Markup"),
    G2X_Number(u"NachlassProz", u"DiscountPcnt"),
    G2X_Number(u"GB", u"IT"),
    G2X_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    G2X_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    G2X_Step(&C::StepId),
};

const G2X_Row kMarkupSubQtyRows[] = {
    G2X_Step(&C::StepRefItem),
    G2X_Number(u"TMenge", u"SubQty"),
};

const G2X_Row kQtySplitRows[] = {
    G2X_Number(u"MengeProz", u"QtyPcnt"),
    G2X_Number(u"Menge", u"Qty"),
    G2X_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
};

const G2X_Row kSubDescrRows[] = {
    G2X_Integer(u"UbNr", u"SubDNo"),
    G2X_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    G2X_Step(&C::StepSubDescrQty),
    G2X_Number(u"Menge", u"Qty"),
    G2X_Text(u"ME", u"QU"),
    G2X_Values(u"EPAng", u"UPSpec", kG2X_Yes),
    G2X_Values(u"EPAufgl", u"UPBkdn", kG2X_Yes),
    G2X_Number(u"EP", u"UP"),
    G2X_Number(u"EPAnteil1", u"UPComp1"),
    G2X_Number(u"EPAnteil2", u"UPComp2"),
    G2X_Number(u"EPAnteil3", u"UPComp3"),
    G2X_Number(u"EPAnteil4", u"UPComp4"),
    G2X_Number(u"EPAnteil5", u"UPComp5"),
    G2X_Number(u"EPAnteil6", u"UPComp6"),
};

const G2X_Row kProductRows[] = {
    G2X_Children(u"Adresse", u"Address", &C::ConvertAddress),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
    G2X_Children(u"Artikel", u"Article", &C::ConvertArticle),
};

const G2X_Row kArticleRows[] = {
    G2X_Text(u"Marke", u"Brand"),
    G2X_Text(u"ArtNr", u"ArtNo"),
    G2X_RichText(u"ArtKurztext", u"ArtOutline"),
    G2X_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

const int kLV[] = {GAEB_LV::kTypeId};
const int kLVInfo[] = {GAEB_LVInfo::kTypeId};
const int kTotalsSources[] = {GAEB_LVInfo::kTypeId, GAEB_LVBereich::kTypeId, GAEB_LosGr::kTypeId};
const int kLVGlied[] = {GAEB_LVGlied::kTypeId};
const int kLVBereich[] = {GAEB_LVBereich::kTypeId};
const int kLosGr[] = {GAEB_LosGr::kTypeId};
const int kPosition[] = {GAEB_Position::kTypeId};
const int kZuschlPosition[] = {GAEB_ZuschlPosition::kTypeId};
const int kZuschlTMenge[] = {GAEB_ZuschlTMenge::kTypeId};
const int kMengensplit[] = {GAEB_Mengensplit::kTypeId};
const int kUnterBeschr[] = {GAEB_UnterBeschr::kTypeId};
const int kProdukt[] = {GAEB_Produkt::kTypeId};
const int kArtikel[] = {GAEB_Artikel::kTypeId};

const int kXBoQ[] = {GXML_BoQ::kTypeId};
const int kXBoQInfo[] = {GXML_BoQInfo::kTypeId};
const int kXTotals[] = {GXML_Totals::kTypeId};
const int kXBoQBkdn[] = {GXML_BoQBkdn::kTypeId};
const int kXBoQCtgy[] = {GXML_BoQCtgy::kTypeId};
const int kXLotGrp[] = {GXML_LotGrp::kTypeId};
const int kXItem[] = {GXML_Item::kTypeId};
const int kXMarkupItem[] = {GXML_MarkupItem::kTypeId};
const int kXMarkupSubQty[] = {GXML_MarkupSubQty::kTypeId};
const int kXQtySplit[] = {GXML_QtySplit::kTypeId};
const int kXSubDescr[] = {GXML_SubDescr::kTypeId};
const int kXProduct[] = {GXML_Product::kTypeId};
const int kXArticle[] = {GXML_Article::kTypeId};
}  // namespace

const G2X_Map kG2X_BoQ = {"ConvertBoQ", kLV, kXBoQ, kBoQRows};
const G2X_Map kG2X_BoQInfo = {"ConvertBoQInfo", kLVInfo, kXBoQInfo, kBoQInfoRows};
const G2X_Map kG2X_Totals = {"Totals", kTotalsSources, kXTotals, kTotalsRows};
const G2X_Map kG2X_BoQBkdn = {"ConvertBoQBkdn", kLVGlied, kXBoQBkdn, kBoQBkdnRows};
const G2X_Map kG2X_BoQCtgy = {"ConvertBoQCtgy", kLVBereich, kXBoQCtgy, kBoQCtgyRows};
const G2X_Map kG2X_LotGrp = {"ConvertLotGrp", kLosGr, kXLotGrp, kLotGrpRows};
const G2X_Map kG2X_Item = {"ConvertItem", kPosition, kXItem, kItemRows};
const G2X_Map kG2X_MarkupItem = {"ConvertMarkupItem", kZuschlPosition, kXMarkupItem,
                                 kMarkupItemRows};
const G2X_Map kG2X_MarkupSubQty = {"ConvertMarkupSubQty", kZuschlTMenge, kXMarkupSubQty,
                                   kMarkupSubQtyRows};
const G2X_Map kG2X_QtySplit = {"ConvertQtySplit", kMengensplit, kXQtySplit, kQtySplitRows};
const G2X_Map kG2X_SubDescr = {"ConvertSubDescr", kUnterBeschr, kXSubDescr, kSubDescrRows};
const G2X_Map kG2X_Product = {"ConvertProduct", kProdukt, kXProduct, kProductRows};
const G2X_Map kG2X_Article = {"ConvertArticle", kArtikel, kXArticle, kArticleRows};

// ---------------------------------------------------------------- operations

void C::ConvertBoQ(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_BoQ, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBoQInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_BoQInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBoQBkdn(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_BoQBkdn, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBoQCtgy(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_BoQCtgy, target, source);
  ConvertUnknowns(target, source, false);
  StepProgress();
}

void C::ConvertLotGrp(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_LotGrp, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertItem(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_Item, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMarkupItem(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_MarkupItem, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMarkupSubQty(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_MarkupSubQty, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertQtySplit(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_QtySplit, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSubDescr(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_SubDescr, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertProduct(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_Product, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertArticle(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_Article, target, source);
  ConvertUnknowns(target, source, false);
}

namespace {
bool IsItemKind(int typeId) {
  return typeId == G2X_POSITION || typeId == G2X_ZUSCHLPOSITION;
}

// A dropped item or markup item: the format allows no item list beside categories.
void ReportDropped(GXML_Object* body, GAEB_ObjectBase* child) {
  GAEB_String oz(child->GetTypeId() == G2X_POSITION
                     ? static_cast<GAEB_Position*>(child)->OZ.GetWideValue()
                     : static_cast<GAEB_ZuschlPosition*>(child)->OZ.GetWideValue());
  GAEB_String text(child->GetTypeId() == G2X_POSITION ? u"Die Position " : u"Die Zuschlagsposition ");
  text.Append(oz.GetWide());
  text.Append(u" steht neben Unterabschnitten und wurde nicht übernommen.");
  GXML_ReportMessage(body->GetXmlRoot(), body, GAEB_SEVERITY_ERROR, 25, child->GetLine(),
                     child->GetColumn(), oz, GAEB_MESSAGE_LITERAL, text);
}
}  // namespace

void C::ConvertBoQBody(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || target->GetTypeId() != GXML_BoQBody::kTypeId) return;
  auto* body = static_cast<GXML_BoQBody*>(target);
  if (!HasBoQCategory(source)) {
    ConvertItemlist(body->AddItemlist(), source);
    return;
  }
  const GAEB_ChildArray* array = source->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    auto* child = static_cast<GAEB_Object*>(array->GetAt(i));
    switch (child->GetTypeId()) {
      case G2X_HINWEIS:
        ConvertRemark(body->AddRemark(), child);
        break;
      case G2X_AUSFBESCHR:
        ConvertPerfDescr(body->AddPerfDescr(), child);
        break;
      case G2X_LVBEREICH:
        ConvertBoQCtgy(body->AddBoQCtgy(), child);
        break;
      default:
        if (IsItemKind(child->GetTypeId())) ReportDropped(body, child);
        break;
    }
  }
}

void C::ConvertItemlist(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || target->GetTypeId() != GXML_Itemlist::kTypeId) return;
  auto* list = static_cast<GXML_Itemlist*>(target);
  const GAEB_ChildArray* array = source->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    auto* child = static_cast<GAEB_Object*>(array->GetAt(i));
    switch (child->GetTypeId()) {
      case G2X_HINWEIS:
        ConvertRemark(list->AddRemark(), child);
        break;
      case G2X_AUSFBESCHR:
        ConvertPerfDescr(list->AddPerfDescr(), child);
        break;
      case G2X_POSITION:
        ConvertItem(list->AddItem(), child);
        break;
      case G2X_ZUSCHLPOSITION:
        ConvertMarkupItem(list->AddMarkupItem(), child);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------- steps

namespace {
// Runs `fn` with the typed item or markup item pair; other classes are left alone.
template <class Fn>
void WithItem(GXML_Object* target, GAEB_Object* source, Fn fn) {
  if (source->GetTypeId() == G2X_POSITION && target->GetTypeId() == GXML_Item::kTypeId)
    fn(static_cast<GXML_Item*>(target), static_cast<GAEB_Position*>(source));
  else if (source->GetTypeId() == G2X_ZUSCHLPOSITION &&
           target->GetTypeId() == GXML_MarkupItem::kTypeId)
    fn(static_cast<GXML_MarkupItem*>(target), static_cast<GAEB_ZuschlPosition*>(source));
}

bool EqualsJ(GAEB_NumAlphanum& field) { return GAEB_StrEqualNoCase(field.GetWideValue(), u"J"); }
}  // namespace

void C::StepItemRNo(GXML_Object* target, GAEB_Object* source) {
  WithItem(target, source, [&](auto* t, auto* s) {
    GAEB_String oz(s->OZ.GetTextObject());
    GAEB_String part = ItemRNoPart(s->GetRoot(), oz);
    t->SetAttribute(u"RNoPart", part.GetWide());
    GAEB_String index = ItemRNoIndex(s->GetRoot(), oz);
    if (index.GetLength() > 0) t->SetAttribute(u"RNoIndex", index.GetWide());
  });
}

void C::StepCategoryRNo(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != G2X_LVBEREICH) return;
  auto* s = static_cast<GAEB_LVBereich*>(source);
  GAEB_String part = CategoryRNoPart(s->GetRoot(), s->GetDepth(), GAEB_String(s->OZ.GetTextObject()));
  target->SetAttribute(u"RNoPart", part.GetWide());
}

void C::StepRefRNo(GXML_Object* target, GAEB_Object* source) {
  WithItem(target, source, [&](auto* t, auto* s) {
    if (s->BezugOZ.IsEmpty()) return;
    GAEB_String id = FindItemId(s->GetRoot(), GAEB_String(s->BezugOZ.GetTextObject()));
    t->AddRefRNo()->SetAttribute(u"IDRef", id.GetWide());
  });
}

void C::StepRefPerfNo(GXML_Object* target, GAEB_Object* source) {
  WithItem(target, source, [&](auto* t, auto* s) {
    if (s->BezugAusfNr.IsEmpty()) return;
    GAEB_String id = FindPerfDescrId(s->GetRoot(), s->BezugAusfNr.GetInt());
    t->AddRefPerfNo()->SetAttribute(u"IDRef", id.GetWide());
  });
}

void C::StepItemQty(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != G2X_POSITION || target->GetTypeId() != GXML_Item::kTypeId) return;
  auto* s = static_cast<GAEB_Position*>(source);
  auto* t = static_cast<GXML_Item*>(target);
  const bool toBeDetermined = EqualsJ(s->FrMenge);
  if (toBeDetermined) t->AddQtyTBD()->SetText(MapValue(s->FrMenge.GetWideValue(), kG2X_Yes));
  if (!s->Menge.IsEmpty()) t->AddQty()->SetDouble(s->Menge.GetDouble());
  if (toBeDetermined) return;  // a quantity to be determined has no splits
  for (GAEB_ObjectBase* p = s->Mengensplit; p; p = p->GetNextSameType())
    ConvertQtySplit(t->AddQtySplit(), static_cast<GAEB_Object*>(p));
}

void C::StepSubDescrQty(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_UnterBeschr::kTypeId ||
      target->GetTypeId() != GXML_SubDescr::kTypeId)
    return;
  auto* s = static_cast<GAEB_UnterBeschr*>(source);
  auto* t = static_cast<GXML_SubDescr*>(target);
  if (EqualsJ(s->MeAng))
    t->AddQtySpec()->SetText(MapValue(s->MeAng.GetWideValue(), kG2X_Yes));
  else if (!s->FrMenge.IsEmpty())
    t->AddQtyTBD()->SetText(MapValue(s->FrMenge.GetWideValue(), kG2X_Yes));
}

void C::StepOutlCompl(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_LVInfo::kTypeId || target->GetTypeId() != GXML_BoQInfo::kTypeId)
    return;
  auto* s = static_cast<GAEB_LVInfo*>(source);
  auto* t = static_cast<GXML_BoQInfo*>(target);
  if (!s->KurzLang.IsEmpty()) t->AddOutlCompl()->SetText(MapCode(s->KurzLang.GetInt(), kOutlCompl));
  if (!t->OutlCompl) t->AddOutlCompl()->SetText(u"AllTxt");
}

void C::StepNoUPComps(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_LVInfo::kTypeId || target->GetTypeId() != GXML_BoQInfo::kTypeId)
    return;
  auto* s = static_cast<GAEB_LVInfo*>(source);
  if (s->AnzEPAnteile.IsEmpty()) s->AnzEPAnteile.SetInt(0);
  static_cast<GXML_BoQInfo*>(target)->AddNoUPComps()->GXML_Object::SetValue(
      s->AnzEPAnteile.GetInt());
}

void C::StepTotals(GXML_Object* target, GAEB_Object* source) {
  GXML_Object* totals = target->CreateMemberByName(u"Totals");
  if (!totals) return;
  Apply(kG2X_Totals, totals, source);
  if (totals->CountObjects() == 0) totals->RemoveFromParent();
}

void C::StepBkdnFormat(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_LVGlied::kTypeId || target->GetTypeId() != GXML_BoQBkdn::kTypeId)
    return;
  auto* s = static_cast<GAEB_LVGlied*>(source);
  auto* t = static_cast<GXML_BoQBkdn*>(target);
  const char16_t* format = s->Format.GetWideValue();
  if (!format[0] || GAEB_StrEqualNoCase(format, u"A")) {
    t->AddNum()->SetText(u"No");
    t->AddAlignment()->SetText(u"right");
  } else if (GAEB_StrEqualNoCase(format, u"N")) {
    t->AddNum()->SetText(u"Yes");
  }
}

void C::StepBoQBody(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() == GXML_BoQ::kTypeId)
    ConvertBoQBody(static_cast<GXML_BoQ*>(target)->AddBoQBody(), source);
}

void C::StepCategoryBody(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() == GXML_BoQCtgy::kTypeId)
    ConvertBoQBody(static_cast<GXML_BoQCtgy*>(target)->AddBoQBody(), source);
}

void C::StepRefLotNo(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != G2X_LOSGR || target->GetTypeId() != GXML_LotGrp::kTypeId) return;
  auto* s = static_cast<GAEB_LosGr*>(source);
  auto* t = static_cast<GXML_LotGrp*>(target);
  // Every field of the repeated element, the first one also when it is empty.
  for (GAEB_ObjectBase* f = &s->LosNr; f; f = f->GetNextSameType()) {
    GAEB_String id = FindCategoryId(s->GetRoot(), GAEB_String(f->GetTextObject()));
    t->AddRefLotNo()->SetAttribute(u"IDRef", id.GetWide());
  }
}

void C::StepRefItem(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_ZuschlTMenge::kTypeId ||
      target->GetTypeId() != GXML_MarkupSubQty::kTypeId)
    return;
  auto* s = static_cast<GAEB_ZuschlTMenge*>(source);
  GAEB_String id = FindItemId(s->GetRoot(), GAEB_String(s->OZ.GetTextObject()));
  static_cast<GXML_MarkupSubQty*>(target)->AddRefItem()->SetAttribute(u"IDRef", id.GetWide());
}
