// The default template set as the build leaves it beside the program: the templates load again,
// define every zone and value-holder key the print data can name, and the print lists name the
// template files of the set.
#include "app/templates/DefaultTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/core/LVPCallback.h"
#include "app/core/LVPrintKeys.h"
#include "app/core/PrintLists.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/PrintDataReader.h"
#include "app/templates/tests/PrintDataRun.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "print/report/PFException.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A template loaded from the set with its layout; the message on failure.
struct Loaded {
  std::unique_ptr<CReportRootElement> root = std::make_unique<CReportRootElement>();
  std::string failure;
};

Loaded Load(const std::u16string& report, const std::u16string& layout) {
  Loaded loaded;
  try {
    loaded.root->LoadReport(InSet(report).c_str(), InSet(layout).c_str());
  } catch (const CPFException& e) {
    loaded.failure = std::to_string(e.GetErrorNr()) + " " + Utf8(e.GetErrorMessage());
  }
  return loaded;
}

LVPZoneKeys TemplateZoneKeys(const CReportDocument& document) {
  LVPZoneKeys out;
  for (int i = 0; i < document.GetReportZoneCount(); ++i) {
    const CReportZone* zone = document.GetReportZoneAt(i);
    auto& keys = out[zone->GetInternalReportZoneName()];
    for (int k = 0; k < zone->GetValueHolderCount(); ++k)
      keys.insert(zone->GetValueHolderAt(k)->GetInternalKey());
  }
  return out;
}

// Differences as lines: "missing zone z", "missing z/key", "unknown zone z" (a zone no print data
// names, such as a misspelt one).
std::string Compare(const LVPZoneKeys& contract, const LVPZoneKeys& made) {
  std::string out;
  for (const auto& [zone, keys] : contract) {
    const auto found = made.find(zone);
    if (found == made.end()) {
      out += "missing zone " + Utf8(zone) + "\n";
      continue;
    }
    for (const std::u16string& key : keys)
      if (!found->second.count(key)) out += "missing " + Utf8(zone) + "/" + Utf8(key) + "\n";
  }
  for (const auto& entry : made)
    if (!contract.count(entry.first)) out += "unknown zone " + Utf8(entry.first) + "\n";
  return out;
}

const std::set<std::u16string> kStandardFonts = {u"Helvetica", u"Times-Roman", u"Courier",
                                                 u"Symbol", u"ZapfDingbats"};

// Fonts of a zone's or page's texts that are no standard PDF font.
std::string ForeignFonts(CText* const* texts, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    if (!kStandardFonts.count(texts[i]->GetFontName())) out += Utf8(texts[i]->GetFontName()) + " ";
  return out;
}

std::string ForeignFonts(const CReportZone& zone) {
  std::vector<CText*> texts;
  for (int i = 0; i < zone.GetValueHolderCount(); ++i) texts.push_back(zone.GetValueHolderAt(i));
  for (int i = 0; i < zone.GetTextElementCount(); ++i) texts.push_back(zone.GetTextElementAt(i));
  return ForeignFonts(texts.data(), static_cast<int>(texts.size()));
}

// What an element of the foot line shows: a value holder's key, a text's content.
std::string Shown(const CPlaceable* element) {
  if (auto* holder = dynamic_cast<const CValueHolder*>(element))
    return Utf8(holder->GetInternalKey());
  if (auto* text = dynamic_cast<const CText*>(element))
    return "\"" + Utf8(text->GetTextContent()) + "\"";
  return "?";
}

}  // namespace

class DefaultTemplates : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(DefaultTemplates, LoadAgainAsA4PortraitWithStandardFontsOnly) {
  const Loaded loaded = Load(GetParam(), templates::kLayoutFile);
  ASSERT_EQ(loaded.failure, "");
  CReportDocument* document = loaded.root->GetReportDocument();
  CReportLayout* layout = loaded.root->GetReportLayout();
  ASSERT_NE(document, nullptr);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(Utf8(document->GetReportLayoutName()), Utf8(templates::kLayoutFile));
  EXPECT_GT(document->GetReportZoneCount(), 0);
  for (int i = 0; i < document->GetReportZoneCount(); ++i) {
    CReportZone& zone = *document->GetReportZoneAt(i);
    const std::string name = Utf8(zone.GetInternalReportZoneName());
    EXPECT_NO_THROW(zone.CalculateOrderedElements(true)) << name;
    EXPECT_EQ(zone.GetOrderedElementCount(),
              zone.GetValueHolderCount() + zone.GetTextElementCount() + zone.GetLineElementCount())
        << name;
    EXPECT_EQ(ForeignFonts(zone), "") << name;
  }

