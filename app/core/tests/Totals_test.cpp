#include "app/core/Totals.h"

#include <gtest/gtest.h>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/tests/CoreTestSupport.h"

namespace {

std::string Text(GXML_Object* member) {
  return member ? Utf8(member->GetText() ? member->GetText() : u"") : "-";
}

class Totals : public testing::Test {
 protected:
  void SetUp() override { ResetTheApp(); }
  void TearDown() override { ResetTheApp(); }
  static void Recalc(GXML_GAEB* root) {
    RecalcAllTotals(root);
    ASSERT_EQ(UpdateBoQTotals(root), 1);
  }
};

// The figures of the fixture's comment, worked out by hand.
TEST_F(Totals, PricedBidGivesTheHandCalculation) {
  auto root = ReadFixture("priced-bid.x84");
  ASSERT_TRUE(root);
  Recalc(root.get());
  struct Case { const char16_t* id; const char16_t* member; const char* expected; };
  const Case cases[] = {
      {u"I0010", u"IT", "111.10"},       {u"I0010", u"orvo:GBvorNachlass", "123.45"},
      {u"I0020", u"IT", "33.34"},        {u"I0020", u"orvo:GBvorNachlass", "37.04"},
      {u"I0020", u"orvo:Stunden", "4.50"},
      {u"I0030", u"IT", "-"},            {u"I0030", u"orvo:GBvorNachlass", "100.00"},
      {u"I0040", u"IT", "100.00"},       {u"I0050", u"IT", "-"},
      {u"M0060", u"ITMarkup", "133.34"}, {u"M0060", u"IT", "6.67"},
      {u"M0070", u"ITMarkup", "251.11"}, {u"M0070", u"IT", "25.11"},
      {u"I0080", u"IT", "80.00"},        {u"I0090", u"IT", "-"},
      {u"M0100", u"ITMarkup", "102.22"}, {u"M0100", u"IT", "3.07"},
      {u"I0102", u"IT", "-"},            {u"I0310", u"IT", "-"},
      {u"I0410", u"IT", "260.00"},       {u"I0510", u"IT", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(MemberText(root.get(), c.id, c.member), c.expected) << Utf8(c.id) << " " << Utf8(c.member);

  auto totals = [&](const char16_t* id) { return static_cast<GXML_BoQCtgy*>(root->FindById(id))->Totals(); };
  ASSERT_TRUE(totals(u"C0101"));
  EXPECT_EQ(Text(totals(u"C0101")->Total()), "359.29");
  EXPECT_EQ(Text(totals(u"C0101")->TotAfterDisc()), "350.00");
  EXPECT_EQ(totals(u"C0102"), nullptr);  // not counted, nothing priced inside
  EXPECT_EQ(Text(totals(u"C01")->Total()), "350.00");
  EXPECT_EQ(Text(totals(u"C01")->TotAfterDisc()), "343.00");
  EXPECT_EQ(Text(totals(u"C02")->Total()), "250.00");
  EXPECT_EQ(Text(totals(u"C02")->TotalLSUM()), "240");  // the bidder's figure, kept
  EXPECT_EQ(totals(u"C03"), nullptr);
  EXPECT_EQ(Text(totals(u"C04")->TotAfterDisc()), "260.00");
  EXPECT_EQ(totals(u"C05"), nullptr);  // not applicable: its items have no IT, so no Total
  GXML_Totals* bill = root->Award()->BoQ()->BoQInfo()->Totals();
  ASSERT_TRUE(bill);
  EXPECT_EQ(Text(bill->Total()), "843.00");
  EXPECT_EQ(Text(bill->TotAfterDisc()), "800.85");
  EXPECT_EQ(Text(bill->TotalGross()), "953.01");
  EXPECT_DOUBLE_EQ(GetBoQNetTotal(root->Award()->BoQ()), 800.85);

  // A second recalculation changes nothing, and a complete bid passes the checks.
  Recalc(root.get());
  EXPECT_EQ(Text(bill->TotalGross()), "953.01");
  EXPECT_EQ(MemberText(root.get(), u"M0100", u"IT"), "3.07");
  EXPECT_EQ(Utf8(CheckBidData(84, root.get())), "");
}

TEST_F(Totals, BillLumpSumReplacesDiscountsAndMissingVatLeavesTheNet) {
  const std::string body =
      "<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>2</Qty><UP>100</UP></Item></Itemlist>";
  auto lump = BoQDocument(body, "<Totals><DiscountPcnt>10</DiscountPcnt><DiscountAmt>5</DiscountAmt>"
                                "<TotalLSUM>150</TotalLSUM><VAT>19</VAT></Totals>");
  Recalc(lump.get());
  GXML_Totals* t = lump->Award()->BoQ()->BoQInfo()->Totals();
  EXPECT_EQ(Text(t->Total()), "200.00");
  EXPECT_EQ(t->DiscountPcnt(), nullptr);
  EXPECT_EQ(t->DiscountAmt(), nullptr);
  EXPECT_EQ(t->TotAfterDisc(), nullptr);
  EXPECT_EQ(Text(t->TotalGross()), "178.50");

  auto noVat = BoQDocument(body, "<Totals><DiscountAmt>5</DiscountAmt></Totals>");
  Recalc(noVat.get());
  EXPECT_EQ(Text(noVat->Award()->BoQ()->BoQInfo()->Totals()->TotAfterDisc()), "195.00");
  EXPECT_EQ(Text(noVat->Award()->BoQ()->BoQInfo()->Totals()->TotalGross()), "195.00");

  // Nothing priced: the bill's figures stay as they were.
  auto unpriced = BoQDocument("<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>2</Qty></Item></Itemlist>",
                              "<Totals><VAT>19</VAT></Totals>");
  Recalc(unpriced.get());
  EXPECT_EQ(unpriced->Award()->BoQ()->BoQInfo()->Totals()->Total(), nullptr);
  EXPECT_EQ(unpriced->Award()->BoQ()->BoQInfo()->Totals()->TotalGross(), nullptr);
}

TEST_F(Totals, CountingRulesOfCategoriesAndItemsDiffer) {
  // ALNBGroupNo without ALNBSerNo: a category is not tested on Accepted, an item is a base.
  auto doc = BoQDocument(
      "<BoQCtgy ID=\"C\" RNoPart=\"01\"><ALNBGroupNo>1</ALNBGroupNo><Accepted>BasReject</Accepted>"
      "<BoQBody><Itemlist>"
      "<Item ID=\"A\" RNoPart=\"0010\"><ALNGroupNo>1</ALNGroupNo><Accepted>BasReject</Accepted><Qty>1</Qty><UP>7</UP></Item>"
      "<Item ID=\"B\" RNoPart=\"0020\"><Qty>1</Qty><UP>3</UP></Item>"
      "<Item ID=\"P\" RNoPart=\"0030\"><Provis>WithoutTotal</Provis><AlterBidStatus>N/A</AlterBidStatus><Qty>1</Qty><UP>1</UP></Item>"
      "</Itemlist></BoQBody></BoQCtgy>",
      "", "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
          "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>");
  GXML_Object* category = doc->FindById(u"C");
  EXPECT_TRUE(IsCategoryCounted(category));
  EXPECT_TRUE(IsBaseCategory(category));
  EXPECT_FALSE(IsItemCounted(doc->FindById(u"A")));
  EXPECT_TRUE(IsBaseItem(doc->FindById(u"A")));
  EXPECT_FALSE(IsItemCounted(doc->FindById(u"P")));
  Recalc(doc.get());
  EXPECT_EQ(MemberText(doc.get(), u"A", u"IT"), "-");
  EXPECT_EQ(Text(doc->Award()->BoQ()->BoQInfo()->Totals()->Total()), "3.00");

  bool reported = false;
  EXPECT_DOUBLE_EQ(RecalcCategoryTotals(category, reported), 3.0);
  EXPECT_TRUE(reported);
}

TEST_F(Totals, SubDescriptionPricesAndTimes) {
  auto doc = BoQDocument(
      "<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><UPBkdn>Yes</UPBkdn><Qty>2</Qty><UP>1</UP><UPComp2>9</UPComp2>"
      "<UPComp3>4</UPComp3><TimeQu>0.25</TimeQu><SumDescr>Yes</SumDescr>"
      "<SubDescr><SubDNo>1</SubDNo><UP>10</UP><UPComp1>6</UPComp1></SubDescr>"
      "<SubDescr><SubDNo>2</SubDNo><UPBkdn>Yes</UPBkdn><UP>5.5</UP><UPComp1>1.5</UPComp1></SubDescr>"
      "<orvo:UPFromSubDescr xmlns:orvo=\"urn:orvo\">Yes</orvo:UPFromSubDescr>"
      "</Item></Itemlist>",
      "<NoUPComps>2</NoUPComps>");
  Recalc(doc.get());
  auto* item = static_cast<GXML_Item*>(doc->FindById(u"A"));
  EXPECT_EQ(Text(item->UP()), "15.500");
  EXPECT_EQ(Text(item->UPComp1()), "7.500");
  EXPECT_EQ(item->UPComp2(), nullptr);    // no sub-description has it
  EXPECT_EQ(Text(item->UPComp3()), "4");  // beyond NoUPComps: left alone
  EXPECT_EQ(Text(item->SubDescr()->UPBkdn()), "Yes");
  EXPECT_EQ(Text(item->IT()), "31.00");
  EXPECT_EQ(MemberText(doc.get(), u"A", u"orvo:Stunden"), "0.50");

  ScaleItemTimes(doc->Award()->BoQ()->BoQBody(), 60);
  EXPECT_EQ(Text(item->TimeQu()), "15.00");
}

TEST_F(Totals, MarkupWalksOverRunsOfMarkupItems) {
  auto doc = BoQDocument(
      "<Itemlist>"
      "<Item ID=\"A\" RNoPart=\"0010\"><MarkupIt>Yes</MarkupIt><Qty>1</Qty><UP>100</UP></Item>"
      "<Item ID=\"B\" RNoPart=\"0020\"><Qty>1</Qty><UP>50</UP></Item>"
      "<MarkupItem ID=\"X1\" RNoPart=\"0030\"><MarkupType>IdentAsMark</MarkupType><Markup>10</Markup></MarkupItem>"
      "<MarkupItem ID=\"X2\" RNoPart=\"0040\"><MarkupType>identasmark</MarkupType><Markup>20</Markup></MarkupItem>"
      "<MarkupItem ID=\"A1\" RNoPart=\"0050\"><MarkupType>AllInCat</MarkupType><Markup>10</Markup></MarkupItem>"
      "<Remark><Description/></Remark>"
      "<MarkupItem ID=\"A2\" RNoPart=\"0060\"><MarkupType>AllInCat</MarkupType><Markup>1</Markup></MarkupItem>"
      "<MarkupItem ID=\"N\" RNoPart=\"0070\"><MarkupType>AllInCat</MarkupType><ITMarkup>5</ITMarkup><IT>9</IT></MarkupItem>"
      "<Item ID=\"C\" RNoPart=\"0080\"><Qty>1</Qty><UP>10</UP></Item>"
      "<MarkupItem ID=\"A3\" RNoPart=\"0090\"><MarkupType>AllInCat</MarkupType><Markup>50</Markup></MarkupItem>"
      "<MarkupItem ID=\"X3\" RNoPart=\"0100\"><MarkupType>IdentAsMark</MarkupType><Markup>50</Markup></MarkupItem>"
      "</Itemlist>");
  Recalc(doc.get());
  // X2 passes over X1 and takes the same marked item.
  EXPECT_EQ(MemberText(doc.get(), u"X1", u"IT"), "10.00");
  EXPECT_EQ(MemberText(doc.get(), u"X2", u"ITMarkup"), "100.00");
  EXPECT_EQ(MemberText(doc.get(), u"X2", u"IT"), "20.00");
  // A1: 20 + 10 + 50 + 100; A2 and N pass over A1 and sum the same lines.
  EXPECT_EQ(MemberText(doc.get(), u"A1", u"ITMarkup"), "180.00");
  EXPECT_EQ(MemberText(doc.get(), u"A2", u"ITMarkup"), "180.00");
  EXPECT_EQ(MemberText(doc.get(), u"A2", u"IT"), "1.80");
  EXPECT_EQ(MemberText(doc.get(), u"N", u"ITMarkup"), "180.00");  // kept, and without Markup
  EXPECT_EQ(MemberText(doc.get(), u"N", u"IT"), "-");             // no IT
  // A3 stops at the "AllInCat" above the item C.
  EXPECT_EQ(MemberText(doc.get(), u"A3", u"ITMarkup"), "10.00");
  // X3: the item C is not marked; the walk stops at the markup item above it.
  EXPECT_EQ(MemberText(doc.get(), u"X3", u"ITMarkup"), "0.00");
  // Alone, each markup item gives what the list pass gave.
  for (const char16_t* id : {u"X2", u"A2", u"A3"}) {
    const std::string before = MemberText(doc.get(), id, u"ITMarkup");
    RecalcMarkupItem(doc->FindById(id));
    EXPECT_EQ(MemberText(doc.get(), id, u"ITMarkup"), before) << Utf8(id);
  }
}

std::string CentsText(unsigned __int128 cents) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(cents % 10)));
    cents /= 10;
  } while (cents != 0);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return digits.insert(digits.size() - 2, ".");
}

