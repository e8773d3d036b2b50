// The classes of the GAEB DA XML model as tables. Everything repetitive about a class (type id,
// first-member lookups, Add<Member> factories, member creation by name, Reset, declared
// attributes, visitor dispatch, creation by element name, value facts) is generated from these
// rows, the member lists (GXML_MEMBERS_<Name>) and the member numbers (GXML_MemberNumbers.h).
#pragma once

// Defines lists of rows that expand to nothing until another file passes in a macro of its own,
// which is then applied to each row, so one table can yield declarations, switch cases or lookups.
// The name in a row's first column ties the tables together: a class has one row among the element
// or value classes, and the attribute and visitor lists refer to it by that same name. The row
// macro decides which columns it uses, so base classes and the facts type need to be known only
// where an expansion mentions them. Remarks inside a list must be block comments, because the
// backslashes join its lines and a line comment would swallow every row after it.
#define GXML_BY_NAME true       // CreateChildByName makes the class from its element name
// Fourth column of a class row. The row macro receives plain true or false, because the argument
// is expanded before it is substituted, unless the macro stringises or pastes it; it can therefore
// go straight into a constant or a compile-time condition. Across both class lists the rows with
// ids 20004 to 20083 carry true and the rest carry false: OutlineText (20083) is made from its
// element name, while RefItem (20115) and Order (20144) are not. Element and value classes are
// mixed in that range, so a lookup by element name has to be generated from both lists.
#define GXML_NOT_BY_NAME false

