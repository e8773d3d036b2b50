// The document without windows: new, open, save, import of the sample tenders, the path and
// title rules and the product settings, on temporary folders.
#include "app/core/Document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/Application.h"
#include "app/core/OlderDocuments.h"
#include "app/core/ProductSettings.h"
#include "app/core/TenderImport.h"
#include "app/core/tests/DamagedFiles.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/tests/GAEB_FailingSink.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/GXML_Writer.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::u16string GetPlain(GXML_Object* node) { return node ? std::u16string(node->GetPlainText(0).GetWide()) : u"<none>"; }

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A fresh profile, folder, application object, scripted user interface and document per test.
class Document : public testing::Test {
 protected:
  void SetUp() override {
    m_surroundings = std::make_unique<CoreTestSurroundings>("doc", m_ui, GAEB_TestTime(2026, 3, 4, 9, 5));
    m_folder = m_surroundings->Folder();
    m_doc = std::make_unique<CAngebotsAbgabeDoc>(TheApp());
  }
  void TearDown() override {
    m_doc.reset();
    m_surroundings.reset();
  }
  std::u16string Path(const std::string& name) const { return platform::FromUtf8(m_folder + "/" + name); }
  std::string Copy(const std::string& example, const std::string& name) {
    fs::copy_file(Example(example), m_folder + "/" + name);
    return m_folder + "/" + name;
  }
  GXML_GAEB* Root() { return TheApp().GetModelRoot(); }

  std::string m_folder;
  ScriptedUserInterface m_ui;
  std::unique_ptr<CoreTestSurroundings> m_surroundings;
  std::unique_ptr<CAngebotsAbgabeDoc> m_doc;
};

// An own document of an older version: GAEB 2000 of 1999 with a preamble and a postamble in
// the bill, an address without name, and the settings as the unknown object "_Tendiro".
const char kOlderDocument[] =
    "#begin[GAEB]\n"
    " #begin[GAEBInfo]\n"
    "  [Version]1.0[end]\n"
    "  [VersMon]12[end]\n"
    "  [VersJahr]1999[end]\n"
    "  [Datum]01.02.2003[end]\n"
    "  [ProgSystem]Tendiro[end]\n"
    "  #begin[_Tendiro]\n"
    "   [_ORVO_AlterBidPerm]Yes[end]\n"
    "  #end[_Tendiro]\n"
    " #end[GAEBInfo]\n"
    " #begin[PrjInfo]\n"
    "  [Name]Alt[end]\n"
    " #end[PrjInfo]\n"
    " #begin[Vergabe]\n"
    "  [DP]83[end]\n"
    "  #begin[AG]\n"
    "   #begin[Adresse]\n"
    "    [Ort]Kassel[end]\n"
    "   #end[Adresse]\n"
    "  #end[AG]\n"
    "  #begin[LV]\n"
    "   #begin[Beschreibung]\n"
    "    [Kurztext]Vorbemerkung[end]\n"
    "    [Langtext]Es gelten die VOB/C.[end]\n"
    "   #end[Beschreibung]\n"
    "   #begin[LVInfo]\n"
    "    [Name]LV[end]\n"
    "    [Bez]Altes LV[end]\n"
    "    [KurzLang]1[end]\n"
    "    #begin[LVGlied]\n"
    "     [Typ]Position[end]\n"
    "     [Laenge]4[end]\n"
    "    #end[LVGlied]\n"
    "   #end[LVInfo]\n"
    "   #begin[Position]\n"
    "    [OZ]0010[end]\n"
    "    [Menge]2.000[end]\n"
    "    [ME]St[end]\n"
    "    #begin[Beschreibung]\n"
    "     [Kurztext]T\xFCr[end]\n"
    "    #end[Beschreibung]\n"
    "   #end[Position]\n"
    "   #begin[Beschreibung]\n"
    "    [Kurztext]Schlussbemerkung[end]\n"
    "   #end[Beschreibung]\n"
    "  #end[LV]\n"
    " #end[Vergabe]\n"
    "#end[GAEB]\n";

