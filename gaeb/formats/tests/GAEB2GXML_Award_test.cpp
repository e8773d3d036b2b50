// Document information, award, parties, catalogues and orders.
#include <gtest/gtest.h>

#include <string>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/tests/GAEB2GXML_TestSupport.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// The converter's counters and the kit search path are set through free functions, so they outlive
// a single test. The fixture sets both before each test; otherwise expected ids such as IK1 would
// depend on which tests ran earlier in the same process.
class ConverterAward : public ::testing::Test {
 protected:
  void SetUp() override {
    GAEB2GXML_ResetCounters();
    GXML_SetConverterKitSearchPath(G2X_KIT_ABSENT);
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};

// Builds a tender with no award content and puts a [ProgSystem] field in front of its
// [Zeichensatz] line. The anchor has to occur in the support text: with no match, find gives npos
// and insert throws std::out_of_range.
std::string WithProgSystem(const std::string& value) {
  std::string text = G2X_Tender("");
  const std::string anchor = "[Zeichensatz]";
  return text.insert(text.find(anchor), "[ProgSystem]" + value + "[end]\r\n");
}

// The program name of the source is cut at its first slash, so "MyCalc 5.0/Build 17" keeps "MyCalc
// 5.0", and a name of 40 characters without a slash is shortened. The converter's own name follows
// after "/ ", even when the source names no program.
TEST_F(ConverterAward, TheDocumentInformationDescribesTheConversion) {
  // Holds the time still while the conversions run; the exact Date and Time expected below depend
  // on it.
  G2X_FixedClock clock;
  struct Case {
    std::string source;
    const char* expected;
  } cases[] = {
      {"MyCalc 5.0/Build 17", "MyCalc 5.0/ GXML Kestrak V3.11 R20090216"},
      {"", "/ GXML Kestrak V3.11 R20090216"},
      {std::string(40, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx/ GXML Kestrak V3.11 R20090216"},
  };
  for (const Case& k : cases) {
    // The empty case converts the plain tender, so that it tests a field the helper did not add
    // and not one added with an empty value.
    G2X_Converted c = G2X_Convert(k.source.empty() ? G2X_Tender("") : WithProgSystem(k.source));
    GXML_Object* info = GXML_Find(c.target.get(), "GAEBInfo");
    EXPECT_EQ(G2X_Text(GXML_Find(info, "ProgSystem")), k.expected);
    EXPECT_EQ(G2X_Text(GXML_Find(info, "Version")), "3.1");
    EXPECT_EQ(G2X_Text(GXML_Find(info, "VersDate")), "2007-06");
    EXPECT_EQ(G2X_Text(GXML_Find(info, "Date")), "2024-03-01");
    EXPECT_EQ(G2X_Text(GXML_Find(info, "Time")), "10:20:30");
  }
}

// Fields are rewritten to the notation of the target: 31.12.2012 becomes 2012-12-31 and 9:30
// becomes 09:30:00, with the hour padded and seconds added. Coded values become words, while the
// plain duration 5 stays as it is.
TEST_F(ConverterAward, AwardInformationAndParties) {
  const std::string award =
      "#begin[VergabeInfo]\r\n[Art]3[end]\r\n[GwlEinheit]jahre[end]\r\n[GwlEnde]31.12.2012[end]\r\n"
      "[ErUhrzeit]9:30[end]\r\n[GwlDauer]5[end]\r\n"
      "#begin[InstHaltInfo]\r\n[InstHaltArt]A[end]\r\n[BehandlArt]B[end]\r\n[AuftrRecht]9[end]\r\n"
      "#end[InstHaltInfo]\r\n#end[VergabeInfo]\r\n"
      "#begin[AN]\r\n#begin[Adresse]\r\n[Name1]Erster[end]\r\n[PLZ]1[end]\r\n#end[Adresse]\r\n"
      "[ArtBevBew]2[end]\r\n#end[AN]\r\n"
      "#begin[AN]\r\n#begin[Adresse]\r\n[Name1]Zweiter[end]\r\n[PLZ]2[end]\r\n"
      "#begin[Bank]\r\n[Bez]Bank[end]\r\n[BLZ]123[end]\r\n[KontoNr]9[end]\r\n#end[Bank]\r\n"
      "#end[Adresse]\r\n#end[AN]\r\n"
      "#begin[AusfOrt]\r\n#begin[Adresse]\r\n[Name1]Baustelle[end]\r\n[PLZ]3[end]\r\n#end[Adresse]\r\n"
      "[AusfOrtName]Hof[end]\r\n#end[AusfOrt]\r\n";
  G2X_Converted c = G2X_Convert(G2X_Tender(award));
  GXML_Object* a = GXML_Find(c.target.get(), "Award");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "DP")), "83");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "AwardInfo/Cat")), "NegProc");
  // The source writes "jahre" in lower case, so the unit is matched without regard to case.
  EXPECT_EQ(G2X_Text(GXML_Find(a, "AwardInfo/WarrUnit")), "Years");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "AwardInfo/WarrEnd")), "2012-12-31");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "AwardInfo/OpenTime")), "09:30:00");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "AwardInfo/WarrDur")), "5");
  // The code 9 has no word to map to. It gives the fixed text "(unknown)", so the number itself
  // does not reach the target.
  EXPECT_EQ(G2X_Text(GXML_Find(a, "AwardInfo/MaintInfo/ContrLaw")), "(unknown)");
  // Repeated AN blocks become separate CTR elements in source order, with the address and bank
  // nested in the one they came from.
  EXPECT_EQ(G2X_Text(GXML_Find(a, "CTR#0/Address/Name1")), "Erster");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "CTR#0/PrefBidType")), "2");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "CTR#1/Address/Name1")), "Zweiter");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "CTR#1/Address/Bank/BRNo")), "123");
  EXPECT_EQ(G2X_Text(GXML_Find(a, "CnstSite/CnstSiteName")), "Hof");
}

