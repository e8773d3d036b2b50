// Member lists of the element classes: M(ElementName, ChildClass) in the order of the class's
// Add<Member> factories, first-member lookups and name lookups. The member number comes from
// GXML_MemberNumbers.h by element name. One element name may stand for different classes under
// different parents ("Cur" is a GXML_Cur under a project, a GXML_ISOCur under an order).
// Every element class has a list here; a class without one does not compile.
#pragma once

// ---------------------------------------------------------------- document, project, award, parties

// The document root.
#define GXML_MEMBERS_GAEB(M) \
  M(GAEBInfo, GAEBInfo)      \
  M(PrjInfo, PrjInfo)        \
  M(Award, Award)            \
  M(Order, Order)            \
  M(AddText, AddText)

// Information about the exchange file.
#define GXML_MEMBERS_GAEBInfo(M)    \
  M(Version, NormalizedString10)    \
  M(VersDate, VersDate)             \
  M(Date, Date)                     \
  M(Time, Time)                     \
  M(ProgSystem, NormalizedString60) \
  M(ProgName, NormalizedString60)   \
  M(Certific, NormalizedString)

// The project.
#define GXML_MEMBERS_PrjInfo(M)   \
  M(NamePrj, NormalizedString20)  \
  M(LblPrj, NormalizedString60)   \
  M(Descrip, FText)               \
  M(Cur, Cur)                     \
  M(CurLbl, CurLbl)               \
  M(BidCommPerm, YesNo)           \
  M(AlterBidPerm, Yes)            \
  M(Communication, Communication) \
  M(AddText, AddText)             \
  M(UPFracDig, Integer)

// A question of a bidder and its answer.
#define GXML_MEMBERS_Communication(M) \
  M(Question, NormalizedString80)     \
  M(Response, NormalizedString80)

// An additional text: the outline comes first although its number is the higher one.
#define GXML_MEMBERS_AddText(M) \
  M(OutlineAddText, MLText)     \
  M(DetailAddText, FText)

// The award.
#define GXML_MEMBERS_Award(M) \
  M(DP, NormalizedString)     \
  M(AwardInfo, AwardInfo)     \
  M(OWN, OWN)                 \
  M(Requester, Requester)     \
  M(CTR, CTR)                 \
  M(CnstSite, CnstSite)       \
  M(NotifSite, NotifSite)     \
  M(AddText, AddText)         \
  M(BoQ, BoQ)                 \
  M(WgChange, WgChange)

// Award details: kind, currency, dates, warranty and the award records.
#define GXML_MEMBERS_AwardInfo(M)   \
  M(Cat, NormalizedString)          \
  M(SpecialType, NormalizedString)  \
  M(Cur, Cur)                       \
  M(CurLbl, CurLbl)                 \
  M(BidDate, Date)                  \
  M(OpenDate, Date)                 \
  M(OpenTime, Time)                 \
  M(EvalEnd, Date)                  \
  M(SubmLoc, NormalizedString60)    \
  M(CnstStart, Date)                \
  M(CnstEnd, Date)                  \
  M(ContrNo, NormalizedString20)    \
  M(ContrDate, Date)                \
  M(AcceptType, NormalizedString60) \
  M(AcceptDate, Date)               \
  M(WarrDur, NonNegativeInteger)    \
  M(WarrUnit, NormalizedString)     \
  M(WarrEnd, Date)                  \
  M(PerformPcnt, Decimal_5_2)       \
  M(WarrantPcnt, Decimal_5_2)       \
  M(COInfo, COInfo)                 \
  M(MaintInfo, MaintInfo)           \
  M(MastAgrInfo, MastAgrInfo)       \
  M(CashDiscount, CashDiscount)

// A change order.
#define GXML_MEMBERS_COInfo(M)        \
  M(CONo, CONo)                       \
  M(COPhase, COPhase)                 \
  M(COStatus, COStatus)               \
  M(COInit, NormalizedString)         \
  M(COReas, FText)                    \
  M(RefBoQCOInfo, NormalizedString60) \
  M(CODate, Date)

// A maintenance record.
#define GXML_MEMBERS_MaintInfo(M)  \
  M(MaintType, NormalizedString)   \
  M(ProcessType, NormalizedString) \
  M(ContrTransDate, Date)          \
  M(ContrTransTime, Time)          \
  M(ContrLaw, NormalizedString)    \
  M(Deadline, NormalizedString)