  EXPECT_FALSE(layout->GetFirstPageIndependent());
  EXPECT_FALSE(layout->GetEvenOddPagesIndependent());
  ASSERT_EQ(layout->GetPageCount(), 1);
  CLayoutPage& page = *layout->GetNormalPage();
  const LayoutRect* paper = page.GetPaperRect();
  EXPECT_EQ(paper->GetLRX() - paper->GetULX(), 210);
  EXPECT_EQ(paper->GetULY() - paper->GetLRY(), 297);
  const LayoutRect* border = page.GetBorderRect();
  EXPECT_GT(border->GetULX(), paper->GetULX());
  EXPECT_LT(border->GetLRX(), paper->GetLRX());
  EXPECT_LT(border->GetULY(), paper->GetULY());
  EXPECT_GT(border->GetLRY(), paper->GetLRY());
  EXPECT_NO_THROW(page.CalculateOrderedElements());
  std::vector<CText*> texts;
  for (int i = 0; i < page.GetLayoutContentCount(); ++i)
    if (auto* text = dynamic_cast<CText*>(page.GetLayoutContentAt(i))) texts.push_back(text);
  EXPECT_EQ(ForeignFonts(texts.data(), static_cast<int>(texts.size())), "");
}

INSTANTIATE_TEST_SUITE_P(TitlePageAndList, DefaultTemplates,
                         ::testing::Values(templates::kTitlePageFile, templates::kListFile));

TEST(DefaultTemplates, FootLineIsOneChainFromThePaperToThePageCount) {
  const Loaded loaded = Load(templates::kListFile, templates::kLayoutFile);
  ASSERT_EQ(loaded.failure, "");
  CLayoutPage& page = *loaded.root->GetReportLayout()->GetNormalPage();
  const CPlaceable* count = nullptr;
  std::string keys;
  for (int i = 0; i < page.GetLayoutContentCount(); ++i) {
    keys += Shown(page.GetLayoutContentAt(i)) + " ";
    if (Shown(page.GetLayoutContentAt(i)) == Utf8(templates::kPageCountKey))
      count = page.GetLayoutContentAt(i);
  }
  EXPECT_NE(keys.find(Utf8(templates::kDateKey)), std::string::npos) << keys;
  ASSERT_NE(count, nullptr) << keys;
  // From the page count back along the relations to the paper.
  std::string chain;
  const CPlaceable* element = count;
  for (int steps = 0; element && steps < 10; ++steps) {
    if (element == page.GetPaperObject()) {
      chain = "paper" + chain;
      break;
    }
    chain = " " + Shown(element) + chain;
    const CPlaceableRelation* relation = element->GetPlaceableRelation();
    element = relation ? relation->GetRelationObject() : nullptr;
  }
  ASSERT_EQ(chain, "paper \"Seite\" Layout.PageNr \"von\" Layout.TotalPageNr");
  // The numbers stand on the right half of the page, after the word.
  const CPlaceableRelation* first = nullptr;
  for (element = count;
       element->GetPlaceableRelation()->GetRelationObject() != page.GetPaperObject();)
    element = element->GetPlaceableRelation()->GetRelationObject();
  first = element->GetPlaceableRelation();
  EXPECT_EQ(first->GetDestRelPt().GetRelationPoint(), LowerRight);
  EXPECT_GT(first->GetRefOffset().GetX(), 0);
}

