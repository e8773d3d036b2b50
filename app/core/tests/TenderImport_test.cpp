// The import's own steps: recalculated prices with their warnings, the alternative-bid
// permission, the protocol texts, the bidder's stored address and the alternative-bid question.
#include "app/core/TenderImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/Application.h"
#include "app/core/ContractorAddress.h"
#include "app/core/Document.h"
#include "app/core/ImportProtocol.h"
#include "app/core/ModelAccess.h"
#include "app/core/ProductSettings.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Error.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

class TenderImport : public testing::Test {
 protected:
  void SetUp() override {
    m_surroundings = std::make_unique<CoreTestSurroundings>("import", m_ui, GAEB_TestTime(2026, 11, 3, 14, 7));
    m_folder = m_surroundings->Folder();
    m_doc = std::make_unique<CAngebotsAbgabeDoc>(TheApp());
  }
  void TearDown() override {
    m_doc.reset();
    m_surroundings.reset();
  }
  std::u16string Write(const std::string& name, const std::string& text) {
    std::ofstream(m_folder + "/" + name, std::ios::binary) << text;
    return platform::FromUtf8(m_folder + "/" + name);
  }
  // The protocol texts shown, in order.
  std::vector<std::string> Protocols() const {
    std::vector<std::string> texts;
    for (const auto& call : m_ui.Calls())
      if (call.kind == ScriptedUserInterface::Call::Kind::Protocol) texts.push_back(Utf8(call.text));
    return texts;
  }
  int Choices() const {
    int n = 0;
    for (const auto& call : m_ui.Calls()) n += call.kind == ScriptedUserInterface::Call::Kind::Choice;
    return n;
  }
  GXML_GAEB* Root() { return TheApp().GetModelRoot(); }

  std::string m_folder;
  ScriptedUserInterface m_ui;
  std::unique_ptr<CoreTestSurroundings> m_surroundings;
  std::unique_ptr<CAngebotsAbgabeDoc> m_doc;
};

std::string Tender(const std::string& awardInfo, const std::string& body, const std::string& ctr = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200706\" xmlns:orvo=\"urn:orvo\"><GAEBInfo><Version>3.1</Version>"
         "<VersDate>2007-06</VersDate><Date>2026-11-01</Date></GAEBInfo><Award><DP>83</DP><AwardInfo><Cur>EUR</Cur>" + awardInfo + "</AwardInfo>" + ctr +
         "<BoQ ID=\"B\"><BoQInfo><Name>LV</Name><LblBoQ>LV</LblBoQ><OutlCompl>AllTxt</OutlCompl><BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
         "</BoQInfo><BoQBody><Itemlist>" + body + "</Itemlist></BoQBody></BoQ></Award></GAEB>";
}