// A master agreement.
#define GXML_MEMBERS_MastAgrInfo(M)  \
  M(BidUpDown, YesNo)                \
  M(MastAgrLbl, NormalizedString60)  \
  M(MastAgrBeg, Date)                \
  M(MastAgrDur, PositiveInteger)     \
  M(MastAgrEnd, Date)                \
  M(MastAgrDate, Date)               \
  M(MastAgrVers, NormalizedString20) \
  M(TotContrVal, Decimal_13_2)       \
  M(MinContrVal, Decimal_13_2)       \
  M(MinContrAwd, Decimal_5_2)        \
  M(MaxContrVal, Decimal_13_2)       \
  M(ContrValCode, ContrValCode)

// Reached through the last row of MastAgrInfo. The two rows differ in type, Percent being a
// Decimal_5_2 and Number a PositiveInteger, and a first-member lookup gives null for the one that
// is absent.
#define GXML_MEMBERS_ContrValCode(M) \
  M(Percent, Decimal_5_2)            \
  M(Number, PositiveInteger)

// The owner.
#define GXML_MEMBERS_OWN(M)        \
  M(Address, Address)              \
  M(DPNo, NormalizedString8)       \
  M(AwardNo, NormalizedString15)   \
  M(AcctRecNo, NormalizedString20) \
  M(CntryType, CntryType)          \
  M(CntryName, CntryName)          \
  M(AddText, AddText)

// Built like CnstSite and NotifSite: an Address, a number of class NormalizedString20, a name of
// class NormalizedString60 and an AddText. The middle element names differ, so the three lists
// cannot stand in for one another.
#define GXML_MEMBERS_Requester(M)    \
  M(Address, Address)                \
  M(RequestIDNo, NormalizedString20) \
  M(RequestName, NormalizedString60) \
  M(AddText, AddText)

// The contractor.
#define GXML_MEMBERS_CTR(M)         \
  M(Address, Address)               \
  M(DPNo, NormalizedString8)        \
  M(AwardNo, NormalizedString15)    \
  M(AcctsPayNo, NormalizedString20) \
  M(BidderNo, NormalizedString8)    \
  M(CntryType, CntryType)           \
  M(CntryName, CntryName)           \
  M(SectorType, NormalizedString)   \
  M(PrefBidType, NormalizedString)  \
  M(SCType, NormalizedString)       \
  M(InsAs, InsAs)                   \
  M(AddText, AddText)

// Child of CTR alone; the owner's list has no such row. Its date is an ordinary Date child, the
// same class as the award dates, and not a class of its own.
#define GXML_MEMBERS_InsAs(M)      \
  M(InsAsName, NormalizedString60) \
  M(InsAsDate, Date)               \
  M(InsAsNo, NormalizedString20)

// The construction site.
#define GXML_MEMBERS_CnstSite(M)      \
  M(Address, Address)                 \
  M(CnstSiteIDNo, NormalizedString20) \
  M(CnstSiteName, NormalizedString60) \
  M(AddText, AddText)

// The notification site.
#define GXML_MEMBERS_NotifSite(M)      \
  M(Address, Address)                  \
  M(NotifSiteIDNo, NormalizedString20) \
  M(NotifSiteName, NormalizedString60) \
  M(AddText, AddText)

// A postal address with contact and bank data.
#define GXML_MEMBERS_Address(M)  \
  M(Name1, NormalizedString40)   \
  M(Name2, NormalizedString40)   \
  M(Name3, NormalizedString40)   \
  M(Name4, NormalizedString40)   \
  M(Street, NormalizedString40)  \
  M(PCode, NormalizedString20)   \
  M(City, NormalizedString40)    \
  M(Country, NormalizedString40) \
  M(ILN, NormalizedString20)     \
  M(CtlgAssign, CtlgAssign)      \
  M(Contact, NormalizedString40) \
  M(Phone, NormalizedString20)   \
  M(Fax, NormalizedString20)     \
  M(Email, NormalizedString256)  \
  M(VATID, NormalizedString80)   \
  M(Bank, Bank)

// Hangs below Address, which many classes share. A row added here therefore becomes available
// under the owner, the contractor, the parties of an order, an order item and a product at once.
#define GXML_MEMBERS_Bank(M)     \
  M(LblBank, NormalizedString80) \
  M(BRNo, NormalizedString30)    \
  M(AcctNo, NormalizedString20)

// An assignment to a catalogue entry ("CtlgID" is longer here than in "Ctlg").
#define GXML_MEMBERS_CtlgAssign(M) \
  M(CtlgID, NormalizedString100)   \
  M(CtlgCode, NormalizedString100)

// A catalogue declaration.
#define GXML_MEMBERS_Ctlg(M) \
  M(CtlgID, CtlgID)          \
  M(CtlgType, CtlgType)      \
  M(CtlgName, CtlgName)

