// The member pairs between the GAEB 90/2000 model and the GAEB DA XML model, one table for both
// converters. A map pairs GAEB classes with GAEB DA XML classes; each of its rows names a GAEB
// field or child element and a GAEB DA XML member and says how each converter carries it: the
// GAEB to XML rule (G2X_Rule) and the XML to GAEB rule (X2G_Rule). A row with one rule `None` is
// a one-way row. Rows run in table order in both directions, which is the order in which the
// members join their new parent. Names are resolved once per pair of classes against the member
// lists of both models.
//
// Every member of a mapped class is accounted for in each direction: a row reads it, or the map
// lists it as left out. The invariant checks of both converters hold the table to that, so a pair
// that goes missing makes both fail.
#pragma once

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Element.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Element.h"

// One value of a value table: the GAEB value (a text, or a code in a codes table) and the GAEB DA
// XML value it stands for. Both converters compare ignoring case.
struct GXP_Value {
  const char16_t* gaeb;
  const char16_t* xml;
  int code = 0;
};
struct GXP_Values {
  const char* name;
  std::span<const GXP_Value> values;
};

// How the GAEB to GAEB DA XML converter carries a row.
enum class G2X_Rule : unsigned char {
  None,         // not in this direction
  Text,         // the field's text unchanged
  Number,       // the field as double into a decimal member
  Integer,      // the field as integer into an integer member
  IntegerText,  // the integer written "%d" as the member's text
  Date,         // "d.m.y" -> "%04d-%02d-%02d"
  Time,         // "h:m:s" -> "%02d:%02d:%02d"
  Values,       // the text mapped by the values table, unmatched passes unchanged
  Codes,        // the integer mapped by the codes table, unmatched gives "(unknown)"
  RichText,     // through the text converter, else span markup
  Children,     // each child of that element name into a new member, by the row's operation
  Step,         // the row's operation, which may read and write more than the named pair
  ByCode,       // carried by a step of another row or by the mapping operation itself
};

// How the GAEB DA XML to GAEB converter carries a row.
enum class X2G_Rule : unsigned char {
  None,        // not in this direction
  Text,        // present and not empty: the text
  PlainText,   // present: the plain text of all namespaces, stored when not empty
  Integer,     // present and not empty: the leading decimal integer
  Decimal,     // present and not empty: the number
  Date,        // present and not empty: "%02d.%02d.%04d" from "%d-%d-%d"
  Time,        // present and not empty: "%02d:%02d" from "%d:%d:%d"
  Table,       // present and a key of the values table: the table's text
  IntTable,    // present and a key of the values table: the table's code
  Key,         // a key element named after the member
  RefOz,       // the complete OZ of the element named by the member's "IDRef", even when empty
  Oz,          // the element's own complete OZ, always
  Each,        // each member child into a new GAEB child by the dispatch table
  KeyObjects,  // each member child into a key object, filled by the row's operation
  Special,     // the row's operation over the whole element
  ByCode,      // carried by an operation of another row or by the element converter itself
};

struct GXP_Row {
  const char16_t* gaeb;  // GAEB field or child element; null where the row names none
  const char16_t* xml;   // GAEB DA XML member; null where the row names none (attributes)
  G2X_Rule toXml;
  X2G_Rule toGaeb;
  const GXP_Values* values = nullptr;
  GAEB2GXML_Converter::Op xmlOp = nullptr;  // children operation or step
  GXML2GAEB_Special gaebOp = nullptr;       // special or key-object filler
};

// One map: the GAEB classes and the GAEB DA XML classes it pairs (type ids; classes of the same
// layout share a map), its rows, and the members each direction leaves out on purpose.
struct GXP_Map {
  const char* name;
  std::span<const int> gaebClasses;
  std::span<const int> xmlClasses;
  std::span<const GXP_Row> rows;
  std::span<const char16_t* const> gaebLeftOut = {};  // GAEB members not carried into XML
  std::span<const char16_t* const> xmlLeftOut = {};   // XML members not carried into GAEB
};

// ---------------------------------------------------------------- row builders

// Pairs with the corresponding rule in both directions.
constexpr GXP_Row GXP_Text(const char16_t* g, const char16_t* x) {
  return {g, x, G2X_Rule::Text, X2G_Rule::Text};
}
constexpr GXP_Row GXP_Number(const char16_t* g, const char16_t* x) {
  return {g, x, G2X_Rule::Number, X2G_Rule::Decimal};
}
constexpr GXP_Row GXP_Integer(const char16_t* g, const char16_t* x) {
  return {g, x, G2X_Rule::Integer, X2G_Rule::Integer};
}
constexpr GXP_Row GXP_Date(const char16_t* g, const char16_t* x) {
  return {g, x, G2X_Rule::Date, X2G_Rule::Date};
}
constexpr GXP_Row GXP_Time(const char16_t* g, const char16_t* x) {
  return {g, x, G2X_Rule::Time, X2G_Rule::Time};
}
constexpr GXP_Row GXP_RichText(const char16_t* g, const char16_t* x) {
  return {g, x, G2X_Rule::RichText, X2G_Rule::PlainText};
}
constexpr GXP_Row GXP_Table(const char16_t* g, const char16_t* x, const GXP_Values& v) {
  return {g, x, G2X_Rule::Values, X2G_Rule::Table, &v};
}
constexpr GXP_Row GXP_Codes(const char16_t* g, const char16_t* x, const GXP_Values& v) {
  return {g, x, G2X_Rule::Codes, X2G_Rule::IntTable, &v};
}
constexpr GXP_Row GXP_Children(const char16_t* g, const char16_t* x, GAEB2GXML_Converter::Op op) {
  return {g, x, G2X_Rule::Children, X2G_Rule::Each, nullptr, op};
}
// A pair whose directions take different rules.
constexpr GXP_Row GXP_Pair(const char16_t* g, const char16_t* x, G2X_Rule toXml, X2G_Rule toGaeb,
                           const GXP_Values* v = nullptr) {
  return {g, x, toXml, toGaeb, v};
}
// A pair carried by operations of the converters.
constexpr GXP_Row GXP_Ops(const char16_t* g, const char16_t* x, GAEB2GXML_Converter::Op toXml,
                          GXML2GAEB_Special toGaeb) {
  return {g, x, G2X_Rule::Step, X2G_Rule::Special, nullptr, toXml, toGaeb};
}
// One-way rows.
constexpr GXP_Row GXP_Step(GAEB2GXML_Converter::Op op) {
  return {nullptr, nullptr, G2X_Rule::Step, X2G_Rule::None, nullptr, op};
}
constexpr GXP_Row GXP_Key(const char16_t* x) {
  return {nullptr, x, G2X_Rule::None, X2G_Rule::Key};
}
constexpr GXP_Row GXP_KeyObjects(const char16_t* x, GXML2GAEB_Special fill) {
  return {nullptr, x, G2X_Rule::None, X2G_Rule::KeyObjects, nullptr, nullptr, fill};
}
constexpr GXP_Row GXP_Special(const char16_t* g, const char16_t* x, GXML2GAEB_Special op) {
  return {g, x, G2X_Rule::None, X2G_Rule::Special, nullptr, nullptr, op};
}
constexpr GXP_Row GXP_ToGaeb(const char16_t* g, const char16_t* x, X2G_Rule rule,
                             const GXP_Values* v = nullptr) {
  return {g, x, G2X_Rule::None, rule, v};
}

// ---------------------------------------------------------------- value tables

#define GXP_VALUES(Name, Label, ...)                                    \
  inline constexpr GXP_Value kGXP_##Name##Rows[] = {__VA_ARGS__};       \
  inline constexpr GXP_Values kGXP_##Name = {Label, kGXP_##Name##Rows};

