#include "app/core/BidExport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/OnlineSubmission.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "app/core/tests/CoreTestSupport.h"
#include "platform/codepage.h"
#include "platform/kits.h"
#include "platform/registry.h"
#include "platform/shell.h"

using namespace core;

namespace {

namespace fs = std::filesystem;

// The scripted interface with the two dialogs of the export: the save dialog with its filter
// entry and the online submission.
class ExportUi : public ScriptedUserInterface {
 public:
  struct FileAnswer {
    std::optional<std::u16string> path;
    int entry;  // 0: the entry preselected
  };
  std::optional<std::u16string> ChooseFileWithFilter(const UiFileChoice& choice, int& entry) override {
    choices.push_back(choice);
    preselected.push_back(entry);
    if (files.empty()) return std::nullopt;
    FileAnswer answer = files.front();
    files.pop_front();
    if (answer.entry) entry = answer.entry;
    return answer.path;
  }
  int RunOnlineSubmission(OnlineSubmissionFields& fields) override {
    online.push_back(fields);
    fields.submissionId = u"changed in the dialog";
    return onlineAnswer;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& call : Calls())
      if (call.kind == Call::Kind::Message) texts.push_back(Utf8(call.text));
    return texts;
  }
  int Protocols() const {
    int n = 0;
    for (const auto& call : Calls()) n += call.kind == Call::Kind::Protocol;
    return n;
  }

  std::deque<FileAnswer> files;
  std::vector<UiFileChoice> choices;
  std::vector<int> preselected;
  std::vector<OnlineSubmissionFields> online;
  int onlineAnswer = 1;
};