// The widest quantities and unit prices the fields allow: item totals, their sum, the discount
// and the VAT are exact to the cent, as integer arithmetic on the thousandths gives them.
TEST_F(Totals, WidestAllowedValuesGiveExactTotals) {
  auto doc = BoQDocument(
      "<Itemlist>"
      "<Item ID=\"A\" RNoPart=\"0010\"><Qty>99999999.999</Qty><UP>9999999999.999</UP></Item>"
      "<Item ID=\"B\" RNoPart=\"0020\"><Qty>99999999.999</Qty><UP>9999999999.995</UP></Item>"
      "<Item ID=\"C\" RNoPart=\"0030\"><Qty>0.001</Qty><UP>0.005</UP></Item>"
      "</Itemlist>",
      "<Totals><DiscountPcnt>3.5</DiscountPcnt><VAT>19</VAT></Totals>");
  ASSERT_TRUE(doc);
  Recalc(doc.get());
  using U = unsigned __int128;
  const U qty = 99999999999ULL;  // thousandths
  const U a = (qty * 9999999999999ULL + 5000) / 10000, b = (qty * 9999999999995ULL + 5000) / 10000,
          c = (U(1) * 5 + 5000) / 10000;
  EXPECT_EQ(MemberText(doc.get(), u"A", u"IT"), CentsText(a));
  EXPECT_EQ(MemberText(doc.get(), u"B", u"IT"), CentsText(b));
  EXPECT_EQ(MemberText(doc.get(), u"C", u"IT"), CentsText(c));
  const U total = a + b + c;
  const U afterDiscount = total - (total * 35 + 500) / 1000;
  const U gross = afterDiscount + (afterDiscount * 19 + 50) / 100;
  GXML_Totals* bill = doc->Award()->BoQ()->BoQInfo()->Totals();
  ASSERT_TRUE(bill);
  EXPECT_EQ(Text(bill->Total()), CentsText(total));
  EXPECT_EQ(Text(bill->TotAfterDisc()), CentsText(afterDiscount));
  EXPECT_EQ(Text(bill->TotalGross()), CentsText(gross));
}