TEST(DefaultTemplates, DefineEveryZoneAndKeyThePrintDataNames) {
  struct Case {
    const char16_t* file;
    const LVPZoneKeys& contract;
  } cases[] = {{templates::kTitlePageFile, TitlePageZoneKeys()},
               {templates::kListFile, ListZoneKeys()}};
  for (const Case& c : cases) {
    const Loaded loaded = Load(c.file, templates::kLayoutFile);
    ASSERT_EQ(loaded.failure, "") << Utf8(c.file);
    EXPECT_EQ(Compare(c.contract, TemplateZoneKeys(*loaded.root->GetReportDocument())), "")
        << Utf8(c.file);
  }
  // Title page and list are apart: neither template holds the other's zones.
  const Loaded title = Load(templates::kTitlePageFile, templates::kLayoutFile);
  const Loaded list = Load(templates::kListFile, templates::kLayoutFile);
  for (const auto& entry : ListZoneKeys())
    EXPECT_EQ(title.root->GetReportDocument()->FindReportZone(entry.first.c_str()), nullptr)
        << Utf8(entry.first);
  for (const auto& entry : TitlePageZoneKeys())
    EXPECT_EQ(list.root->GetReportDocument()->FindReportZone(entry.first.c_str()), nullptr)
        << Utf8(entry.first);
}