std::string Example(const std::string& name) { return std::string(TENDIRO_EXAMPLES) + "/" + name; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ordinal number as the concatenated RNoPart attributes of the node and its categories and
// its RNoIndex: the same for every form of the bill, whatever its breakdown says.
std::string OzKey(GXML_Object* node) {
  std::u16string key = node->GetAttribute(u"RNoIndex") ? node->GetAttribute(u"RNoIndex") : u"";
  for (GXML_Object* n = node; n; n = Parent(n))
    if (const char16_t* part = n->GetAttribute(u"RNoPart")) key = part + key;
  return Utf8(key);
}

// Every item, markup item and category below the node as "OZ | UP | IT" lines (numbers to the
// third and second decimal, "-" when missing), and the bill's totals.
void CollectFigures(GXML_Object* node, std::string& out) {
  auto number = [](GXML_Object* member, int decimals) {
    return Present(member) ? Utf8(FormatFixed(Number(member), decimals)) : std::string("-");
  };
  if (auto* item = As<GXML_Item>(node)) {
    out += "item " + OzKey(item) + " | " + number(item->UP, 3) + " | " + number(item->IT, 2) + "\n";
    return;
  }
  if (auto* markup = As<GXML_MarkupItem>(node)) {
    out += "markup " + OzKey(markup) + " | " + number(markup->Markup, 2) + " | " + number(markup->IT, 2) + "\n";
    return;
  }
  if (auto* category = As<GXML_BoQCtgy>(node))
    out += "category " + OzKey(category) + " | " +
           number(category->Totals ? category->Totals->Total : nullptr, 2) + "\n";
  if (auto* info = As<GXML_BoQInfo>(node); info && info->Totals)
    out += "bill | " + number(info->Totals->Total, 2) + " | " + number(info->Totals->VAT, 2) + " | " +
           number(info->Totals->TotalGross, 2) + "\n";
  for (int i = 0; i < ChildCount(node); ++i) CollectFigures(ChildAt(node, i), out);
}

std::string Figures(GXML_GAEB& root) {
  std::string out;
  CollectFigures(&root, out);
  return out;
}

// The figures without item totals, category totals and the bill's net total.
std::string WithoutNetTotals(const std::string& figures) {
  constexpr auto kLines = std::regex::ECMAScript | std::regex::multiline;
  std::string out = std::regex_replace(figures, std::regex("^((item|markup) [^|]*\\| [^|]*\\| )[^\\n]*", kLines), "$1-");
  out = std::regex_replace(out, std::regex("^(category [^|]*\\| )[^\\n]*", kLines), "$1-");
  return std::regex_replace(out, std::regex("^bill \\| [^|]*\\|", kLines), "bill | - |");
}

std::string WithoutKeys(const std::string& figures) {
  return std::regex_replace(figures, std::regex("^(item|markup|category) [^|]*\\|", std::regex::ECMAScript | std::regex::multiline), "$1 |");
}

// A bid file with the stamps of the run masked: date and time values and the writer's banner
// comment, which names the converter kit when one was loaded before in the same process.
std::string Masked(const std::string& text) {
  static const std::regex kStamps[] = {
      std::regex("<(Date|Time)>[^<]*</(Date|Time)>"),
      std::regex("\\[(Datum|Uhrzeit)\\][^\\[]*\\[end\\]"),
      std::regex("<!--[^>]*-->"),
  };
  std::string out = text;
  for (const std::regex& stamp : kStamps) out = std::regex_replace(out, stamp, "<masked>");
  return out;
}

// The sample tender, priced by the bidder, saved as the program's own document and opened again,
// as the application's model.
class BidExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTheApp();
    GAEB_SetClock([] {
      std::tm t{};
      t.tm_year = 2027 - 1900;
      t.tm_mon = 0;
      t.tm_mday = 14;
      t.tm_hour = 16;
      t.tm_min = 45;
      return t;
    });
    m_dir = fs::temp_directory_path() /
            ("tendiro-bid-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    setenv("TENDIRO_CONFIG_DIR", (m_dir / "profile").c_str(), 1);
    platform::RegistryReload();
    TheApp().SetUserInterface(&ui);
  }
  void TearDown() override {
    TheApp().SetUserInterface(nullptr);
    TheApp().SetDocument(nullptr);
    m_document.reset();
    ResetTheApp();
    unsetenv("TENDIRO_CONFIG_DIR");
    platform::RegistryReload();
    GAEB_SetClock(nullptr);
    fs::remove_all(m_dir);
  }

  // Imports the sample of that extension, prices it, saves it as the program's own document
  // and opens that again, all through the document. What the import shows goes to its own
  // interface.
  GXML_GAEB& LoadPricedSample(const std::string& extension) {
    ScriptedUserInterface importUi;
    TheApp().SetUserInterface(&importUi);
    TheApp().CreateModelRoot();
    m_document = std::make_unique<CAngebotsAbgabeDoc>(TheApp());
    TheApp().SetDocument(m_document.get());
    const std::string tender = "Einfamilienhaus." + extension;
    fs::copy_file(Example(tender), m_dir / tender, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(TheApp().ImportTender(Path(tender), false));
    Price(*TheApp().GetModelRoot());
    const std::u16string document = Path("Einfamilienhaus.tdx");
    EXPECT_TRUE(m_document->OnSaveDocument(document));
    EXPECT_TRUE(m_document->OnOpenDocument(document));
    TheApp().SetUserInterface(&ui);
    return *TheApp().GetModelRoot();
  }

  static void Price(GXML_GAEB& root) {
    static const std::map<std::u16string, const char16_t*> kPrices = {
        {u"01010010", u"1850.00"}, {u"01010020", u"12.45"}, {u"01010020A", u"18.9"},
        {u"02010010", u"88.125"},  {u"02010020", u"61.30"},
    };
    std::vector<GXML_Object*> stack = {&root};
    while (!stack.empty()) {
      GXML_Object* node = stack.back();
      stack.pop_back();
      if (auto* item = As<GXML_Item>(node)) {
        const auto price = kPrices.find(platform::FromUtf8(OzKey(item)));
        if (price != kPrices.end()) CORE_ENSURE(item, UP)->SetText(price->second);
      }
      if (auto* markup = As<GXML_MarkupItem>(node)) CORE_ENSURE(markup, Markup)->SetText(u"3.5");
      for (int i = 0; i < ChildCount(node); ++i) stack.push_back(ChildAt(node, i));
    }
    GXML_Award* award = root.Award;
    GXML_Address* address = CORE_ENSURE(CORE_ENSURE(award, CTR), Address);
    CORE_ENSURE(address, Name1)->SetText(u"Muster Bau GmbH");
    CORE_SET_NUMBER(CORE_ENSURE(CORE_ENSURE(award->BoQ, BoQInfo), Totals), VAT, 19.0);
  }

  std::u16string Path(const std::string& name) const { return platform::FromUtf8((m_dir / name).string()); }
  std::string Read(const std::string& name) const { return ReadText(m_dir / name); }

  // Reads a written bid back through the GAEB library.
  std::unique_ptr<GXML_GAEB> ReadBack(const std::string& name) const {
    auto root = std::make_unique<GXML_GAEB>();
    if (name.back() == '4' || name.back() == '5') {
      if (name[name.size() - 3] == 'd') root->SetOptions(u"enableGaeb90");
      if (name[name.size() - 3] == 'p') root->SetOptions(u"enableGaeb2000");
    }
    EXPECT_TRUE(root->ReadFile(Path(name).c_str())) << name;
    return root;
  }

  // Compares a written bid with its expected file in tests/data/bids.
  void ExpectFile(const std::string& written, const std::string& expected) const {
    const std::string actual = Masked(Read(written));
    const std::string wanted = Masked(ReadText(CoreData("bids/" + expected)));
    EXPECT_EQ(actual, wanted) << written;
    if (actual != wanted && std::getenv("TENDIRO_UPDATE_EXPECTED"))
      std::ofstream(CoreData("bids/" + expected), std::ios::binary) << Read(written);
  }

  ExportUi ui;
  fs::path m_dir;
  std::unique_ptr<CAngebotsAbgabeDoc> m_document;
};

// ---------------------------------------------------------------- phase 84

struct Bid84Case {
  const char* source;    // sample read
  int entry;             // filter entry chosen
  const char* name;      // written file
  const char* expected;  // expected file
};

class Bid84Test : public BidExportTest, public ::testing::WithParamInterface<Bid84Case> {};

TEST_P(Bid84Test, MatchesExpectedFileAndReadsBackWithItsFigures) {
  const Bid84Case& c = GetParam();
  GXML_GAEB& root = LoadPricedSample(c.source);
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path(c.name), c.entry});
  m_document->OnExportBid();
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0];
  ExpectFile(c.name, c.expected);
  // Written as the bid, left as the tender's working copy.
  EXPECT_EQ(Utf8(Text(root.Award->DP)), "81");
  EXPECT_EQ(Utf8(Text(root.GAEBInfo->ProgName)), "Tendiro 3.17 20100823");

  const std::string figures = Figures(root);
  std::unique_ptr<GXML_GAEB> back = ReadBack(c.name);
  if (c.entry == kBid84Ostrel81) {
    // This form leaves out on purpose the totals of items, ranges and the bill's net total, and
    // the breakdown, without which the ordinal numbers cannot be split into their parts.
    EXPECT_EQ(WithoutKeys(Figures(*back)), WithoutKeys(WithoutNetTotals(figures)));
    return;
  }
  EXPECT_EQ(Figures(*back), figures);
  EXPECT_EQ(Utf8(Text(back->Award->DP)), "84");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Bid84Test,
    ::testing::Values(Bid84Case{"x83", kBid84Xml, "Angebot.x84", "Einfamilienhaus.x84"},
                      Bid84Case{"p83", kBid84Gaeb2000, "Angebot.p84", "Einfamilienhaus.p84"},
                      Bid84Case{"p83", kBid84Ostrel81, "Angebot.p84", "Einfamilienhaus-ostrel81.p84"},
                      Bid84Case{"d83", kBid84Gaeb90, "Angebot.d84", "Einfamilienhaus.d84"}),
    [](const auto& info) {
      std::string name = std::string(info.param.expected).substr(15);
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });


