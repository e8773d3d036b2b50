// Member lists of the element classes: M(ElementName, ChildClass) in the order of the class's
// Add<Member> factories, first-member pointers and name lookups. The member number comes from
// GXML_MemberNumbers.h by element name.
#pragma once

// The document root.
#define GXML_MEMBERS_GAEB(M) \
  M(GAEBInfo, GAEBInfo)      \
  M(PrjInfo, PrjInfo)        \
  M(Award, Award)            \
  M(Order, Order)            \
  M(AddText, AddText)

// A bill of quantities.
#define GXML_MEMBERS_BoQ(M) \
  M(BoQInfo, BoQInfo)       \
  M(BoQBody, BoQBody)       \
  M(LotGrp, LotGrp)

// The body of a bill or of a category: categories or item lists.
#define GXML_MEMBERS_BoQBody(M) \
  M(Remark, Remark)             \
  M(PerfDescr, PerfDescr)       \
  M(BoQCtgy, BoQCtgy)           \
  M(Itemlist, Itemlist)

#define GXML_MEMBERS_Itemlist(M) \
  M(Remark, Remark)              \
  M(PerfDescr, PerfDescr)        \
  M(Item, Item)                  \
  M(MarkupItem, MarkupItem)