// Markup items on the widest item totals: their bases and amounts are exact to the cent too.
TEST_F(Totals, MarkupItemsOnTheWidestTotalsAreExact) {
  auto doc = BoQDocument(
      "<Itemlist>"
      "<Item ID=\"A\" RNoPart=\"0010\"><MarkupIt>Yes</MarkupIt><Qty>99999999.999</Qty><UP>9999999999.999</UP></Item>"
      "<Item ID=\"B\" RNoPart=\"0020\"><Qty>99999999.999</Qty><UP>9999999999.995</UP>"
      "<DiscountPcnt>3.5</DiscountPcnt></Item>"
      "<MarkupItem ID=\"X\" RNoPart=\"0030\"><MarkupType>IdentAsMark</MarkupType><Markup>2.5</Markup></MarkupItem>"
      "<MarkupItem ID=\"L\" RNoPart=\"0040\"><MarkupType>ListInSubQty</MarkupType>"
      "<MarkupSubQty><RefItem IDRef=\"B\"/><SubQty>33333333.333</SubQty></MarkupSubQty>"
      "<MarkupSubQty><RefItem IDRef=\"A\"/></MarkupSubQty><Markup>1.05</Markup></MarkupItem>"
      "<MarkupItem ID=\"C\" RNoPart=\"0050\"><MarkupType>AllInCat</MarkupType><Markup>0.5</Markup></MarkupItem>"
      "</Itemlist>");
  ASSERT_TRUE(doc);
  Recalc(doc.get());
  using U = unsigned __int128;
  // Halves of a cent round away from zero.
  const auto percent = [](U cents, U hundredths) { return (cents * hundredths + 5000) / 10000; };
  const U qty = 99999999999ULL;  // thousandths
  const U a = (qty * 9999999999999ULL + 5000) / 10000;
  const U bBefore = (qty * 9999999999995ULL + 5000) / 10000;
  const U b = bBefore - (bBefore * 35 + 500) / 1000;
  EXPECT_EQ(MemberText(doc.get(), u"B", u"IT"), CentsText(b));
  // X: the marked item A only.
  EXPECT_EQ(MemberText(doc.get(), u"X", u"ITMarkup"), CentsText(a));
  const U x = percent(a, 250);
  EXPECT_EQ(MemberText(doc.get(), u"X", u"IT"), CentsText(x));
  // L: B's unit price times the listed quantity less B's discount, and A's whole total.
  const U part = (U(33333333333ULL) * 9999999999995ULL + 5000) / 10000;
  const U listed = part - (part * 35 + 500) / 1000 + a;
  EXPECT_EQ(MemberText(doc.get(), u"L", u"ITMarkup"), CentsText(listed));
  const U l = percent(listed, 105);
  EXPECT_EQ(MemberText(doc.get(), u"L", u"IT"), CentsText(l));
  // C: every line above it.
  const U all = a + b + x + l;
  EXPECT_EQ(MemberText(doc.get(), u"C", u"ITMarkup"), CentsText(all));
  EXPECT_EQ(MemberText(doc.get(), u"C", u"IT"), CentsText(percent(all, 50)));
}