TEST_F(Document, SavedDocumentOpensAsTheSameModel) {
  ASSERT_TRUE(TheApp().ImportTender(platform::FromUtf8(Example("Einfamilienhaus.x83")), false));
  SetProductSetting(u"Druck", u"lang");
  m_doc->SetPathName(Path("Angebot.tdx"));
  ASSERT_TRUE(m_doc->OnSaveDocument(m_doc->GetPathName()));
  EXPECT_FALSE(m_doc->IsModified());

  ASSERT_TRUE(m_doc->OnNewDocument());
  EXPECT_FALSE(Root()->Award());
  EXPECT_EQ(m_doc->GetTitle(), u"Unbenannt");

  // Capitals in the extension still mean an own document.
  fs::rename(m_folder + "/Angebot.tdx", m_folder + "/Angebot.TDX");
  ASSERT_TRUE(m_doc->OnOpenDocument(Path("Angebot.TDX")));
  ASSERT_TRUE(Root()->Award());
  // Written again, the opened model gives the same file.
  ASSERT_TRUE(m_doc->OnSaveDocument(Path("Wieder.tdx")));
  EXPECT_EQ(ReadAll(m_folder + "/Wieder.tdx"), ReadAll(m_folder + "/Angebot.TDX"));
  EXPECT_EQ(GetProductSetting(u"Druck", u""), u"lang");
  EXPECT_EQ(GetProductSetting(u"GAEBDAXML", u""), u"1");
  EXPECT_EQ(m_doc->GetCurrentObject(), Root());
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(m_doc->GetTitle(), u"Angebot.tdx");
  // The sample permits alternative bids; the bidder has not chosen one.
  EXPECT_TRUE(TheApp().alterBidPermitted);
  EXPECT_FALSE(TheApp().alterBidChosen);
  for (const auto& call : m_ui.Calls()) EXPECT_NE(call.kind, ScriptedUserInterface::Call::Kind::Message) << Utf8(call.text);
}

TEST_F(Document, FailedSaveKeepsTheOldFileAndTellsTheUser) {
  ASSERT_TRUE(TheApp().ImportTender(platform::FromUtf8(Example("Einfamilienhaus.x83")), false));
  m_doc->SetPathName(Path("Angebot.tdx"));
  m_doc->MarkModified(true);
  ASSERT_TRUE(m_doc->OnSaveDocument(m_doc->GetPathName()));
  const std::string saved = ReadAll(m_folder + "/Angebot.tdx");
  ASSERT_FALSE(saved.empty());

  m_doc->MarkModified(true);
  EXPECT_EQ(m_doc->GetTitle(), u"Angebot.tdx*");
  // A disk that fills up after the first kilobyte.
  bool written = false;
  {
    GAEB_FailingWrites full(1024);
    written = m_doc->OnSaveDocument(m_doc->GetPathName());
  }
  EXPECT_FALSE(written);
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(ReadAll(m_folder + "/Angebot.tdx"), saved);
  ASSERT_FALSE(m_ui.Calls().empty());
  EXPECT_EQ(Utf8(m_ui.Calls().back().text),
            "Die Datei \"" + m_folder + "/Angebot.tdx\" konnte nicht gespeichert werden.\n"
            "Bitte entfernen sie den Schreibschutz.\n");
}