// A catalogue is identified by its type and name together, ignoring case. KatKgr|DIN 276-06 and
// katkgr|din 276-06 therefore share IK1, and the four assignments declare three catalogues. A type
// without a word of its own, here Eigen, is declared as miscellaneous.
TEST_F(ConverterAward, CatalogueAssignmentsDeclareTheirCataloguesOnce) {
  const std::string bill = G2X_Bill(
      "#begin[Position]\r\n[OZ]000010[end]\r\n[KatZuord]KatKgr|DIN 276-06|310[end]\r\n"
      "[KatZuord]katkgr|din 276-06|320[end]\r\n[KatZuord]KatLB|STLB|002[end]\r\n"
      "[KatZuord]Eigen|Liste|7[end]\r\n#end[Position]\r\n");
  G2X_Converted c = G2X_Convert(G2X_Tender(bill));
  GXML_Object* info = GXML_Find(c.target.get(), "Award/BoQ/BoQInfo");
  // The declaration keeps the spelling of the first assignment, "DIN 276-06", although the second
  // one writes it in lower case.
  EXPECT_EQ(GXML_Dump(GXML_Find(info, "Ctlg#0")),
            "Ctlg #160 (20129)\n  CtlgID #113 (20131) \"IK1\"\n"
            "  CtlgType #269 (20132) \"cost group DIN 276-06\"\n  CtlgName #179 (20133) \"DIN 276-06\"\n");
  EXPECT_EQ(G2X_Text(GXML_Find(info, "Ctlg#1/CtlgType")), "work category");
  EXPECT_EQ(G2X_Text(GXML_Find(info, "Ctlg#2/CtlgType")), "miscellaneous");
  EXPECT_EQ(GXML_Find(info, "Ctlg#3"), nullptr);
  GXML_Object* item = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/Itemlist/Item");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "CtlgAssign#0/CtlgID")), "IK1");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "CtlgAssign#1/CtlgID")), "IK1");
  // Sharing a catalogue does not merge the assignments: the second keeps its own code 320 beside
  // the common id.
  EXPECT_EQ(G2X_Text(GXML_Find(item, "CtlgAssign#1/CtlgCode")), "320");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "CtlgAssign#2/CtlgID")), "IK2");

  // Converts the first assignment directly into an empty document. There is no BoQInfo to declare
  // a catalogue in, so CtlgID is written without text, while the code 310 still comes through.
  GXML_GAEB alone;
  GAEB2GXML_ConvertObject(c.source->Vergabe->LV->Position->KatZuord, &alone, nullptr);
  EXPECT_EQ(GXML_Dump(&alone),
            "GAEB #0 (20004)\n  CtlgAssign #0 (20025)\n    CtlgID #113 (20105)\n"
            "    CtlgCode #114 (20105) \"310\"\n")
      << "without a bill: an empty id and no catalogue";
}