// The program's own children of an item follow its figures: a total before discount and hours
// that no longer apply go, whatever other product children stand beside them, and an item
// without any gets only what applies.
TEST_F(Totals, ProductChildrenFollowTheFigures) {
  const std::string ns = " xmlns:orvo=\"urn:orvo\"";
  struct Case {
    std::string members;
    const char* totalBeforeDiscount;
    const char* hours;
    const char* upIncluded;
    const char* itemTotal = "-";
  };
  const Case cases[] = {
      {"<Qty>2</Qty><TimeQu>0.5</TimeQu>", "-", "1.00", "-"},
      {"<Qty>2</Qty><IT>9</IT>", "-", "-", "-"},
      {"<Qty>2</Qty><UP>3</UP><IT>9</IT>", "6.00", "-", "-", "6.00"},
      {"<Qty>2</Qty>", "-", "-", "-"},
      {"<Qty>2</Qty><orvo:GBvorNachlass" + ns + ">5.00</orvo:GBvorNachlass><orvo:Stunden" + ns + ">1</orvo:Stunden>",
       "-", "-", "-"},
      {"<Qty>2</Qty><orvo:Stunden" + ns + ">1</orvo:Stunden>", "-", "-", "-"},
      {"<Qty>2</Qty><UP>3</UP><orvo:Stunden" + ns + ">1</orvo:Stunden>", "6.00", "-", "-", "6.00"},
      {"<Qty>2</Qty><UP>3</UP>", "6.00", "-", "-", "6.00"},
      {"<Qty>2</Qty><UP>3</UP><TimeQu>0.5</TimeQu>", "6.00", "1.00", "-", "6.00"},
      {"<Qty>2</Qty><TimeQu>0.5</TimeQu><orvo:GBvorNachlass" + ns + ">5.00</orvo:GBvorNachlass>", "-", "1.00", "-"},
      {"<Qty>2</Qty><orvo:UpIncluded" + ns + ">Yes</orvo:UpIncluded><orvo:GBvorNachlass" + ns +
           ">5.00</orvo:GBvorNachlass>",
       "-", "-", "Yes"},
      {"<Qty>2</Qty><orvo:UpIncluded" + ns + ">Yes</orvo:UpIncluded>", "-", "-", "Yes"},
  };
  for (const Case& c : cases) {
    auto doc = BoQDocument("<Itemlist><Item ID=\"A\" RNoPart=\"0010\">" + c.members + "</Item></Itemlist>");
    ASSERT_TRUE(doc) << c.members;
    Recalc(doc.get());
    EXPECT_EQ(MemberText(doc.get(), u"A", u"orvo:GBvorNachlass"), c.totalBeforeDiscount) << c.members;
    EXPECT_EQ(MemberText(doc.get(), u"A", u"orvo:Stunden"), c.hours) << c.members;
    EXPECT_EQ(MemberText(doc.get(), u"A", u"orvo:UpIncluded"), c.upIncluded) << c.members;
    EXPECT_EQ(MemberText(doc.get(), u"A", u"IT"), c.itemTotal) << c.members;
  }
}