// ---------------------------------------------------------------- orders

// An order (the catalogue's spellings "Costumer"/"Custumer" are the ones files use).
#define GXML_MEMBERS_Order(M)             \
  M(DP, NormalizedString)                 \
  M(OrderInfo, OrderInfo)                 \
  M(SupplierInfo, SupplierInfo)           \
  M(CostumerInfo, CostumerInfo)           \
  M(DeliveryPlaceInfo, DeliveryPlaceInfo) \
  M(PlannerInfo, PlannerInfo)             \
  M(InvoiceInfo, InvoiceInfo)             \
  M(OrderItem, OrderItem)

// CustomerBoQBkdn and SupplierBoQBkdn have the same child class, so only the element name and its
// number tell the two breakdowns apart. RepOrder and ModeOfShipment also occur in OrderItem, but
// with the plain NormalizedString class there; take the child class from the parent's own list.
#define GXML_MEMBERS_OrderInfo(M)         \
  M(Inquiry, NormalizedString)            \
  M(CallOrder, NormalizedString)          \
  M(RepOrder, NormalizedString15)         \
  M(InquiryNo, NormalizedString15)        \
  M(OfferNo, NormalizedString15)          \
  M(PartNo, NormalizedString15)           \
  M(OrderConfNo, NormalizedString15)      \
  M(TenderDate, Date)                     \
  M(DeliveryType, NormalizedString)       \
  M(DeliveryWeek, Week)                   \
  M(DeliveryDate, Date)                   \
  M(DeliveryTime, Time)                   \
  M(FixedPriceDate, Date)                 \
  M(ModeOfShipment, NormalizedString30)   \
  M(Cur, ISOCur)                          \
  M(CurLbl, CurLbl)                       \
  M(AddText, AddText)                     \
  M(OfferFixedPriceDate, Date)            \
  M(OfferFixedPriceWeek, Week)            \
  M(CustomerBoQBkdn, BoQBkdn)             \
  M(SupplierBoQBkdn, BoQBkdn)             \
  M(PriceModification, PriceModification) \
  M(VAT, Decimal_5_2)                     \
  M(CashDiscount, CashDiscount)           \
  M(Quotation, Quotation)                 \
  M(SpecialPayTime, NormalizedString)     \
  M(Ctlg, Ctlg)

// The five parties of an order share one member list.
#define GXML_MEMBERS_SupplierInfo(M) \
  M(IDNo, NormalizedString20)        \
  M(Address, Address)

// Written out again because each element class is looked up under a list of its own name. A member
// added to one party has to be added to the other four by hand if they are to stay alike.
#define GXML_MEMBERS_CostumerInfo(M) \
  M(IDNo, NormalizedString20)        \
  M(Address, Address)

// The place of delivery for the order as a whole. An OrderItem takes an Address directly, without
// an IDNo and without an element like this one around it.
#define GXML_MEMBERS_DeliveryPlaceInfo(M) \
  M(IDNo, NormalizedString20)             \
  M(Address, Address)

// Member numbers go by element name, so IDNo and Address are found here in the same way as in the
// other parties; only the class of the owner differs.
#define GXML_MEMBERS_PlannerInfo(M) \
  M(IDNo, NormalizedString20)       \
  M(Address, Address)

// The last of the parties in the Order list. Bank data is not a member here: it sits one level
// further down, on the path InvoiceInfo, Address, Bank.
#define GXML_MEMBERS_InvoiceInfo(M) \
  M(IDNo, NormalizedString20)       \
  M(Address, Address)

// The child class often differs from the element name: RefItems holds an OrderRefItem, not the
// RefItem of the bill of quantities, and KindOfDate an OrderItemKindOfDate. Qty is Decimal_13_2
// here and Decimal_11_3 in Item, so a quantity moved between the two changes its class. Name
// lookups forgive case but not spelling, so CustumerArtNo has to stay as it is written.
#define GXML_MEMBERS_OrderItem(M)         \
  M(ItemChara, NormalizedString)          \
  M(ItemType, NormalizedString)           \
  M(RepOrder, NormalizedString)           \
  M(RefItems, OrderRefItem)               \
  M(DeliveryChara, NormalizedString)      \
  M(EAN, Decimal_13_0)                    \
  M(ArtNoID, NormalizedString13)          \
  M(ArtNo, NormalizedString15)            \
  M(SupplierArtNoID, NormalizedString13)  \
  M(SupplierArtNo, NormalizedString15)    \
  M(CustumerArtNo, NormalizedString15)    \
  M(Qty, Decimal_13_2)                    \
  M(QU, NormalizedString4)                \
  M(StorageGoods, YesNo)                  \
  M(Description, Description)             \
  M(BidComm, MLText)                      \
  M(OfferPrice, Decimal_10_2)             \
  M(NetPrice, Decimal_10_2)               \
  M(PriceBasis, Decimal_10_2)             \
  M(AQU, NormalizedString)                \
  M(Address, Address)                     \
  M(ModeOfShipment, NormalizedString)     \
  M(KindOfDate, OrderItemKindOfDate)      \
  M(DeliveryDate, Date)                   \
  M(DeliveryTime, Time)                   \
  M(DeliveryWeek, Week)                   \
  M(PriceModification, PriceModification) \
  M(PriceChara, NormalizedString)         \
  M(VAT, Decimal_5_2)                     \
  M(UserValue, UserValue)                 \
  M(Dimension, Dimension)                 \
  M(Weight, Decimal_13_2)                 \
  M(UW, NormalizedString)                 \
  M(TechnClarification, YesNo)

