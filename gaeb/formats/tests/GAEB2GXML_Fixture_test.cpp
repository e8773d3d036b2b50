// A P83 and the X83 that describes its conversion, checked by hand: the converted tree equals
// the tree read from the X83, and reading the P83 through the XML root gives the same items.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/formats/tests/GAEB2GXML_TestSupport.h"
#include "gaeb/model/tests/LocaleTest.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {
// G2K_TEST_DATA must expand to a string: the folder that holds the P83 and X83 fixtures.
const std::string kData = G2K_TEST_DATA;

// Widens char by char without decoding anything, so it suits paths in plain ASCII.
std::u16string U(const std::string& path) { return std::u16string(path.begin(), path.end()); }

std::string Utf8(GAEB_String text) { return platform::ToUtf8(text.GetWide()); }

// What a user sees of an item: OZ, short text, quantity, unit, long-text words, complements.
std::string ItemSummary(GXML_Object* item) {
  // Builds one line for each item so that two trees can be compared by their visible content,
  // whatever their ids. An item of the tender gives "010010 | Aushub | 125.500 m3 | Boden
  // ausheben, ... [Owner 01]".
  std::string out = Utf8(item->GetOZ());
  GXML_Object* description = GXML_Find(item, "Description");
  out += " | " + Utf8(GXML_Find(description, "CompleteText/OutlineText/OutlTxt")
                          ? GXML_Find(description, "CompleteText/OutlineText/OutlTxt")->GetPlainText(3)
                          : GAEB_String(u""));
  out += " | " + G2X_Text(GXML_Find(item, "Qty")) + " " + G2X_Text(GXML_Find(item, "QU"));
  GXML_Object* detail = GXML_Find(description, "CompleteText/DetailTxt");
  out += " | " + (detail ? Utf8(detail->GetPlainText(3)) : std::string());
  // The loop has no upper bound: "#0", "#1" and so on pick the matching children in order, and the
  // first index without a child ends it. Without a long text the condition on detail keeps it from
  // starting.
  for (int i = 0; detail; ++i) {
    GXML_Object* complement = GXML_Find(detail, "TextComplement#" + std::to_string(i));
    if (!complement) break;
    out += " [" + G2X_Attr(complement, u"Kind") + " " + G2X_Attr(complement, u"MarkLbl") + "]";
  }
  return out;
}

// Gathers the summaries while Walk goes through the tree. The callbacks return 0 throughout, also
// for the nodes that are not collected.
struct ItemCollector : GXML_Callback {
  std::vector<std::string> items;
  int OnComment(GXML_Object*, const char16_t*) override { return 0; }
  int OnStart(GXML_Object* node, const char16_t*) override {
    // Both item types are taken, since a markup item has a type id of its own and a test for
    // GXML_Item alone would drop it from the list.
    if (node->GetTypeId() == GXML_Item::kTypeId || node->GetTypeId() == GXML_MarkupItem::kTypeId)
      items.push_back(ItemSummary(node));
    return 0;
  }
  int OnEnd(GXML_Object*, const char16_t*) override { return 0; }
};

// The list has the order of the walk, so comparing two lists also compares the order of the items
// and finds a lost or doubled one.
std::vector<std::string> Items(GXML_Object* root) {
  ItemCollector collector;
  root->Walk(&collector);
  return collector.items;
}

// Runs under a locale chosen by the test parameter. The id counter and the kit path belong to the
// process and not to a document, so they are set here for every test.
class ConverterFixture : public LocaleTest {
 protected:
  void SetUp() override {
    LocaleTest::SetUp();
    // Ids go on counting from one conversion to the next. Without the reset, an expected ID="id1"
    // would hold only for the first test of the process.
    GAEB2GXML_ResetCounters();
    // Without a kit the converter takes its plain-text fallback and reports message 156, which the
    // expected texts and message lists below count on.
    GXML_SetConverterKitSearchPath(G2X_KIT_ABSENT);
  }
  void TearDown() override {
    GXML_SetConverterKitSearchPath("");
    LocaleTest::TearDown();
  }
};

TEST_P(ConverterFixture, TheP83ConvertsToTheTreeTheHandCheckedX83Describes) {
  // Must exist before the conversion, because the document information takes the current time, and
  // the X83 holds fixed values.
  G2X_FixedClock clock;
  G2X_Converted converted = G2X_Convert(G2K_ReadBytes(kData + "/tender-two-categories.p83"));
  ASSERT_TRUE(converted.read);
  GXML_GAEB expected;
  ASSERT_TRUE(expected.ReadFile(U(kData + "/tender-two-categories.x83").c_str()));
  // The whole list is compared, so a further finding fails the test as well. The comparison of the
  // trees would not show it.
  ASSERT_EQ(GXML_MessageList(*converted.target), "1 24 156 0:0\n") << "only: no kit";
  // The three parts are compared one by one, and a failure names the part that differs.
  for (const char* top : {"GAEBInfo", "PrjInfo", "Award"})
    EXPECT_EQ(GXML_Dump(GXML_Find(converted.target.get(), top)),
              GXML_Dump(GXML_Find(&expected, top)))
        << top;
}

