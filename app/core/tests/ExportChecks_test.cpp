#include "app/core/ExportChecks.h"

#include <gtest/gtest.h>

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"
#include "app/core/ResourceTexts.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/resources.h"
#include "platform/codepage.h"

using namespace core;

namespace {

class ExportChecks : public testing::Test {
 protected:
  void SetUp() override { ResetTheApp(); }
  void TearDown() override { ResetTheApp(); }
};

const std::string kFindings =
    "Vergabeinformationen fehlen.\r\n"
    "Autragnehmer 'Name1' fehlt.\r\n"
    "In dem Hinweis fehlt die Textergänzung.\r\n"
    "In der Ausführungsbeschreibung Nr=\"3\" fehlt die Textergänzung.\r\n"
    "In der Position OZ=\"1.0010\" fehlt der EP Anteil \"Stoffe\".\r\n"
    "In der Position OZ=\"1.0010\" fehlt der EP.\r\n"
    "In der Position OZ=\"1.%s%n\" fehlt die Textergänzung.\r\n"
    "In der Unterbeschreibung OZ=\"1.%s%n\" Nr \"7\" fehlt die Menge.\r\n"
    "In der Unterbeschreibung OZ=\"1.%s%n\" Nr \"7\" fehlt die Textergänzung.\r\n"
    "In der Zuschlagsposition OZ=\"1.0030\" fehlt der Zuschlag.\r\n";

TEST_F(ExportChecks, FindingsInDocumentOrderWithAndWithoutVatCheck) {
  auto doc = ReadFixture("incomplete-bid.x84");
  ASSERT_TRUE(doc);
  TheApp().checkVat = true;
  EXPECT_EQ(Utf8(CheckBidData(84, doc.get())), kFindings + "Mehrwertsteuerangabe fehlt.");
  TheApp().checkVat = false;
  EXPECT_EQ(Utf8(CheckBidData(84, doc.get())), kFindings);
  // The walk repaired what the export needs: Totals with Total 0, the contractor's address.
  auto* category = static_cast<GXML_BoQCtgy*>(doc->FindById(u"C1"));
  ASSERT_TRUE(category->Totals() && category->Totals()->Total());
  EXPECT_EQ(Utf8(category->Totals()->Total()->GetText()), "0.00");
  EXPECT_TRUE(doc->Award()->BoQ()->BoQInfo()->Totals());
}

TEST_F(ExportChecks, AlternativeBidSkipsPricesOfItemsNotApplicable) {
  auto doc = BoQDocument(
      "<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty><Description><CompleteText><DetailTxt>"
      "<TextComplement Kind=\"Bidder\"/></DetailTxt></CompleteText></Description>"
      "<AlterBidStatus>n/a</AlterBidStatus></Item>"
      "<Item ID=\"B\" RNoPart=\"0020\"><Qty>1</Qty><orvo:UpIncluded xmlns:orvo=\"urn:orvo\">Yes</orvo:UpIncluded></Item>"
      "</Itemlist>",
      "<Totals><VAT>19</VAT></Totals>");
  EXPECT_EQ(Utf8(CheckBidData(85, doc.get())), "In der Position OZ=\"10\" fehlt die Textergänzung.\r\n");
  EXPECT_EQ(Utf8(CheckBidData(84, doc.get())),
            "In der Position OZ=\"10\" fehlt der EP.\r\nIn der Position OZ=\"10\" fehlt die Textergänzung.\r\n");
}

TEST_F(ExportChecks, MissingAwardOrBill) {
  auto empty = ParseDocument("<?xml version=\"1.0\"?><GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"><GAEBInfo/></GAEB>");
  EXPECT_EQ(Utf8(CheckBidData(84, empty.get())),
            "Es ist keine Vergabe vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n");
  auto noBill = ParseDocument(
      "<?xml version=\"1.0\"?><GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"><Award><AwardInfo><Cur>EUR</Cur></AwardInfo>"
      "<CTR><Address><Name1>X</Name1></Address></CTR></Award></GAEB>");
  TheApp().checkVat = false;
  EXPECT_EQ(Utf8(CheckBidData(84, noBill.get())),
            "Es ist keine LV vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n");
}

TEST_F(ExportChecks, ProtocolDecidesWhetherTheExportGoesOn) {
  ScriptedUserInterface ui;
  TheApp().SetUserInterface(&ui);
  auto doc = ReadFixture("incomplete-bid.x84");
  ASSERT_TRUE(doc);
  EXPECT_FALSE(RunExportChecks(84, u"bid.x84", doc.get()));
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  EXPECT_TRUE(RunExportChecks(85, u"bid.x85", doc.get()));
  ASSERT_EQ(ui.Calls().size(), 2u);
  EXPECT_EQ(Utf8(ui.Calls()[0].caption), "Prüfung Exportdatei DA84");
  EXPECT_EQ(Utf8(ui.Calls()[1].caption), "Prüfung Exportdatei DA85");
  EXPECT_TRUE(ui.Calls()[0].offerExport);

  auto complete = BoQDocument("<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty><UP>2</UP></Item></Itemlist>",
                              "<Totals><VAT>19</VAT></Totals>");
  EXPECT_TRUE(RunExportChecks(84, u"bid.x84", complete.get()));
  EXPECT_EQ(ui.Calls().size(), 2u);  // no dialog
}

// A number that is no allowed amount, or an OZ part longer than the breakdown allows, would reach
// the bid changed or not at all: such findings hide the "Export", so no bid carries them.
TEST_F(ExportChecks, NumbersThatAreNoAmountsAndOverlongPartsStopTheExport) {
  ScriptedUserInterface ui;
  TheApp().SetUserInterface(&ui);
  TheApp().checkVat = false;
  auto doc = BoQDocument(
      "<Itemlist>"
      "<Item ID=\"A\" RNoPart=\"0010\"><Qty>1e400</Qty><UP>2</UP></Item>"
      "<Item ID=\"B\" RNoPart=\"0020\"><Qty>1</Qty><UP>inf</UP><IT>nan</IT></Item>"
      "<Item ID=\"C\" RNoPart=\"0030\"><Qty>123456789</Qty><UP>12345678901</UP></Item>"
      "<Item ID=\"D\" RNoPart=\"0000000040\"><Qty>1</Qty><UP>2</UP></Item>"
      "<Item ID=\"E\" RNoPart=\"0050\"><Qty>99999999.999</Qty><UP>9999999999.999</UP></Item>"
      "</Itemlist>",
      "<Totals><VAT>19</VAT></Totals>");
  ASSERT_TRUE(doc);
  CORE_ENSURE(CORE_ENSURE(doc->Award(), CTR), Address)->AddName1()->SetText(u"Bau GmbH");
  CORE_ENSURE(doc->Award(), AwardInfo)->AddCur()->SetText(u"EUR");
  bool blocking = false;
  const std::string findings = Utf8(CheckBidData(84, doc.get(), &blocking));
  EXPECT_TRUE(blocking);
  const char* const expected[] = {
      "In der Position OZ=\"10\" ist \"1e400\" im Element Qty keine zulässige Zahl",
      "In der Position OZ=\"20\" ist \"inf\" im Element UP keine zulässige Zahl",
      "In der Position OZ=\"20\" ist \"nan\" im Element IT keine zulässige Zahl",
      "In der Position OZ=\"30\" ist \"123456789\" im Element Qty keine zulässige Zahl",
      "In der Position OZ=\"30\" ist \"12345678901\" im Element UP keine zulässige Zahl",
      "passt nicht zur OZ-Maske des LV",
  };
  for (const char* line : expected) EXPECT_NE(findings.find(line), std::string::npos) << line << "\n" << findings;
  EXPECT_EQ(findings.find("OZ=\"50\""), std::string::npos) << "the widest allowed values pass\n" << findings;

  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  EXPECT_FALSE(RunExportChecks(84, u"bid.x84", doc.get()));
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_FALSE(ui.Calls()[0].offerExport);

  auto fine = BoQDocument("<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty><UP>2</UP></Item></Itemlist>");
  EXPECT_EQ(Utf8(CheckItemValues(fine->FindById(u"A"))), "");
}

// One line per empty bidder complement of the item's texts, wherever the text stands below the
// description, and none for an owner's or a filled one.
TEST_F(ExportChecks, EmptyBidderComplementsOfAnItem) {
  const char* empty = "<TextComplement Kind=\"Bidder\" MarkLbl=\"1\"/>";
  const char* blank = "<TextComplement Kind=\"bidder\" MarkLbl=\"2\"><ComplBody><p> .. '' </p></ComplBody></TextComplement>";
  const char* filled = "<TextComplement Kind=\"Bidder\" MarkLbl=\"3\"><ComplBody><p>Fabrikat X</p></ComplBody></TextComplement>";
  const char* owner = "<TextComplement Kind=\"Owner\" MarkLbl=\"4\"/>";
  struct Case {
    std::string description;
    int lines;
  };
  const Case cases[] = {
      {"", 0},
      {std::string("<CompleteText><DetailTxt>") + empty + "</DetailTxt></CompleteText>", 1},
      {std::string("<CompleteText><DetailTxt>") + empty + blank + filled + owner + empty + "</DetailTxt></CompleteText>", 3},
      {std::string("<CompleteText><DetailTxt><Text><p>Vorbemerkung</p></Text>") + filled + owner +
           "</DetailTxt><OutlineText><OutlTxt><TextOutlTxt><p>kurz</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText>",
       0},
      {std::string("<CompleteText><OutlineText><OutlTxt><TextOutlTxt><p>kurz</p></TextOutlTxt></OutlTxt></OutlineText>"
                   "<DetailTxt>") + blank + "</DetailTxt></CompleteText>",
       1},
  };
  const std::string line = "In der Position OZ=\"10\" fehlt die Textergänzung.\r\n";
  for (const Case& c : cases) {
    auto doc = BoQDocument("<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty><UP>2</UP><Description>" +
                               c.description + "</Description></Item></Itemlist>",
                           "<Totals><VAT>19</VAT></Totals>");
    ASSERT_TRUE(doc) << c.description;
    std::string expected;
    for (int i = 0; i < c.lines; ++i) expected += line;
    EXPECT_EQ(Utf8(CheckBidData(84, doc.get())), expected) << c.description;
    EXPECT_EQ(Utf8(CheckItem(doc->FindById(u"A"), 84)), expected) << c.description;
  }
}

// The check reads an item's members as the item's accessors answer them: the first child of the
// member's name and class, wherever it stands among the others; a foreign element of the same
// name, an empty member or one of another item is no member.
TEST_F(ExportChecks, ItemMembersWhereverTheyStand) {
  TheApp().checkVat = false;
  struct Case {
    int phase;
    const char* members;  // the item's children
    const char* findings;
  };
  const Case cases[] = {
      {84, "<Qty>1</Qty><UP>2</UP>", ""},
      {84, "<UP>2</UP><Qty>1</Qty>", ""},
      {84, "<Qty>1</Qty>", "In der Position OZ=\"10\" fehlt der EP.\r\n"},
      {84, "<Qty>1</Qty><UP></UP>", "In der Position OZ=\"10\" fehlt der EP.\r\n"},
      {84, "<Qty>1</Qty><UP></UP><UP>2</UP>", "In der Position OZ=\"10\" fehlt der EP.\r\n"},
      {84, "<Qty>1</Qty><x:UP xmlns:x=\"urn:x\">2</x:UP>", "In der Position OZ=\"10\" fehlt der EP.\r\n"},
      {84, "<Qty>1</Qty><x:Ext xmlns:x=\"urn:x\"><UP>2</UP></x:Ext>", "In der Position OZ=\"10\" fehlt der EP.\r\n"},
      {85, "<Qty>1</Qty><AlterBidStatus>N/A</AlterBidStatus>", ""},
      {85, "<AlterBidStatus>Yes</AlterBidStatus><Qty>1</Qty>", "In der Position OZ=\"10\" fehlt der EP.\r\n"},
      {84, "<UPBkdn>Yes</UPBkdn><Qty>1</Qty><UPComp2>3</UPComp2><UP>3</UP>",
       "In der Position OZ=\"10\" fehlt der EP Anteil \"Lohn\".\r\n"},
      {84, "<UPComp1>1</UPComp1><Qty>1</Qty><UP>3</UP><UPBkdn>Yes</UPBkdn>",
       "In der Position OZ=\"10\" fehlt der EP Anteil \"Stoffe\".\r\n"},
      {84, "<UPBkdn>No</UPBkdn><Qty>1</Qty><UP>3</UP>", ""},
      {84, "<Qty>1</Qty><UP>2</UP><UPComp6>x</UPComp6><DiscountPcnt>1e9</DiscountPcnt><IT>nan</IT>",
       "In der Position OZ=\"10\" ist \"nan\" im Element IT keine zulässige Zahl; so wird kein Angebot exportiert.\r\n"
       "In der Position OZ=\"10\" ist \"1e9\" im Element DiscountPcnt keine zulässige Zahl; so wird kein Angebot exportiert.\r\n"
       "In der Position OZ=\"10\" ist \"x\" im Element UPComp6 keine zulässige Zahl; so wird kein Angebot exportiert.\r\n"},
      {84,
       "<Qty>1</Qty><UP>2</UP><SubDescr><SubDNo>1</SubDNo><QtySpec>Yes</QtySpec></SubDescr>"
       "<SubDescr><SubDNo>2</SubDNo><QtySpec>Yes</QtySpec><Qty>4</Qty></SubDescr>"
       "<SubDescr><SubDNo>3</SubDNo><QtySpec>Yes</QtySpec></SubDescr>",
       "In der Unterbeschreibung OZ=\"10\" Nr \"1\" fehlt die Menge.\r\n"
       "In der Unterbeschreibung OZ=\"10\" Nr \"3\" fehlt die Menge.\r\n"},
      {84,
       "<Description><CompleteText><DetailTxt><TextComplement Kind=\"Bidder\"/></DetailTxt></CompleteText>"
       "</Description><Qty>1</Qty>",
       "In der Position OZ=\"10\" fehlt der EP.\r\nIn der Position OZ=\"10\" fehlt die Textergänzung.\r\n"},
  };
  const std::string info =
      "<NoUPComps>2</NoUPComps><LblUPComp1>Lohn</LblUPComp1><LblUPComp2>Stoffe</LblUPComp2>"
      "<Totals><VAT>19</VAT></Totals>";
  for (const Case& c : cases) {
    // The same item twice: the second one's members are never the first one's.
    auto doc = BoQDocument(std::string("<Itemlist><Item ID=\"A\" RNoPart=\"0010\">") + c.members +
                               "</Item><Item ID=\"B\" RNoPart=\"0020\"><Qty>1</Qty><UP>2</UP></Item></Itemlist>",
                           info);
    ASSERT_TRUE(doc) << c.members;
    EXPECT_EQ(Utf8(CheckBidData(c.phase, doc.get())), c.findings) << c.phase << " " << c.members;
  }
}

// A checked node without children of its own is checked all the same: the walk passes over
// childless nodes without entering them, but never over a checked one.
TEST_F(ExportChecks, CheckedNodesWithoutChildren) {
  TheApp().checkVat = false;
  struct Case {
    const char* body;
    const char* findings;
  };
  const Case cases[] = {
      {"<Itemlist><Item ID=\"A\" RNoPart=\"0010\"/></Itemlist>", "In der Position OZ=\"10\" fehlt der EP.\r\n"},
      {"<Itemlist><MarkupItem ID=\"A\" RNoPart=\"0010\"/></Itemlist>",
       "In der Zuschlagsposition OZ=\"10\" fehlt der Zuschlag.\r\n"},
      {"<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty><UP>2</UP></Item><Item ID=\"B\" RNoPart=\"0020\"/>"
       "</Itemlist>",
       "In der Position OZ=\"20\" fehlt der EP.\r\n"},
      {"<Itemlist><Item ID=\"A\" RNoPart=\"0010\"/><Item ID=\"B\" RNoPart=\"0020\"><Qty>1</Qty></Item></Itemlist>",
       "In der Position OZ=\"10\" fehlt der EP.\r\nIn der Position OZ=\"20\" fehlt der EP.\r\n"},
  };
  for (const Case& c : cases) {
    auto doc = BoQDocument(c.body, "<Totals><VAT>19</VAT></Totals>");
    ASSERT_TRUE(doc) << c.body;
    EXPECT_EQ(Utf8(CheckBidData(84, doc.get())), c.findings) << c.body;
  }
  // A category without children gets its totals too.
  auto doc = BoQDocument("<BoQCtgy ID=\"C\" RNoPart=\"1\"/>", "<Totals><VAT>19</VAT></Totals>");
  ASSERT_TRUE(doc);
  CheckBidData(84, doc.get());
  auto* category = static_cast<GXML_BoQCtgy*>(doc->FindById(u"C"));
  ASSERT_TRUE(category && category->Totals() && category->Totals()->Total());
  EXPECT_EQ(Utf8(category->Totals()->Total()->GetText()), "0.00");
}

// The findings of the walk's part below the bill told the long way: element by element, by the
// checks that read breakdown, OZ, parts and values themselves, in document order.
void FindingsOneByOne(int phase, GXML_Object* node, std::u16string& out, bool& blocking) {
  switch (node->GetTypeId()) {
    case GXML_Remark::kTypeId: out += CheckRemark(node); break;
    case GXML_PerfDescr::kTypeId: out += CheckPerfDescr(node); break;
    case GXML_Item::kTypeId:
    case GXML_MarkupItem::kTypeId: {
      const std::u16string values = CheckItemValues(node);
      blocking = blocking || !values.empty();
      out += values;
      out += IsType(node, GXML_Item::kTypeId) ? CheckItem(node, phase) : CheckMarkupItem(node);
      break;
    }
    default: break;
  }
  for (int i = 0; i < ChildCount(node); ++i)
    if (GXML_Object* child = ChildAt(node, i)) FindingsOneByOne(phase, child, out, blocking);
}

// The walk's findings and blocking end with those told one by one; before them stand only the
// lines about award and contractor.
void ExpectWalkAsOneByOne(GXML_GAEB* doc, const std::string& where) {
  for (const int phase : {84, 85}) {
    bool walkBlocking = false;
    const std::u16string walk = CheckBidData(phase, doc, &walkBlocking);
    std::u16string alone;
    bool aloneBlocking = false;
    if (GXML_BoQ* boq = doc->Award() ? doc->Award()->BoQ() : nullptr) FindingsOneByOne(phase, boq, alone, aloneBlocking);
    ASSERT_GE(walk.size(), alone.size()) << where << " " << phase << "\n" << Utf8(walk);
    EXPECT_EQ(Utf8(walk.substr(walk.size() - alone.size())), Utf8(alone)) << where << " " << phase;
    EXPECT_EQ(Utf8(walk.substr(0, walk.size() - alone.size())).find("OZ"), std::string::npos) << where;
    EXPECT_EQ(walkBlocking, aloneBlocking) << where << " " << phase;
  }
}

// A fixture of any format as the import leaves it: GAEB 90 and GAEB 2000 through the conversion,
// whose texts are narrow where they can be.
std::unique_ptr<GXML_GAEB> ReadAnyFixture(const std::string& name) {
  const char format = name.size() > 3 ? name[name.size() - 3] : 'x';
  if (format == 'x') return ReadFixture(name);
  GAEB_GAEB source;
  if (format == 'd') source.SetOptions(u"enableGaeb90");
  if (!source.ReadFile(platform::FromUtf8(CoreData(name)).c_str())) {
    ADD_FAILURE() << "cannot read " << name;
    return nullptr;
  }
  auto root = std::make_unique<GXML_GAEB>();
  GAEB2GXML_Convert(&source, root.get(), u"3.1", true);
  return root;
}

// The walk reads the breakdown, the entries' lengths and each parent's level parts once, the OZ
// parts once per item and narrow numbers without a wide copy: its findings are those of the
// checks that read everything anew, over the fixtures of every format.
TEST_F(ExportChecks, WalkFindsWhatTheChecksOneByOneFind) {
  TheApp().checkVat = false;
  for (const char* name : {"incomplete-bid.x84", "priced-bid.x84", "numbers-no-amounts.x83", "x83-version-33.x83",
                           "oz-too-long.p83", "oz-outside-its-range.p83", "d83-long-client-name.d83",
                           "bids/Einfamilienhaus.d84", "bids/Einfamilienhaus.p85", "bids/Einfamilienhaus.x85"}) {
    auto doc = ReadAnyFixture(name);
    ASSERT_TRUE(doc) << name;
    ExpectWalkAsOneByOne(doc.get(), name);
  }
}

// Amounts in every form a text takes: narrow (as the readers leave most numbers), narrow in the
// OEM code page, wide; plain, blank, signed, too wide for the element, no number at all, beyond
// ASCII. Items, surcharge items and sub-descriptions in several categories, OZ parts too long for
// a mask of levels, item and index.
TEST_F(ExportChecks, NumbersInEveryFormAsTheChecksOneByOne) {
  TheApp().checkVat = false;
  const std::string bkdn = "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
                           "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
                           "<BoQBkdn><Type>Index</Type><Length>1</Length><Num>No</Num></BoQBkdn>";
  const char* const values[] = {"1.000",   " 12 ",    "",          "   ",        "-5",          "+5.5",
                                "1.2.3",   "abc",     "12345678901", "99999999.999", "1e5",        ".5",
                                "5.",      "-",       "0000000000000000000000000001", "1234567890123456789012345678901",
                                "1\t",     "1,5",     "12\xE4",    "00012345678", " - 1"};
  enum class Form { Narrow, Oem, Wide };
  for (const Form form : {Form::Narrow, Form::Oem, Form::Wide}) {
    std::string body;
    int n = 0;
    for (const char* category : {"01", "02"}) {
      body += std::string("<BoQCtgy ID=\"C") + category + "\" RNoPart=\"" + category + "\"><BoQBody><Itemlist>";
      for (std::size_t v = 0; v < std::size(values); ++v, ++n) {
        const std::string id = std::to_string(n);
        const std::string part = n % 7 == 3 ? "00010" : std::to_string(10 + n);
        const std::string index = n % 5 == 2 ? " RNoIndex=\"ab\"" : n % 5 == 4 ? " RNoIndex=\"c\"" : "";
        if (n % 4 == 3)
          body += "<MarkupItem ID=\"M" + id + "\" RNoPart=\"" + part + "\"" + index + "><Markup>0</Markup></MarkupItem>";
        else
          body += "<Item ID=\"I" + id + "\" RNoPart=\"" + part + "\"" + index + "><Qty>0</Qty><UP>0</UP>"
                  "<SubDescr><SubDNo>1</SubDNo><QtySpec>Yes</QtySpec></SubDescr></Item>";
      }
      body += "</Itemlist></BoQBody></BoQCtgy>";
    }
    auto doc = BoQDocument(body, "", bkdn);
    ASSERT_TRUE(doc);
    // Each value in a member the checks read as an amount, in the form of the round.
    n = 0;
    for (int round = 0; round < 2; ++round) {
      for (std::size_t v = 0; v < std::size(values); ++v, ++n) {
        const std::u16string id = Wide((n % 4 == 3 ? "M" : "I") + std::to_string(n));
        GXML_Object* node = doc->FindById(id.c_str());
        ASSERT_TRUE(node);
        GXML_Object* member =
            n % 4 == 3 ? static_cast<GXML_MarkupItem*>(node)->Markup()
                       : (n % 2 ? static_cast<GXML_Object*>(static_cast<GXML_Item*>(node)->Qty())
                                : static_cast<GXML_Object*>(static_cast<GXML_Item*>(node)->UP()));
        ASSERT_TRUE(member);
        GAEB_String& text = member->GetTextObject();
        text.SetNarrow(values[v]);
        if (form == Form::Oem) text.ToOem();
        if (form == Form::Wide) text.GetWide();
        ASSERT_EQ(text.IsNarrow(), form != Form::Wide);
        ASSERT_EQ(text.IsOem(), form == Form::Oem);
      }
    }
    ExpectWalkAsOneByOne(doc.get(), form == Form::Narrow ? "narrow" : form == Form::Oem ? "OEM" : "wide");
  }
}

TEST(FormatMessage, ArgumentsAreNeverFormats) {
  EXPECT_EQ(FormatMessage(u"OZ=\"%s\" Nr \"%d\" 100%%", {u"%s%d%n", u"7"}), u"OZ=\"%s%d%n\" Nr \"7\" 100%");
  EXPECT_EQ(FormatMessage(u"%s und %s", {u"eins"}), u"eins und ");
  EXPECT_EQ(FormatMessage(u"Rest %", {}), u"Rest %");
}

// A format's conversions are found once and kept: filling it again and again, after other text,
// with too few or too many arguments, gives what FormatMessage gives from the format itself.
TEST(MessageFormats, AppendFillsAsFormatMessage) {
  static const platform::StringResource kTable[] = {
      {90001, u"OZ=\"%s\" Nr \"%d\" 100%%"},
      {90002, u"%%s%%%s%"},
      {90003, u"%"},
      {90004, u""},
      {90005, u"%s%s%s"},
      {90006, u"ohne Platz %x %n %"},
      {90007, u"%%%%d%d"},
  };
  platform::AddStringTable(kTable);
  const std::vector<std::vector<std::u16string>> argumentLists = {
      {}, {u"eins"}, {u"%s", u"%d%%"}, {u"a", u"b", u"c", u"d"}, {u"", u"x"}};
  MessageFormats formats;
  for (const platform::StringResource& entry : kTable) {
    for (const auto& list : argumentLists) {
      const std::u16string a = list.size() > 0 ? list[0] : u"", b = list.size() > 1 ? list[1] : u"";
      std::u16string expected = u"vorher|";
      std::u16string out = expected;
      // The same lists as FormatMessage takes them: the first two arguments or fewer.
      switch (list.size()) {
        case 0:
          expected += FormatMessage(entry.text, {});
          formats.Append(out, entry.id, {});
          break;
        case 1:
          expected += FormatMessage(entry.text, {a});
          formats.Append(out, entry.id, {a});
          break;
        default:
          expected += FormatMessage(entry.text, {a, b});
          formats.Append(out, entry.id, {a, b});
          break;
      }
      expected += FormatMessage(entry.text, {a, b});
      formats.Append(out, entry.id, {a, b});
      EXPECT_EQ(Utf8(out), Utf8(expected)) << entry.id << " " << list.size();
    }
  }
  platform::ResetStringTables();
}

// The checks keep the texts they are handed while loading more: each must stay the table's text.
TEST(MessageFormats, KeptTextsStayTheTableTexts) {
  MessageFormats formats;
  const std::u16string& first = formats(21538);
  for (unsigned id : {21539u, 25040u, 21550u, 21743u, 21744u, 21747u}) EXPECT_EQ(formats(id), ResourceText(id)) << id;
  EXPECT_EQ(&formats(21538), &first);
  EXPECT_EQ(first, ResourceText(21538));
  EXPECT_FALSE(first.empty());
}

}  // namespace