// The real builder over bills that reach each of its branches (every item and markup kind, five
// category levels and a sixth, preamble and trailing texts, discounts, lump sums, the title
// page), with long texts or short texts only, with prices and without: every zone and key it
// writes, or asks the font of, is defined by the template of its file, and each template's zones
// are all named.
TEST(DefaultTemplates, DefineWhatTheBuilderWrites) {
  std::string deep = "<Itemlist><Item RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item></Itemlist>";
  for (int level = 6; level >= 1; --level)
    deep = "<BoQCtgy RNoPart=\"" + std::to_string(level) + "\"><BoQBody>" + deep + "</BoQBody></BoQCtgy>";
  std::vector<std::unique_ptr<GXML_GAEB>> bills;
  for (const char* fixture :
       {"print/item-kinds.x84", "print/texts-categories-and-totals.x84", "bids/Einfamilienhaus.x84"})
    bills.push_back(ReadFixture(fixture));
  bills.push_back(BoQDocument(deep));
  // Long preamble and trailing texts, standard numbers and an STLB-Bau reference, a leading
  // description, categories dropped and accepted as alternatives on a second level, discounts by
  // amount; and a lump-sum bill.
  const std::string text = "<AddText><OutlineAddText><p>Vorbemerkung</p></OutlineAddText>"
                           "<DetailAddText><p>Die Vorbemerkung im Wortlaut.</p></DetailAddText></AddText>";
  const std::string branches =
      "<BoQCtgy RNoPart=\"1\"><LblTx><p>Rohbau</p></LblTx><BoQBody>"
      "<BoQCtgy RNoPart=\"1\"><LblTx><p>Entfällt</p></LblTx><NotApplBoQ>Yes</NotApplBoQ><BoQBody><Itemlist>"
      "<Item RNoPart=\"1\"><Qty>1</Qty><QU>St</QU></Item></Itemlist></BoQBody></BoQCtgy>"
      "<BoQCtgy RNoPart=\"2\"><LblTx><p>Wahl</p></LblTx><ALNBGroupNo>1</ALNBGroupNo><ALNBSerNo>1</ALNBSerNo>"
      "<Accepted>AltAccept</Accepted><BoQBody><Itemlist><Item RNoPart=\"1\"><SumDescr>Yes</SumDescr>"
      "<Qty>1</Qty><QU>St</QU><UP>10</UP><IT>10</IT><Description><STLBBau><STLBBauCtlg><CtlgName>STLB-Bau</CtlgName>"
      "<Group>12</Group></STLBBauCtlg></STLBBau><CompleteText><DetailTxt><Text><p>Lang</p></Text></DetailTxt>"
      "<OutlineText><OutlTxt><TextOutlTxt><p>Kurz</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText>"
      "</Description></Item></Itemlist></BoQBody>"
      "<Totals><Total>10</Total><DiscountAmt>1</DiscountAmt><TotAfterDisc>9</TotAfterDisc></Totals></BoQCtgy>"
      "</BoQBody><Totals><Total>10</Total><DiscountAmt>1</DiscountAmt><TotAfterDisc>9</TotAfterDisc></Totals>"
      "</BoQCtgy>";
  bills.push_back(BoQDocument(branches, "<Totals><Total>10</Total><DiscountAmt>1</DiscountAmt>"
                                        "<TotAfterDisc>9</TotAfterDisc><VAT>19</VAT></Totals>"));
  bills.push_back(BoQDocument(branches, "<Totals><Total>10</Total><TotalLSUM>12</TotalLSUM></Totals>"));
  for (auto* bill : {bills[bills.size() - 2].get(), bills.back().get()})
    if (bill) {
      bill->ParseInnerXml(platform::FromUtf8(text).c_str());
      if (GXML_Object* award = bill->FindQualifiedChild(u"Award", 0))
        award->ParseInnerXml(platform::FromUtf8(text).c_str());
    }

  const Loaded title = Load(templates::kTitlePageFile, templates::kLayoutFile);
  const Loaded list = Load(templates::kListFile, templates::kLayoutFile);
  ASSERT_EQ(title.failure, "");
  ASSERT_EQ(list.failure, "");
  const LVPZoneKeys titleDefined = TemplateZoneKeys(*title.root->GetReportDocument());
  const LVPZoneKeys listDefined = TemplateZoneKeys(*list.root->GetReportDocument());
  // A folder per process: suites of other checkouts may run this test at the same time.
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("tendiro-templates-keys-" + std::to_string(getpid())))
                                 .string();
  std::filesystem::create_directories(folder);

  // The fonts the builder asks the list template for name value holders too.
  FontRequestRecorder fonts;
  LVPZoneKeys titleWritten;
  LVPZoneKeys listWritten;
  for (const auto& bill : bills) {
    ASSERT_TRUE(bill);
    for (int variant = 0; variant < 4; ++variant) {
      PrintDataSwitches switches;
      switches.longText = variant & 1;
      switches.shortText = !switches.longText;
      switches.prices = !(variant & 2);
      const PrintDataFiles files = BuildPrintData(*bill, switches, folder, &fonts);
      ASSERT_FALSE(files.unreadable);
      const PrintData listData = ReadPrintData(files.list);
      const PrintData titleData = ReadPrintData(files.titlePage);
      ASSERT_TRUE(listData.ok) << listData.error;
      ASSERT_TRUE(titleData.ok) << titleData.error;
      Merge(listWritten, NamedZoneKeys(listData.root));
      Merge(titleWritten, NamedZoneKeys(titleData.root));
    }
  }
  std::filesystem::remove_all(folder);
  ASSERT_FALSE(fonts.asked.empty());
  Merge(listWritten, fonts.asked);

  EXPECT_EQ(Beyond(listWritten, listDefined), "");
  EXPECT_EQ(Beyond(titleWritten, titleDefined), "");
  // Title page and list apart: neither file names a zone of the other's template.
  EXPECT_EQ(Beyond(listWritten, titleDefined), Beyond(listWritten, {}));
  EXPECT_EQ(Beyond(titleWritten, listDefined), Beyond(titleWritten, {}));
  // Every zone of the templates is printed by some bill: none is misspelt or left over.
  LVPZoneKeys listZones, titleZones;
  for (const auto& entry : listDefined) listZones[entry.first];
  for (const auto& entry : titleDefined) titleZones[entry.first];
  EXPECT_EQ(Beyond(listZones, listWritten), "");
  EXPECT_EQ(Beyond(titleZones, titleWritten), "");
}