// An order stands beside the award part and is passed as the second argument of G2X_Tender. Both
// items have the running number 12 and differ in the fields they fill, which shows what is written
// when the OZ is present and when it is not.
TEST_F(ConverterAward, OrdersAndTheirItems) {
  const std::string order =
      "#begin[Bestellung]\r\n[DP]96[end]\r\n#begin[BestInfo]\r\n[AnfrArt]S[end]\r\n"
      "[LiefArt]fix[end]\r\n[LiefUhrzeit]7:5[end]\r\n[VersArt]LKW[end]\r\n[BestZusText]Bitte anrufen[end]\r\n"
      "#end[BestInfo]\r\n#begin[BestKunde]\r\n[IDNr]K1[end]\r\n#begin[Adresse]\r\n[Name1]Kunde[end]\r\n"
      "[PLZ]1[end]\r\n#end[Adresse]\r\n#end[BestKunde]\r\n"
      "#begin[BestPosition]\r\n[LfdNr]12[end]\r\n[PosKennZ]X[end]\r\n[OZ]01.0010[end]\r\n"
      "[UnterPosNr]2[end]\r\n[ArtMenge]3[end]\r\n[ME]St[end]\r\n[Lagerware]N[end]\r\n"
      "[ArtKurztext]Kurz[end]\r\n[ArtHinweis]fragile[end]\r\n[TerminArt]VAR[end]\r\n#end[BestPosition]\r\n"
      "#begin[BestPosition]\r\n[LfdNr]12[end]\r\n[UnterPosNr]4[end]\r\n[ArtLangtext]Lang[end]\r\n"
      "#end[BestPosition]\r\n#end[Bestellung]\r\n";
  G2X_Converted c = G2X_Convert(G2X_Tender("", order));
  GXML_Object* o = GXML_Find(c.target.get(), "Order");
  // The lookups below all start from this node, so the test stops here when there is no order.
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(G2X_Text(GXML_Find(o, "DP")), "96");
  EXPECT_EQ(G2X_Text(GXML_Find(o, "OrderInfo/Inquiry")), "immediate needs");
  EXPECT_EQ(G2X_Text(GXML_Find(o, "OrderInfo/DeliveryType")), "fixed");
  EXPECT_EQ(G2X_Text(GXML_Find(o, "OrderInfo/DeliveryTime")), "07:05:00");
  EXPECT_EQ(G2X_Text(GXML_Find(o, "OrderInfo/AddText/DetailAddText/span")), "Bitte anrufen");
  EXPECT_EQ(G2X_Text(GXML_Find(o, "CostumerInfo/IDNo")), "K1");
  EXPECT_EQ(G2X_Text(GXML_Find(o, "CostumerInfo/Address/Name1")), "Kunde");
  GXML_Object* first = GXML_Find(o, "OrderItem#0");
  EXPECT_EQ(G2X_Attr(first, u"ID"), "ID12");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "ItemChara")), "X");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "RefItems/Costumer")), "01.0010");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "RefItems/CostumerSubNo")), "2");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "Qty")), "3.00");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "StorageGoods")), "No");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "Description/CompleteText/OutlineText/OutlTxt/TextOutlTxt/span")),
            "Kurz");
  // A hint has no element of its own in the item; it becomes a user value whose name is the fixed
  // word Hinweis and whose value is the text.
  EXPECT_EQ(G2X_Text(GXML_Find(first, "UserValue/Name")), "Hinweis");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "UserValue/Value")), "fragile");
  EXPECT_EQ(G2X_Text(GXML_Find(first, "KindOfDate")), "VAR");
  GXML_Object* second = GXML_Find(o, "OrderItem#1");
  EXPECT_EQ(G2X_Attr(second, u"ID"), "ID12") << "the running number, not the id pass";
  EXPECT_EQ(GXML_Find(second, "RefItems"), nullptr) << "a sub-number without OZ is dropped";
  // The short text of the first item went to OutlineText; a long text goes to DetailTxt instead,
  // under the same CompleteText.
  EXPECT_EQ(G2X_Text(GXML_Find(second, "Description/CompleteText/DetailTxt/Text/span")), "Lang");
}
}  // namespace