// Stands under an order item as the element RefItems. It carries its references in member
// elements, one number and one sub-number for each side, whereas RefItem has no members at all.
#define GXML_MEMBERS_OrderRefItem(M) \
  M(Costumer, NormalizedString)      \
  M(CostumerSubNo, NormalizedString) \
  M(Supplier, NormalizedString)      \
  M(SupplierSubNo, NormalizedString)

// Its "Quotation" is a reference, not a quotation.
#define GXML_MEMBERS_PriceModification(M) \
  M(Type, PriceModificationType)          \
  M(SubQty, Decimal_10_2)                 \
  M(Threshold, Decimal_10_2)              \
  M(Name, NormalizedString)               \
  M(Quotation, RefQuotation)              \
  M(DiscountPcnt, Decimal_5_2)            \
  M(DiscountAbs, Decimal_13_2)            \
  M(MarkupPcnt, Decimal_5_2)              \
  M(MarkupAbs, Decimal_13_2)              \
  M(Multiplicator, Decimal_5_2)

// Child of OrderInfo. PriceModification uses the same element name for a RefQuotation, so code
// that meets a Quotation element has to ask the parent's list which class it is. Cur is an ISOCur,
// as in OrderInfo.
#define GXML_MEMBERS_Quotation(M) \
  M(Kind, Kind)                   \
  M(PriceFrom, Decimal_13_2)      \
  M(PriceTo, Decimal_13_2)        \
  M(Cur, ISOCur)                  \
  M(CurLbl, CurLbl)               \
  M(ConversionRate, Decimal_5_2)  \
  M(Weight, Decimal_13_2)         \
  M(UW, NormalizedString)

// Shared by AwardInfo and OrderInfo, so a change here affects awards and orders alike. The term
// can be given in days or as a date; the list has a row for both and does not exclude either.
#define GXML_MEMBERS_CashDiscount(M) \
  M(CashDiscDays, CashDiscDays)      \
  M(CashDiscDate, Date)              \
  M(DiscountPcnt, Decimal_5_2)

// ---------------------------------------------------------------- bill of quantities

// A bill of quantities.
#define GXML_MEMBERS_BoQ(M) \
  M(BoQInfo, BoQInfo)       \
  M(BoQBody, BoQBody)       \
  M(LotGrp, LotGrp)

// The labels LblUPComp1 to LblUPComp6 match the members UPComp1 to UPComp6 of Item and SubDescr. A
// seventh component would need a row in all three lists and its member numbers. CtlgAssign refers
// to a catalogue entry, while Ctlg at the end declares a catalogue.
#define GXML_MEMBERS_BoQInfo(M)     \
  M(Name, NormalizedString20)       \
  M(LblBoQ, NormalizedString60)     \
  M(CPVCode, CPVCode)               \
  M(CONo, CONo)                     \
  M(COStatus, COStatus)             \
  M(Date, Date)                     \
  M(OutlCompl, NormalizedString)    \
  M(BoQBkdn, BoQBkdn)               \
  M(NoUPComps, NormalizedString)    \
  M(LblUPComp1, NormalizedString20) \
  M(LblUPComp2, NormalizedString20) \
  M(LblUPComp3, NormalizedString20) \
  M(LblUPComp4, NormalizedString20) \
  M(LblUPComp5, NormalizedString20) \
  M(LblUPComp6, NormalizedString20) \
  M(LblTime, NormalizedString20)    \
  M(CtlgAssign, CtlgAssign)         \
  M(Totals, Totals)                 \
  M(Ctlg, Ctlg)