GXP_VALUES(Yes, "yes flag", {u"J", u"Yes"})
GXP_VALUES(YesNo, "yes/no", {u"J", u"Yes"}, {u"N", u"No"})
GXP_VALUES(Accepted, "acceptance", {u"B", u"AltAccept"}, {u"Z", u"BasReject"})
GXP_VALUES(Provis, "provisional", {u"E", u"WithoutTotal"}, {u"M", u"WithTotal"})
GXP_VALUES(COStatus, "change-order status", {u"1", u"Recog"}, {u"2", u"Filed"},
           {u"3", u"Offered"}, {u"4", u"Withdrawn"}, {u"5", u"Rejected"}, {u"6", u"ObjToRecj"},
           {u"7", u"FormAckn"}, {u"8", u"Approved"})
GXP_VALUES(OutlCompl, "outline completeness", {u"", u"AllTxt", 1}, {u"", u"OutTxt", 2},
           {u"", u"DetailTxt", 3})
GXP_VALUES(BkdnType, "breakdown type", {u"LVStufe", u"BoQLevel"}, {u"Position", u"Item"},
           {u"Index", u"Index"}, {u"Los", u"Lot"})
GXP_VALUES(RefDescr, "reference kind", {u"B", u"Ref"}, {u"W", u"Rep"})
GXP_VALUES(PriceInfo, "price information", {u"", u"scope", 1}, {u"", u"to", 2},
           {u"", u"approx", 3}, {u"", u"lump", 4})
GXP_VALUES(MarkupType, "markup type", {u"P", u"ListInSubQty"}, {u"Z", u"IdentAsMark"},
           {u"A", u"AllInCat"})
GXP_VALUES(AwardCat, "award kind", {u"1", u"OpenProc"}, {u"2", u"ClosedProc"}, {u"3", u"NegProc"},
           {u"4", u"OpenCall"}, {u"5", u"SelectCall"}, {u"6", u"NegCont"}, {u"7", u"IntNATO"})
GXP_VALUES(WarrUnit, "warranty unit", {u"Jahre", u"Years"}, {u"Monate", u"Months"})
GXP_VALUES(ContrLaw, "contract law", {u"", u"OwnForOwn", 1}, {u"", u"OwnForThi", 2},
           {u"", u"ThiForThi", 3})
GXP_VALUES(Inquiry, "inquiry kind", {u"P", u"project-inquires"}, {u"S", u"immediate needs"},
           {u"A", u"exhibition"})
GXP_VALUES(Fixed, "date kind", {u"FIX", u"fixed"})
GXP_VALUES(ItemChara, "item character", {u"N", u"normal"}, {u"A", u"alternate"},
           {u"M", u"provis"})
GXP_VALUES(DeliveryChara, "delivery character", {u"X", u"no supply"}, {u"Z", u"addition"},
           {u"G", u"change"}, {u"A", u"alternate"})
#undef GXP_VALUES

// Every value table, for the invariant checks.
inline constexpr const GXP_Values* kGXP_AllValues[] = {
    &kGXP_Yes,      &kGXP_YesNo,    &kGXP_Accepted, &kGXP_Provis,    &kGXP_COStatus,
    &kGXP_OutlCompl, &kGXP_BkdnType, &kGXP_RefDescr, &kGXP_PriceInfo, &kGXP_MarkupType,
    &kGXP_AwardCat, &kGXP_WarrUnit, &kGXP_ContrLaw, &kGXP_Inquiry,   &kGXP_Fixed,
    &kGXP_ItemChara, &kGXP_DeliveryChara};

// The program system both converters write: the name before the first "/" and at most 30
// characters of it, then this library's banner; 60 characters at most.
inline GAEB_String GXP_ProgramSystem(const char16_t* text) {
  static constexpr char16_t kBanner[] = u"/ GXML Kestrak V3.11 R20090216";
  constexpr std::size_t kKeep = 60 - (sizeof(kBanner) / sizeof(char16_t) - 1);
  std::u16string kept(text ? text : u"");
  if (const std::size_t slash = kept.find(u'/'); slash != std::u16string::npos) kept.resize(slash);
  if (kept.size() >= kKeep) kept.resize(kKeep);
  kept += kBanner;
  return GAEB_String(kept.c_str());
}

// ---------------------------------------------------------------- maps