// Each member the counting rule reads decides on its own where it can: an item or surcharge
// item with one of them alone is left out of the totals, one with none or a harmless one counts.
TEST_F(Totals, EachCountingMemberAlone) {
  struct Case {
    const char* member;
    const char* itemTotal;  // of the item, "-" when it does not count
    const char* billTotal;  // the item's 10.00 and the surcharge item's 5.00 where they count
  };
  const Case cases[] = {
      {"", "10.00", "15.00"},
      {"<NotAppl>Yes</NotAppl>", "-", "-"},
      {"<ALNSerNo>1</ALNSerNo>", "-", "-"},
      {"<ALNSerNo>0</ALNSerNo>", "10.00", "15.00"},
      {"<ALNGroupNo>1</ALNGroupNo>", "10.00", "15.00"},
      {"<Accepted>BasReject</Accepted>", "10.00", "15.00"},
      {"<Provis>WithoutTotal</Provis>", "-", "-"},
      {"<AlterBidStatus>N/A</AlterBidStatus>", "-", "-"},
  };
  for (const Case& c : cases) {
    // Members in schema order do not matter to the reader: each stands last.
    auto doc = BoQDocument(std::string("<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty><UP>10</UP>") +
                           c.member + "</Item><MarkupItem ID=\"M\" RNoPart=\"0020\"><IT>5</IT>" + c.member +
                           "</MarkupItem></Itemlist>");
    ASSERT_TRUE(doc) << c.member;
    RecalcAllTotals(doc.get());
    ASSERT_EQ(UpdateBoQTotals(doc.get()), 1);
    EXPECT_EQ(MemberText(doc.get(), u"A", u"IT"), c.itemTotal) << c.member;
    GXML_Totals* bill = doc->Award()->BoQ()->BoQInfo()->Totals();
    EXPECT_EQ(bill ? Text(bill->Total()) : "-", c.billTotal) << c.member;
  }
}