// Element classes: X(Name, TypeId, Base, ByName), in type id order. The class is GXML_<Name>;
// its members are listed by GXML_MEMBERS_<Name>. The classes without members (references and
// the attribute-carrying leaves) are element classes too: they keep the element Reset and the
// emptiness rule of a node.
#define GXML_ELEMENT_CLASS_LIST(X)                             \
  /* document information, project, award and parties */      \
  X(GAEB, 20004, GXML_Root, GXML_BY_NAME)                      \
  X(GAEBInfo, 20005, GXML_Object, GXML_BY_NAME)                \
  X(PrjInfo, 20006, GXML_Object, GXML_BY_NAME)                 \
  X(Communication, 20009, GXML_Object, GXML_BY_NAME)           \
  X(Award, 20010, GXML_Object, GXML_BY_NAME)                   \
  X(AwardInfo, 20011, GXML_Object, GXML_BY_NAME)               \
  X(COInfo, 20012, GXML_Object, GXML_BY_NAME)                  \
  X(MaintInfo, 20016, GXML_Object, GXML_BY_NAME)               \
  X(MastAgrInfo, 20017, GXML_Object, GXML_BY_NAME)             \
  X(ContrValCode, 20018, GXML_Object, GXML_BY_NAME)            \
  X(AddText, 20019, GXML_Object, GXML_BY_NAME)                 \
  X(OWN, 20020, GXML_Object, GXML_BY_NAME)                     \
  X(Address, 20021, GXML_Object, GXML_BY_NAME)                 \
  X(Bank, 20022, GXML_Object, GXML_BY_NAME)                    \
  X(CtlgAssign, 20025, GXML_Object, GXML_BY_NAME)              \
  X(Requester, 20026, GXML_Object, GXML_BY_NAME)               \
  X(CTR, 20027, GXML_Detachable, GXML_BY_NAME)                 \
  X(InsAs, 20028, GXML_Object, GXML_BY_NAME)                   \
  X(CnstSite, 20029, GXML_Object, GXML_BY_NAME)                \
  X(NotifSite, 20030, GXML_Object, GXML_BY_NAME)               \
  /* bill of quantities, texts and markup */                   \
  X(Totals, 20031, GXML_Object, GXML_BY_NAME)                  \
  X(BoQBody, 20032, GXML_Object, GXML_BY_NAME)                 \
  X(Itemlist, 20033, GXML_Object, GXML_BY_NAME)                \
  X(BoQ, 20034, GXML_Object, GXML_BY_NAME)                     \
  X(BoQInfo, 20035, GXML_Object, GXML_BY_NAME)                 \
  X(BoQBkdn, 20036, GXML_Object, GXML_BY_NAME)                 \
  X(CPVCode, 20037, GXML_Object, GXML_BY_NAME)                 \
  X(Remark, 20038, GXML_Object, GXML_BY_NAME)                  \
  X(Description, 20039, GXML_Object, GXML_BY_NAME)             \
  X(CompleteText, 20041, GXML_Object, GXML_BY_NAME)            \
  X(STLBBau, 20042, GXML_Object, GXML_BY_NAME)                 \
  X(STLBBauCtlg, 20043, GXML_Object, GXML_BY_NAME)             \
  X(STLBBauID, 20044, GXML_Object, GXML_BY_NAME)               \
  X(OutlTxt, 20045, GXML_Object, GXML_BY_NAME)                 \
  X(PerfDescr, 20046, GXML_Object, GXML_BY_NAME)               \
  X(BoQCtgy, 20050, GXML_Object, GXML_BY_NAME)                 \
  X(Item, 20052, GXML_Object, GXML_BY_NAME)                    \
  X(QtySplit, 20056, GXML_Object, GXML_BY_NAME)                \
  X(SubDescr, 20057, GXML_Object, GXML_BY_NAME)                \
  X(Product, 20058, GXML_Object, GXML_BY_NAME)                 \
  X(Article, 20059, GXML_Object, GXML_BY_NAME)                 \
  X(MarkupItem, 20060, GXML_Object, GXML_BY_NAME)              \
  X(MarkupSubQty, 20061, GXML_Object, GXML_BY_NAME)            \
  X(LotGrp, 20062, GXML_Object, GXML_BY_NAME)                  \
  X(WgChange, 20063, GXML_Object, GXML_BY_NAME)                \
  X(BoQText, 20064, GXML_Object, GXML_BY_NAME)                 \
  X(TextComplement, 20065, GXML_Object, GXML_BY_NAME)          \
  X(FText, 20066, GXML_Object, GXML_BY_NAME)                   \
  X(MLText, 20067, GXML_Object, GXML_BY_NAME)                  \
  X(p, 20068, GXML_Object, GXML_BY_NAME)                       \
  X(div, 20071, GXML_Object, GXML_BY_NAME)                     \
  X(ul, 20072, GXML_Object, GXML_BY_NAME)                      \
  X(li, 20073, GXML_Object, GXML_BY_NAME)                      \
  X(ol, 20074, GXML_Object, GXML_BY_NAME)                      \
  X(table, 20075, GXML_Object, GXML_BY_NAME)                   \
  X(tr, 20076, GXML_Object, GXML_BY_NAME)                      \
  X(th, 20077, GXML_Object, GXML_BY_NAME)                      \
  X(td, 20078, GXML_Object, GXML_BY_NAME)                      \
  X(RefBoQCtgy, 20080, GXML_Object, GXML_BY_NAME)              \
  X(RefLotGrp, 20081, GXML_Object, GXML_BY_NAME)               \
  X(RefBoQ, 20082, GXML_Object, GXML_BY_NAME)                  \
  X(OutlineText, 20083, GXML_Object, GXML_BY_NAME)             \
  X(RefItem, 20115, GXML_Object, GXML_NOT_BY_NAME)             \
  X(Ctlg, 20129, GXML_Object, GXML_NOT_BY_NAME)                \
  X(pMLText, 20130, GXML_Object, GXML_NOT_BY_NAME)             \
  /* orders */                                                 \
  X(CashDiscDays, 20140, GXML_Object, GXML_NOT_BY_NAME)        \
  X(CashDiscount, 20141, GXML_Object, GXML_NOT_BY_NAME)        \
  X(Order, 20144, GXML_Object, GXML_NOT_BY_NAME)               \
  X(OrderInfo, 20145, GXML_Object, GXML_NOT_BY_NAME)           \
  X(SupplierInfo, 20147, GXML_Object, GXML_NOT_BY_NAME)        \
  X(CostumerInfo, 20148, GXML_Object, GXML_NOT_BY_NAME)        \
  X(DeliveryPlaceInfo, 20149, GXML_Object, GXML_NOT_BY_NAME)   \
  X(PlannerInfo, 20150, GXML_Object, GXML_NOT_BY_NAME)         \
  X(InvoiceInfo, 20151, GXML_Object, GXML_NOT_BY_NAME)         \
  X(PriceModification, 20152, GXML_Object, GXML_NOT_BY_NAME)   \
  X(Quotation, 20153, GXML_Object, GXML_NOT_BY_NAME)           \
  X(OrderRefItem, 20154, GXML_Object, GXML_NOT_BY_NAME)        \
  X(UserValue, 20155, GXML_Object, GXML_NOT_BY_NAME)           \
  X(Dimension, 20156, GXML_Object, GXML_NOT_BY_NAME)           \
  X(OrderItem, 20157, GXML_Object, GXML_NOT_BY_NAME)           \
  X(Kind, 20159, GXML_Object, GXML_NOT_BY_NAME)                \
  X(ComplBodyDec, 20164, GXML_Object, GXML_NOT_BY_NAME)        \
  X(ComplBodyInt, 20165, GXML_Object, GXML_NOT_BY_NAME)        \
  X(RefQuotation, 20166, GXML_Object, GXML_NOT_BY_NAME)