// ---------------------------------------------------------------- phase 85

struct Bid85Case {
  int entry;
  const char* name;
  const char* expected;
};

class Bid85Test : public BidExportTest, public ::testing::WithParamInterface<Bid85Case> {};

// One item is not offered: it keeps its place without price in every form; the others are
// offered as they are.
TEST_P(Bid85Test, MatchesExpectedFileAndReadsBackWithItsFigures) {
  const Bid85Case& c = GetParam();
  GXML_GAEB& root = LoadPricedSample("x83");
  GXML_Object* notOffered = root.FindById(u"I-0101-0020-A");
  ASSERT_NE(notOffered, nullptr);
  CORE_ENSURE(static_cast<GXML_Item*>(notOffered), AlterBidStatus)->SetText(u"n/a");
  RecalcAllTotals(&root);
  UpdateBoQTotals(&root);
  const std::string before = Figures(root);
  GXML_GAEB prepared;
  PrepareAlternativeBid(root, prepared);
  const std::string figures = Figures(prepared);
  EXPECT_NE(figures.find("item 01010020A | - | -"), std::string::npos) << figures;

  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path(c.name), c.entry});
  m_document->OnExportAlternativeBid();
  EXPECT_TRUE(ui.Messages().empty());
  ExpectFile(c.name, c.expected);
  // The model itself is left as it was.
  EXPECT_EQ(Figures(root), before);
  EXPECT_EQ(Utf8(Text(root.Award->DP)), "83");

  std::unique_ptr<GXML_GAEB> back = ReadBack(c.name);
  EXPECT_EQ(Figures(*back), figures);
  EXPECT_EQ(Utf8(Text(back->Award->DP)), "85");
}

