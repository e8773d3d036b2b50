// The schema order of the GAEB DA XML element classes, as one table: for each class the order in
// which its members stand in a written document. The sorter moves the gathered members to the
// front of a node's children; everything it does not gather keeps its order behind them.
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_SchemaOrder.h"
#include "gaeb/xml/GXML_Writer.h"

namespace {

using Step = GXML_SortStep;
using Kind = GXML_SortKind;

// F: the member's first child; A: all its children in their current order.
#define F(Name) Step{GXML_NO_##Name, 0, false}
#define A(Name) Step{GXML_NO_##Name, 0, true}

// A step's position in its array is its rank: here a GAEBInfo child gets step 0 and an AddText
// child step 4. Moving an entry therefore changes the order of the written elements.
constexpr Step kGAEB[] = {A(GAEBInfo), A(PrjInfo), A(Award), A(Order), A(AddText)};
constexpr Step kGAEBInfo[] = {F(Version),    F(VersDate), F(Date),    F(Time),
                              F(ProgSystem), F(ProgName), F(Certific)};
constexpr Step kPrjInfo[] = {F(NamePrj),     F(LblPrj),       F(Descrip),       F(Cur),
                             F(CurLbl),      F(BidCommPerm),  F(AlterBidPerm),  A(Communication),
                             A(AddText),     F(UPFracDig)};
constexpr Step kCommunication[] = {F(Question), F(Response)};
constexpr Step kAddText[] = {F(OutlineAddText), F(DetailAddText)};
// Construction and notification sites stand together, in their current order.
constexpr Step kAward[] = {F(DP),  F(AwardInfo), F(OWN),     A(Requester),
                           F(CTR), Step{GXML_NO_CnstSite, GXML_NO_NotifSite, true},
                           A(AddText), F(BoQ), F(WgChange)};
constexpr Step kAwardInfo[] = {
    F(Cat),         F(SpecialType), F(Cur),         F(CurLbl),      F(BidDate),
    F(OpenDate),    F(OpenTime),    F(EvalEnd),     F(SubmLoc),     F(CnstStart),
    F(CnstEnd),     F(ContrNo),     F(ContrDate),   F(AcceptType),  F(AcceptDate),
    F(WarrDur),     F(WarrUnit),    F(WarrEnd),     F(PerformPcnt), F(WarrantPcnt),
    A(COInfo),      A(MaintInfo),   A(MastAgrInfo), A(CashDiscount)};
constexpr Step kCOInfo[] = {F(CONo),   F(COPhase),      F(COStatus), F(COInit),
                            F(COReas), F(RefBoQCOInfo), F(CODate)};
constexpr Step kMaintInfo[] = {F(MaintType),      F(ProcessType), F(ContrTransDate),
                               F(ContrTransTime), F(ContrLaw),    F(Deadline)};
constexpr Step kMastAgrInfo[] = {F(BidUpDown),   F(MastAgrLbl),  F(MastAgrBeg),  F(MastAgrDur),
                                 F(MastAgrEnd),  F(MastAgrDate), F(MastAgrVers), F(TotContrVal),
                                 F(MinContrVal), F(MinContrAwd), F(MaxContrVal), F(ContrValCode)};
constexpr Step kContrValCode[] = {F(Percent), F(Number)};
constexpr Step kCashDiscount[] = {F(CashDiscDays), F(CashDiscDate), F(DiscountPcnt)};
constexpr Step kOWN[] = {F(Address),   F(DPNo),      F(AwardNo), F(AcctRecNo),
                         F(CntryType), F(CntryName), A(AddText)};
constexpr Step kAddress[] = {F(Name1),  F(Name2),  F(Name3),      F(Name4),   F(Street), F(PCode),
                             F(City),   F(Country), F(ILN),       A(CtlgAssign), F(Contact),
                             F(Phone),  F(Fax),    F(Email),      F(VATID),   A(Bank)};
constexpr Step kBank[] = {F(LblBank), F(BRNo), F(AcctNo)};
constexpr Step kCtlgAssign[] = {F(CtlgID), F(CtlgCode)};
constexpr Step kRequester[] = {F(Address), F(RequestIDNo), F(RequestName), A(AddText)};
constexpr Step kCnstSite[] = {F(Address), F(CnstSiteIDNo), F(CnstSiteName), A(AddText)};
constexpr Step kNotifSite[] = {F(Address), F(NotifSiteIDNo), F(NotifSiteName), A(AddText)};
constexpr Step kCTR[] = {F(Address),    F(DPNo),        F(AwardNo),   F(AcctsPayNo),
                         F(BidderNo),   F(CntryType),   F(CntryName), F(SectorType),
                         F(PrefBidType), F(SCType),     F(InsAs),     A(AddText)};
constexpr Step kInsAs[] = {F(InsAsName), F(InsAsDate), F(InsAsNo)};
// A BoQ with the children LotGrp 1, BoQBody 1, BoQInfo, BoQBody 2, LotGrp 2 ends as BoQInfo,
// BoQBody 1, LotGrp 1, LotGrp 2, BoQBody 2: the second body is surplus under F and falls behind
// the gathered members.
constexpr Step kBoQ[] = {F(BoQInfo), F(BoQBody), A(LotGrp)};
constexpr Step kBoQInfo[] = {F(Name),       F(LblBoQ),     A(CPVCode),    F(CONo),
                             F(COStatus),   F(Date),       F(OutlCompl),  A(BoQBkdn),
                             F(NoUPComps),  F(LblUPComp1), F(LblUPComp2), F(LblUPComp3),
                             F(LblUPComp4), F(LblUPComp5), F(LblUPComp6), F(LblTime),
                             A(CtlgAssign), F(Totals),     A(Ctlg)};
constexpr Step kCPVCode[] = {F(CPVNo), F(CPVText)};
constexpr Step kBoQBkdn[] = {F(Type), F(LblBoQBkdn), F(Length), F(Num), F(Alignment)};
constexpr Step kTotals[] = {F(Total),     F(DiscountPcnt), F(DiscountAmt), F(TotAfterDisc),
                            F(TotalLSUM), F(VAT),          F(TotalGross)};
constexpr Step kCtlg[] = {F(CtlgID), F(CtlgType), F(CtlgName)};
// Rows of kind SortChildren: the members whose children are sorted; the order stays.
constexpr Step kBoQBody[] = {A(Remark), A(PerfDescr), A(BoQCtgy), A(Itemlist)};
// Remarks, descriptions and items may be mixed, and their sequence carries meaning. The four
// entries only select which children the walk goes down into, so their order here has no effect.
constexpr Step kItemlist[] = {A(Remark), A(PerfDescr), A(Item), A(MarkupItem)};
// Only the complements are visited; whatever stands between them keeps its place.
constexpr Step kBoQText[] = {A(TextComplement)};
// Description is gathered once here but as a whole chain in kPerfDescr below. A second Description
// of a Remark is left behind the gathered members, and its own children are not sorted either.
constexpr Step kRemark[] = {F(Description), F(CONo), F(AlterBidStatus)};
constexpr Step kPerfDescr[] = {F(PerfNo), F(PerfLbl), A(Description), F(CONo), F(AlterBidStatus)};
// A BoQBody below a category leads back to kBoQBody, so categories nest to any depth; the walk in
// SortTree follows them with a stack of its own.
constexpr Step kBoQCtgy[] = {F(LblTx),       F(CPVCode),   F(CONo),     F(COStatus),
                             F(ALNBGroupNo), F(ALNBSerNo), F(Accepted), F(NotApplBoQ),
                             A(CtlgAssign),  F(BoQBody),   F(Totals),   F(AlterBidStatus)};
constexpr Step kItem[] = {
    F(ALNGroupNo), F(ALNSerNo),   F(Accepted),   F(Provis),     F(ProvisAccpt),  F(LumpSumItem),
    F(NotAppl),    F(HourIt),     F(KeyIt),      F(UPBkdn),     F(MarkupIt),     F(CONo),
    F(COStatus),   F(RefDescr),   F(RefRNo),     F(RefPerfNo),  F(QtyTBD),       F(Qty),
    A(QtySplit),   F(PredQty),    F(BillQty),    F(QU),         A(CtlgAssign),   F(UP),
    F(UP110),      F(UPComp1),    F(UPComp2),    F(UPComp3),    F(UPComp4),      F(UPComp5),
    F(UPComp6),    F(DiscountPcnt), F(UPFrom),   F(UPAvg),      F(UPTo),         F(UPWgFrom),
    F(UPWgAvg),    F(UPWgTo),     F(IT),         F(VAT),        F(PriceInfo),    F(TimeQu),
    F(Description), A(BidComm),   F(SumDescr),   A(SubDescr),   F(Product),      F(AlterBidStatus)};
constexpr Step kQtySplit[] = {F(QtyPcnt), F(Qty), A(CtlgAssign)};
constexpr Step kSubDescr[] = {F(SubDNo),  F(Description), F(QtySpec), F(QtyTBD),  F(Qty),
                              F(QU),      F(UPSpec),      F(UPBkdn),  F(UP),      F(UPComp1),
                              F(UPComp2), F(UPComp3),     F(UPComp4), F(UPComp5), F(UPComp6)};
constexpr Step kProduct[] = {F(Address), A(AddText), A(Article)};
// ArtOutline stands ahead of Qty and QU, unlike the declaration.
constexpr Step kArticle[] = {F(Brand), F(ArtNo), F(ArtOutline), F(Qty), F(QU), A(AddText)};
// CtlgAssign follows Description here, while in kItem it stands between QU and UP, so the two
// classes cannot share one list.
constexpr Step kMarkupItem[] = {
    F(ALNGroupNo), F(ALNSerNo),   F(Accepted),  F(Provis),        F(ProvisAccpt), F(NotAppl),
    F(HourIt),     F(KeyIt),      F(CONo),      F(COStatus),      F(RefDescr),    F(RefRNo),
    F(RefPerfNo),  F(MarkupType), A(MarkupSubQty), F(ITMarkup),   F(Markup),      F(DiscountPcnt),
    F(IT),         F(Description), A(CtlgAssign), F(AlterBidStatus)};
constexpr Step kMarkupSubQty[] = {F(RefItem), F(SubQty)};
constexpr Step kLotGrp[] = {F(LotGrNo), A(RefLotNo), F(Totals)};
constexpr Step kWgChange[] = {F(LblRefWage), F(RedPriceComp), F(RefBoQ),      F(RefLotNo),
                              F(RefLotGrNo), F(RefItem),      F(WgChangeRate)};
constexpr Step kDescription[] = {F(STLBBau), F(StLNo), F(WICNo), F(CompleteText), F(OutlineText)};
constexpr Step kSTLBBau[] = {F(STLBBauCtlg), F(STLBBauID)};
constexpr Step kSTLBBauCtlg[] = {F(CtlgName), F(VersDate), F(WCtg), F(Group), F(CostGrp)};
constexpr Step kSTLBBauID[] = {F(ArtChrIdent), F(ArtChIdx), F(ChVIdent), F(OutlTextPart)};
constexpr Step kCompleteText[] = {F(ComplTSA), F(ComplTSB), F(DetailTxt), F(OutlineText)};
constexpr Step kTextComplement[] = {F(ComplCaption), F(ComplBodyDec), F(ComplBodyInt),
                                    F(ComplBody), F(ComplTail)};
constexpr Step kOutlineText[] = {F(OutlTSA), F(OutlTxt)};
constexpr Step kOutlTxt[] = {F(TextOutlTxt), F(TextComplement)};
constexpr Step kOrder[] = {F(DP),          A(OrderInfo),   A(SupplierInfo), A(CostumerInfo),
                           A(DeliveryPlaceInfo), A(PlannerInfo), A(InvoiceInfo), A(OrderItem)};
constexpr Step kOrderInfo[] = {
    F(Inquiry),      F(CallOrder),      F(RepOrder),       F(InquiryNo),
    F(OfferNo),      F(PartNo),         F(OrderConfNo),    F(TenderDate),
    F(DeliveryType), F(DeliveryWeek),   F(DeliveryDate),   F(DeliveryTime),
    F(FixedPriceDate), F(ModeOfShipment), F(Cur),          F(CurLbl),
    A(AddText),      F(OfferFixedPriceDate), F(OfferFixedPriceWeek), A(CustomerBoQBkdn),
    A(SupplierBoQBkdn), A(PriceModification), F(VAT),      A(CashDiscount),
    A(Quotation),    F(SpecialPayTime), A(Ctlg)};
// One list serves five classes. Each of them still has its own row in kRows and therefore its own
// step table in the index.
constexpr Step kParty[] = {F(IDNo), A(Address)};
constexpr Step kPriceModification[] = {F(Type),         F(SubQty),      F(Threshold), F(Name),
                                       F(Quotation),    F(DiscountPcnt), F(DiscountAbs),
                                       F(MarkupPcnt),   F(MarkupAbs),   F(Multiplicator)};
constexpr Step kQuotation[] = {F(Kind), F(PriceFrom),      F(PriceTo), F(Cur),
                               F(CurLbl), F(ConversionRate), F(Weight), F(UW)};
constexpr Step kOrderItem[] = {
    F(ItemChara),     F(ItemType),       F(RepOrder),    A(RefItems),     F(DeliveryChara),
    F(EAN),           F(ArtNoID),        F(ArtNo),       F(SupplierArtNoID), F(SupplierArtNo),
    F(CustumerArtNo), F(Qty),            F(QU),          F(StorageGoods), A(Description),
    A(BidComm),       F(OfferPrice),     F(NetPrice),    F(PriceBasis),   F(AQU),
    A(Address),       F(ModeOfShipment), F(KindOfDate),  F(DeliveryDate), F(DeliveryTime),
    F(DeliveryWeek),  A(PriceModification), F(PriceChara), F(VAT),        A(UserValue),
    A(Dimension),     F(Weight),         F(UW),          F(TechnClarification)};
constexpr Step kOrderRefItem[] = {F(Costumer), F(CostumerSubNo), F(Supplier), F(SupplierSubNo)};
constexpr Step kUserValue[] = {F(Name), F(Value)};
constexpr Step kDimension[] = {F(UM), F(Height), F(Width), F(Length)};

#undef F
#undef A

#define ROW(Class, steps) GXML_SortRow{GXML_##Class::kTypeId, Kind::Gather, steps}
#define CHILDREN(Class, steps) GXML_SortRow{GXML_##Class::kTypeId, Kind::SortChildren, steps}

// The order of the rows is free, because the index finds them by type id. A class without a row
// keeps its children as they are, and the walk does not go below it. A type id listed twice would
// use its later row.
constexpr GXML_SortRow kRows[] = {
    ROW(GAEB, kGAEB),
    ROW(GAEBInfo, kGAEBInfo),
    ROW(PrjInfo, kPrjInfo),
    ROW(Communication, kCommunication),
    ROW(AddText, kAddText),
    ROW(Award, kAward),
    ROW(AwardInfo, kAwardInfo),
    ROW(COInfo, kCOInfo),
    ROW(MaintInfo, kMaintInfo),
    ROW(MastAgrInfo, kMastAgrInfo),
    ROW(ContrValCode, kContrValCode),
    ROW(CashDiscount, kCashDiscount),
    ROW(OWN, kOWN),
    ROW(Address, kAddress),
    ROW(Bank, kBank),
    ROW(CtlgAssign, kCtlgAssign),
    ROW(Requester, kRequester),
    ROW(CnstSite, kCnstSite),
    ROW(NotifSite, kNotifSite),
    ROW(CTR, kCTR),
    ROW(InsAs, kInsAs),
    ROW(BoQ, kBoQ),
    ROW(BoQInfo, kBoQInfo),
    ROW(CPVCode, kCPVCode),
    ROW(BoQBkdn, kBoQBkdn),
    ROW(Totals, kTotals),
    ROW(Ctlg, kCtlg),
    CHILDREN(BoQBody, kBoQBody),
    CHILDREN(Itemlist, kItemlist),
    ROW(Remark, kRemark),
    ROW(PerfDescr, kPerfDescr),
    ROW(BoQCtgy, kBoQCtgy),
    ROW(Item, kItem),
    ROW(QtySplit, kQtySplit),
    ROW(SubDescr, kSubDescr),
    ROW(Product, kProduct),
    ROW(Article, kArticle),
    ROW(MarkupItem, kMarkupItem),
    ROW(MarkupSubQty, kMarkupSubQty),
    ROW(LotGrp, kLotGrp),
    ROW(WgChange, kWgChange),
    ROW(Description, kDescription),
    ROW(STLBBau, kSTLBBau),
    ROW(STLBBauCtlg, kSTLBBauCtlg),
    ROW(STLBBauID, kSTLBBauID),
    ROW(CompleteText, kCompleteText),
    CHILDREN(BoQText, kBoQText),
    ROW(TextComplement, kTextComplement),
    ROW(OutlineText, kOutlineText),
    ROW(OutlTxt, kOutlTxt),
    ROW(Order, kOrder),
    ROW(OrderInfo, kOrderInfo),
    ROW(SupplierInfo, kParty),
    ROW(CostumerInfo, kParty),
    ROW(DeliveryPlaceInfo, kParty),
    ROW(PlannerInfo, kParty),
    ROW(InvoiceInfo, kParty),
    ROW(PriceModification, kPriceModification),
    ROW(Quotation, kQuotation),
    ROW(OrderItem, kOrderItem),
    ROW(OrderRefItem, kOrderRefItem),
    ROW(UserValue, kUserValue),
    ROW(Dimension, kDimension),
};

#undef ROW
#undef CHILDREN

// The row of each type id and, per row, the step of each member number (-1: not gathered).
struct Index {
  // A null entry marks a type without a row.
  std::array<const GXML_SortRow*, GXML_TYPE_SPAN> rows{};
  // The tables are kept per row because a member's rank depends on its parent: OutlineText is step
  // 4 in kDescription but step 3 in kCompleteText.
  std::vector<std::array<int16_t, GXML_MEMBER_NUMBER_SPAN>> steps;