// One level of the breakdown of the ordinal number.
#define GXML_MEMBERS_BoQBkdn(M)     \
  M(Type, NormalizedString)         \
  M(LblBoQBkdn, NormalizedString40) \
  M(Length, PositiveInteger)        \
  M(Num, YesNo)                     \
  M(Alignment, LeftRight)

// Shared by BoQInfo and BoQCtgy, so a code can be given for the whole bill and again for a single
// category.
#define GXML_MEMBERS_CPVCode(M)   \
  M(CPVNo, NormalizedString12)    \
  M(CPVText, NormalizedString100)

// Used at three levels: the bill (BoQInfo), a category and a group of categories (LotGrp). Amounts
// are Decimal_13_2 and percentages Decimal_5_2. The rows only declare the members; nothing in the
// list ties TotAfterDisc to Total and DiscountAmt, so code that changes one has to see to the
// others.
#define GXML_MEMBERS_Totals(M)  \
  M(Total, Decimal_13_2)        \
  M(DiscountPcnt, Decimal_5_2)  \
  M(DiscountAmt, Decimal_13_2)  \
  M(TotAfterDisc, Decimal_13_2) \
  M(TotalLSUM, Decimal_13_2)    \
  M(VAT, Decimal_5_2)           \
  M(TotalGross, Decimal_13_2)

// The body of a bill or of a category: categories or item lists.
#define GXML_MEMBERS_BoQBody(M) \
  M(Remark, Remark)             \
  M(PerfDescr, PerfDescr)       \
  M(BoQCtgy, BoQCtgy)           \
  M(Itemlist, Itemlist)

// A category: one level of the bill; categories nest through their bodies.
#define GXML_MEMBERS_BoQCtgy(M)     \
  M(LblTx, MLText)                  \
  M(CPVCode, CPVCode)               \
  M(CONo, CONo)                     \
  M(COStatus, COStatus)             \
  M(ALNBGroupNo, ALNGroupNo)        \
  M(ALNBSerNo, ALNSerNo)            \
  M(Accepted, Accepted)             \
  M(NotApplBoQ, NotAppl)            \
  M(CtlgAssign, CtlgAssign)         \
  M(BoQBody, BoQBody)               \
  M(Totals, Totals)                 \
  M(AlterBidStatus, AlterBidStatus)

// Remark and PerfDescr are members of BoQBody too, so a search for them has to look at both
// levels; Item and MarkupItem occur only here. New members are appended to the children, so the
// order in which items and markup items alternate comes from the children and not from these rows.
#define GXML_MEMBERS_Itemlist(M) \
  M(Remark, Remark)              \
  M(PerfDescr, PerfDescr)        \
  M(Item, Item)                  \
  M(MarkupItem, MarkupItem)

// Its three rows are also the last three of PerfDescr, which adds a number and a label in front.
// It can stand in a BoQBody or in an Itemlist.
#define GXML_MEMBERS_Remark(M)      \
  M(Description, Description)       \
  M(CONo, CONo)                     \
  M(AlterBidStatus, AlterBidStatus)

// An item.
#define GXML_MEMBERS_Item(M)        \
  M(ALNGroupNo, ALNGroupNo)         \
  M(ALNSerNo, ALNSerNo)             \
  M(Accepted, Accepted)             \
  M(Provis, Provis)                 \
  M(ProvisAccpt, YesNo)             \
  M(LumpSumItem, YesNo)             \
  M(NotAppl, NotAppl)               \
  M(HourIt, HourIt)                 \
  M(KeyIt, KeyIt)                   \
  M(UPBkdn, YesNo)                  \
  M(MarkupIt, YesNo)                \
  M(CONo, CONo)                     \
  M(COStatus, COStatus)             \
  M(RefDescr, NormalizedString)     \
  M(RefRNo, RefItem)                \
  M(RefPerfNo, RefItem)             \
  M(QtyTBD, YesNo)                  \
  M(Qty, Decimal_11_3)              \
  M(QtySplit, QtySplit)             \
  M(PredQty, Decimal_11_3)          \
  M(BillQty, Decimal_11_3)          \
  M(QU, NormalizedString4)          \
  M(CtlgAssign, CtlgAssign)         \
  M(UP, Decimal_13_3)               \
  M(UP110, Decimal_13_3)            \
  M(UPComp1, Decimal_13_3)          \
  M(UPComp2, Decimal_13_3)          \
  M(UPComp3, Decimal_13_3)          \
  M(UPComp4, Decimal_13_3)          \
  M(UPComp5, Decimal_13_3)          \
  M(UPComp6, Decimal_13_3)          \
  M(DiscountPcnt, Decimal_5_2)      \
  M(UPFrom, Decimal_13_3)           \
  M(UPAvg, Decimal_13_3)            \
  M(UPTo, Decimal_13_3)             \
  M(UPWgFrom, Decimal_13_3)         \
  M(UPWgAvg, Decimal_13_3)          \
  M(UPWgTo, Decimal_13_3)           \
  M(IT, Decimal_13_2)               \
  M(VAT, Decimal_5_2)               \
  M(PriceInfo, NormalizedString)    \
  M(TimeQu, Decimal_13_2)           \
  M(Description, Description)       \
  M(BidComm, MLText)                \
  M(SumDescr, Yes)                  \
  M(SubDescr, SubDescr)             \
  M(Product, Product)               \
  M(AlterBidStatus, AlterBidStatus)

