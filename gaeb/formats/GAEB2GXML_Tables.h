// The mapping tables of the GAEB to GAEB DA XML converter: per mapping operation the rows in
// creation order, each naming a source field (or child element) of the GAEB class, the member of
// the GAEB DA XML class it becomes and the rule that converts it. Names are resolved once per
// (table, source class) against the member tables of both models.
#pragma once

#include <span>

#include "gaeb/formats/GAEB2GXML_Converter.h"

enum class G2X_Rule : unsigned char {
  Text,         // the field's text unchanged
  Number,       // the field as double into a decimal member
  Integer,      // the field as integer into an integer member
  IntegerText,  // the integer written "%d" as the member's text
  Date,         // "d.m.y" -> "%04d-%02d-%02d"
  Time,         // "h:m:s" -> "%02d:%02d:%02d"
  Values,       // the text mapped by a values table, unmatched passes unchanged
  Codes,        // the integer mapped by a codes table, unmatched gives "(unknown)"
  RichText,     // through the text converter, else span markup
  Children,     // each child of that element name into a new member, by the row's operation
  Step,         // a step of the operation that reads several fields (the row's operation)
};

struct G2X_Row {
  G2X_Rule rule;
  const char16_t* source;  // field or child element name; null for a step
  const char16_t* member;  // target member name; null for a step
  std::span<const G2X_Value> values = {};
  std::span<const G2X_Code> codes = {};
  GAEB2GXML_Converter::Op op = nullptr;
};

// One mapping operation's table: the GAEB classes it reads and the GAEB DA XML classes it fills
// (type ids; one table may serve classes of the same layout) and its rows.
struct G2X_Map {
  const char* name;
  std::span<const int> sources;
  std::span<const int> targets;
  std::span<const G2X_Row> rows;
};

// Every table, for the invariant checks.
std::span<const G2X_Map* const> G2X_AllMaps();

#define G2X_MAP_LIST(X)                                                                          \
  X(Root) X(BoQ) X(BoQInfo) X(Totals) X(BoQBkdn) X(BoQCtgy) X(LotGrp) X(Item) X(MarkupItem)      \
  X(MarkupSubQty) X(QtySplit) X(SubDescr) X(Product) X(Article) X(DescriptionTail)               \
  X(CompleteTextMarks) X(OutlineTextMarks) X(Remark) X(PerfDescr) X(STLBBau) X(STLBBauCtlg)      \
  X(STLBBauID) X(GAEBInfo) X(PrjInfo) X(Award) X(AwardInfo) X(COInfo) X(MaintInfo)               \
  X(MastAgrInfo) X(ContrValCode) X(OWN) X(CTR) X(Requester) X(CnstSite) X(NotifSite) X(InsAs)    \
  X(Address) X(Bank) X(CtlgAssign) X(Order) X(OrderInfo) X(OrderParty) X(OrderItem)
#define G2X_DECLARE_MAP(Name) extern const G2X_Map kG2X_##Name;
G2X_MAP_LIST(G2X_DECLARE_MAP)
#undef G2X_DECLARE_MAP

// Starts the catalogue ids at "IK1" again (tests).
void GAEB2GXML_ResetCatalogueCounter();

// Row builders, so the tables read like the mapping they describe.
constexpr G2X_Row G2X_Text(const char16_t* s, const char16_t* m) { return {G2X_Rule::Text, s, m}; }
constexpr G2X_Row G2X_Number(const char16_t* s, const char16_t* m) {
  return {G2X_Rule::Number, s, m};
}
constexpr G2X_Row G2X_Integer(const char16_t* s, const char16_t* m) {
  return {G2X_Rule::Integer, s, m};
}
constexpr G2X_Row G2X_IntegerText(const char16_t* s, const char16_t* m) {
  return {G2X_Rule::IntegerText, s, m};
}
constexpr G2X_Row G2X_Date(const char16_t* s, const char16_t* m) { return {G2X_Rule::Date, s, m}; }
constexpr G2X_Row G2X_Time(const char16_t* s, const char16_t* m) { return {G2X_Rule::Time, s, m}; }
constexpr G2X_Row G2X_RichText(const char16_t* s, const char16_t* m) {
  return {G2X_Rule::RichText, s, m};
}
constexpr G2X_Row G2X_Values(const char16_t* s, const char16_t* m, std::span<const G2X_Value> v) {
  return {G2X_Rule::Values, s, m, v};
}
constexpr G2X_Row G2X_Codes(const char16_t* s, const char16_t* m, std::span<const G2X_Code> c) {
  return {G2X_Rule::Codes, s, m, {}, c};
}
constexpr G2X_Row G2X_Children(const char16_t* s, const char16_t* m, GAEB2GXML_Converter::Op op) {
  return {G2X_Rule::Children, s, m, {}, {}, op};
}
constexpr G2X_Row G2X_Step(GAEB2GXML_Converter::Op op) {
  return {G2X_Rule::Step, nullptr, nullptr, {}, {}, op};
}

// The values tables shared by several operations.
inline constexpr G2X_Value kG2X_Yes[] = {{u"J", u"Yes"}};
inline constexpr G2X_Value kG2X_Accepted[] = {{u"B", u"AltAccept"}, {u"Z", u"BasReject"}};
inline constexpr G2X_Value kG2X_Provis[] = {{u"E", u"WithoutTotal"}, {u"M", u"WithTotal"}};
inline constexpr G2X_Value kG2X_COStatus[] = {
    {u"1", u"Recog"},   {u"2", u"Filed"},    {u"3", u"Offered"},  {u"4", u"Withdrawn"},
    {u"5", u"Rejected"}, {u"6", u"ObjToRecj"}, {u"7", u"FormAckn"}, {u"8", u"Approved"}};
inline constexpr G2X_Value kG2X_Fixed[] = {{u"FIX", u"fixed"}};

// Type ids of the GAEB classes the converter names.
inline constexpr int G2X_AUSFBESCHR = 115;
inline constexpr int G2X_BESCHREIBUNG = 119;
inline constexpr int G2X_HINWEIS = 155;
inline constexpr int G2X_LOSGR = 192;
inline constexpr int G2X_LV = 193;
inline constexpr int G2X_LVBEREICH = 194;
inline constexpr int G2X_POSITION = 210;
inline constexpr int G2X_ZUSCHLPOSITION = 255;
