// Spot checks of the element class catalogue: a few whole classes, the name-to-class table, and
// the element names that stand for a different class under a different parent.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/tests/XmlTestText.h"

namespace {

// Compares the class tables of the element model with expectations written as plain names. The two
// lookups here translate between names, class infos and type ids, so that the expected rows need
// no ids for child classes. One test compares whole table rows, one collects the names flagged for
// the name table, and one goes through live objects: it creates a parent from its class info and
// asks it for members by name. The last test leaves the tables and builds a node that knows its
// parent without being one of its children.
const GXML_ClassInfo* ClassNamed(const std::u16string& name) {
  // The comparison is exact, case included, unlike the member lookup tested below. The first class
  // with the name wins.
  for (const GXML_ClassInfo* info : GXML_AllClassInfos())
    if (name == info->name) return info;
  // Null for an unknown name; both callers assert on it before they use the result.
  return nullptr;
}

// Turns an unknown id into a readable placeholder, so a member whose child type id leads nowhere
// shows up as an ordinary mismatch instead of a null access.
std::u16string ClassNameOf(int typeId) {
  const GXML_ClassInfo* info = GXML_FindClassInfo(typeId);
  return info ? info->name : u"<none>";
}

// A table member with its child type id already resolved to a class name, so that expected and
// actual lists can be compared and printed as text.
struct CatalogueMember {
  std::u16string name;
  // The number does not settle the child class: SubQty is 248 in both PriceModification and
  // MarkupSubQty, yet the value classes differ.
  int number;
  std::u16string childClass;
  // Memberwise equality, which the comparison of two member vectors needs.
  bool operator==(const CatalogueMember&) const = default;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the type. A failing list then prints entries such as SubQty/248/Decimal_11_3.
void PrintTo(const CatalogueMember& m, std::ostream* os) {
  *os << Narrow(m.name.c_str()) << "/" << m.number << "/" << Narrow(m.childClass.c_str());
}

// Lists are compared as vectors, so order and length count too: a member added to, dropped from or
// moved within one of these classes fails here until the row is adapted.
TEST(GxmlCatalogue, WholeClasses) {
  struct Case {
    const char16_t* name;
    int typeId;
    // Whether the class belongs to the set of names that the next test lists. Ctlg and Order, for
    // example, do not.
    bool byName;
    std::vector<CatalogueMember> members;
    // Attribute names in table order; an empty list demands that the class declares none.
    std::vector<std::u16string> attributes;
  };
  const Case cases[] = {
      // The outline comes first although its number is the higher one.
      {u"AddText", 20019, true, {{u"OutlineAddText", 87, u"MLText"}, {u"DetailAddText", 86, u"FText"}},
       {}},
      {u"Ctlg", 20129, false,
       {{u"CtlgID", 113, u"CtlgID"}, {u"CtlgType", 269, u"CtlgType"},
        {u"CtlgName", 179, u"CtlgName"}},
       {}},
      {u"CTR", 20027, true,
       {{u"Address", 88, u"Address"}, {u"DPNo", 89, u"NormalizedString8"},
        {u"AwardNo", 90, u"NormalizedString15"}, {u"AcctsPayNo", 117, u"NormalizedString20"},
        {u"BidderNo", 118, u"NormalizedString8"}, {u"CntryType", 92, u"CntryType"},
        {u"CntryName", 93, u"CntryName"}, {u"SectorType", 119, u"NormalizedString"},
        {u"PrefBidType", 120, u"NormalizedString"}, {u"SCType", 121, u"NormalizedString"},
        {u"InsAs", 122, u"InsAs"}, {u"AddText", 4, u"AddText"}},
       {}},
      {u"Order", 20144, false,
       {{u"DP", 21, u"NormalizedString"}, {u"OrderInfo", 282, u"OrderInfo"},
        {u"SupplierInfo", 283, u"SupplierInfo"}, {u"CostumerInfo", 284, u"CostumerInfo"},
        {u"DeliveryPlaceInfo", 285, u"DeliveryPlaceInfo"}, {u"PlannerInfo", 286, u"PlannerInfo"},
        {u"InvoiceInfo", 287, u"InvoiceInfo"}, {u"OrderItem", 288, u"OrderItem"}},
       {}},
      {u"PriceModification", 20152, false,
       {{u"Type", 161, u"PriceModificationType"}, {u"SubQty", 248, u"Decimal_10_2"},
        {u"Threshold", 340, u"Decimal_10_2"}, {u"Name", 146, u"NormalizedString"},
        {u"Quotation", 331, u"RefQuotation"}, {u"DiscountPcnt", 131, u"Decimal_5_2"},
        {u"DiscountAbs", 318, u"Decimal_13_2"}, {u"MarkupPcnt", 320, u"Decimal_5_2"},
        {u"MarkupAbs", 319, u"Decimal_13_2"}, {u"Multiplicator", 321, u"Decimal_5_2"}},
       {}},
      {u"RefQuotation", 20166, false, {}, {u"IDRef"}},
      {u"MarkupSubQty", 20061, true,
       {{u"RefItem", 247, u"RefItem"}, {u"SubQty", 248, u"Decimal_11_3"}}, {}},
      {u"SubDescr", 20057, true,
       {{u"SubDNo", 236, u"PositiveInteger"}, {u"Description", 168, u"Description"},
        {u"QtySpec", 237, u"Yes"}, {u"QtyTBD", 208, u"Yes"}, {u"Qty", 209, u"Decimal_11_3"},
        {u"QU", 213, u"NormalizedString4"}, {u"UPSpec", 238, u"YesNo"},
        {u"UPBkdn", 203, u"YesNo"}, {u"UP", 214, u"Decimal_13_3"},
        {u"UPComp1", 216, u"Decimal_13_3"}, {u"UPComp2", 217, u"Decimal_13_3"},
        {u"UPComp3", 218, u"Decimal_13_3"}, {u"UPComp4", 219, u"Decimal_13_3"},
        {u"UPComp5", 220, u"Decimal_13_3"}, {u"UPComp6", 221, u"Decimal_13_3"}},
       {}},
      {u"BoQText", 20064, true,
       {{u"Text", 256, u"FText"}, {u"TextComplement", 187, u"TextComplement"},
        {u"attachment", 257, u"NormalizedString"}},
       {}},
      {u"TextComplement", 20065, true,
       {{u"ComplCaption", 258, u"MLText"}, {u"ComplBodyDec", 276, u"ComplBodyDec"},
        {u"ComplBodyInt", 277, u"ComplBodyInt"}, {u"ComplBody", 259, u"MLText"},
        {u"ComplTail", 260, u"MLText"}},
       {u"MarkLbl", u"Kind", u"Empty", u"ArtChrIdent"}},
      {u"STLBBauID", 20044, true,
       {{u"ArtChrIdent", 183, u"Integer"}, {u"ArtChIdx", 184, u"Integer"},
        {u"ChVIdent", 185, u"Integer"}, {u"OutlTextPart", 349, u"Yes"}},
       {}},
      {u"MLText", 20067, true,
       {{u"p", 78, u"pMLText"}, {u"div", 79, u"div"}, {u"span", 80, u"span"}, {u"br", 84, u"br"}},
       {u"textWidth"}},
      {u"p", 20068, true, {{u"span", 80, u"span"}, {u"br", 84, u"br"}, {u"image", 262, u"Image"}},
       {u"style"}},
      {u"td", 20078, true,
       {{u"p", 78, u"p"}, {u"div", 79, u"div"}, {u"span", 80, u"span"}, {u"br", 84, u"br"},
        {u"table", 83, u"table"}},
       {u"align", u"colspan", u"rowspan", u"style", u"valign"}},
      {u"Image", 20079, true, {}, {u"align", u"border", u"hspace", u"vspace", u"width", u"Type",
                                   u"Name", u"Encoding"}},
      {u"CashDiscDays", 20140, false, {}, {u"TypeOfDays", u"Days"}},
  };
  for (const Case& c : cases) {
    const GXML_ClassInfo* info = ClassNamed(c.name);
    // An assertion, since the next lines dereference the info. It ends the whole test, so later
    // rows are not looked at, whereas the expectations below let the loop go on.
    ASSERT_NE(info, nullptr) << Narrow(c.name);
    EXPECT_EQ(info->typeId, c.typeId) << Narrow(c.name);
    EXPECT_EQ(info->byName, c.byName) << Narrow(c.name);
    // The actual members are rebuilt with class names in place of type ids to match the form of
    // the expected rows.
    std::vector<CatalogueMember> members;
    for (const GXML_MemberInfo& m : info->members)
      members.push_back({m.name, m.number, ClassNameOf(m.childTypeId)});
    EXPECT_EQ(members, c.members) << Narrow(c.name);
    // Copied into strings so that the comparison is one of text in table order.
    EXPECT_EQ(std::vector<std::u16string>(info->attributes.begin(), info->attributes.end()),
              c.attributes)
        << Narrow(c.name);
  }
}

TEST(GxmlCatalogue, TheNameTableHoldsTheEightyNames) {
  const std::set<std::u16string> expected = {
      u"ALNGroupNo",  u"ALNSerNo",     u"Accepted",       u"AddText",      u"Address",
      u"Article",     u"Award",        u"AwardInfo",      u"Bank",         u"BoQ",
      u"BoQBkdn",     u"BoQBody",      u"BoQCtgy",        u"BoQInfo",      u"BoQText",
      u"br",          u"COInfo",       u"CONo",           u"COPhase",      u"COStatus",
      u"CPVCode",     u"CTR",          u"CnstSite",       u"CntryName",    u"CntryType",
      u"Communication", u"CompleteText", u"ContrValCode", u"CtlgAssign",   u"Cur",
      u"CurLbl",      u"Description",  u"div",            u"FText",        u"GAEB",
      u"GAEBInfo",    u"HourIt",       u"Image",          u"InsAs",        u"Item",
      u"Itemlist",    u"KeyIt",        u"LotGrp",         u"li",           u"MLText",
      u"MaintInfo",   u"MarkupItem",   u"MarkupSubQty",   u"MastAgrInfo",  u"NotAppl",
      u"NotifSite",   u"OWN",          u"OutlTxt",        u"OutlineText",  u"ol",
      u"PerfDescr",   u"PrjInfo",      u"Product",        u"Provis",       u"p",
      u"QtySplit",    u"RefBoQ",       u"RefBoQCtgy",     u"RefLotGrp",    u"Remark",
      u"Requester",   u"STLBBau",      u"STLBBauCtlg",    u"STLBBauID",    u"StLNo",
      u"SubDescr",    u"span",         u"TextComplement", u"Totals",       u"table",
      u"td",          u"th",           u"tr",             u"ul",           u"WgChange"};
  // Guards the list above: a name entered twice collapses in the set and leaves fewer than 80.
  ASSERT_EQ(expected.size(), 80u);
  std::set<std::u16string> byName;
  for (const GXML_ClassInfo* info : GXML_AllClassInfos())
    if (info->byName) byName.insert(info->name);
  // Equality of sets reports a name too many as well as one too few, while the order of the class
  // table plays no part.
  EXPECT_EQ(byName, expected);
}

// One element name, a different class (or none) depending on the parent that creates it.
TEST(GxmlCatalogue, MembersByNameUnderEachParent) {
  // One request to one parent class, with the child that must come back or the statement that none
  // does.
  struct Case {
    const char16_t* parent;
    // Passed on as it stands. Several rows differ from the table in case only, and others pass an
    // empty or a null name.
    const char16_t* asked;
    const char16_t* childClass;  // null: no member of that name
    // The name the new child must report, which is the table's spelling and not the requested one:
    // a request for QTY under Item yields Qty.
    const char16_t* spelled;
    int number;
  };
  // Many rows come in groups that ask different parents for one name. IMAGE gives Image with
  // number 261 under FText, image with number 262 under p, and nothing under pMLText. Near misses
  // such as Qt, QtyX and x:Qty show that neither a part of a name nor a prefix is accepted.
  const Case cases[] = {
      {u"PrjInfo", u"cur", u"Cur", u"Cur", 15},
      {u"AwardInfo", u"CUR", u"Cur", u"Cur", 15},
      {u"OrderInfo", u"Cur", u"ISOCur", u"Cur", 15},
      {u"Quotation", u"Cur", u"ISOCur", u"Cur", 15},
      {u"OrderInfo", u"quotation", u"Quotation", u"Quotation", 331},
      {u"PriceModification", u"Quotation", u"RefQuotation", u"Quotation", 331},
      {u"OrderInfo", u"RepOrder", u"NormalizedString15", u"RepOrder", 291},
      {u"OrderItem", u"RepOrder", u"NormalizedString", u"RepOrder", 291},
      {u"OrderInfo", u"ModeOfShipment", u"NormalizedString30", u"ModeOfShipment", 302},
      {u"OrderItem", u"ModeOfShipment", u"NormalizedString", u"ModeOfShipment", 302},
      {u"Item", u"QTY", u"Decimal_11_3", u"Qty", 209},
      {u"OrderItem", u"Qty", u"Decimal_13_2", u"Qty", 209},
      {u"MarkupSubQty", u"SubQty", u"Decimal_11_3", u"SubQty", 248},
      {u"PriceModification", u"SubQty", u"Decimal_10_2", u"SubQty", 248},
      {u"BoQBkdn", u"Type", u"NormalizedString", u"Type", 161},
      {u"PriceModification", u"type", u"PriceModificationType", u"Type", 161},
      {u"BoQBkdn", u"Length", u"PositiveInteger", u"Length", 163},
      {u"Dimension", u"Length", u"Decimal", u"Length", 163},
      {u"BoQInfo", u"Name", u"NormalizedString20", u"Name", 146},
      {u"UserValue", u"Name", u"NormalizedString", u"Name", 146},
      {u"Item", u"QtyTBD", u"YesNo", u"QtyTBD", 208},
      {u"SubDescr", u"QtyTBD", u"Yes", u"QtyTBD", 208},
      {u"Item", u"RefDescr", u"NormalizedString", u"RefDescr", 205},
      {u"MarkupItem", u"RefDescr", u"RefDescr", u"RefDescr", 205},
      {u"CtlgAssign", u"CtlgID", u"NormalizedString100", u"CtlgID", 113},
      {u"Ctlg", u"CtlgID", u"CtlgID", u"CtlgID", 113},
      {u"Ctlg", u"CtlgName", u"CtlgName", u"CtlgName", 179},
      {u"STLBBauCtlg", u"CtlgName", u"NormalizedString10", u"CtlgName", 179},
      {u"FText", u"P", u"p", u"p", 78},
      {u"MLText", u"p", u"pMLText", u"p", 78},
      {u"li", u"p", u"p", u"p", 78},
      {u"FText", u"IMAGE", u"Image", u"Image", 261},
      {u"p", u"IMAGE", u"Image", u"image", 262},
      {u"pMLText", u"IMAGE", nullptr, nullptr, 0},
      {u"Item", u"Qt", nullptr, nullptr, 0},
      {u"Item", u"QtyX", nullptr, nullptr, 0},
      {u"Item", u"x:Qty", nullptr, nullptr, 0},
      {u"Item", u"", nullptr, nullptr, 0},
      {u"Item", nullptr, nullptr, nullptr, 0},
      {u"CompleteText", u"Text", nullptr, nullptr, 0},
      {u"BoQText", u"TEXT", u"FText", u"Text", 256},
      // The spellings that files use, and only those.
      {u"Order", u"CostumerInfo", u"CostumerInfo", u"CostumerInfo", 284},
      {u"Order", u"CustomerInfo", nullptr, nullptr, 0},
      {u"OrderRefItem", u"Customer", nullptr, nullptr, 0},
      {u"OrderItem", u"CustumerArtNo", u"NormalizedString15", u"CustumerArtNo", 308},
      {u"OrderInfo", u"CustomerBoQBkdn", u"BoQBkdn", u"CustomerBoQBkdn", 307},
      {u"OrderInfo", u"CostumerBoQBkdn", nullptr, nullptr, 0},
      {u"GAEB", u"order", u"Order", u"Order", 281},
      {u"RefItem", u"IDRef", nullptr, nullptr, 0},
      {u"RefDescr", u"Ref", nullptr, nullptr, 0},
      {u"span", u"span", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::string where = Narrow(c.parent) + "/" + Narrow(c.asked);
    const GXML_ClassInfo* parentInfo = ClassNamed(c.parent);
    ASSERT_NE(parentInfo, nullptr) << where;
    // A fresh parent for each row, owned here and with no tree above it, so the answer depends on
    // its class alone and the check for an absent child array starts from an untouched object.
    std::unique_ptr<GXML_Object> parent(parentInfo->create());
    GXML_Object* child = parent->CreateMemberByName(c.asked);
    // A miss must leave no trace in the parent either. The row ends here because the checks below
    // dereference the child.
    if (!c.childClass) {
      EXPECT_EQ(child, nullptr) << where;
      EXPECT_FALSE(parent->HasChildArray()) << where << ": nothing made for a miss";
      continue;
    }
    ASSERT_NE(child, nullptr) << where;
    // Class, spelling and number are checked separately, since rows may agree in one and differ in
    // another: Cur is number 15 under PrjInfo and OrderInfo, but of class Cur in the first and
    // ISOCur in the second.
    EXPECT_EQ(ClassNameOf(child->GetTypeId()), c.childClass) << where;
    EXPECT_EQ(std::u16string(child->GetNamePointer()), c.spelled) << where;
    EXPECT_EQ(child->GetMemberNumber(), c.number) << where;
  }
}

// Passing a parent to the constructor sets only the upward link. The award must not list the
// contractor, while the contractor can still reach the award and the root.
TEST(GxmlCatalogue, AContractorCanStandOutsideItsParent) {
  GXML_GAEB root;
  GXML_Award* award = root.AddAward();
  // Declared after the root, so it is destroyed first and its parent pointer stays valid for its
  // whole life.
  GXML_CTR contractor(award);
  EXPECT_EQ(contractor.GetParentPointer(), award);
  EXPECT_EQ(award->CTR(), nullptr);
  EXPECT_FALSE(award->HasChildArray()) << "not one of the parent's children";
  EXPECT_EQ(contractor.GetXmlRoot(), &root) << "root lookups work while it is edited";
  // Children can be added to the detached node and read back through its own getters, just as for
  // a node inside the tree.
  contractor.AddAddress()->AddName1()->SetText(u"Bau GmbH");
  EXPECT_EQ(std::u16string(contractor.Address()->Name1()->GetText()), u"Bau GmbH");
}

}  // namespace