// One part of an item's quantity, with catalogue assignments of its own. Qty has the same class as
// the Qty of the item, so values can move between them without a change of scale; the share in
// QtyPcnt is a Decimal_5_2.
#define GXML_MEMBERS_QtySplit(M) \
  M(QtyPcnt, Decimal_5_2)        \
  M(Qty, Decimal_11_3)           \
  M(CtlgAssign, CtlgAssign)

// A sub-description of an item: no "UP110", no price ranges.
#define GXML_MEMBERS_SubDescr(M) \
  M(SubDNo, PositiveInteger)     \
  M(Description, Description)    \
  M(QtySpec, Yes)                \
  M(QtyTBD, Yes)                 \
  M(Qty, Decimal_11_3)           \
  M(QU, NormalizedString4)       \
  M(UPSpec, YesNo)               \
  M(UPBkdn, YesNo)               \
  M(UP, Decimal_13_3)            \
  M(UPComp1, Decimal_13_3)       \
  M(UPComp2, Decimal_13_3)       \
  M(UPComp3, Decimal_13_3)       \
  M(UPComp4, Decimal_13_3)       \
  M(UPComp5, Decimal_13_3)       \
  M(UPComp6, Decimal_13_3)

// Child of Item. AddText occurs here and again in Article below it, so a text about the product
// and a text about one article are separate nodes under different parents.
#define GXML_MEMBERS_Product(M) \
  M(Address, Address)           \
  M(AddText, AddText)           \
  M(Article, Article)

// Qty and QU have the classes they have in Item, and ArtNo the one it has in OrderItem. The
// outline is an MLText, so it takes paragraphs and spans but has no rows for lists or tables.
#define GXML_MEMBERS_Article(M) \
  M(Brand, NormalizedString60)  \
  M(ArtNo, NormalizedString15)  \
  M(Qty, Decimal_11_3)          \
  M(QU, NormalizedString4)      \
  M(ArtOutline, MLText)         \
  M(AddText, AddText)

// A markup item: the first members of an item under the same numbers.
#define GXML_MEMBERS_MarkupItem(M)  \
  M(ALNGroupNo, ALNGroupNo)         \
  M(ALNSerNo, ALNSerNo)             \
  M(Accepted, Accepted)             \
  M(Provis, Provis)                 \
  M(ProvisAccpt, YesNo)             \
  M(NotAppl, NotAppl)               \
  M(HourIt, HourIt)                 \
  M(KeyIt, KeyIt)                   \
  M(CONo, CONo)                     \
  M(COStatus, COStatus)             \
  M(RefDescr, RefDescr)             \
  M(RefRNo, RefItem)                \
  M(RefPerfNo, RefItem)             \
  M(MarkupType, NormalizedString)   \
  M(MarkupSubQty, MarkupSubQty)     \
  M(ITMarkup, Decimal_13_2)         \
  M(Markup, Decimal_5_2)            \
  M(DiscountPcnt, Decimal_5_2)      \
  M(IT, Decimal_13_2)               \
  M(Description, Description)       \
  M(CtlgAssign, CtlgAssign)         \
  M(AlterBidStatus, AlterBidStatus)

// Child of MarkupItem. The class RefItem also serves MarkupItem's RefRNo and RefPerfNo, so the
// class of a reference does not tell its role; the element name or member number does. SubQty is
// Decimal_11_3 here but Decimal_10_2 in PriceModification.
#define GXML_MEMBERS_MarkupSubQty(M) \
  M(RefItem, RefItem)                \
  M(SubQty, Decimal_11_3)

// A group of categories.
#define GXML_MEMBERS_LotGrp(M) \
  M(LotGrNo, NormalizedString) \
  M(RefLotNo, RefBoQCtgy)      \
  M(Totals, Totals)