TEST_F(TenderImport, PricesInTheTenderAreRecalculatedWithAWarningEach) {
  const std::u16string path = Write(
      "Preise.x83",
      Tender("",
             "<Item ID=\"A\" RNoPart=\"0010\"><Qty>3</Qty><QU>m</QU><UP>12.50</UP><IT>1.00</IT></Item>"
             "<Item ID=\"B\" RNoPart=\"0020\"><Qty>2</Qty><QU>m</QU></Item>"
             "<Item ID=\"C\" RNoPart=\"0030\"><Qty>1</Qty><QU>m</QU><UP>10</UP></Item>"
             "<MarkupItem ID=\"M\" RNoPart=\"0040\"><MarkupType>AllInCat</MarkupType><Markup>10</Markup></MarkupItem>"));
  ASSERT_TRUE(TheApp().ImportTender(path, true));
  EXPECT_EQ(MemberText(Root(), u"A", u"IT"), "37.50");
  EXPECT_EQ(MemberText(Root(), u"B", u"IT"), "-");
  EXPECT_EQ(MemberText(Root(), u"C", u"IT"), "10.00");
  // 10 % of 37.50 + 10.00.
  EXPECT_EQ(MemberText(Root(), u"M", u"IT"), "4.75");
  const auto protocols = Protocols();
  ASSERT_EQ(protocols.size(), 1u);
  const std::string& text = protocols[0];
  EXPECT_NE(text.find("0 Fehler.\r\n3 Warnungen.\r\n0 Hinweise.\r\n\r\n"), std::string::npos) << text;
  // Each warning names the OZ as shown and stands at its element's place in the file.
  for (const char* line : {"Warnung: Zeile 2, Spalte 405: Die Position (10) enthält einen EP. Der GB der Position wurde neu berechnet.\r\n",
                           "Die Position (30) enthält einen EP. Der GB der Position wurde neu berechnet.\r\n",
                           "Die Zuschlagsposition (40) enthält einen Zuschlag. Der GB der Position wurde neu berechnet.\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.rfind("Importprotokoll der Datei " + m_folder + "/Preise.x83 am 03.11.2026 um 14:07\r\n\r\n", 0), 0u)
      << text;
  EXPECT_TRUE(m_doc->IsModified());
}

// An item of a bill with an OZ of ten times its number, `k` as its quantity and `price` as its
// unit price ("" for an empty one, nullptr for none).
std::string ItemXml(int k, const char* price) {
  const std::string number = std::to_string(10 * k);
  std::string item = "<Item ID=\"I" + std::to_string(k) + "\" RNoPart=\"" + std::string(4 - number.size(), '0') + number +
                     "\"><Qty>" + std::to_string(k) + "</Qty><QU>m</QU>";
  if (price) item += std::string("<UP>") + price + "</UP>";
  return item + "</Item>";
}

// Each priced item's warning stands once in the protocol, in the order of the file; the place of
// the last one.
std::size_t ExpectWarnedOnceInFileOrder(const std::string& text, const std::vector<int>& priced) {
  std::size_t previous = 0;
  for (int k : priced) {
    const std::string line = "Die Position (" + std::to_string(10 * k) + ") enthält einen EP.";
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line << "\n" << text;
    if (at == std::string::npos) continue;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << line;
    EXPECT_GT(at, previous) << line;
    previous = at;
  }
  return previous;
}

// A list longer than the walk looks ahead, priced items up to its last: each is recalculated and
// warned of once, in the order of the file, and the markup item at the end sees them all.
TEST_F(TenderImport, EveryPricedItemOfALongListIsRecalculatedInOrder) {
  std::string body;
  std::vector<int> priced;
  for (int k = 1; k <= 16; ++k) {
    body += ItemXml(k, k % 3 == 1 ? "2.00" : nullptr);
    if (k % 3 == 1) priced.push_back(k);
  }
  body += "<MarkupItem ID=\"M\" RNoPart=\"0990\"><MarkupType>AllInCat</MarkupType><Markup>10</Markup></MarkupItem>";
  ASSERT_TRUE(TheApp().ImportTender(Write("Lang.x83", Tender("", body)), true));
  for (int k = 1; k <= 16; ++k) {
    const std::u16string id = platform::FromUtf8("I" + std::to_string(k));
    const bool isPriced = k % 3 == 1;
    EXPECT_EQ(MemberText(Root(), id.c_str(), u"IT"), isPriced ? std::to_string(2 * k) + ".00" : "-") << k;
  }
  // 10 % of 2 * (1 + 4 + 7 + 10 + 13 + 16).
  EXPECT_EQ(MemberText(Root(), u"M", u"IT"), "10.20");
  const auto protocols = Protocols();
  ASSERT_EQ(protocols.size(), 1u);
  const std::string& text = protocols[0];
  EXPECT_NE(text.find("0 Fehler.\r\n7 Warnungen.\r\n"), std::string::npos) << text;
  const std::size_t previous = ExpectWarnedOnceInFileOrder(text, priced);
  EXPECT_GT(text.find("Die Zuschlagsposition (990) enthält einen Zuschlag."), previous) << text;
}

// Lists of every length up to past the walk's look-ahead, with the priced items at the front,
// in the middle, last or nowhere, an empty price that is none, and a markup item behind them or
// not: each priced item, and only those, is recalculated and warned of once, in the order of the
// file, and the markup item sees them all.
TEST_F(TenderImport, EveryListLengthAndPlaceOfThePricedItemsIsRecalculated) {
  struct Case {
    int items;
    std::vector<int> priced;  // from 1
    int emptyPrice;           // an item with an empty price, 0 for none
    bool markup;
  };
  const Case cases[] = {
      {1, {1}, 0, false},  {1, {}, 1, true},       {2, {2}, 1, false},      {2, {1}, 0, false},
      {3, {1, 3}, 2, true}, {4, {4}, 0, false},     {6, {1, 2, 3, 4, 5, 6}, 0, true},
      {7, {7}, 3, false},  {9, {1, 9}, 5, true},   {10, {4, 10}, 0, false}, {12, {}, 0, true},
      {13, {6, 7, 13}, 12, true}, {13, {13}, 0, false},
  };

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::size_t shownBefore = Protocols().size();
    std::string body;
    for (int k = 1; k <= c.items; ++k) {
      const bool isPriced = std::find(c.priced.begin(), c.priced.end(), k) != c.priced.end();
      body += ItemXml(k, isPriced ? "3.00" : k == c.emptyPrice ? "" : nullptr);
    }
    if (c.markup)
      body += "<MarkupItem ID=\"M\" RNoPart=\"0990\"><MarkupType>AllInCat</MarkupType><Markup>10</Markup></MarkupItem>";
    ASSERT_TRUE(TheApp().ImportTender(Write("Liste" + std::to_string(n++) + ".x83", Tender("", body)), true));
    int pricedSum = 0;
    for (int k = 1; k <= c.items; ++k) {
      const std::u16string id = platform::FromUtf8("I" + std::to_string(k));
      const bool isPriced = std::find(c.priced.begin(), c.priced.end(), k) != c.priced.end();
      EXPECT_EQ(MemberText(Root(), id.c_str(), u"IT"), isPriced ? std::to_string(3 * k) + ".00" : "-") << k;
      if (isPriced) pricedSum += 3 * k;
    }
    // 10 % of the priced items' totals, which are whole amounts.
    if (c.markup) {
      EXPECT_EQ(MemberText(Root(), u"M", u"IT"), std::to_string(pricedSum / 10) + "." + std::to_string(pricedSum % 10) + "0");
    }
    const std::vector<std::string> shown = Protocols();
    const std::vector<std::string> protocols(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end());
    const std::size_t warnings = c.priced.size() + (c.markup ? 1 : 0);
    if (warnings == 0) {
      EXPECT_TRUE(protocols.empty());
      continue;
    }
    ASSERT_EQ(protocols.size(), 1u);
    const std::string& text = protocols[0];
    EXPECT_NE(text.find("0 Fehler.\r\n" + std::to_string(warnings) + " Warnungen.\r\n"), std::string::npos) << text;
    const std::size_t previous = ExpectWarnedOnceInFileOrder(text, c.priced);
    if (c.markup) {
      EXPECT_GT(text.find("Die Zuschlagsposition (990) enthält einen Zuschlag."), previous) << text;
    }
  }
}

TEST_F(TenderImport, AlternativeBidPermissionFromProjectOrAward) {
  struct Case {
    const char* prjInfo;
    const char* awardInfo;
    bool permitted;
  };
  const Case cases[] = {
      {"<PrjInfo><NamePrj>P</NamePrj><AlterBidPerm>yes</AlterBidPerm></PrjInfo>", "", true},
      {"", "<orvo:AlterBidPermm>Yes</orvo:AlterBidPermm>", true},  // the misspelt form older versions wrote
      {"", "<orvo:AlterBidPerm>No</orvo:AlterBidPerm><orvo:AlterBidPermm>Yes</orvo:AlterBidPermm>", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    std::string tender = Tender(c.awardInfo, "<Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty></Item>");
    tender.replace(tender.find("<Award>"), 0, c.prjInfo);
    ASSERT_TRUE(TheApp().ImportTender(Write("Alt.x83", tender), false)) << c.awardInfo;
    EXPECT_EQ(TheApp().alterBidPermitted, c.permitted) << c.prjInfo << c.awardInfo;
    EXPECT_FALSE(TheApp().alterBidChosen);
  }
}

TEST_F(TenderImport, OverlongProjectNameOfAGaeb2000TenderIsAHint) {
  std::ifstream in(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.p83", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text.replace(text.find("[Name]EFH-Lind[end]"), 19, "[Name]EFH-Lindenweg[end]");
  ASSERT_TRUE(TheApp().ImportTender(Write("Lang.p83", text), false));
  const auto protocols = Protocols();
  ASSERT_EQ(protocols.size(), 1u);
  EXPECT_NE(protocols[0].find("0 Fehler.\r\n0 Warnungen.\r\n1 Hinweise."), std::string::npos) << protocols[0];
  EXPECT_NE(protocols[0].find("Die Anzahl der Zeichen im Element GAEB.PrjInfo.Name ist größer als 8.\r\n"),
            std::string::npos)
      << protocols[0];
  EXPECT_EQ(m_ui.Calls().back().caption, u"GAEB 2000 Import");
}

// Record 03 has no postcode: the import splits the name at a blank, makes up no postcode and
// has nothing to report about either.
TEST_F(TenderImport, ClientOfAGaeb90TenderKeepsItsNameAndGetsNoPostcode) {
  ASSERT_TRUE(TheApp().ImportTender(platform::FromUtf8(std::string(CORE_TEST_DATA) + "/d83-long-client-name.d83"), false));
  ASSERT_TRUE(Root()->Award() && Root()->Award()->OWN() && Root()->Award()->OWN()->Address());
  GXML_Address* address = Root()->Award()->OWN()->Address();
  EXPECT_EQ(Utf8(core::Text(address->Name1())), "Landesamt fuer Hochwasserschutz und");
  EXPECT_EQ(Utf8(core::Text(address->Name2())), "Wasserwirtschaft Sachsen");
  EXPECT_FALSE(core::Present(address->PCode()));
  for (const std::string& protocol : Protocols()) EXPECT_EQ(protocol.find("PLZ"), std::string::npos) << protocol;
}

TEST_F(TenderImport, StoredAddressFillsOrIsOffered) {
  TheApp().WriteProfileString(u"Adresse:AN:1", u"Name1", u"Bau GmbH");
  TheApp().WriteProfileString(u"Adresse:AN:1", u"Ort", u"Kassel");
  TheApp().WriteProfileString(u"Adresse:AN:1", u"DVNr", u"4711");
  const std::string body = "<Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty></Item>";
  struct Case {
    const char* ctr;
    int answer;            // of the takeover question, 0 when none is expected
    const char* name1;     // afterwards
  };
  const Case cases[] = {
      {"", 0, "Bau GmbH"},                                                                   // no contractor
      {"<CTR><Address><Name1>  </Name1></Address></CTR>", 0, "Bau GmbH"},                    // blanks only
      {"<CTR><Address><Name1>BAU gmbh</Name1><City>kassel</City></Address><DPNo>4711</DPNo></CTR>", 0,
       "BAU gmbh"},                                                                          // equal but for case
      {"<CTR><Address><Name1>Andere AG</Name1></Address></CTR>", 1, "Bau GmbH"},             // keep the stored one
      {"<CTR><Address><Name1>Andere AG</Name1></Address></CTR>", 2, "Andere AG"},            // take the file's
  };
  for (const Case& c : cases) {
    const int before = Choices();
    if (c.answer) m_ui.QueueChoice(c.answer);
    ASSERT_TRUE(TheApp().ImportTender(Write("Adr.x83", Tender("", body, c.ctr)), false));
    EXPECT_EQ(Choices() - before, c.answer ? 1 : 0) << c.ctr;
    ASSERT_TRUE(Root()->Award()->CTR() && Root()->Award()->OWN());
    EXPECT_EQ(Utf8(Root()->Award()->CTR()->Address()->Name1()->GetText()), c.name1) << c.ctr;
  }
  // The stored address is only read by the import.
  EXPECT_EQ(TheApp().GetProfileString(u"Adresse:AN:1", u"Name1", u""), u"Bau GmbH");
  StoreContractorAddress(Root()->Award()->CTR());
  EXPECT_EQ(TheApp().GetProfileString(u"Adresse:AN:1", u"Name1", u""), u"Andere AG");
  EXPECT_EQ(TheApp().GetProfileString(u"Adresse:AN:1", u"DVNr", u""), u"");
}

TEST_F(TenderImport, AlternativeBidQuestionIsStoredInTheDocument) {
  ASSERT_TRUE(TheApp().ImportTender(Write("F.x83", Tender("", "<Item ID=\"A\" RNoPart=\"0010\"/>")), false));
  EXPECT_FALSE(QueryAlterBidPermission(false));
  EXPECT_EQ(GetProductSetting(u"AlterBidPerm", u"-"), u"-");  // nothing stored without asking
  m_ui.QueueChoice(2);  // "Nur Einheitspreise abgeben"
  EXPECT_FALSE(QueryAlterBidPermission(true));
  EXPECT_EQ(GetProductSetting(u"AlterBidPerm", u""), u"No");
  m_ui.QueueChoice(1);  // "Nebenangebot abgeben"
  EXPECT_TRUE(QueryAlterBidPermission(true));
  EXPECT_TRUE(QueryAlterBidPermission(true));  // not asked again
  EXPECT_EQ(Choices(), 2);
  EXPECT_EQ(GetProductSetting(u"AlterBidPerm", u""), u"Yes");
  TheApp().alterBidChosen = false;
  SetProductSetting(u"AlterBidPerm", u"yes");
  EXPECT_TRUE(QueryAlterBidPermission(false));
  EXPECT_TRUE(TheApp().alterBidChosen);
}

TEST_F(TenderImport, ProtocolLinesCountsAndPositions) {
  GXML_GAEB* root = Root();
  root->AddGAEBInfo();
  GXML_ReportMessage(root, root->GAEBInfo(), 1, 5, 11, 2, GAEB_String(u"GAEBInfo"), 159, GAEB_String(u"Erster"));
  GXML_ReportMessage(root, root->GAEBInfo(), 2, 5, -1, -1, GAEB_String(u"GAEBInfo"), 159, GAEB_String(u"Zweiter"));
  GXML_ReportMessage(root, root->GAEBInfo(), 4, 5, 3, 1, GAEB_String(u"GAEBInfo"), 159, GAEB_String(u"Vierter"));
  CFehlerMeldungen xml(m_ui);
  xml.ShowGaebXmlImportProtocol(root, u"/t/a.x83");
  EXPECT_EQ(Utf8(xml.Head()),
            "Importprotokoll der Datei /t/a.x83 am 03.11.2026 um 14:07\r\n\r\n1 Fehler.\r\n1 Warnungen.\r\n0 Hinweise.\r\n\r\n");
  EXPECT_EQ(Utf8(xml.Body()),
            "\r\n\r\n\r\nFehler: Zeile 12, Spalte 3: Erster\r\nWarnung: Zweiter\r\nLogik: Zeile 4, Spalte 2: Vierter\r\n"
            "\r\n\r\nEnde des Protokolls.");
  EXPECT_EQ(Utf8(xml.ShownText()), Utf8(xml.Head()) + Utf8(xml.Body()));
  EXPECT_EQ(Utf8(xml.Caption()), "GAEB DA XML Import");
  // GAEB 90 records have no position.
  CFehlerMeldungen gaeb90(m_ui);
  gaeb90.ShowGaeb90ImportProtocol(root, u"/t/a.d83");
  EXPECT_NE(Utf8(gaeb90.Body()).find("Fehler: Erster\r\n"), std::string::npos);
  // A root without records shows nothing.
  root->Reset();
  const std::size_t calls = m_ui.Calls().size();
  EXPECT_EQ(CFehlerMeldungen(m_ui).ShowGaeb2000ImportProtocol(root, u"/t/a.p83"), 1);
  EXPECT_EQ(m_ui.Calls().size(), calls);
}

}  // namespace