INSTANTIATE_TEST_SUITE_P(Formats, Bid85Test,
                         ::testing::Values(Bid85Case{kBid85Xml, "Nebenangebot.x85", "Einfamilienhaus.x85"},
                                           Bid85Case{kBid85Gaeb2000, "Nebenangebot.p85", "Einfamilienhaus.p85"},
                                           Bid85Case{kBid85Gaeb90, "Nebenangebot.d85", "Einfamilienhaus.d85"}),
                         [](const auto& info) { return std::string(info.param.name).substr(13); });

TEST(AlternativeBid, StatesAreMarkedAndCategoriesNotOfferedLoseAllPrices) {
  std::unique_ptr<GXML_GAEB> root = ParseDocument(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\" xmlns:orvo=\"http://www.orvo.de/tendiro\">"
      "<GAEBInfo><Version>3.1</Version></GAEBInfo><Award><DP>83</DP><BoQ ID=\"B\"><BoQBody>"
      "<BoQCtgy ID=\"C1\" RNoPart=\"01\"><AlterBidStatus>N/A</AlterBidStatus><BoQBody>"
      "  <BoQCtgy ID=\"C11\" RNoPart=\"01\"><AlterBidStatus>Identical</AlterBidStatus><BoQBody><Itemlist>"
      "    <Item ID=\"I111\" RNoPart=\"1\"><UP>2</UP><IT>4</IT></Item></Itemlist></BoQBody></BoQCtgy>"
      "  <Itemlist><Item ID=\"I12\" RNoPart=\"2\"><UP>3</UP><IT>9</IT></Item></Itemlist></BoQBody></BoQCtgy>"
      "<BoQCtgy ID=\"C2\" RNoPart=\"02\"><BoQBody><Itemlist>"
      "  <Remark ID=\"R2\"><AlterBidStatus></AlterBidStatus></Remark>"
      "  <Item ID=\"I21\" RNoPart=\"1\"><UP>5</UP><IT>5</IT><AlterBidStatus>New</AlterBidStatus>"
      "    <orvo:ItemUndo><UP>4</UP></orvo:ItemUndo></Item>"
      "  <Item ID=\"I22\" RNoPart=\"2\"><UP>6</UP><IT>6</IT><AlterBidStatus/></Item>"
      "  <MarkupItem ID=\"M23\" RNoPart=\"3\"><Markup>1</Markup></MarkupItem>"
      "</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>");
  ASSERT_NE(root, nullptr);
  GXML_GAEB copy;
  PrepareAlternativeBid(*root, copy);
  EXPECT_EQ(Utf8(Text(copy.Award->DP)), "85");
  EXPECT_EQ(Utf8(Text(ProductChild(copy.GAEBInfo, u"orvo:OrvoVersion"))), "1.0");
  const struct {
    const char16_t* id;
    const char* status;
    const char* up;
  } expected[] = {
      {u"C1", "N/A", "-"},       {u"C11", "N/A", "-"}, {u"I111", "N/A", "-"}, {u"I12", "N/A", "-"},
      {u"C2", "Identical", "-"}, {u"I21", "New", "5"}, {u"I22", "Identical", "6"},   {u"R2", "", "-"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(Utf8(e.id));
    EXPECT_EQ(MemberText(&copy, e.id, u"AlterBidStatus"), e.status);
    EXPECT_EQ(MemberText(&copy, e.id, u"UP"), e.up);
  }
  EXPECT_EQ(MemberText(&copy, u"I111", u"IT"), "-");
  EXPECT_EQ(MemberText(&copy, u"I21", u"orvo:ItemUndo"), "-");
  EXPECT_EQ(MemberText(&copy, u"M23", u"AlterBidStatus"), "-");
  // The model itself is not touched.
  EXPECT_EQ(MemberText(root.get(), u"I111", u"UP"), "2");
  EXPECT_EQ(MemberText(root.get(), u"C2", u"AlterBidStatus"), "-");
  EXPECT_EQ(MemberText(root.get(), u"I21", u"orvo:ItemUndo"), "");
}

// ---------------------------------------------------------------- dialogs, batch, stamps

TEST_F(BidExportTest, SourceFormatPreselectsTheFormatAndTheName) {
  const struct {
    const char* source;
    int entry;
    const char* name;
  } cases[] = {{"d83", kBid84Gaeb90, "Einfamilienhaus.d84"},
               {"p83", kBid84Gaeb2000, "Einfamilienhaus.p84"},
               {"x83", kBid84Xml, "Einfamilienhaus.x84"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ExportUi local;
    LoadPricedSample(c.source);
    TheApp().SetUserInterface(&local);
    local.QueueProtocolResult(UI_PROTOCOL_EXPORT);
    EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));  // cancelled in the dialog
    ASSERT_EQ(local.choices.size(), 1u);
    EXPECT_EQ(local.preselected[0], c.entry);
    EXPECT_EQ(Utf8(local.choices[0].initialPath), Utf8(Path(c.name)));
    EXPECT_EQ(Utf8(local.choices[0].title), "Export GAEB D84/P84/X84");
    EXPECT_NE(Utf8(local.choices[0].filter).find("GAEB2000 Angebotsabgabe, Ostrel 8.1 (*.p84)"), std::string::npos);
    // Also after a cancel the model is back in its tender phase.
    EXPECT_EQ(Utf8(Text(TheApp().GetModelRoot()->Award->DP)), "81");
  }
}