  Index() {
    steps.resize(std::size(kRows));
    for (std::size_t r = 0; r < std::size(kRows); ++r) {
      const GXML_SortRow& row = kRows[r];
      // Type ids are stored as offsets from GXML_TYPE_OBJECT. This write has no range check, so
      // each class named in kRows must have an id within GXML_TYPE_SPAN of that base.
      rows[static_cast<std::size_t>(row.typeId - GXML_TYPE_OBJECT)] = &row;
      // The fill value has to be -1, since 0 is the valid rank of a row's first step.
      steps[r].fill(-1);
      for (std::size_t s = 0; s < row.steps.size(); ++s) {
        steps[r][static_cast<std::size_t>(row.steps[s].number)] = static_cast<int16_t>(s);
        // Both members of a double step get the same rank. In kAward, CnstSite and NotifSite are
        // both step 5, so the stable sort leaves a sequence of site, notification, site as it was.
        // A zero in `also` means there is no second member.
        if (row.steps[s].also) steps[r][static_cast<std::size_t>(row.steps[s].also)] = static_cast<int16_t>(s);
      }
    }
  }
  // Unlike the constructor, this accepts any type id: one outside the span answers null, just like
  // a class without a row.
  const GXML_SortRow* RowOf(int typeId) const {
    const int i = typeId - GXML_TYPE_OBJECT;
    return i >= 0 && i < GXML_TYPE_SPAN ? rows[static_cast<std::size_t>(i)] : nullptr;
  }
  const std::array<int16_t, GXML_MEMBER_NUMBER_SPAN>& StepsOf(const GXML_SortRow* row) const {
    // The subtraction yields the row's index only for a pointer into kRows, which is what RowOf
    // hands out; a copy of a row must not be passed, nor null.
    return steps[static_cast<std::size_t>(row - kRows)];
  }
};

const Index& TheIndex() {
  // Built on the first call and only read afterwards; the language makes the initialization of a
  // local static safe against concurrent first calls.
  static const Index index;
  return index;
}

// Answers the child's rank under its parent's row, or -1 for a child that is not gathered. Callers
// must test for >= 0, as 0 is a rank. A member number of 0 or beyond the span counts as not
// gathered.
int StepOf(const std::array<int16_t, GXML_MEMBER_NUMBER_SPAN>& steps, const GXML_Object* child) {
  const int number = child->GetMemberNumber();
  return number > 0 && number < GXML_MEMBER_NUMBER_SPAN ? steps[static_cast<std::size_t>(number)] : -1;
}

// Whether the children begin with `order`, in that order: placing it in front moves nothing.
bool LeadsChildren(const GAEB_ChildArray& array, const std::vector<GXML_Object*>& order) {
  if (order.size() > static_cast<std::size_t>(array.Count())) return false;
  // Compares object identity at each position, so an ungathered child standing among the gathered
  // ones makes the answer false. An empty order leads trivially and answers true.
  for (std::size_t i = 0; i < order.size(); ++i)
    if (array.GetAt(static_cast<int>(i)) != static_cast<const GAEB_ObjectBase*>(order[i])) return false;
  return true;
}

}  // namespace

