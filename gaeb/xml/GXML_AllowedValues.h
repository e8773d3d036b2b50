// The fixed value lists of the GAEB DA XML model's normalized strings: one table. A list is
// keyed either to an element name (its member number) under one parent class, or to a value
// class under any parent. Values are kept as the files spell them ("project-inquires",
// "articel-main") and compared ignoring the case of A-Z.
#pragma once

#include <span>

#include "gaeb/xml/GXML_MemberNumbers.h"

class GXML_Object;

#define GXML_ANY_MODE false
#define GXML_CHECK_MODE_1 true  // the list applies in check mode 1 only

// M(Element, ParentClass, Mode, values...): the list of that member under that parent.
// T(Class, values...): the list of the value class under any parent.
#define GXML_ALLOWED_VALUE_LIST(M, T)                                                              \
  M(Version, GAEBInfo, GXML_CHECK_MODE_1, u"3.0", u"3.1")                                          \
  M(Certific, GAEBInfo, GXML_ANY_MODE, u"Available")                                               \
  M(DP, Award, GXML_ANY_MODE, u"81", u"82", u"83", u"84", u"85", u"86", u"88")                     \
  M(DP, Order, GXML_ANY_MODE, u"93", u"94", u"96", u"97")                                          \
  M(Cat, AwardInfo, GXML_ANY_MODE, u"OpenProc", u"ClosedProc", u"NegProc", u"OpenCall",            \
    u"SelectCall", u"NegCont", u"IntNATO")                                                         \
  M(SpecialType, AwardInfo, GXML_ANY_MODE, u"Maint", u"MastAgree", u"MastMaintAgree")              \
  M(WarrUnit, AwardInfo, GXML_ANY_MODE, u"Years", u"Months")                                       \
  M(COInit, COInfo, GXML_ANY_MODE, u"Owner", u"Contractor")                                        \
  M(MaintType, MaintInfo, GXML_ANY_MODE, u"Maint", u"Repair", u"Modern", u"Warr", u"Cancelorder")  \
  M(ProcessType, MaintInfo, GXML_ANY_MODE, u"StandCon", u"InsurClaim", u"InvoicToTen",             \
    u"FinApartInsp", u"ThirdPartyBill")                                                            \
  M(ContrLaw, MaintInfo, GXML_ANY_MODE, u"OwnForOwn", u"OwnForThi", u"ThiForThi")                  \
  M(Deadline, MaintInfo, GXML_ANY_MODE, u"Imm", u"Rush", u"AsArr")                                 \
  M(SectorType, CTR, GXML_ANY_MODE, u"Crafts", u"Industry", u"Dealer", u"UtilityComp", u"Other")   \
  M(PrefBidType, CTR, GXML_ANY_MODE, u"DisplPers", u"Refugee", u"Persecutee", u"WrkShopForDis",    \
    u"WrkShopForBli", u"Other")                                                                    \
  M(SCType, CTR, GXML_ANY_MODE, u"InHouseWrk", u"DespInHouseCap", u"LackOfInHouseCap")             \
  M(OutlCompl, BoQInfo, GXML_ANY_MODE, u"AllTxt", u"OutTxt", u"DetailTxt")                         \
  M(NoUPComps, BoQInfo, GXML_ANY_MODE, u"0", u"2", u"3", u"4", u"5", u"6")                         \
  M(Type, BoQBkdn, GXML_ANY_MODE, u"Lot", u"BoQLevel", u"Item", u"Index")                          \
  M(RefDescr, Item, GXML_ANY_MODE, u"Ref", u"Rep")                                                 \
  M(PriceInfo, Item, GXML_ANY_MODE, u"scope", u"to", u"approx", u"lump")                           \
  M(MarkupType, MarkupItem, GXML_ANY_MODE, u"IdentAsMark", u"AllInCat", u"ListInSubQty")           \
  M(Inquiry, OrderInfo, GXML_ANY_MODE, u"project-inquires", u"immediate needs", u"exhibition")     \
  M(CallOrder, OrderInfo, GXML_ANY_MODE, u"V", u"CO", u"COfromCO", u"COfromOffer",                 \
    u"CreateCOfromOffer")                                                                          \
  M(DeliveryType, OrderInfo, GXML_ANY_MODE, u"fixed")                                              \
  M(DeliveryChara, OrderItem, GXML_ANY_MODE, u"no supply", u"addition", u"change", u"alternate")   \
  M(ItemChara, OrderItem, GXML_ANY_MODE, u"normal", u"alternate", u"provis")                       \
  M(ItemType, OrderItem, GXML_ANY_MODE, u"jumbo-main", u"jumbo-sub", u"articel-main")              \
  T(COPhase, u"CallChangOrder", u"SupplBid", u"SupplAgree")                                        \
  T(COStatus, u"Recog", u"Filed", u"Offered", u"Withdrawn", u"Rejected", u"ObjToRecj",             \
    u"FormAckn", u"Approved")                                                                      \
  T(CntryType, u"EEA", u"Other")                                                                   \
  T(Accepted, u"AltAccept", u"BasReject")                                                          \
  T(Provis, u"WithoutTotal", u"WithTotal")                                                         \
  T(Yes, u"Yes")                                                                                   \
  T(YesNo, u"Yes", u"No")                                                                          \
  T(CtlgType, u"cost group DIN 276-81", u"cost group DIN 276-93", u"cost group DIN 276-06",        \
    u"locality", u"work category", u"cost unit", u"miscellaneous")                                 \
  T(LeftRight, u"left", u"right")

struct GXML_AllowedValueList {
  int memberNumber;   // the element's member number; 0 for a list of a value class
  int typeId;         // the parent's type id for a member list, else the value class's
  bool checkMode1;    // applies in check mode 1 only
  std::span<const char16_t* const> values;
};

// Every list in table order.
std::span<const GXML_AllowedValueList> GXML_AllowedValueLists();

// The list the node's text is compared with, null when none: the member list of the node's
// number when its number has any (then only under that parent class, so a markup item's
// "RefDescr" has none), else the list of its class. A node without parent has none.
const GXML_AllowedValueList* GXML_FindAllowedValues(GXML_Object* node);

// Whether the text equals a value of the list, ignoring the case of A-Z (no trimming).
bool GXML_IsAllowedValue(const GXML_AllowedValueList& list, const char16_t* text);