TEST_F(BidExportTest, OstrelOnlyExchangeOffersAndWritesOnlyGaebDaXml) {
  LoadPricedSample("d83");
  TheApp().onlyOstrelExchange = true;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path("Angebot.x84"), kBid84Gaeb90});
  EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  ASSERT_EQ(ui.choices.size(), 1u);
  EXPECT_EQ(Utf8(ui.choices[0].title), "Export X84");
  EXPECT_EQ(Utf8(ui.choices[0].filter), "GAEB DA XML  Angebotsabgabe (*.x84)|*.x84|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(Utf8(ui.choices[0].initialPath), Utf8(Path("Einfamilienhaus.x84")));
  EXPECT_EQ(Read("Angebot.x84").rfind("<?xml", 0), 0u);
}

// A model that wrote GAEB 90 writes GAEB DA XML again when that is chosen next.
TEST_F(BidExportTest, XmlAfterGaeb90ExportOfTheSameModelIsXml) {
  LoadPricedSample("x83");
  ASSERT_TRUE(TheApp().WriteBid(Path("a.d84"), kBid84Gaeb90));
  ASSERT_TRUE(TheApp().WriteBid(Path("a.x84"), kBid84Xml));
  EXPECT_EQ(Read("a.d84").rfind("00", 0), 0u);
  EXPECT_EQ(Read("a.x84").rfind("<?xml", 0), 0u);
}

TEST_F(BidExportTest, WriteErrorIsShownAndNothingIsSubmitted) {
  GXML_GAEB& root = LoadPricedSample("x83");
  SetProductSetting(&root, u"online_submission", u"AB 12");
  SetProductSetting(&root, u"online_service", u"https://angebote.example/abgabe");
  platform::ScopedShellRecorder shell;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  const std::u16string target = Path("fehlt/Angebot.x84");
  ui.files.push_back({target, kBid84Xml});
  EXPECT_FALSE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Die Datei \"" + Utf8(target) +
                                  "\" konnte nicht geschrieben werden.\n\nBitte entfernen sie den Schreibschutz und "
                                  "wiederholen sie den Export.");
  EXPECT_TRUE(ui.online.empty());
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(Utf8(Text(root.Award->DP)), "81");
  // The progress dialog of the write was closed.
  ASSERT_FALSE(ui.Progresses().empty());
  EXPECT_TRUE(ui.Progresses().back()->closed);
}