// A price or quantity that is no number gives no item total, and nothing of it in the sums.
TEST_F(Totals, ValuesThatAreNoAmountsGiveNoItemTotal) {
  auto doc = BoQDocument(
      "<Itemlist>"
      "<Item ID=\"A\" RNoPart=\"0010\"><Qty>1e400</Qty><UP>2</UP><IT>5</IT></Item>"
      "<Item ID=\"B\" RNoPart=\"0020\"><Qty>2</Qty><UP>inf</UP></Item>"
      "<Item ID=\"C\" RNoPart=\"0030\"><Qty>nan</Qty><UP>2</UP></Item>"
      "<Item ID=\"D\" RNoPart=\"0040\"><Qty>99999999999999999999</Qty><UP>1</UP></Item>"
      // Thirty digits each, few before the point: a product beyond 128 bits.
      "<Item ID=\"F\" RNoPart=\"0060\"><Qty>9.99999999999999999999999999999</Qty>"
      "<UP>99.9999999999999999999999999999</UP></Item>"
      "<Item ID=\"E\" RNoPart=\"0050\"><Qty>3</Qty><UP>1.25</UP></Item>"
      "</Itemlist>");
  ASSERT_TRUE(doc);
  Recalc(doc.get());
  for (const char16_t* id : {u"A", u"B", u"C", u"D", u"F"}) {
    EXPECT_EQ(MemberText(doc.get(), id, u"IT"), "-") << Utf8(id);
    EXPECT_EQ(MemberText(doc.get(), id, u"orvo:GBvorNachlass"), "-") << Utf8(id);
  }
  EXPECT_EQ(MemberText(doc.get(), u"E", u"IT"), "3.75");
  EXPECT_EQ(Text(doc->Award()->BoQ()->BoQInfo()->Totals()->Total()), "3.75");
}