namespace GXP_Detail {
using C = GAEB2GXML_Converter;
using X = GXML2GAEB_Converter;
using ToXml = G2X_Rule;
using ToGaeb = X2G_Rule;

template <int... Ids>
inline constexpr int kTypes[] = {Ids...};

// ---------------------------------------------------------------- document, project

inline constexpr GXP_Row kRootRows[] = {
    GXP_Children(u"GAEBInfo", u"GAEBInfo", &C::ConvertGAEBInfo),
    GXP_Children(u"PrjInfo", u"PrjInfo", &C::ConvertPrjInfo),
    GXP_Children(u"Vergabe", u"Award", &C::ConvertAward),
    GXP_Children(u"Bestellung", u"Order", &C::ConvertOrder),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};
// The other top objects of a GAEB file have no place in a GAEB DA XML tender.
inline constexpr const char16_t* const kRootGaebLeftOut[] = {
    u"Rechnung", u"LVKatalog", u"Katalog", u"KostErm", u"Raumbuch", u"AblaufPlanung"};

// The header describes the conversion, not the source: both operations set version, date and
// time of their own before these rows.
inline constexpr GXP_Row kGAEBInfoRows[] = {
    GXP_ToGaeb(u"Datum", u"Date", ToGaeb::Date),
    GXP_ToGaeb(u"Uhrzeit", u"Time", ToGaeb::Time),
    GXP_Ops(u"ProgSystem", u"ProgSystem", &C::StepProgSystem, &X::ConvertProgSystem),
    GXP_Text(u"ProgName", u"ProgName"),
    GXP_Special(u"Zertifikat", u"Certific", &X::ConvertCertific),
};
inline constexpr const char16_t* const kGAEBInfoGaebLeftOut[] = {
    u"Version", u"VersMon", u"VersJahr", u"Datum", u"Uhrzeit", u"Zertifikat", u"Zeichensatz"};
inline constexpr const char16_t* const kGAEBInfoXmlLeftOut[] = {u"Version", u"VersDate"};

inline constexpr GXP_Row kPrjInfoRows[] = {
    GXP_Text(u"Name", u"NamePrj"),
    GXP_Text(u"Bez", u"LblPrj"),
    GXP_RichText(u"Beschreib", u"Descrip"),
    GXP_Text(u"Wae", u"Cur"),
    GXP_Text(u"WaeBez", u"CurLbl"),
    GXP_Children(u"Kommunikation", u"Communication", &C::ConvertPair),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
    GXP_Key(u"AlterBidPerm"),
    GXP_Key(u"UPFracDig"),
};
inline constexpr const char16_t* const kPrjInfoXmlLeftOut[] = {u"BidCommPerm"};

inline constexpr GXP_Row kCommunicationRows[] = {
    GXP_Text(u"Frage", u"Question"),
    GXP_Text(u"Antwort", u"Response"),
};

inline constexpr GXP_Row kCPVCodeRows[] = {
    GXP_Text(u"CPVZahl", u"CPVNo"),
    GXP_Text(u"CPVText", u"CPVText"),
};

// ---------------------------------------------------------------- bill of quantities

inline constexpr GXP_Row kBoQRows[] = {
    GXP_Children(u"LVInfo", u"BoQInfo", &C::ConvertBoQInfo),
    GXP_Ops(nullptr, u"BoQBody", &C::StepBoQBody, &X::ConvertBoQBodyMember),
    // The body step reads the remarks, descriptions, categories and items of the bill.
    GXP_Pair(u"Hinweis", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"AusfBeschr", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"LVBereich", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"Position", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"ZuschlPosition", nullptr, ToXml::ByCode, ToGaeb::None),
    {u"LosGr", u"LotGrp", ToXml::Children, ToGaeb::Special, nullptr, &C::ConvertLotGrp,
     &X::ConvertLotGroups},
    GXP_Step(&C::StepId),
};

inline constexpr GXP_Row kBoQInfoRows[] = {
    GXP_Text(u"Name", u"Name"),
    GXP_Text(u"Bez", u"LblBoQ"),
    GXP_Children(u"CPVSchl", u"CPVCode", &C::ConvertPair),
    GXP_Date(u"Datum", u"Date"),
    GXP_Codes(u"KurzLang", u"OutlCompl", kGXP_OutlCompl),
    GXP_Ops(u"KurzLang", u"OutlCompl", &C::StepOutlComplDefault, &X::DefaultOutlCompl),
    GXP_Children(u"LVGlied", u"BoQBkdn", &C::ConvertBoQBkdn),
    GXP_Ops(u"AnzEPAnteile", u"NoUPComps", &C::StepNoUPCompsDefault, &X::DefaultNoUPComps),
    GXP_Pair(u"AnzEPAnteile", u"NoUPComps", ToXml::IntegerText, ToGaeb::Integer),
    GXP_Text(u"BezEPAnteil1", u"LblUPComp1"),
    GXP_Text(u"BezEPAnteil2", u"LblUPComp2"),
    GXP_Text(u"BezEPAnteil3", u"LblUPComp3"),
    GXP_Text(u"BezEPAnteil4", u"LblUPComp4"),
    GXP_Text(u"BezEPAnteil5", u"LblUPComp5"),
    GXP_Text(u"BezEPAnteil6", u"LblUPComp6"),
    GXP_Text(u"BezZeit", u"LblTime"),
    GXP_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    // Written and read by the catalogue assignments of the whole document.
    GXP_Pair(nullptr, u"Ctlg", ToXml::ByCode, ToGaeb::ByCode),
    GXP_Ops(nullptr, u"Totals", &C::StepTotals, &X::ConvertTotalsRows),
};
inline constexpr const char16_t* const kBoQInfoXmlLeftOut[] = {u"CONo", u"COStatus"};

// The totals of a bill, a category and a lot group: the same fields in each class.
inline constexpr GXP_Row kTotalsRows[] = {
    GXP_Number(u"Summe", u"Total"),
    GXP_Number(u"NachlassProz", u"DiscountPcnt"),
    GXP_Number(u"NachlassAbs", u"DiscountAmt"),
    GXP_Number(u"SummeNachNL", u"TotAfterDisc"),
    GXP_Number(u"SummePsch", u"TotalLSUM"),
    GXP_Number(u"USt", u"VAT"),
    GXP_Number(u"SummeBrutto", u"TotalGross"),
};

inline constexpr GXP_Row kBoQBkdnRows[] = {
    GXP_Table(u"Typ", u"Type", kGXP_BkdnType),
    GXP_Text(u"Bez", u"LblBoQBkdn"),
    GXP_Integer(u"Laenge", u"Length"),
    GXP_Ops(u"Format", u"Num", &C::StepBkdnFormat, &X::ConvertBkdnNum),
    GXP_Pair(u"Format", u"Alignment", ToXml::ByCode, ToGaeb::Key),
};

// The category's body and totals follow its foreign children on the way back. The id follows
// the number part at once, as in the items: the attributes stand in that order either way, and
// the block of the second one is made beside the node, not behind the whole body.
inline constexpr GXP_Row kBoQCtgyRows[] = {
    {u"OZ", nullptr, ToXml::Step, ToGaeb::Oz, nullptr, &C::StepCategoryRNo},
    GXP_Step(&C::StepId),
    GXP_RichText(u"Bez", u"LblTx"),
    GXP_Children(u"CPVSchl", u"CPVCode", &C::ConvertPair),
    GXP_Integer(u"ZZVGruppeNr", u"ALNBGroupNo"),
    GXP_Integer(u"ZZVLfdNr", u"ALNBSerNo"),
    GXP_Table(u"Beauftragt", u"Accepted", kGXP_Accepted),
    GXP_Table(u"Entf", u"NotApplBoQ", kGXP_Yes),
    GXP_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    GXP_Key(u"AlterBidStatus"),
    {nullptr, u"BoQBody", ToXml::Step, ToGaeb::ByCode, nullptr, &C::StepCategoryBody},
    GXP_Pair(u"Hinweis", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"AusfBeschr", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"LVBereich", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"Position", nullptr, ToXml::ByCode, ToGaeb::None),
    GXP_Pair(u"ZuschlPosition", nullptr, ToXml::ByCode, ToGaeb::None),
    {nullptr, u"Totals", ToXml::Step, ToGaeb::ByCode, nullptr, &C::StepTotals},
};
inline constexpr const char16_t* const kBoQCtgyXmlLeftOut[] = {u"CONo", u"COStatus"};

inline constexpr GXP_Row kLotGrpRows[] = {
    GXP_Pair(u"LosGrNr", u"LotGrNo", ToXml::IntegerText, ToGaeb::Integer),
    GXP_Ops(u"LosNr", u"RefLotNo", &C::StepRefLotNo, &X::ConvertRefLotNos),
    GXP_Ops(nullptr, u"Totals", &C::StepTotals, &X::ConvertTotals),
    GXP_Step(&C::StepId),
};

// The id right behind the number parts (the order the attributes are written in): its value and
// the attribute block lie beside the item, not behind its text tree. No row between sets an
// attribute of the item.
inline constexpr GXP_Row kItemRows[] = {
    {u"OZ", nullptr, ToXml::Step, ToGaeb::Oz, nullptr, &C::StepItemRNo},
    GXP_Step(&C::StepId),
    GXP_Integer(u"ZZGruppeNr", u"ALNGroupNo"),
    GXP_Integer(u"ZZLfdNr", u"ALNSerNo"),
    GXP_Table(u"Beauftragt", u"Accepted", kGXP_Accepted),
    GXP_Table(u"Bedarf", u"Provis", kGXP_Provis),
    GXP_Table(u"BedarfAuftr", u"ProvisAccpt", kGXP_Yes),
    GXP_Key(u"LumpSumItem"),
    GXP_Table(u"Entf", u"NotAppl", kGXP_Yes),
    GXP_Table(u"StPos", u"HourIt", kGXP_Yes),
    GXP_Table(u"SPos", u"KeyIt", kGXP_Yes),
    GXP_Table(u"EPAufgl", u"UPBkdn", kGXP_Yes),
    GXP_Table(u"Bezuschl", u"MarkupIt", kGXP_Yes),
    GXP_Integer(u"NachtrNr", u"CONo"),
    GXP_Table(u"NachtrStatus", u"COStatus", kGXP_COStatus),
    GXP_Table(u"BezugBeschr", u"RefDescr", kGXP_RefDescr),
    {u"BezugOZ", u"RefRNo", ToXml::Step, ToGaeb::RefOz, nullptr, &C::StepRefRNo},
    GXP_Ops(u"BezugAusfNr", u"RefPerfNo", &C::StepRefPerfNo, &X::ConvertRefPerfNo),
    // The quantity step writes QtyTBD before Qty and no splits for a quantity to be determined.
    {u"Menge", u"Qty", ToXml::Step, ToGaeb::Decimal, nullptr, &C::StepItemQty},
    GXP_Pair(u"FrMenge", u"QtyTBD", ToXml::ByCode, ToGaeb::Table, &kGXP_Yes),
    GXP_Pair(u"Mengensplit", u"QtySplit", ToXml::ByCode, ToGaeb::Each),
    GXP_Number(u"VaMenge", u"PredQty"),
    GXP_Number(u"ReMenge", u"BillQty"),
    GXP_Text(u"ME", u"QU"),
    GXP_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    GXP_Number(u"EP", u"UP"),
    GXP_Number(u"EP110", u"UP110"),
    GXP_Number(u"EPAnteil1", u"UPComp1"),
    GXP_Number(u"EPAnteil2", u"UPComp2"),
    GXP_Number(u"EPAnteil3", u"UPComp3"),
    GXP_Number(u"EPAnteil4", u"UPComp4"),
    GXP_Number(u"EPAnteil5", u"UPComp5"),
    GXP_Number(u"EPAnteil6", u"UPComp6"),
    GXP_Number(u"NachlassProz", u"DiscountPcnt"),
    GXP_Number(u"EPVon", u"UPFrom"),
    GXP_Number(u"EPMittel", u"UPAvg"),
    GXP_Number(u"EPBis", u"UPTo"),
    GXP_Number(u"EPLohnVon", u"UPWgFrom"),
    GXP_Number(u"EPLohnMittel", u"UPWgAvg"),
    GXP_Number(u"EPLohnBis", u"UPWgTo"),
    GXP_Number(u"GB", u"IT"),
    GXP_Key(u"VAT"),
    GXP_Codes(u"PreisInfo", u"PriceInfo", kGXP_PriceInfo),
    GXP_Number(u"Zeit", u"TimeQu"),
    GXP_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    GXP_Table(u"LeitBeschr", u"SumDescr", kGXP_Yes),
    GXP_Children(u"UnterBeschr", u"SubDescr", &C::ConvertSubDescr),
    GXP_Children(u"Produkt", u"Product", &C::ConvertProduct),
    GXP_Key(u"AlterBidStatus"),
};
inline constexpr const char16_t* const kItemGaebLeftOut[] = {u"Aufmass"};
inline constexpr const char16_t* const kItemXmlLeftOut[] = {u"BidComm"};

inline constexpr GXP_Row kMarkupItemRows[] = {
    {u"OZ", nullptr, ToXml::Step, ToGaeb::Oz, nullptr, &C::StepItemRNo},
    GXP_Step(&C::StepId),
    GXP_Integer(u"ZZGruppeNr", u"ALNGroupNo"),
    GXP_Integer(u"ZZLfdNr", u"ALNSerNo"),
    GXP_Table(u"Beauftragt", u"Accepted", kGXP_Accepted),
    GXP_Table(u"Bedarf", u"Provis", kGXP_Provis),
    GXP_Table(u"Entf", u"NotAppl", kGXP_Yes),
    GXP_Table(u"StPos", u"HourIt", kGXP_Yes),
    GXP_Table(u"SPos", u"KeyIt", kGXP_Yes),
    GXP_Integer(u"NachtrNr", u"CONo"),
    GXP_Table(u"NachtrStatus", u"COStatus", kGXP_COStatus),
    {u"BezugOZ", u"RefRNo", ToXml::Step, ToGaeb::RefOz, nullptr, &C::StepRefRNo},
    GXP_Ops(u"BezugAusfNr", u"RefPerfNo", &C::StepRefPerfNo, &X::ConvertRefPerfNo),
    GXP_Table(u"ZuschlArt", u"MarkupType", kGXP_MarkupType),
    GXP_Children(u"ZuschlTMenge", u"MarkupSubQty", &C::ConvertMarkupSubQty),
    GXP_Number(u"GBZuschl", u"ITMarkup"),
    GXP_Number(u"Zuschlag", u"Markup"),
    GXP_Number(u"NachlassProz", u"DiscountPcnt"),
    GXP_Number(u"GB", u"IT"),
    GXP_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    GXP_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    GXP_Key(u"AlterBidStatus"),
};
inline constexpr const char16_t* const kMarkupItemXmlLeftOut[] = {u"ProvisAccpt", u"RefDescr"};

inline constexpr GXP_Row kMarkupSubQtyRows[] = {
    {u"OZ", u"RefItem", ToXml::Step, ToGaeb::RefOz, nullptr, &C::StepRefItem},
    GXP_Number(u"TMenge", u"SubQty"),
};

inline constexpr GXP_Row kQtySplitRows[] = {
    GXP_Number(u"MengeProz", u"QtyPcnt"),
    GXP_Number(u"Menge", u"Qty"),
    GXP_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
};

inline constexpr GXP_Row kSubDescrRows[] = {
    GXP_Integer(u"UbNr", u"SubDNo"),
    GXP_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    // One of the two flags to XML: a quantity given wins over one to be determined.
    {u"MeAng", u"QtySpec", ToXml::Step, ToGaeb::Table, &kGXP_Yes, &C::StepSubDescrQty},
    GXP_Pair(u"FrMenge", u"QtyTBD", ToXml::ByCode, ToGaeb::Table, &kGXP_Yes),
    GXP_Number(u"Menge", u"Qty"),
    GXP_Text(u"ME", u"QU"),
    GXP_Table(u"EPAng", u"UPSpec", kGXP_Yes),
    GXP_Table(u"EPAufgl", u"UPBkdn", kGXP_Yes),
    GXP_Number(u"EP", u"UP"),
    GXP_Number(u"EPAnteil1", u"UPComp1"),
    GXP_Number(u"EPAnteil2", u"UPComp2"),
    GXP_Number(u"EPAnteil3", u"UPComp3"),
    GXP_Number(u"EPAnteil4", u"UPComp4"),
    GXP_Number(u"EPAnteil5", u"UPComp5"),
    GXP_Number(u"EPAnteil6", u"UPComp6"),
};

inline constexpr GXP_Row kProductRows[] = {
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
    GXP_Children(u"Artikel", u"Article", &C::ConvertArticle),
};

inline constexpr GXP_Row kArticleRows[] = {
    GXP_Text(u"Marke", u"Brand"),
    GXP_Text(u"ArtNr", u"ArtNo"),
    GXP_Key(u"Qty"),
    GXP_Key(u"QU"),
    GXP_RichText(u"ArtKurztext", u"ArtOutline"),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

// ---------------------------------------------------------------- texts

// The short and long texts go through the text converter or its plain-text fallback.
inline constexpr GXP_Row kDescriptionRows[] = {
    GXP_Children(u"STLBBau", u"STLBBau", &C::ConvertSTLBBau),
    GXP_Text(u"StLNr", u"StLNo"),
    GXP_Text(u"TLKNr", u"WICNo"),
    GXP_Pair(u"Langtext", u"CompleteText", ToXml::ByCode, ToGaeb::ByCode),
    GXP_Pair(u"Kurztext", u"OutlineText", ToXml::ByCode, ToGaeb::ByCode),
};
inline constexpr const char16_t* const kDescriptionGaebLeftOut[] = {u"ExtDat"};

inline constexpr GXP_Row kCompleteTextRows[] = {
    GXP_Table(u"LangtextTA", u"ComplTSA", kGXP_Yes),
    GXP_Table(u"LangtextTB", u"ComplTSB", kGXP_Yes),
    GXP_Pair(u"Langtext", u"DetailTxt", ToXml::ByCode, ToGaeb::ByCode),
    GXP_Pair(u"Kurztext", u"OutlineText", ToXml::ByCode, ToGaeb::ByCode),
};

inline constexpr GXP_Row kOutlineTextRows[] = {
    GXP_Table(u"KurztextTA", u"OutlTSA", kGXP_Yes),
    GXP_Pair(u"Kurztext", u"OutlTxt", ToXml::ByCode, ToGaeb::ByCode),
};

inline constexpr GXP_Row kRemarkRows[] = {
    GXP_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    GXP_Key(u"AlterBidStatus"),
    GXP_Step(&C::StepId),
};
inline constexpr const char16_t* const kRemarkXmlLeftOut[] = {u"CONo"};

inline constexpr GXP_Row kPerfDescrRows[] = {
    GXP_Integer(u"AusfNr", u"PerfNo"),
    GXP_Text(u"AusfBez", u"PerfLbl"),
    GXP_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    GXP_Key(u"AlterBidStatus"),
    GXP_Step(&C::StepId),
};
inline constexpr const char16_t* const kPerfDescrXmlLeftOut[] = {u"CONo"};

inline constexpr GXP_Row kSTLBBauRows[] = {
    GXP_Children(u"STLBBauKat", u"STLBBauCtlg", &C::ConvertSTLBBauCtlg),
    GXP_Children(u"STLBBauIdent", u"STLBBauID", &C::ConvertSTLBBauID),
};

inline constexpr GXP_Row kSTLBBauCtlgRows[] = {
    GXP_Text(u"KatName", u"CtlgName"),
    GXP_Ops(u"VersJahr", u"VersDate", &C::StepVersDate, &X::ConvertVersDate),
    GXP_Pair(u"VersMonat", u"VersDate", ToXml::ByCode, ToGaeb::ByCode),
    GXP_Text(u"LB", u"WCtg"),
    GXP_Integer(u"Gruppe", u"Group"),
    GXP_Text(u"Kgr", u"CostGrp"),
};

inline constexpr GXP_Row kSTLBBauIDRows[] = {
    GXP_Integer(u"SmeId", u"ArtChrIdent"),
    GXP_Integer(u"SmtSmi", u"ArtChIdx"),
    GXP_Integer(u"AprId", u"ChVIdent"),
    GXP_Key(u"OutlTextPart"),
};

// ---------------------------------------------------------------- award and parties

inline constexpr GXP_Row kAwardRows[] = {
    GXP_Pair(u"DP", u"DP", ToXml::IntegerText, ToGaeb::Integer),
    GXP_Children(u"VergabeInfo", u"AwardInfo", &C::ConvertAwardInfo),
    GXP_Children(u"AG", u"OWN", &C::ConvertOWN),
    GXP_Children(u"Bedarfstraeger", u"Requester", &C::ConvertSiteParty),
    GXP_Children(u"AN", u"CTR", &C::ConvertCTR),
    GXP_Children(u"AusfOrt", u"CnstSite", &C::ConvertSiteParty),
    GXP_Children(u"BenachOrt", u"NotifSite", &C::ConvertSiteParty),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
    GXP_Children(u"LV", u"BoQ", &C::ConvertBoQ),
};
inline constexpr const char16_t* const kAwardGaebLeftOut[] = {u"LohnAend", u"BauvertragInfo"};
inline constexpr const char16_t* const kAwardXmlLeftOut[] = {u"WgChange"};

// Some dates come back as the text of the XML date.
inline constexpr GXP_Row kAwardInfoRows[] = {
    GXP_Table(u"Art", u"Cat", kGXP_AwardCat),
    GXP_Text(u"SonderArt", u"SpecialType"),
    GXP_Text(u"Wae", u"Cur"),
    GXP_Text(u"WaeBez", u"CurLbl"),
    GXP_Date(u"AngebDatum", u"BidDate"),
    GXP_Date(u"ErDatum", u"OpenDate"),
    GXP_Time(u"ErUhrzeit", u"OpenTime"),
    GXP_Date(u"ZusEnde", u"EvalEnd"),
    GXP_Text(u"AbgabeOrt", u"SubmLoc"),
    GXP_Date(u"AusfBeginn", u"CnstStart"),
    GXP_Date(u"AusfEnde", u"CnstEnd"),
    GXP_Text(u"AuftrNr", u"ContrNo"),
    GXP_Date(u"AuftrDatum", u"ContrDate"),
    GXP_Text(u"AbnahmeArt", u"AcceptType"),
    GXP_Date(u"AbnahmeDatum", u"AcceptDate"),
    GXP_Integer(u"GwlDauer", u"WarrDur"),
    GXP_Table(u"GwlEinheit", u"WarrUnit", kGXP_WarrUnit),
    GXP_Pair(u"GwlEnde", u"WarrEnd", ToXml::Date, ToGaeb::Text),
    GXP_Number(u"AusfProz", u"PerformPcnt"),
    GXP_Number(u"GwlProz", u"WarrantPcnt"),
    GXP_Children(u"NaInfo", u"COInfo", &C::ConvertCOInfo),
    GXP_Children(u"InstHaltInfo", u"MaintInfo", &C::ConvertMaintInfo),
    GXP_Children(u"RahmVertrInfo", u"MastAgrInfo", &C::ConvertMastAgrInfo),
    GXP_KeyObjects(u"CashDiscount", &X::ConvertCashDiscount),
};

inline constexpr GXP_Row kCOInfoRows[] = {
    GXP_Integer(u"NachtrNr", u"CONo"),
    GXP_Text(u"NachtrPhase", u"COPhase"),
    GXP_Table(u"NachtrStatus", u"COStatus", kGXP_COStatus),
    GXP_Text(u"NaErsteller", u"COInit"),
    GXP_RichText(u"NaGrund", u"COReas"),
    GXP_Text(u"BezugsLV", u"RefBoQCOInfo"),
    GXP_Pair(u"NaDatum", u"CODate", ToXml::Date, ToGaeb::Text),
};

// The contract law goes out by its codes and comes back as the leading integer of the text.
inline constexpr GXP_Row kMaintInfoRows[] = {
    GXP_Text(u"InstHaltArt", u"MaintType"),
    GXP_Text(u"BehandlArt", u"ProcessType"),
    GXP_Date(u"AuftrUebDat", u"ContrTransDate"),
    GXP_Time(u"AuftrUebUhr", u"ContrTransTime"),
    GXP_Pair(u"AuftrRecht", u"ContrLaw", ToXml::Codes, ToGaeb::Integer, &kGXP_ContrLaw),
    GXP_Text(u"Terminierung", u"Deadline"),
};

inline constexpr GXP_Row kMastAgrInfoRows[] = {
    GXP_Text(u"AufAbGebot", u"BidUpDown"),
    GXP_Text(u"RahmVertrBez", u"MastAgrLbl"),
    GXP_Pair(u"RahmVertrBeg", u"MastAgrBeg", ToXml::Date, ToGaeb::Text),
    GXP_Integer(u"RahmVertrDau", u"MastAgrDur"),
    GXP_Pair(u"RahmVertrEnd", u"MastAgrEnd", ToXml::Date, ToGaeb::Text),
    GXP_Pair(u"RahmVertrDat", u"MastAgrDate", ToXml::Date, ToGaeb::Text),
    GXP_Text(u"RahmVertrVers", u"MastAgrVers"),
    GXP_Number(u"AuftrGesWert", u"TotContrVal"),
    GXP_Number(u"AuftrMinWert", u"MinContrVal"),
    GXP_Number(u"AuftrMinZuschl", u"MinContrAwd"),
    GXP_Number(u"AuftrMaxWert", u"MaxContrVal"),
    GXP_Children(u"AuftrWertSchl", u"ContrValCode", &C::ConvertContrValCode),
};

inline constexpr GXP_Row kContrValCodeRows[] = {
    GXP_Number(u"Anteil", u"Percent"),
    GXP_Integer(u"Anzahl", u"Number"),
};

inline constexpr GXP_Row kOWNRows[] = {
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
    GXP_Text(u"DVNr", u"DPNo"),
    GXP_Text(u"VergNr", u"AwardNo"),
    GXP_Text(u"DebitorNr", u"AcctRecNo"),
    GXP_Text(u"ArtStaat", u"CntryType"),
    GXP_Text(u"NameStaat", u"CntryName"),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

inline constexpr GXP_Row kCTRRows[] = {
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
    GXP_Text(u"DVNr", u"DPNo"),
    GXP_Text(u"VergNr", u"AwardNo"),
    GXP_Text(u"KreditorNr", u"AcctsPayNo"),
    GXP_Text(u"BieterNr", u"BidderNo"),
    GXP_Text(u"ArtStaat", u"CntryType"),
    GXP_Text(u"NameStaat", u"CntryName"),
    GXP_Text(u"ArtBranche", u"SectorType"),
    GXP_Pair(u"ArtBevBew", u"PrefBidType", ToXml::IntegerText, ToGaeb::Integer),
    GXP_Pair(u"ArtNU", u"SCType", ToXml::IntegerText, ToGaeb::Integer),
    GXP_Children(u"BG", u"InsAs", &C::ConvertInsAs),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

// The three site parties share their layout but not their element names.
inline constexpr GXP_Row kRequesterRows[] = {
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
    GXP_Text(u"BedarfTrIdNr", u"RequestIDNo"),
    GXP_Text(u"BedarfTrName", u"RequestName"),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};
inline constexpr GXP_Row kCnstSiteRows[] = {
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
    GXP_Text(u"AusfOrtIdNr", u"CnstSiteIDNo"),
    GXP_Text(u"AusfOrtName", u"CnstSiteName"),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};
inline constexpr GXP_Row kNotifSiteRows[] = {
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
    GXP_Text(u"BenachOrtIdNr", u"NotifSiteIDNo"),
    GXP_Text(u"BenachOrtNam", u"NotifSiteName"),
    GXP_Children(u"ZusText", u"AddText", &C::ConvertAddText),
};

inline constexpr GXP_Row kInsAsRows[] = {
    GXP_Text(u"BGBez", u"InsAsName"),
    GXP_Pair(u"BGDatum", u"InsAsDate", ToXml::Date, ToGaeb::Text),
    GXP_Text(u"BGNr", u"InsAsNo"),
};

inline constexpr GXP_Row kAddressRows[] = {
    GXP_Text(u"Name1", u"Name1"),
    GXP_Text(u"Name2", u"Name2"),
    GXP_Text(u"Name3", u"Name3"),
    GXP_Text(u"Name4", u"Name4"),
    GXP_Text(u"Strasse", u"Street"),
    GXP_Text(u"PLZ", u"PCode"),
    GXP_Text(u"Ort", u"City"),
    GXP_Text(u"LandBez", u"Country"),
    GXP_Text(u"ILN", u"ILN"),
    GXP_Children(u"KatZuord", u"CtlgAssign", &C::ConvertCtlgAssign),
    GXP_Text(u"AnsprPartner", u"Contact"),
    GXP_Text(u"Telefon", u"Phone"),
    GXP_Text(u"Fax", u"Fax"),
    GXP_Text(u"Email", u"Email"),
    GXP_Text(u"UStIdent", u"VATID"),
    GXP_Children(u"Bank", u"Bank", &C::ConvertBank),
};

inline constexpr GXP_Row kBankRows[] = {
    GXP_Text(u"Bez", u"LblBank"),
    GXP_Text(u"BLZ", u"BRNo"),
    GXP_Text(u"KontoNr", u"AcctNo"),
};

// The catalogue's kind and name stand in the first bill's information under the CtlgID.
inline constexpr GXP_Row kCtlgAssignRows[] = {
    GXP_Ops(u"KatNam", u"CtlgID", &C::StepCatalogue, &X::ConvertCatalogueId),
    GXP_Pair(u"KatBez", u"CtlgID", ToXml::ByCode, ToGaeb::ByCode),
    GXP_Text(u"KatSchl", u"CtlgCode"),
};

// ---------------------------------------------------------------- orders

inline constexpr GXP_Row kOrderRows[] = {
    GXP_Pair(u"DP", u"DP", ToXml::IntegerText, ToGaeb::Integer),
    GXP_Children(u"BestInfo", u"OrderInfo", &C::ConvertOrderInfo),
    GXP_Children(u"BestLieferant", u"SupplierInfo", &C::ConvertOrderParty),
    GXP_Children(u"BestKunde", u"CostumerInfo", &C::ConvertOrderParty),
    GXP_Children(u"BestLieferort", u"DeliveryPlaceInfo", &C::ConvertOrderParty),
    GXP_KeyObjects(u"PlannerInfo", &X::ConvertPartyKeys),
    GXP_KeyObjects(u"InvoiceInfo", &X::ConvertPartyKeys),
    GXP_Children(u"BestPosition", u"OrderItem", &C::ConvertOrderItem),
};

inline constexpr GXP_Row kOrderInfoRows[] = {
    GXP_Table(u"AnfrArt", u"Inquiry", kGXP_Inquiry),
    GXP_Key(u"CallOrder"),
    GXP_Key(u"RepOrder"),
    GXP_Text(u"AnfrNrKunde", u"InquiryNo"),
    GXP_Text(u"AngebNrLief", u"OfferNo"),
    GXP_Text(u"BestNr", u"PartNo"),
    GXP_Text(u"ABNr", u"OrderConfNo"),
    GXP_Date(u"ErDatum", u"TenderDate"),
    GXP_Table(u"LiefArt", u"DeliveryType", kGXP_Fixed),
    GXP_Text(u"LiefWoche", u"DeliveryWeek"),
    GXP_Date(u"LiefDatum", u"DeliveryDate"),
    GXP_Time(u"LiefUhrzeit", u"DeliveryTime"),
    GXP_Date(u"PrBindDatum", u"FixedPriceDate"),
    GXP_Text(u"VersArt", u"ModeOfShipment"),
    GXP_Text(u"Wae", u"Cur"),
    GXP_Text(u"WaeBez", u"CurLbl"),
    GXP_Ops(u"BestZusText", u"AddText", &C::StepOrderAddText, &X::ConvertOrderAddTexts),
    GXP_Date(u"AbgabeDatum", u"OfferFixedPriceDate"),
    GXP_Text(u"AbgabeWoche", u"OfferFixedPriceWeek"),
    GXP_KeyObjects(u"CustomerBoQBkdn", &X::ConvertBoQBkdnKeys),
    GXP_KeyObjects(u"SupplierBoQBkdn", &X::ConvertSupplierBoQBkdn),
    GXP_KeyObjects(u"PriceModification", &X::ConvertPriceModification),
    GXP_Key(u"VAT"),
    GXP_KeyObjects(u"CashDiscount", &X::ConvertCashDiscount),
    GXP_KeyObjects(u"Quotation", &X::ConvertQuotation),
    GXP_Key(u"SpecialPayTime"),
    GXP_KeyObjects(u"Ctlg", &X::ConvertCtlg),
};

inline constexpr GXP_Row kOrderPartyRows[] = {
    GXP_Text(u"IDNr", u"IDNo"),
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
};
inline constexpr const char16_t* const kOrderPartyGaebLeftOut[] = {u"ILN"};

inline constexpr GXP_Row kOrderItemRows[] = {
    GXP_Ops(u"LfdNr", nullptr, &C::StepOrderItemId, &X::ConvertOrderItemNumber),
    GXP_Table(u"PosKennZ", u"ItemChara", kGXP_ItemChara),
    GXP_Key(u"ItemType"),
    GXP_Key(u"RepOrder"),
    GXP_Ops(u"OZ", u"RefItems", &C::StepOrderRefItems, &X::ConvertRefItems),
    GXP_Table(u"LiefKennZ", u"DeliveryChara", kGXP_DeliveryChara),
    GXP_Number(u"EAN", u"EAN"),
    GXP_Text(u"ArtNrID", u"ArtNoID"),
    GXP_Text(u"ArtNr", u"ArtNo"),
    GXP_Text(u"LiefArtNrID", u"SupplierArtNoID"),
    GXP_Text(u"LiefArtNr", u"SupplierArtNo"),
    GXP_Key(u"CustumerArtNo"),
    GXP_Number(u"ArtMenge", u"Qty"),
    GXP_Text(u"ME", u"QU"),
    GXP_Table(u"Lagerware", u"StorageGoods", kGXP_YesNo),
    GXP_Ops(u"ArtKurztext", u"Description", &C::StepOrderDescription,
            &X::ConvertOrderDescription),
    GXP_Pair(u"ArtLangtext", u"Description", ToXml::ByCode, ToGaeb::ByCode),
    GXP_RichText(u"ArtKomm", u"BidComm"),
    GXP_Ops(u"ArtHinweis", u"UserValue", &C::StepOrderUserValue, &X::ConvertUserValues),
    GXP_Number(u"PrBrutto", u"OfferPrice"),
    GXP_Number(u"PrNetto", u"NetPrice"),
    GXP_Number(u"PrBasis", u"PriceBasis"),
    GXP_Text(u"AME", u"AQU"),
    GXP_Children(u"Adresse", u"Address", &C::ConvertAddress),
    GXP_Text(u"VersArt", u"ModeOfShipment"),
    GXP_Table(u"TerminArt", u"KindOfDate", kGXP_Fixed),
    GXP_Date(u"LiefDatum", u"DeliveryDate"),
    GXP_Time(u"LiefUhrzeit", u"DeliveryTime"),
    GXP_Text(u"LiefWoche", u"DeliveryWeek"),
    GXP_KeyObjects(u"PriceModification", &X::ConvertPriceModification),
    GXP_Key(u"PriceChara"),
    GXP_Key(u"VAT"),
    GXP_KeyObjects(u"Dimension", &X::ConvertDimension),
    GXP_Key(u"Weight"),
    GXP_Key(u"UW"),
    GXP_Key(u"TechnClarification"),
};

// The customer's reference of an order item; written only when the item has an OZ.
inline constexpr GXP_Row kOrderRefItemsRows[] = {
    GXP_Text(u"OZ", u"Costumer"),
    GXP_Pair(u"UnterPosNr", u"CostumerSubNo", ToXml::IntegerText, ToGaeb::Text),
};
inline constexpr const char16_t* const kOrderRefItemsXmlLeftOut[] = {u"Supplier",
                                                                    u"SupplierSubNo"};
}  // namespace GXP_Detail

#define GXP_G(Class) GAEB_##Class::kTypeId
#define GXP_X(Class) GXML_##Class::kTypeId
// A map of one class on each side; the left-out lists follow when there are any.
#define GXP_MAP(Name, Label, Gaeb, Xml, ...) \
  inline constexpr GXP_Map kGXP_##Name = {Label, Gaeb, Xml, GXP_Detail::k##Name##Rows, __VA_ARGS__};
#define GXP_ONE(Name, Label, GaebClass, XmlClass, ...)                                       \
  GXP_MAP(Name, Label, GXP_Detail::kTypes<GXP_G(GaebClass)>, GXP_Detail::kTypes<GXP_X(XmlClass)>, \
          __VA_ARGS__)
#define GXP_GAEB_LEFT_OUT(Name) GXP_Detail::k##Name##GaebLeftOut
#define GXP_XML_LEFT_OUT(Name) GXP_Detail::k##Name##XmlLeftOut

GXP_MAP(Root, "ConvertRoot", GXP_Detail::kTypes<GAEB_TYPE_ROOT>, GXP_Detail::kTypes<GXP_X(GAEB)>,
        GXP_GAEB_LEFT_OUT(Root))
GXP_ONE(GAEBInfo, "ConvertGAEBInfo", GAEBInfo, GAEBInfo, GXP_GAEB_LEFT_OUT(GAEBInfo),
        GXP_XML_LEFT_OUT(GAEBInfo))
GXP_ONE(PrjInfo, "ConvertPrjInfo", PrjInfo, PrjInfo, {}, GXP_XML_LEFT_OUT(PrjInfo))
GXP_ONE(Communication, "ConvertPair (Communication)", Kommunikation, Communication)
GXP_ONE(CPVCode, "ConvertPair (CPVCode)", CPVSchl, CPVCode)
GXP_ONE(BoQ, "ConvertBoQ", LV, BoQ)
GXP_ONE(BoQInfo, "ConvertBoQInfo", LVInfo, BoQInfo, {}, GXP_XML_LEFT_OUT(BoQInfo))
GXP_MAP(Totals, "Totals",
        (GXP_Detail::kTypes<GXP_G(LVInfo), GXP_G(LVBereich), GXP_G(LosGr)>),
        GXP_Detail::kTypes<GXP_X(Totals)>)
GXP_ONE(BoQBkdn, "ConvertBoQBkdn", LVGlied, BoQBkdn)
GXP_ONE(BoQCtgy, "ConvertBoQCtgy", LVBereich, BoQCtgy, {}, GXP_XML_LEFT_OUT(BoQCtgy))
GXP_ONE(LotGrp, "ConvertLotGrp", LosGr, LotGrp)
GXP_ONE(Item, "ConvertItem", Position, Item, GXP_GAEB_LEFT_OUT(Item), GXP_XML_LEFT_OUT(Item))
GXP_ONE(MarkupItem, "ConvertMarkupItem", ZuschlPosition, MarkupItem, {},
        GXP_XML_LEFT_OUT(MarkupItem))
GXP_ONE(MarkupSubQty, "ConvertMarkupSubQty", ZuschlTMenge, MarkupSubQty)
GXP_ONE(QtySplit, "ConvertQtySplit", Mengensplit, QtySplit)
GXP_ONE(SubDescr, "ConvertSubDescr", UnterBeschr, SubDescr)
GXP_ONE(Product, "ConvertProduct", Produkt, Product)
GXP_ONE(Article, "ConvertArticle", Artikel, Article)
GXP_ONE(Description, "ConvertDescription", Beschreibung, Description,
        GXP_GAEB_LEFT_OUT(Description))
GXP_ONE(CompleteText, "ConvertDescription (CompleteText)", Beschreibung, CompleteText)
GXP_ONE(OutlineText, "ConvertDescription (OutlineText)", Beschreibung, OutlineText)
GXP_ONE(Remark, "ConvertRemark", Hinweis, Remark, {}, GXP_XML_LEFT_OUT(Remark))
GXP_ONE(PerfDescr, "ConvertPerfDescr", AusfBeschr, PerfDescr, {}, GXP_XML_LEFT_OUT(PerfDescr))
GXP_ONE(STLBBau, "ConvertSTLBBau", STLBBau, STLBBau)
GXP_ONE(STLBBauCtlg, "ConvertSTLBBauCtlg", STLBBauKat, STLBBauCtlg)
GXP_ONE(STLBBauID, "ConvertSTLBBauID", STLBBauIdent, STLBBauID)
GXP_ONE(Award, "ConvertAward", Vergabe, Award, GXP_GAEB_LEFT_OUT(Award), GXP_XML_LEFT_OUT(Award))
GXP_ONE(AwardInfo, "ConvertAwardInfo", VergabeInfo, AwardInfo)
GXP_ONE(COInfo, "ConvertCOInfo", NaInfo, COInfo)
GXP_ONE(MaintInfo, "ConvertMaintInfo", InstHaltInfo, MaintInfo)
GXP_ONE(MastAgrInfo, "ConvertMastAgrInfo", RahmVertrInfo, MastAgrInfo)
GXP_ONE(ContrValCode, "ConvertContrValCode", AuftrWertSchl, ContrValCode)
GXP_ONE(OWN, "ConvertOWN", AG, OWN)
GXP_ONE(CTR, "ConvertCTR", AN, CTR)
GXP_ONE(Requester, "ConvertSiteParty (Requester)", Bedarfstraeger, Requester)
GXP_ONE(CnstSite, "ConvertSiteParty (CnstSite)", AusfOrt, CnstSite)
GXP_ONE(NotifSite, "ConvertSiteParty (NotifSite)", BenachOrt, NotifSite)
GXP_ONE(InsAs, "ConvertInsAs", BG, InsAs)
GXP_ONE(Address, "ConvertAddress", Adresse, Address)
GXP_ONE(Bank, "ConvertBank", Bank, Bank)
GXP_ONE(CtlgAssign, "ConvertCtlgAssign", KatZuord, CtlgAssign)
GXP_ONE(Order, "ConvertOrder", Bestellung, Order)
GXP_ONE(OrderInfo, "ConvertOrderInfo", BestInfo, OrderInfo)
GXP_MAP(OrderParty, "ConvertOrderParty",
        (GXP_Detail::kTypes<GXP_G(BestKunde), GXP_G(BestLieferant), GXP_G(BestLieferort)>),
        (GXP_Detail::kTypes<GXP_X(CostumerInfo), GXP_X(SupplierInfo), GXP_X(DeliveryPlaceInfo)>),
        GXP_GAEB_LEFT_OUT(OrderParty))
GXP_ONE(OrderItem, "ConvertOrderItem", BestPosition, OrderItem)
GXP_ONE(OrderRefItems, "ConvertOrderItem (RefItems)", BestPosition, OrderRefItem, {},
        GXP_XML_LEFT_OUT(OrderRefItems))
#undef GXP_XML_LEFT_OUT
#undef GXP_GAEB_LEFT_OUT
#undef GXP_ONE
#undef GXP_MAP
#undef GXP_X
#undef GXP_G

// Every map, for the invariant checks.
inline constexpr const GXP_Map* kGXP_AllMaps[] = {
    &kGXP_Root,        &kGXP_GAEBInfo,     &kGXP_PrjInfo,     &kGXP_Communication,
    &kGXP_CPVCode,     &kGXP_BoQ,          &kGXP_BoQInfo,     &kGXP_Totals,
    &kGXP_BoQBkdn,     &kGXP_BoQCtgy,      &kGXP_LotGrp,      &kGXP_Item,
    &kGXP_MarkupItem,  &kGXP_MarkupSubQty, &kGXP_QtySplit,    &kGXP_SubDescr,
    &kGXP_Product,     &kGXP_Article,      &kGXP_Description, &kGXP_CompleteText,
    &kGXP_OutlineText, &kGXP_Remark,       &kGXP_PerfDescr,   &kGXP_STLBBau,
    &kGXP_STLBBauCtlg, &kGXP_STLBBauID,    &kGXP_Award,       &kGXP_AwardInfo,
    &kGXP_COInfo,      &kGXP_MaintInfo,    &kGXP_MastAgrInfo, &kGXP_ContrValCode,
    &kGXP_OWN,         &kGXP_CTR,          &kGXP_Requester,   &kGXP_CnstSite,
    &kGXP_NotifSite,   &kGXP_InsAs,        &kGXP_Address,     &kGXP_Bank,
    &kGXP_CtlgAssign,  &kGXP_Order,        &kGXP_OrderInfo,   &kGXP_OrderParty,
    &kGXP_OrderItem,   &kGXP_OrderRefItems};

// ---------------------------------------------------------------- resolution

// A row resolved against one GAEB class and one GAEB DA XML class: the members it names, null
// where the row names none or the name is no member of that class.
struct GXP_Resolved {
  const GXP_Row* row;
  const GAEB_MemberInfo* gaeb;
  const GXML_MemberInfo* xml;
};

inline const GAEB_MemberInfo* GXP_GaebMember(const GAEB_ClassInfo* info, const char16_t* name) {
  if (!info || !name) return nullptr;
  const std::size_t i = GAEB_Protocol::MemberIndex(*info, name);
  return i < info->members.size() ? &info->members[i] : nullptr;
}

inline const GXML_MemberInfo* GXP_XmlMember(const GXML_ClassInfo* info, const char16_t* name) {
  if (!info || !name) return nullptr;
  for (const GXML_MemberInfo& m : info->members)
    if (m.name && GAEB_StrEqual(m.name, name)) return &m;
  return nullptr;
}

// The rows of a map for one pair of classes, resolved on first use. Both converters ask for the
// same handful of pairs for every item, so the pairs asked last are kept in front of the cache;
// resolved rows never move, as map nodes stay where they are.
inline const std::vector<GXP_Resolved>& GXP_Resolve(const GXP_Map& map, int gaebType,
                                                    int xmlType) {
  struct Recent {
    const GXP_Map* map = nullptr;
    int gaebType = 0;
    int xmlType = 0;
    const std::vector<GXP_Resolved>* rows = nullptr;
  };
  static Recent recent[8];
  static unsigned next = 0;
  for (const Recent& r : recent)
    if (r.map == &map && r.gaebType == gaebType && r.xmlType == xmlType) return *r.rows;
  static std::map<std::tuple<const GXP_Map*, int, int>, std::vector<GXP_Resolved>> cache;
  const auto key = std::make_tuple(&map, gaebType, xmlType);
  auto it = cache.find(key);
  if (it == cache.end()) {
    const GAEB_ClassInfo* gaeb = GAEB_FindClassInfo(gaebType);
    const GXML_ClassInfo* xml = GXML_FindClassInfo(xmlType);
    std::vector<GXP_Resolved> rows;
    rows.reserve(map.rows.size());
    for (const GXP_Row& row : map.rows)
      rows.push_back({&row, GXP_GaebMember(gaeb, row.gaeb), GXP_XmlMember(xml, row.xml)});
    it = cache.emplace(key, std::move(rows)).first;
  }
  recent[next++ % std::size(recent)] = {&map, gaebType, xmlType, &it->second};
  return it->second;
}

// ---------------------------------------------------------------- checks

inline std::string GXP_Utf8(const char16_t* text) {
  GAEB_String s(text ? text : u"");
  return std::string(s.GetNarrow());
}

// The accounting of one direction, for the table checks of both converters: every member of a
// class the direction reads (the GAEB classes on the way to XML, the XML classes on the way back)
// is named by a row that carries it in that direction or by a left-out list of a map of that
// class; a left-out name is a member and no row of its map carries it. One line per fault.
inline std::vector<std::string> GXP_CheckAccounts(bool toXml) {
  std::vector<std::string> faults;
  std::map<int, std::set<std::u16string>> accounted;
  auto members = [toXml](int type) {
    std::vector<const char16_t*> names;
    if (toXml) {
      if (const GAEB_ClassInfo* info = GAEB_FindClassInfo(type))
        for (const GAEB_MemberInfo& m : info->members) names.push_back(m.name);
    } else if (const GXML_ClassInfo* info = GXML_FindClassInfo(type)) {
      for (const GXML_MemberInfo& m : info->members) names.push_back(m.name);
    }
    return names;
  };
  auto className = [toXml](int type) {
    if (toXml) {
      const GAEB_ClassInfo* info = GAEB_FindClassInfo(type);
      return GXP_Utf8(info ? info->name : nullptr);
    }
    const GXML_ClassInfo* info = GXML_FindClassInfo(type);
    return GXP_Utf8(info ? info->name : nullptr);
  };
  for (const GXP_Map* map : kGXP_AllMaps) {
    std::set<std::u16string> carried;
    for (const GXP_Row& row : map->rows) {
      const char16_t* name = toXml ? row.gaeb : row.xml;
      if (name && (toXml ? row.toXml != G2X_Rule::None : row.toGaeb != X2G_Rule::None))
        carried.insert(name);
    }
    const std::span<const char16_t* const> leftOut = toXml ? map->gaebLeftOut : map->xmlLeftOut;
    for (int type : toXml ? map->gaebClasses : map->xmlClasses) {
      std::set<std::u16string>& names = accounted[type];
      names.insert(carried.begin(), carried.end());
      const std::vector<const char16_t*> all = members(type);
      for (const char16_t* name : leftOut) {
        names.insert(name);
        if (std::none_of(all.begin(), all.end(),
                         [name](const char16_t* m) { return m && GAEB_StrEqual(m, name); }))
          faults.push_back(std::string(map->name) + ": left out " + GXP_Utf8(name) +
                           " is no member");
        if (carried.count(name))
          faults.push_back(std::string(map->name) + ": " + GXP_Utf8(name) +
                           " carried and left out");
      }
    }
  }
  const std::string way = toXml ? "to XML" : "into the GAEB model";
  for (const auto& [type, names] : accounted)
    for (const char16_t* name : members(type))
      if (name && !names.count(name))
        faults.push_back(className(type) + "." + GXP_Utf8(name) + ": no row carries it " + way +
                         " and no map leaves it out");
  return faults;
}