// Puts the node's gathered children in schema order and hands them out in `next`, which is also
// the list of children the caller goes down into. Children that are not gathered, including
// surplus ones of an F step, do not appear there, so their subtrees stay untouched.
void GXML_SchemaSorter::SortOwnChildren(GXML_Object* node, std::vector<GXML_Object*>& next) {
  // Cleared before the early return, so a node without a row or without children ends the walk
  // here instead of handing out the previous node's children.
  next.clear();
  const Index& index = TheIndex();
  const GXML_SortRow* row = index.RowOf(node->GetTypeId());
  const GAEB_ChildArray* array = node->GetChildArray();
  if (!row || !array) return;
  const auto& steps = index.StepsOf(row);
  // Nothing is moved for these rows: the children are handed out in their current order, and only
  // their own contents get sorted later.
  if (row->kind == GXML_SortKind::SortChildren) {
    for (int i = 0; i < array->Count(); ++i) {
      GXML_Object* child = GXML_AsXml(array->GetAt(i));
      if (child && StepOf(steps, child) >= 0) next.push_back(child);
    }
    return;
  }
  // Gathered in child order, then grouped by step: a stable sort keeps each member's chain,
  // and of a member gathered once the first child stays.
  auto& gathered = m_gathered;
  // The buffer belongs to the sorter and is reused from node to node, which saves an allocation
  // for each one.
  gathered.clear();
  for (int i = 0; i < array->Count(); ++i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
    if (!child) continue;
    const int step = StepOf(steps, child);
    if (step >= 0) gathered.emplace_back(step, child);
  }
  // Compares the step alone. Including the pointer would order equal members by address and
  // destroy the document order that the stable sort keeps.
  const auto byStep = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Most nodes stand in schema order already: they need neither the sort nor its buffer.
  if (!std::is_sorted(gathered.begin(), gathered.end(), byStep))
    std::stable_sort(gathered.begin(), gathered.end(), byStep);
  // std::unique compares neighbours only, so it must run after the sort has brought equal steps
  // together. It keeps the first of each run, which is the child that came first in the document.
  gathered.erase(std::unique(gathered.begin(), gathered.end(),
                             [row](const auto& a, const auto& b) {
                               return a.first == b.first &&
                                      !row->steps[static_cast<std::size_t>(a.first)].all;
                             }),
                 gathered.end());
  // The order is copied out before any child moves, since moving changes the positions in the
  // array that the loop above reads by index.
  for (const auto& each : gathered) next.push_back(each.second);
  if (LeadsChildren(*array, next)) {
    // The moves would leave every child where it is; what they tell the field chains stays told.
    if (!next.empty()) ++GAEB_FieldChainGeneration();
  } else {
    ApplyOrder(node, next);
  }
}