// A wage-change rule.
#define GXML_MEMBERS_WgChange(M)     \
  M(LblRefWage, NormalizedString120) \
  M(RedPriceComp, Decimal_5_2)       \
  M(RefBoQ, RefBoQ)                  \
  M(RefLotNo, RefBoQCtgy)            \
  M(RefLotGrNo, RefLotGrp)           \
  M(RefItem, RefItem)                \
  M(WgChangeRate, Decimal_6_4)

// The long text of a description ("DetailTxt").
#define GXML_MEMBERS_BoQText(M)     \
  M(Text, FText)                    \
  M(TextComplement, TextComplement) \
  M(attachment, NormalizedString)

// Child of OrderItem. Length is a Decimal here and a PositiveInteger in BoQBkdn: the same element
// name, and so the same number, with another class. A first-member lookup therefore needs the
// right child class as well as the number.
#define GXML_MEMBERS_Dimension(M) \
  M(UM, NormalizedString3)        \
  M(Height, Decimal)              \
  M(Width, Decimal)               \
  M(Length, Decimal)

// A free pair of name and value under an order item. Both are plain NormalizedString, while the
// Name of BoQInfo is a NormalizedString20, so the element name alone does not settle the class.
#define GXML_MEMBERS_UserValue(M) \
  M(Name, NormalizedString)       \
  M(Value, NormalizedString)

// ---------------------------------------------------------------- texts and markup

// The description of an item.
#define GXML_MEMBERS_Description(M) \
  M(STLBBau, STLBBau)               \
  M(StLNo, StLNo)                   \
  M(WICNo, NormalizedString)        \
  M(CompleteText, CompleteText)     \
  M(OutlineText, OutlineText)

// An outline can sit in two places: directly under Description, or one level deeper in here. Code
// that wants the outline of an item has to try both. DetailTxt is the element name of the class
// BoQText.
#define GXML_MEMBERS_CompleteText(M) \
  M(ComplTSA, YesNo)                 \
  M(ComplTSB, YesNo)                 \
  M(DetailTxt, BoQText)              \
  M(OutlineText, OutlineText)

// Text is not held here directly. The way down to it is OutlineText, OutlTxt, TextOutlTxt, then
// the paragraphs and spans of an MLText, and each step may be missing.
#define GXML_MEMBERS_OutlineText(M) \
  M(OutlTSA, YesNo)                 \
  M(OutlTxt, OutlTxt)

// The counterpart of BoQText for the short text. Its running text is an MLText where BoQText has
// an FText, so there are no rows for lists, tables or images directly in an outline.
// TextComplement is the same class in both.
#define GXML_MEMBERS_OutlTxt(M)     \
  M(TextOutlTxt, MLText)            \
  M(TextComplement, TextComplement)

// The first row of Description. It splits into the catalogue data and the identifying numbers, and
// each of the two classes is a member of this one only.
#define GXML_MEMBERS_STLBBau(M) \
  M(STLBBauCtlg, STLBBauCtlg)   \
  M(STLBBauID, STLBBauID)

// CtlgName is a NormalizedString10 here but a class of its own under Ctlg, so a factory or lookup
// for one does not fit the other. VersDate is the class that GAEBInfo uses as well.
#define GXML_MEMBERS_STLBBauCtlg(M) \
  M(CtlgName, NormalizedString10)   \
  M(VersDate, VersDate)             \
  M(WCtg, NormalizedString3)        \
  M(Group, Integer)                 \
  M(CostGrp, NormalizedString20)

// ArtChrIdent, ArtChIdx and ChVIdent look much alike and are all Integer, so the compiler will not
// notice if two of them are swapped. OutlTextPart is a Yes, not a YesNo.
#define GXML_MEMBERS_STLBBauID(M) \
  M(ArtChrIdent, Integer)         \
  M(ArtChIdx, Integer)            \
  M(ChVIdent, Integer)            \
  M(OutlTextPart, Yes)

// Occurs in long texts (BoQText) and in outlines (OutlTxt). The body has three possible elements:
// ComplBody is formatted text with members, while ComplBodyDec and ComplBodyInt have none. Code
// that looks for the body has to ask for each of the three.
#define GXML_MEMBERS_TextComplement(M) \
  M(ComplCaption, MLText)              \
  M(ComplBodyDec, ComplBodyDec)        \
  M(ComplBodyInt, ComplBodyInt)        \
  M(ComplBody, MLText)                 \
  M(ComplTail, MLText)

// A performance description.
#define GXML_MEMBERS_PerfDescr(M)   \
  M(PerfNo, NonNegativeInteger)     \
  M(PerfLbl, NormalizedString55)    \
  M(Description, Description)       \
  M(CONo, CONo)                     \
  M(AlterBidStatus, AlterBidStatus)