// Value classes: X(Name, TypeId, Base, ByName, facts...). No members; the base gives the value
// behaviour (the maximum length of a text comes with its GXML_NormalizedString_<N> base), the
// facts (designated initialisers of GXML_ValueFacts) give the decimal format and whether Reset
// empties only the text. A base that is itself a row comes before the rows that use it.
#define GXML_RESET_TEXT_ONLY .resetTextOnly = true
// A decimal: its printf format; like every decimal it keeps its children on Reset.
#define GXML_FIXED(fmt) .format = fmt, .resetTextOnly = true
// Facts are optional trailing arguments, so a row macro has to be variadic and pass them on whole:
// GXML_FIXED becomes two initialisers with a comma between them. C++ wants designated initialisers
// in declaration order, so format must be declared before resetTextOnly. The width in a format is
// only a minimum padded with blanks and never cuts a number: 1.5 under "%5.02f" gives " 1.50", and
// 12345.678 gives "12345.68". Digit limits therefore need their own check. Rows cannot be sorted
// by id, since bases come first: NormalizedString (20091), then YesNo (20109), then NotAppl
// (20049).
#define GXML_VALUE_CLASS_LIST(X)                                                             \
  /* text, CDATA and comment nodes */                                                        \
  X(TextNode, 20001, GXML_BT_String, GXML_NOT_BY_NAME)                                       \
  X(CDDATA, 20002, GXML_BT_String, GXML_NOT_BY_NAME)                                         \
  X(Comment, 20003, GXML_BT_String, GXML_NOT_BY_NAME)                                        \
  /* normalized strings */                                                                   \
  X(NormalizedString, 20091, GXML_BT_String, GXML_NOT_BY_NAME, GXML_RESET_TEXT_ONLY)         \
  X(NormalizedString3, 20092, GXML_NormalizedString_<3>, GXML_NOT_BY_NAME)                   \
  X(NormalizedString4, 20093, GXML_NormalizedString_<4>, GXML_NOT_BY_NAME)                   \
  X(NormalizedString8, 20095, GXML_NormalizedString_<8>, GXML_NOT_BY_NAME)                   \
  X(NormalizedString10, 20096, GXML_NormalizedString_<10>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString12, 20097, GXML_NormalizedString_<12>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString13, 20160, GXML_NormalizedString_<13>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString15, 20098, GXML_NormalizedString_<15>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString20, 20099, GXML_NormalizedString_<20>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString30, 20100, GXML_NormalizedString_<30>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString40, 20101, GXML_NormalizedString_<40>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString55, 20102, GXML_NormalizedString_<55>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString60, 20103, GXML_NormalizedString_<60>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString80, 20104, GXML_NormalizedString_<80>, GXML_NOT_BY_NAME)                 \
  X(NormalizedString100, 20105, GXML_NormalizedString_<100>, GXML_NOT_BY_NAME)               \
  X(NormalizedString120, 20106, GXML_NormalizedString_<120>, GXML_NOT_BY_NAME)               \
  X(NormalizedString256, 20107, GXML_NormalizedString_<256>, GXML_NOT_BY_NAME)               \
  X(Cur, 20007, GXML_NormalizedString_<4>, GXML_BY_NAME)                                     \
  X(ISOCur, 20158, GXML_NormalizedString_<4>, GXML_NOT_BY_NAME)                              \
  X(CurLbl, 20008, GXML_NormalizedString_<50>, GXML_BY_NAME)                                 \
  X(CntryName, 20024, GXML_NormalizedString_<3>, GXML_BY_NAME)                               \
  X(CtlgID, 20131, GXML_NormalizedString20, GXML_NOT_BY_NAME)                                \
  X(CtlgName, 20133, GXML_NormalizedString80, GXML_NOT_BY_NAME)                              \
  X(RefDescr, 20134, GXML_NormalizedString3, GXML_NOT_BY_NAME)                               \
  /* words of fixed lists */                                                                 \
  X(YesNo, 20109, GXML_NormalizedString, GXML_NOT_BY_NAME)                                   \
  X(NotAppl, 20049, GXML_YesNo, GXML_BY_NAME)                                                \
  X(HourIt, 20054, GXML_YesNo, GXML_BY_NAME)                                                 \
  X(KeyIt, 20055, GXML_YesNo, GXML_BY_NAME)                                                  \
  X(Yes, 20108, GXML_NormalizedString, GXML_NOT_BY_NAME)                                     \
  X(Accepted, 20051, GXML_NormalizedString, GXML_BY_NAME)                                    \
  X(AlterBidStatus, 20139, GXML_NormalizedString, GXML_NOT_BY_NAME)                          \
  X(COPhase, 20014, GXML_NormalizedString, GXML_BY_NAME)                                     \
  X(COStatus, 20015, GXML_NormalizedString, GXML_BY_NAME)                                    \
  X(CntryType, 20023, GXML_NormalizedString, GXML_BY_NAME)                                   \
  X(CtlgType, 20132, GXML_NormalizedString, GXML_NOT_BY_NAME)                                \
  X(LeftRight, 20136, GXML_NormalizedString, GXML_NOT_BY_NAME)                               \
  X(Provis, 20053, GXML_NormalizedString, GXML_BY_NAME)                                      \
  X(StLNo, 20040, GXML_NormalizedString, GXML_BY_NAME)                                       \
  /* markup leaves */                                                                        \
  X(span, 20069, GXML_String, GXML_BY_NAME)                                                  \
  X(Image, 20079, GXML_String, GXML_BY_NAME)                                                 \
  X(br, 20070, GXML_NormalizedString_<0>, GXML_BY_NAME)                                      \
  X(page, 20128, GXML_NormalizedString_<0>, GXML_NOT_BY_NAME)                                \
  /* decimals */                                                                             \
  X(Decimal, 20138, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%f"))                     \
  X(Decimal_5_2, 20110, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%5.02f"))             \
  X(Decimal_6_4, 20111, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%6.04f"))             \
  X(Decimal_10_2, 20142, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%10.02f"))           \
  X(Decimal_11_3, 20112, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%12.03f"))           \
  X(Decimal_13_0, 20143, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%13.0f"))            \
  X(Decimal_13_2, 20113, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%14.02f"))           \
  X(Decimal_13_3, 20114, GXML_BT_Decimal, GXML_NOT_BY_NAME, GXML_FIXED("%14.03f"))           \
  /* integers */                                                                             \
  X(Integer, 20084, GXML_BT_Integer, GXML_NOT_BY_NAME)                                       \
  X(NonNegativeInteger, 20086, GXML_BT_Integer, GXML_NOT_BY_NAME, GXML_RESET_TEXT_ONLY)      \
  X(CONo, 20013, GXML_NonNegativeInteger, GXML_BY_NAME)                                      \
  X(ALNGroupNo, 20047, GXML_NonNegativeInteger, GXML_BY_NAME)                                \
  X(ALNSerNo, 20048, GXML_NonNegativeInteger, GXML_BY_NAME)                                  \
  X(PositiveInteger, 20085, GXML_BT_PositiveInteger, GXML_NOT_BY_NAME, GXML_RESET_TEXT_ONLY) \
  X(Week, 20146, GXML_PositiveInteger, GXML_NOT_BY_NAME)                                     \
  /* dates, times and tokens */                                                              \
  X(Date, 20087, GXML_BT_Date, GXML_NOT_BY_NAME)                                             \
  X(Time, 20088, GXML_BT_Time, GXML_NOT_BY_NAME)                                             \
  X(VersDate, 20089, GXML_BT_YearMonth, GXML_NOT_BY_NAME)                                    \
  X(PriceModificationType, 20161, GXML_NS_xs_token, GXML_NOT_BY_NAME)                        \
  X(OrderItemKindOfDate, 20162, GXML_NS_xs_token, GXML_NOT_BY_NAME)

// Declared attributes: A(Class, names...) in the order LookupAttribute compares them. A class
// without a row declares none.
#define GXML_ATTRIBUTE_LIST(A)                                                                   \
  A(GAEB, u"space", u"xmlns")                                                                    \
  A(BoQCtgy, u"ID", u"RNoPart")                                                                  \
  A(Item, u"ID", u"RNoPart", u"RNoIndex")                                                        \
  A(MarkupItem, u"ID", u"RNoPart", u"RNoIndex")                                                  \
  A(BoQ, u"ID")                                                                                  \
  A(Remark, u"ID")                                                                               \
  A(PerfDescr, u"ID")                                                                            \
  A(LotGrp, u"ID")                                                                               \
  A(Kind, u"ID")                                                                                 \
  A(OrderItem, u"ID")                                                                            \
  A(RefBoQCtgy, u"IDRef")                                                                        \
  A(RefLotGrp, u"IDRef")                                                                         \
  A(RefBoQ, u"IDRef")                                                                            \
  A(RefItem, u"IDRef")                                                                           \
  A(RefQuotation, u"IDRef")                                                                      \
  A(TextComplement, u"MarkLbl", u"Kind", u"Empty", u"ArtChrIdent")                               \
  A(FText, u"textWidth")                                                                         \
  A(MLText, u"textWidth")                                                                        \
  A(pMLText, u"style")                                                                           \
  A(p, u"style")                                                                                 \
  A(div, u"style")                                                                               \
  A(ul, u"style")                                                                                \
  A(li, u"style")                                                                                \
  A(ol, u"style")                                                                                \
  A(span, u"style")                                                                              \
  A(table, u"align", u"border", u"cellpadding", u"frame", u"height", u"style", u"width", u"org") \
  A(tr, u"align", u"style", u"valign")                                                           \
  A(th, u"align", u"style", u"valign")                                                           \
  A(td, u"align", u"colspan", u"rowspan", u"style", u"valign")                                   \
  A(Image, u"align", u"border", u"hspace", u"vspace", u"width", u"Type", u"Name", u"Encoding")   \
  A(StLNo, u"Type")                                                                              \
  A(CashDiscDays, u"TypeOfDays", u"Days")                                                        \
  A(ComplBodyDec, u"Value")                                                                      \
  A(ComplBodyInt, u"Value")                                                                      \
  A(ISOCur, u"ISO")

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
// The names follow the order of the visitor's operations, not the alphabet: ComplBodyDec and
// ComplBodyInt stand behind UserValue, so a new class goes where its operations stand.
// AlterBidStatus is the one value class here; the others are element classes. Having a row in a
// class list does not bring operations of its own: CashDiscDays, Kind and RefQuotation are element
// classes that appear in none of the three visitor lists, so they are visited through EnterNode
// and LeaveNode. Code that must act on one of these three has to tell it apart there, or the class
// has to be added here together with its two operations.
#define GXML_VISITOR_CLASSES_3(X)                                                                \
  X(AlterBidStatus) X(CashDiscount) X(CostumerInfo) X(DeliveryPlaceInfo) X(Dimension)            \
  X(InvoiceInfo) X(Order) X(OrderInfo) X(OrderItem) X(OrderRefItem) X(PlannerInfo)               \
  X(PriceModification) X(Quotation) X(SupplierInfo) X(UserValue) X(ComplBodyDec) X(ComplBodyInt)
// Hands the same row macro to the three parts in turn, for uses that need every class with its own
// operations regardless of how those are laid out; where the layout matters, the parts can be
// expanded singly. The macro gets one argument, the bare name, and nothing separates the calls, so
// it has to bring its own semicolon or comma. A name may stand in one part only: listed twice, it
// would be expanded twice here, and a generated declaration or case label would clash with itself.
// A class left out of all parts still compiles as a class but falls back to the general
// operations.
#define GXML_VISITOR_CLASSES(X) \
  GXML_VISITOR_CLASSES_1(X) GXML_VISITOR_CLASSES_2(X) GXML_VISITOR_CLASSES_3(X)