namespace {

// Pre-order, as the write walks: a node's children are in order before any of them is sorted.
void SortTree(GXML_Object* node) {
  // One sorter serves the whole tree, so its buffer grows to the largest node once.
  GXML_SchemaSorter sorter;
  // An explicit stack replaces recursion, so a deeply nested tree costs heap memory and not call
  // stack. `next` is shared by all rounds because SortOwnChildren clears it first.
  std::vector<GXML_Object*> stack{node}, next;
  while (!stack.empty()) {
    GXML_Object* n = stack.back();
    stack.pop_back();
    sorter.SortOwnChildren(n, next);
    // Pushed in reverse so that the first child is popped first: for a, b, c the stack receives c,
    // b, a, and a with its whole subtree is finished before b.
    stack.insert(stack.end(), next.rbegin(), next.rend());
  }
}

}  // namespace

// The span refers to a constant array of static storage, so it stays valid for the whole run.
std::span<const GXML_SortRow> GXML_SortRows() { return kRows; }

void GXML_SchemaSorter::Sort(GXML_Object* root) {
  if (root) SortTree(root);
}

// Sorts a single complement with what lies below it, for a caller that does not sort the whole
// tree. Null or a node of another type is ignored without a report.
void GXML_SchemaSorter::SortTextComplement(GXML_Object* complement) {
  if (complement && complement->GetTypeId() == GXML_TextComplement::kTypeId) SortTree(complement);
}

// Moves the listed children to the front in the given order; each must already be a child of the
// node. The rest are never moved themselves, so they keep their relative order behind the listed
// ones.
void GXML_SchemaSorter::ApplyOrder(GXML_Object* node, const std::vector<GXML_Object*>& order) {
  if (!node || order.empty()) return;
  // The first child goes to the very front, and each further one directly behind its predecessor.
  // With the children X, B, A and the order A, B, the first move gives A, X, B and the second A,
  // B, X.
  node->MoveChildBefore(order.front(), nullptr);
  for (std::size_t i = 1; i < order.size(); ++i) node->MoveChildAfter(order[i], order[i - 1]);
}