// Formatted text ("Image" with a capital I here, "image" in a paragraph).
#define GXML_MEMBERS_FText(M) \
  M(p, p)                     \
  M(div, div)                 \
  M(span, span)               \
  M(ul, ul)                   \
  M(ol, ol)                   \
  M(table, table)             \
  M(br, br)                   \
  M(page, page)               \
  M(Image, Image)

// Name lookups ignore case, so "Image" is found here as well as "image"; the spelling in the list
// is the member's name. No paragraph, list or table can be a member of a paragraph.
#define GXML_MEMBERS_p(M) \
  M(span, span)           \
  M(br, br)               \
  M(image, Image)

// Has no row for p or for another div. When the markup builder meets such a child it makes an
// unknown one and, in a GAEB namespace, may report a warning.
#define GXML_MEMBERS_div(M) \
  M(span, span)             \
  M(br, br)

// Nested lists are members of the list itself, next to its li elements, because li has no row for
// ul or ol. Lists can nest in each other without limit as far as the tables go; the markup builder
// stops at GAEB_MAX_TREE_DEPTH.
#define GXML_MEMBERS_ul(M) \
  M(li, li)                \
  M(ul, ul)                \
  M(ol, ol)

// The same rows as ul, so code that walks one kind of list can walk the other. Keep the two alike
// when a row changes.
#define GXML_MEMBERS_ol(M) \
  M(li, li)                \
  M(ul, ul)                \
  M(ol, ol)

// The content of a table cell without the table. An image is possible only inside a p, since there
// is no row for it here.
#define GXML_MEMBERS_li(M) \
  M(p, p)                  \
  M(div, div)              \
  M(span, span)            \
  M(br, br)

// Rows are direct members. A grouping element such as tbody has no row here, so it would be made
// as an unknown child and a first-member lookup for tr would not see the rows inside it.
#define GXML_MEMBERS_table(M) \
  M(tr, tr)

// Header and data cells are two members, and a first-member lookup sees one kind only. To get the
// columns in their order, go over the children: a row of th, td, th would otherwise come out as
// th, th, td.
#define GXML_MEMBERS_tr(M) \
  M(th, th)                \
  M(td, td)

// A cell can hold a whole table again, so code that descends through cells has to be recursive.
// Lists are not members of a cell.
#define GXML_MEMBERS_th(M) \
  M(p, p)                  \
  M(div, div)              \
  M(span, span)            \
  M(br, br)                \
  M(table, table)

// The same rows as th; a row added to one belongs in the other too if header and data cells are to
// take the same content.
#define GXML_MEMBERS_td(M) \
  M(p, p)                  \
  M(div, div)              \
  M(span, span)            \
  M(br, br)                \
  M(table, table)

// Multi-line text: its "p" is a pMLText.
#define GXML_MEMBERS_MLText(M) \
  M(p, pMLText)                \
  M(div, div)                  \
  M(span, span)                \
  M(br, br)

// Differs from the class p in having no image. Its element name is still "p", and the markup
// builder decides by element name whether blanks between children count, so they are kept here as
// in an ordinary paragraph.
#define GXML_MEMBERS_pMLText(M) \
  M(span, span)                 \
  M(br, br)

// ---------------------------------------------------------------- classes without members

// References hold the "IDRef" of what they refer to; the leaves of the orders and of the text
// complement carry their data in attributes and text.
#define GXML_MEMBERS_RefBoQCtgy(M)
// Stands in a wage-change rule under the element name RefLotGrNo.
#define GXML_MEMBERS_RefLotGrp(M)
// Also part of a wage-change rule, where element name and class agree.
#define GXML_MEMBERS_RefBoQ(M)
// Used under several element names: RefRNo and RefPerfNo in items and markup items, RefItem in
// MarkupSubQty and WgChange.
#define GXML_MEMBERS_RefItem(M)
// The class behind the Quotation element of a PriceModification; the Quotation with prices belongs
// to OrderInfo.
#define GXML_MEMBERS_RefQuotation(M)
// The first member of Quotation, and of no other class.
#define GXML_MEMBERS_Kind(M)
// Has a class of its own, unlike CashDiscDate next to it, which is a plain Date.
#define GXML_MEMBERS_CashDiscDays(M)
// Without members it takes no markup: a span inside it would be an unknown child, unlike in
// ComplBody.
#define GXML_MEMBERS_ComplBodyDec(M)
// The same holds here; formatted content belongs in ComplBody, whose class is MLText.
#define GXML_MEMBERS_ComplBodyInt(M)