TEST_P(ConverterFixture, ReadingTheP83ThroughTheXmlRootGivesTheItemsOfTheX83) {
  GXML_GAEB viaGaeb2000;
  // Set before ReadFile, which is the call that meets the P83. The X83 below is read without this
  // option.
  viaGaeb2000.SetOptions(u"enableGaeb2000");
  ASSERT_TRUE(viaGaeb2000.ReadFile(U(kData + "/tender-two-categories.p83").c_str()));
  GXML_GAEB viaXml;
  ASSERT_TRUE(viaXml.ReadFile(U(kData + "/tender-two-categories.x83").c_str()));
  const std::vector<std::string> items = Items(&viaGaeb2000);
  // An ASSERT, because items[0] and items[1] are used below and a shorter list would be read past
  // its end.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items, Items(&viaXml));
  // Two items are also spelled out, since the comparison above would pass if both ways lost the
  // same data. The OZ joins the levels: category 01 and position 0010 give 010010, and position
  // 0020 with index A gives 010020A.
  EXPECT_EQ(items[0],
            "010010 | Aushub | 125.500 m3 | Boden ausheben,\r\nTiefe   bis  1,50  m  lagern "
            "[Owner 01]");
  EXPECT_EQ(items[1], "010020A | Zulage Fels | 10.000 St | Fabrikat   Typ      [Bidder 02]");
}

// Through our own kit the texts arrive as formatted markup instead of the plain fallback: the
// same words and complements, and no message about a missing kit.
TEST(ConverterWithOwnKit, ReadingTheP83GivesTheWordsAndComplementsOfTheX83) {
  // Turns each run of blanks and line ends into one space and drops those at the start, so only
  // the words count: "Boden ausheben,\r\nTiefe   bis" becomes "Boden ausheben, Tiefe bis". A run
  // at the end still leaves one space, on both sides alike.
  const auto words = [](std::vector<std::string> items) {
    for (std::string& item : items) {
      std::string out;
      for (std::size_t i = 0; i < item.size(); ++i) {
        const bool blank = item[i] == ' ' || item[i] == '\r' || item[i] == '\n';
        if (!blank) out += item[i];
        else if (!out.empty() && out.back() != ' ') out += ' ';
      }
      item = out;
    }
    return items;
  };
  // This test has no fixture class, so it sets the path and the counters itself, before the read
  // that needs them.
  GXML_SetConverterKitSearchPath(G2X_OWN_KIT);
  GAEB2GXML_ResetCounters();
  GXML_GAEB viaGaeb2000;
  viaGaeb2000.SetOptions(u"enableGaeb2000");
  const bool read = viaGaeb2000.ReadFile(U(kData + "/tender-two-categories.p83").c_str());
  // Put back before the first ASSERT: a failing ASSERT leaves the function at once, and the path
  // would stay set for later tests.
  GXML_SetConverterKitSearchPath("");
  ASSERT_TRUE(read);
  EXPECT_EQ(GXML_MessageList(viaGaeb2000), "") << "the kit was loaded and converted every text";
  GXML_GAEB viaXml;
  ASSERT_TRUE(viaXml.ReadFile(U(kData + "/tender-two-categories.x83").c_str()));
  const std::vector<std::string> items = words(Items(&viaGaeb2000));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items, words(Items(&viaXml)));
}

// Runs each TEST_P of this fixture once per locale, so a decimal sign taken from the locale would
// show up in "125.500". The two tests below are included, as GoogleTest expands the parameters
// only when the program starts.
INSTANTIATE_TEST_SUITE_P(Locales, ConverterFixture, GAEB_LOCALE_VALUES, GAEB_LocaleName);

// Here the GAEB 2000 model writes the XML itself. The clock is not fixed, because only the items
// and the version are compared.
TEST_P(ConverterFixture, TheModelWrittenAsGaebXmlReadsBackWithTheSameItems) {
  G2X_Converted model = G2X_Read(G2K_ReadBytes(kData + "/tender-two-categories.p83"));
  ASSERT_TRUE(model.read);
  // Set after the P83 has been read and before WriteFile, so it bears on the writing alone.
  model.source->SetOptions(u"enableGaebXml");
  const std::string path = G2K_TempFolder() + "/written.x83";
  ASSERT_TRUE(model.source->WriteFile(U(path).c_str()));
  GXML_GAEB back;
  ASSERT_TRUE(back.ReadFile(U(path).c_str()));
  GXML_GAEB expected;
  ASSERT_TRUE(expected.ReadFile(U(kData + "/tender-two-categories.x83").c_str()));
  EXPECT_EQ(Items(&back), Items(&expected));
  EXPECT_EQ(G2X_Text(GXML_Find(&back, "GAEBInfo/Version")), "3.1");
  // The message is looked for in the source model, since the caller of WriteFile has no other
  // document to ask. The ASSERT protects the access to index below.
  ASSERT_NE(model.source->GetFirstMessage(), nullptr) << "the document's findings: no kit";
  EXPECT_EQ(model.source->GetFirstMessage()->index, 156);
}