TEST_F(Totals, ReferencesResolveLikeTheSearchFromTheRoot) {
  auto doc = BoQDocument(
      "<Itemlist>"
      "<Item ID=\" dup \" RNoPart=\"0010\"><Qty>1</Qty><UP>10</UP><IT>10</IT></Item>"
      "<Item ID=\"DUP\" RNoPart=\"0020\"><Qty>1</Qty><UP>99</UP><IT>99</IT></Item>"
      "<MarkupItem ID=\"L\" RNoPart=\"0030\"><MarkupType>ListInSubQty</MarkupType>"
      "<MarkupSubQty><RefItem IDRef=\"dup\"/></MarkupSubQty><MarkupSubQty><RefItem IDRef=\"B1\"/></MarkupSubQty>"
      "<MarkupSubQty><RefItem IDRef=\"missing\"/></MarkupSubQty><Markup>10</Markup></MarkupItem>"
      "</Itemlist>");
  GXML_Object* ref = doc->FindById(u"L")->FindChild(u"MarkupSubQty", 0)->FindChild(u"RefItem", 0);
  GXML_Object* plain = FindReferencedItem(doc.get(), ref);
  {
    ReferenceIndexScope scope(doc.get());
    EXPECT_EQ(FindReferencedItem(doc.get(), ref), plain);
  }
  ASSERT_TRUE(plain);
  EXPECT_EQ(Utf8(plain->GetAttribute(u"RNoPart")), "0010");  // the first in document order, ID trimmed
  Recalc(doc.get());
  EXPECT_EQ(MemberText(doc.get(), u"L", u"ITMarkup"), "10.00");  // the BoQ and the missing ID are skipped
  EXPECT_EQ(FindReferencedItem(nullptr, ref), nullptr);
  EXPECT_EQ(FindReferencedItem(doc.get(), nullptr), nullptr);
}

}  // namespace