TEST_F(Document, OwnExtensionWithoutSettingsIsRejectedUnlessInBatch) {
  fs::copy_file(Example("Einfamilienhaus.x83"), m_folder + "/Fremd.tdx");
  ASSERT_TRUE(m_doc->OnOpenDocument(Path("Fremd.tdx")));
  EXPECT_FALSE(Root()->Award());
  EXPECT_FALSE(Root()->GAEBInfo());
  EXPECT_EQ(m_doc->GetPathName(), Path("Fremd.tdx"));
  ASSERT_FALSE(m_ui.Calls().empty());
  EXPECT_EQ(Utf8(m_ui.Calls().back().text),
            "Die Datei \"" + m_folder + "/Fremd.tdx\" ist keine Tendiro_L-Datei.\n\nBitte importieren sie eine GAEB Datei.\n");

  // In batch mode the file opens; its empty contractor takes the stored address.
  TheApp().WriteProfileString(u"Adresse:AN:1", u"Name1", u"Bau GmbH");
  TheApp().batch.any = true;
  ASSERT_TRUE(m_doc->OnOpenDocument(Path("Fremd.tdx")));
  ASSERT_TRUE(Root()->Award());
  EXPECT_TRUE(FindProductSettings(Root()));
  EXPECT_EQ(MemberText(Root()->Award()->CTR()->Address(), u"", u"Name1"), "no node");  // (no ID lookups here)
  EXPECT_EQ(Utf8(Root()->Award()->CTR()->Address()->Name1()->GetText()), "Bau GmbH");
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(Document, OlderProductFileIsConverted) {
  WriteAll(m_folder + "/Alt.tdx", kOlderDocument);
  ASSERT_TRUE(m_doc->OnOpenDocument(Path("Alt.tdx")));
  GXML_GAEB* root = Root();
  ASSERT_TRUE(root->Award());
  EXPECT_EQ(GetProductSetting(u"GAEB2000", u""), u"1");
  // The old settings element was taken over, and with it the bidder's alternative bid.
  EXPECT_EQ(GetProductSetting(u"AlterBidPerm", u""), u"Yes");
  EXPECT_TRUE(TheApp().alterBidChosen);
  // The preamble became an additional text of the award, the postamble one of the document.
  ASSERT_TRUE(root->Award()->AddText());
  EXPECT_EQ(Utf8(GetPlain(root->Award()->AddText()->OutlineAddText())), "Vorbemerkung");
  ASSERT_TRUE(root->AddText());
  EXPECT_EQ(Utf8(GetPlain(root->AddText()->OutlineAddText())), "Schlussbemerkung");
  // The item is still there and no text stands in the bill any more.
  GXML_BoQBody* body = root->Award()->BoQ()->BoQBody();
  ASSERT_TRUE(body && body->Itemlist() && body->Itemlist()->Item());
  EXPECT_EQ(Utf8(GetPlain(body->Itemlist()->Item()->Qty())), "2.000");
  // The client's address without a name got one.
  EXPECT_EQ(Utf8(root->Award()->OWN()->Address()->Name1()->GetText()), "Unbekannt");
}

TEST_F(Document, ImportNamesTheDocumentAfterTheFileWithoutOverwriting) {
  Copy("Einfamilienhaus.d83", "Los.d83");
  WriteAll(m_folder + "/Los.tdx", "x");
  WriteAll(m_folder + "/Los_1.tdx", "x");
  ASSERT_TRUE(m_doc->OnOpenDocument(Path("Los.d83")));
  EXPECT_EQ(m_doc->GetPathName(), Path("Los_2.tdx"));
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(m_doc->GetTitle(), u"Los_2.tdx*");
  EXPECT_EQ(GetProductSetting(u"GAEB90", u""), u"1");
  EXPECT_EQ(ReadAll(m_folder + "/Los.tdx"), "x");

  // In read-only mode the imported document does not count as modified.
  TheApp().batch.readOnly = true;
  ASSERT_TRUE(TheApp().ImportTender(Path("Los.d83"), true));
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(Document, FileWithoutAwardEndsInAnEmptyUnnamedDocument) {
  WriteAll(m_folder + "/Leer.x83",
           "<?xml version=\"1.0\"?><GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"><GAEBInfo>"
           "<Version>3.1</Version></GAEBInfo></GAEB>");
  EXPECT_FALSE(TheApp().ImportTender(Path("Leer.x83"), true));
  EXPECT_FALSE(Root()->Award());
  EXPECT_FALSE(Root()->PrjInfo());
  EXPECT_EQ(m_doc->GetPathName(), u"Unbenannt.tdx");
  EXPECT_FALSE(m_doc->IsModified());
  bool told = false;
  for (const auto& call : m_ui.Calls())
    told |= call.text == u"Die Datei enthält keine Vergabe Informationen. Der Import wird abgebrochen." &&
            call.caption == u"Fehler";
  EXPECT_TRUE(told);
}

// A tender or own document cut short is refused with its reason and line, whichever way it
// comes in: the bill shown before stays exactly as it was, and an empty document stays empty.
TEST_F(Document, DamagedFilesLeaveTheDocumentAsItWas) {
  ASSERT_TRUE(TheApp().ImportTender(platform::FromUtf8(Example("Einfamilienhaus.x83")), false));
  const std::u16string own = Path("Angebot.tdx");
  m_doc->SetPathName(own);
  ASSERT_TRUE(m_doc->OnSaveDocument(own));
  std::vector<DamagedFile> damaged = CutsOf(ReadAll(platform::ToUtf8(own)), "tdx");
  for (const char* extension : {"x83", "p83", "d83"}) {
    const std::vector<DamagedFile> cuts =
        CutsOf(ReadAll(Example(std::string("Einfamilienhaus.") + extension)), extension);
    damaged.insert(damaged.end(), cuts.begin(), cuts.end());
  }
  ASSERT_EQ(damaged.size(), 16u);

  const auto refusedWithReason = [&](const std::u16string& path) {
    const auto& calls = m_ui.Calls();
    if (calls.empty()) return false;
    const std::u16string& text = calls.back().text;
    return calls.back().kind == ScriptedUserInterface::Call::Kind::Message &&
           text.find(u"unvollständig oder beschädigt") != std::u16string::npos && text.find(path) != std::u16string::npos &&
           text.find(u"(Zeile ") != std::u16string::npos;
  };
  for (const DamagedFile& file : damaged) {
    SCOPED_TRACE(file.name);
    WriteAll(m_folder + "/" + file.name, file.bytes);
    const std::u16string path = Path(file.name);

    // A priced document is open and modified: each way in leaves it as it was.
    ASSERT_TRUE(m_doc->OnOpenDocument(own));
    ASSERT_GT(GXML_PriceItems(*Root(), "83"), 0);
    m_doc->MarkModified(true);
    ASSERT_TRUE(m_doc->WriteCopy(Path("vorher.tdx")));
    const std::u16string title = m_doc->GetTitle();
    EXPECT_FALSE(m_doc->OnOpenDocument(path));
    EXPECT_TRUE(refusedWithReason(path));
    EXPECT_FALSE(m_doc->ImportTender(path));
    EXPECT_TRUE(refusedWithReason(path));
    EXPECT_EQ(m_doc->GetTitle(), title);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_doc->GetPathName(), own);
    ASSERT_TRUE(m_doc->WriteCopy(Path("nachher.tdx")));
    EXPECT_EQ(ReadAll(m_folder + "/nachher.tdx"), ReadAll(m_folder + "/vorher.tdx"));

    // An empty document gets no part of a bill.
    m_doc->MarkModified(false);
    ASSERT_TRUE(m_doc->OnNewDocument());
    EXPECT_FALSE(m_doc->OnOpenDocument(path));
    EXPECT_TRUE(refusedWithReason(path));
    EXPECT_FALSE(Root()->Award());
    EXPECT_EQ(m_doc->GetTitle(), u"Unbenannt");
    EXPECT_FALSE(m_doc->IsModified());
  }
}

TEST_F(Document, ModifiedFlagNeedsABillAndWritableMode) {
  m_doc->SetPathName(Path("A.tdx"));
  m_doc->MarkModified(true);  // no Award
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(m_doc->GetTitle(), u"A.tdx");
  ASSERT_TRUE(TheApp().ImportTender(platform::FromUtf8(Example("Einfamilienhaus.x83")), false));
  m_doc->MarkModified(false);
  m_doc->MarkModified(true);
  m_doc->MarkModified(true);
  EXPECT_EQ(m_doc->GetTitle(), u"A.tdx*");
  m_doc->MarkModified(false);
  EXPECT_EQ(m_doc->GetTitle(), u"A.tdx");
  // Read-only: saving works but leaves the flag alone.
  m_doc->MarkModified(true);
  TheApp().batch.readOnly = true;
  ASSERT_TRUE(m_doc->OnSaveDocument(Path("A.tdx")));
  EXPECT_EQ(m_doc->GetTitle(), u"A.tdx*");
  // An empty file name becomes "unbekannt"; the extension is always ".tdx".
  m_doc->SetPathName(Path(".d83"));
  EXPECT_EQ(m_doc->GetPathName(), Path("unbekannt.tdx"));
}

TEST_F(Document, ProductSettingsLiveBelowGAEBInfo) {
  EXPECT_EQ(GetProductSettingInt(u"Zahl", 7), 7);
  ASSERT_TRUE(Root()->GAEBInfo());  // made by the read
  EXPECT_TRUE(FindProductSettings(Root()));
  SetProductSettingInt(u"Zahl", -12);
  EXPECT_EQ(GetProductSetting(u"Zahl", u""), u"-12");
  EXPECT_EQ(GetProductSettingInt(u"Zahl", 0), -12);
  SetProductSetting(u"Zahl", u"12abc");
  EXPECT_EQ(GetProductSettingInt(u"Zahl", 0), 12);
  GAEB_String xml;
  Root()->GAEBInfo()->ToXmlString(xml);
  EXPECT_EQ(Utf8(xml.GetWide()), "<GAEBInfo><orvo:Tendiro><orvo:Zahl>12abc</orvo:Zahl></orvo:Tendiro></GAEBInfo>");
}

// The three forms of the sample tender end in the same items. What the item list leaves out is
// where GAEB 90 and GAEB 2000 fall short of the XML form: no lump-sum mark (LumpSumItem) on an
// item, project names of at most 8 characters, no bidder questions or alternative-bid permission
// in the project, GAEB 90 long texts broken into lines of fixed width and category labels padded
// with blanks, and no client street or town in GAEB 90.
TEST_F(Document, SampleFormsImportToTheSameItems) {
  struct Form {
    const char* file;
    const char16_t* setting;
  };
  const Form forms[] = {{"Einfamilienhaus.x83", u"GAEBDAXML"}, {"Einfamilienhaus.p83", u"GAEB2000"},
                        {"Einfamilienhaus.d83", u"GAEB90"}};
  std::string expected;
  for (const Form& form : forms) {
    ASSERT_TRUE(TheApp().ImportTender(platform::FromUtf8(Example(form.file)), false)) << form.file;
    EXPECT_EQ(GetProductSetting(form.setting, u""), u"1") << form.file;
    const std::string items = GXML_ItemList(*Root());
    EXPECT_NE(items.find("markup 02010030 | Winterbauzuschlag"), std::string::npos) << "[" << items << "]";
    if (expected.empty())
      expected = items;
    else
      EXPECT_EQ(items, expected) << form.file;
  }
}

TEST_F(Document, OlderGaeb90DocumentOpens) {
  Copy("Einfamilienhaus.d83", "Alt90.tdx");
  ASSERT_TRUE(m_doc->OnOpenDocument(Path("Alt90.tdx")));
  ASSERT_TRUE(Root()->Award());
  EXPECT_EQ(GetProductSetting(u"GAEB90", u""), u"1");
  EXPECT_EQ(m_doc->GetPathName(), Path("Alt90.tdx"));
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(Document, ImportCommandsTakeTheChosenFile) {
  Copy("Einfamilienhaus.p83", "Haus.p83");
  m_ui.QueueFile(std::nullopt);  // cancelled: nothing happens
  m_doc->OnImportTender();
  EXPECT_FALSE(Root()->Award());
  m_ui.QueueFile(Path("Haus.p83"));
  m_doc->OnImportTender();
  ASSERT_TRUE(Root()->Award());
  EXPECT_EQ(m_doc->GetPathName(), Path("Haus.tdx"));
  EXPECT_EQ(m_ui.Calls().front().text, u"Import Angebotsaufforderung GAEB D83/P83/X83");

  // A modified document is offered for saving first; "Abbrechen" keeps it.
  ASSERT_TRUE(m_doc->IsModified());
  m_ui.QueueFile(Path("Haus.p83"));
  m_ui.QueueAnswer(UiAnswer::Cancel);
  Root()->Award()->BoQ()->BoQInfo()->Name()->SetText(u"Eigen");
  m_doc->OnImportTender();
  EXPECT_EQ(Utf8(Root()->Award()->BoQ()->BoQInfo()->Name()->GetText()), "Eigen");

  // Any GAEB DA XML file without the import's steps: no product setting, no permission.
  fs::copy_file(Example("Einfamilienhaus.x83"), m_folder + "/Roh.x86");
  m_ui.QueueFile(Path("Roh.x86"));
  m_ui.QueueAnswer(UiAnswer::No);
  m_doc->OnImportGaebXml();
  ASSERT_TRUE(Root()->Award());
  EXPECT_EQ(m_doc->GetPathName(), Path("Roh.tdx"));
  EXPECT_FALSE(FindProductSettings(Root()));
  EXPECT_FALSE(TheApp().alterBidPermitted);
}

TEST_F(Document, BatchRunKeepsTheFilesAddress) {
  std::FILE* log = std::tmpfile();
  ASSERT_TRUE(log);
  BatchUserInterface batch(BatchPolicy{}, log);
  TheApp().SetUserInterface(&batch);
  TheApp().WriteProfileString(u"Adresse:AN:1", u"Name1", u"Bau GmbH");
  std::string tender = ReadAll(Example("Einfamilienhaus.x83"));
  tender.replace(tender.find("<BoQ "), 0, "<CTR><Address><Name1>Datei AG</Name1></Address></CTR>");
  WriteAll(m_folder + "/Batch.x83", tender);
  ASSERT_TRUE(TheApp().ImportTender(Path("Batch.x83"), true));
  EXPECT_EQ(Utf8(Root()->Award()->CTR()->Address()->Name1()->GetText()), "Datei AG");
  std::rewind(log);
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, log);
  EXPECT_NE(std::string(buffer, n).find("Übernehmen der Bieteradresse aus Datei"), std::string::npos);
  std::fclose(log);
  TheApp().SetUserInterface(&m_ui);
}

// The hook's element rules for catalogue assignments of the 1999 and 1.1 versions.
TEST(ReaderCapture1999, CatalogueAssignmentLines) {
  struct Case {
    const char* version;  // "VersJahr 1999" or "Version 1.1"
    std::vector<std::u16string> line;
    bool handled;
    const char* katNam;
    const char* katSchl;
  };
  const Case cases[] = {
      {"1999", {u"KatZuord", u"DIN276", u"300"}, true, "DIN276", "300"},
      {"1999", {u"KatZuord", u"DIN276", u"Kosten", u"310"}, true, "DIN276", "310"},
      {"1999", {u"KatZuord", u"DIN276"}, false, "", ""},
      {"1.1", {u"KatSchl", u"320"}, true, "", "320"},
      {"1.1", {u"ExtDat", u"Gewerk|Rohbau"}, true, "Gewerk", ""},
      {"1.1", {u"KatBez", u"x"}, false, "", ""},
      {"1.2", {u"KatSchl", u"320"}, false, "", ""},
  };
  for (const Case& c : cases) {
    GAEB_GAEB root;
    GAEB_GAEBInfo* info = root.AddGAEBInfo();
    GAEB_KatZuord* zuord = root.AddVergabe()->AddLV()->AddLVInfo()->AddKatZuord();
    ASSERT_TRUE(zuord);
    MyReaderCaptureVersion1999 hook;
    const std::string v = c.version;
    const GAEB_String versionLine[] = {GAEB_String(v == "1999" ? u"VersJahr" : u"Version"),
                                       GAEB_String(platform::FromUtf8(v).c_str())};
    EXPECT_EQ(hook.CaptureElement(info, 2, versionLine), nullptr);  // read normally
    std::vector<GAEB_String> argv;
    for (const auto& value : c.line) argv.emplace_back(value.c_str());
    GAEB_ObjectBase* taken = hook.CaptureElement(zuord, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(taken != nullptr, c.handled) << c.version << " " << Utf8(c.line[0]);
    EXPECT_EQ(Utf8(zuord->KatNam().GetText()), c.katNam) << c.version;
    EXPECT_EQ(Utf8(zuord->KatSchl().GetText()), c.katSchl) << c.version;
  }
}

}  // namespace