TEST_F(BidExportTest, WrittenBidIsSubmittedWithTheStoredId) {
  GXML_GAEB& root = LoadPricedSample("x83");
  SetProductSetting(&root, u"online_submission", u"AB 12");
  SetProductSetting(&root, u"online_service", u"https://angebote.example/abgabe");
  platform::ScopedShellRecorder shell;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path("Angebot.x84"), kBid84Xml});
  EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  ASSERT_EQ(ui.online.size(), 1u);
  EXPECT_EQ(ui.online[0].phase, 84);
  EXPECT_EQ(Utf8(ui.online[0].tenderer), "Muster Bau GmbH");
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].rfind("https://angebote.example/abgabe?submission=AB+12&grosssum=", 0), 0u)
      << shell.opened[0];
  EXPECT_NE(shell.opened[0].find("&tenderer=Muster+Bau+GmbH&d84="), std::string::npos) << shell.opened[0];

  // Cancelled in the dialog: nothing opens.
  ui.onlineAnswer = 2;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path("Angebot.x84"), kBid84Xml});
  EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  EXPECT_EQ(ui.online.size(), 2u);
  EXPECT_EQ(shell.opened.size(), 1u);
}

// Batch runs take format and path from the command line and the document: findings go to
// standard error and the bid is written, unless the "Export" button is hidden.
TEST_F(BidExportTest, BatchExportFollowsTheSourceFormatAndTheExportButton) {
  LoadPricedSample("d83");
  SetProductSetting(TheApp().GetModelRoot(), u"online_submission", u"AB 12");
  TheApp().SetUserInterface(nullptr);
  TheApp().batch.bc = TheApp().batch.any = TheApp().batch.exportBid = true;
  platform::ScopedShellRecorder shell;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TheApp().ExportBid(Path("out.x84")));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Prüfung Exportdatei DA84"), std::string::npos) << errors;
  EXPECT_NE(errors.find("fehlt die Textergänzung"), std::string::npos) << errors;
  EXPECT_EQ(Read("out.x84").rfind("00 ", 0), 0u);  // GAEB 90 although named .x84
  EXPECT_TRUE(shell.opened.empty());

  TheApp().batch.noExportButton = true;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TheApp().ExportBid(Path("out2.x84")));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Prüfung Exportdatei DA84"), std::string::npos);
  EXPECT_FALSE(fs::exists(m_dir / "out2.x84"));
}

TEST_F(BidExportTest, OnlyGaebDaXmlIsSigned) {
  const std::string savedPath = platform::KitSearchPath();
  platform::SetKitSearchPath(std::string(CORE_FAKE_SIGN_KITS) + "/signing");
  LoadPricedSample("x83");
  TheApp().signExports = true;
  EXPECT_TRUE(TheApp().WriteBid(Path("a.x84"), kBid84Xml));
  EXPECT_TRUE(TheApp().WriteBid(Path("a.p84"), kBid84Gaeb2000));
  EXPECT_TRUE(TheApp().WriteBid(Path("a.d84"), kBid84Gaeb90));
  EXPECT_TRUE(fs::exists(m_dir / "a.x84.sxml"));
  EXPECT_FALSE(fs::exists(m_dir / "a.p84.sxml"));
  EXPECT_FALSE(fs::exists(m_dir / "a.d84.sxml"));
  EXPECT_TRUE(ui.Messages().empty());
  // Without the kit the bid stays written and the user learns that it is not signed.
  platform::SetKitSearchPath(std::string(CORE_FAKE_SIGN_KITS) + "/absent");
  EXPECT_TRUE(TheApp().WriteBid(Path("b.x84"), kBid84Xml));
  EXPECT_TRUE(fs::exists(m_dir / "b.x84"));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("wurde nicht signiert"), std::string::npos);
  platform::SetKitSearchPath(savedPath);
}

TEST_F(BidExportTest, AnyPhaseExportWritesThePhaseChosenAndLeavesTheModelAt81) {
  GXML_GAEB& root = LoadPricedSample("x83");
  ui.files.push_back({Path("Leistung.x86"), 6});
  m_document->OnExportGaebXml();
  ASSERT_EQ(ui.choices.size(), 1u);
  EXPECT_EQ(ui.preselected[0], 3);
  EXPECT_EQ(Utf8(ui.choices[0].initialPath), Utf8(Path("Einfamilienhaus.x83")));
  EXPECT_EQ(Utf8(ReadBack("Leistung.x86")->Award->DP->GetText()), "86");
  EXPECT_EQ(Utf8(Text(root.Award->DP)), "81");
  // Cancelled: nothing written, the phase still goes back to 81.
  root.Award->DP->SetText(u"83");
  ExportGaebXml(TheApp(), Path("Einfamilienhaus.tdx"));
  EXPECT_EQ(Utf8(Text(root.Award->DP)), "81");
}

}  // namespace
