// The classes of the GAEB DA XML model as tables. Everything repetitive about a class (type id,
// first-member pointers, Add<Member> factories, member creation by name, member-pointer repair,
// Reset, declared attributes, visitor dispatch, creation by element name) is generated from these
// rows, the member lists (GXML_MEMBERS_<Name>) and the member numbers (GXML_MemberNumbers.h).
#pragma once

#define GXML_BY_NAME true       // CreateChildByName makes the class from its element name
#define GXML_NOT_BY_NAME false

// Element classes: X(Name, TypeId, Base, ByName). The class is GXML_<Name>; its members are listed
// by GXML_MEMBERS_<Name>.
#define GXML_ELEMENT_CLASS_LIST(X)                          \
  X(GAEB, 20004, GXML_Root, GXML_BY_NAME)                   \
  X(GAEBInfo, 20005, GXML_Object, GXML_BY_NAME)             \
  X(PrjInfo, 20006, GXML_Object, GXML_BY_NAME)              \
  X(Award, 20010, GXML_Object, GXML_BY_NAME)                \
  X(AddText, 20019, GXML_Object, GXML_BY_NAME)              \
  X(BoQBody, 20032, GXML_Object, GXML_BY_NAME)              \
  X(Itemlist, 20033, GXML_Object, GXML_BY_NAME)             \
  X(BoQ, 20034, GXML_Object, GXML_BY_NAME)                  \
  X(BoQInfo, 20035, GXML_Object, GXML_BY_NAME)              \
  X(BoQBkdn, 20036, GXML_Object, GXML_BY_NAME)              \
  X(Remark, 20038, GXML_Object, GXML_BY_NAME)               \
  X(PerfDescr, 20046, GXML_Object, GXML_BY_NAME)            \
  X(BoQCtgy, 20050, GXML_Object, GXML_BY_NAME)              \
  X(Item, 20052, GXML_Object, GXML_BY_NAME)                 \
  X(MarkupItem, 20060, GXML_Object, GXML_BY_NAME)           \
  X(LotGrp, 20062, GXML_Object, GXML_BY_NAME)               \
  X(TextComplement, 20065, GXML_Object, GXML_BY_NAME)       \
  X(FText, 20066, GXML_Object, GXML_BY_NAME)                \
  X(Order, 20144, GXML_Object, GXML_NOT_BY_NAME)

// Value classes: X(Name, TypeId, Base, ByName). No members; the base gives the value behaviour.
#define GXML_VALUE_CLASS_LIST(X)                            \
  X(TextNode, 20001, GXML_BT_String, GXML_NOT_BY_NAME)      \
  X(CDDATA, 20002, GXML_BT_String, GXML_NOT_BY_NAME)        \
  X(Comment, 20003, GXML_BT_String, GXML_NOT_BY_NAME)

// Declared attributes: A(Class, names...) in the order LookupAttribute compares them. A class
// without a row declares none.
#define GXML_ATTRIBUTE_LIST(A)                                        \
  A(GAEB, u"space", u"xmlns")                                         \
  A(BoQCtgy, u"ID", u"RNoPart")                                       \
  A(Item, u"ID", u"RNoPart", u"RNoIndex")                             \
  A(MarkupItem, u"ID", u"RNoPart", u"RNoIndex")                       \
  A(BoQ, u"ID")                                                       \
  A(Remark, u"ID")                                                    \
  A(PerfDescr, u"ID")                                                 \
  A(LotGrp, u"ID")                                                    \
  A(TextComplement, u"MarkLbl", u"Kind", u"Empty", u"ArtChrIdent")    \
  A(FText, u"textWidth")

// The classes with an enter and a leave operation of their own in GXML_Visitor, in the order of
// its operations. Every other class (generic nodes included) uses EnterNode and LeaveNode.
#define GXML_VISITOR_CLASSES_1(X)                                                                \
  X(AddText) X(Address) X(Article) X(Award) X(AwardInfo) X(Bank) X(BoQ) X(BoQBkdn) X(BoQBody)    \
  X(BoQCtgy) X(BoQInfo) X(BoQText) X(COInfo) X(CPVCode) X(CTR) X(CnstSite) X(Communication)      \
  X(CompleteText) X(ContrValCode) X(CtlgAssign) X(Description) X(FText) X(GAEB) X(GAEBInfo)      \
  X(Image) X(InsAs) X(Item) X(Itemlist) X(LotGrp) X(MLText) X(MaintInfo) X(MarkupItem)           \
  X(MarkupSubQty) X(MastAgrInfo) X(NotifSite) X(OWN) X(OutlTxt) X(OutlineText) X(PerfDescr)      \
  X(PrjInfo) X(Product) X(QtySplit) X(RefBoQ) X(RefBoQCtgy) X(RefItem) X(RefLotGrp) X(Remark)    \
  X(Requester) X(STLBBau) X(STLBBauCtlg) X(STLBBauID) X(SubDescr) X(TextComplement) X(Totals)    \
  X(WgChange) X(br) X(div) X(li) X(ol) X(p) X(span) X(table) X(td) X(th) X(tr) X(ul)
// Enter and leave of each of these follow each other.
#define GXML_VISITOR_CLASSES_2(X) X(pMLText) X(page) X(Ctlg)
#define GXML_VISITOR_CLASSES_3(X)                                                                \
  X(AlterBidStatus) X(CashDiscount) X(CostumerInfo) X(DeliveryPlaceInfo) X(Dimension)            \
  X(InvoiceInfo) X(Order) X(OrderInfo) X(OrderItem) X(OrderRefItem) X(PlannerInfo)               \
  X(PriceModification) X(Quotation) X(SupplierInfo) X(UserValue) X(ComplBodyDec) X(ComplBodyInt)
#define GXML_VISITOR_CLASSES(X) \
  GXML_VISITOR_CLASSES_1(X) GXML_VISITOR_CLASSES_2(X) GXML_VISITOR_CLASSES_3(X)