TEST(DefaultTemplates, LongTextsMayBreakKeepingTwoLines) {
  const Loaded loaded = Load(templates::kListFile, templates::kLayoutFile);
  ASSERT_EQ(loaded.failure, "");
  struct Case {
    const char16_t* zone;
    const char16_t* key;
  } cases[] = {{u"position", u"PL.Langtext"}, {u"textelement", u"PL.text"}};
  for (const Case& c : cases) {
    const CReportZone* zone = loaded.root->GetReportDocument()->FindReportZone(c.zone);
    ASSERT_NE(zone, nullptr) << Utf8(c.zone);
    EXPECT_TRUE(zone->GetZoneCanBreak()) << Utf8(c.zone);
    EXPECT_GE(zone->GetPageBreakNrLinesKeep(), 2) << Utf8(c.zone);
    const CValueHolder* text = nullptr;
    for (int i = 0; i < zone->GetValueHolderCount(); ++i)
      if (std::u16string_view(zone->GetValueHolderAt(i)->GetInternalKey()) == c.key)
        text = zone->GetValueHolderAt(i);
    ASSERT_NE(text, nullptr) << Utf8(c.key);
    EXPECT_TRUE(text->GetMultiline());
    EXPECT_TRUE(text->GetHasRTFContent());
    EXPECT_GE(text->GetPageBreakNrLinesKeep(), 2);
  }
}

// Read as the print query reads them, so the set and the dialog agree on the files.
TEST(DefaultTemplates, PrintListsNameTheTemplatesOfTheSet) {
  GXML_GAEB lists;
  std::u16string message;
  ASSERT_EQ(ReadPrintListFile(lists, InSet(u"Drucklisten.tdl"), &message), PrintFileStatus::Read)
      << Utf8(message);
  std::set<std::string> names;
  std::set<std::string> withPrices;
  for (const PrintListEntry& entry : PrintListEntries(lists)) {
    const std::string name = Utf8(entry.name);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
    const std::u16string path = PrintOptionsPath(platform::FromUtf8(kSet + "/"), entry.file);
    ASSERT_FALSE(path.empty()) << Utf8(entry.file);

    PrintOptions options;
    options.tableOfContent = options.leaderTrailer = 0;
    ASSERT_EQ(ReadPrintOptionsFile(path, options, &message), PrintFileStatus::Read)
        << Utf8(message);
    const Loaded titlePage = Load(options.rmaTop, options.rly);
    EXPECT_EQ(titlePage.failure, "") << name;
    EXPECT_NE(titlePage.root->GetReportDocument()->FindReportZone(u"Deckblatt"), nullptr) << name;
    const Loaded listTemplate = Load(options.rma, options.rly);
    EXPECT_EQ(listTemplate.failure, "") << name;
    EXPECT_NE(listTemplate.root->GetReportDocument()->FindReportZone(u"position"), nullptr) << name;
    // Every part of the print is switched on; prices decide between the lists.
    std::string off;
    for (const auto& [flag, label] : {std::pair{&PrintOptions::longText, "long text"},
                                      {&PrintOptions::shortText, "short text"},
                                      {&PrintOptions::items, "items"},
                                      {&PrintOptions::overview, "summary"},
                                      {&PrintOptions::tableOfContent, "contents"},
                                      {&PrintOptions::projectPage, "title page"},
                                      {&PrintOptions::signLine, "signature line"},
                                      {&PrintOptions::leaderTrailer, "preamble and trailing texts"}})
      if (options.*flag != 1) off += std::string(label) + "; ";
    EXPECT_EQ(off, "") << name;
    if (options.prices == 1) withPrices.insert(name);
  }
  EXPECT_TRUE(names.count("Leistungsverzeichnis"));
  EXPECT_TRUE(withPrices.count("Leistungsverzeichnis"));
  EXPECT_LT(withPrices.size(), names.size()) << "a print list without prices";
}

TEST(DefaultTemplates, MessagesAndCharacterMapsBesideAnEmptyFontPool) {
  const std::string messages = kSet + "/ExceptionPath/";
  EXPECT_EQ(ReadAll(messages + "PFErrorMessages.xml"), ReadAll(PF_MESSAGE_FILE));
  for (const char* cmap : {"GB-EUC-H", "Adobe-GB1-UCS2", "ETen-B5-H", "Adobe-CNS1-UCS2"})
    EXPECT_EQ(ReadAll(messages + cmap).rfind("%!PS-Adobe-3.0 Resource-CMap", 0), 0u) << cmap;
  ASSERT_TRUE(std::filesystem::is_directory(kSet + "/Fontpool"));
  EXPECT_TRUE(std::filesystem::is_empty(kSet + "/Fontpool"));
}