TEST_P(ConverterFixture, OneObjectAsXmlTextDeclaresThePrefixesItUses) {
  G2X_Converted model = G2X_Read(G2K_ReadBytes(kData + "/tender-two-categories.p83"));
  GAEB_Position* item = model.source->Vergabe->LV->LVBereich->Position;
  // The leading underscore becomes the prefix Kestrak in the output, and the "<" in the value has
  // to come out as a character reference.
  ASSERT_NE(item->NewUnknownElement(u"_Note", u"a<b"), nullptr);
  GAEB_String text;
  item->GetXmlText(text);
  const std::string xml = Utf8(text);
  // rfind with position 0 can match only at the very start, so this tests how the text begins. The
  // ID is id1 because the counters were reset and the item is converted alone, without numbering
  // the LV above it.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"?>\r\n\r\n"
                      "<Item RNoPart=\"0010\" ID=\"id1\" xmlns:Kestrak=\"Kestrak\"><Qty>",
                      0),
            0u)
      << xml;
  EXPECT_NE(xml.find("<Kestrak:Note>a&#x3c;b</Kestrak:Note>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<span>Aushub</span>"), std::string::npos) << xml;

  GAEB_String bare;
  model.source->Vergabe->LV->LVInfo->GetXmlText(bare);
  EXPECT_EQ(Utf8(bare).find("xmlns"), std::string::npos) << "no prefix, no declaration";
}

// The tests of this class check messages and no ids, so the counters are not reset.
class ConverterReadFile : public ::testing::Test {
 protected:
  void SetUp() override { GXML_SetConverterKitSearchPath(G2X_KIT_ABSENT); }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};

TEST_F(ConverterReadFile, AnEmptyGaeb2000FileGivesTheReadersMessageAndFalse) {
  GXML_GAEB root;
  root.SetOptions(u"enableGaeb2000");
  EXPECT_FALSE(root.ReadFile(U(kData + "/empty-gaeb.p83").c_str()));
  EXPECT_EQ(GXML_MessageList(root), "1 10 13 3:2 | " + kData + "/empty-gaeb.p83\n");
  EXPECT_EQ(root.GAEBInfo(), nullptr);
}

TEST_F(ConverterReadFile, TheReadersFindingsReachTheDocumentAfterTheConversion) {
  GXML_GAEB root;
  root.SetOptions(u"enableGaeb2000");
  EXPECT_TRUE(root.ReadFile(U(kData + "/stray-text.p83").c_str()));
  // The converter's own message comes first and the reader's two follow, although the reader ran
  // earlier. Findings of this kind do not make ReadFile return false.
  EXPECT_EQ(GXML_MessageList(root),
            "1 24 156 0:0\n"
            "1 15 10 11:11 | Name=P2 | PrjInfo | P1\n1 15 10 14:19 | [Version] | GAEB | 1.0\n");
  // The messages were first made for the GAEB 2000 model. Each must now name the new document as
  // its root, or it would refer to a model the caller never sees.
  for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) EXPECT_EQ(e->root, &root);
  EXPECT_NE(root.GAEBInfo(), nullptr);
}
// Every GAEB 2000 fixture of the reader, broken ones included, converts without harm: the
// result has the reader's findings and the converter adds nothing but the missing kit.
TEST_F(ConverterReadFile, EveryReaderFixtureConvertsWithoutHarm) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData)) {
    if (entry.path().extension() != ".p83") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    // The options let unknown elements and objects into the model, so that the converter meets
    // them too. The read flag is not checked, because broken files belong to the set.
    G2X_Converted c = G2X_Read(G2K_ReadBytes(entry.path().string()), u"anyElement anyObject");
    const int before = c.source->CountMessages();
    GAEB2GXML_Convert(c.source.get(), c.target.get(), nullptr);
    // One more than the reader's findings: the message about the missing kit, which the path set
    // in SetUp brings about.
    EXPECT_EQ(c.target->CountMessages(), before + 1);
  }
  // With a wrong or empty folder the loop would check nothing and the test would pass, so at least
  // 21 files are demanded.
  EXPECT_GT(files, 20);
}
}  // namespace
