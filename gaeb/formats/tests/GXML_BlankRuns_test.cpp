// Runs of blanks and tabs between the spans of a text are part of the text: they survive reading,
// writing and reading again, and the conversion to the GAEB 90/2000 model with and without the
// text converter kit.
#include <gtest/gtest.h>

#include <string>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

const std::string kFixture = std::string(GXML_TEST_DATA) + "/x83-blank-spans.x83";
// The item's name goes between this prefix and one of the text paths below. "Item" finds the first
// item and "Item#1" the second, so the number counts from zero.
const char* kItems = "Award/BoQ/BoQBody/BoQCtgy/BoQBody/BoQCtgy/BoQBody/Itemlist/";
const char* kLongText = "/Description/CompleteText/DetailTxt/Text";
const char* kShortText = "/Description/CompleteText/OutlineText/OutlTxt/TextOutlTxt";

// The fixture's texts as they stand in the file, indentation between paragraphs left out.
const char* kFirstLong =
    "<p><span>Dämmung, Stärke</span><span style=\"font-style:italic;\"> </span><span>45 mm</span></p>"
    "<p><span>Rohdichte</span> <span>30 kg/m3</span></p>"
    "<p><span>Spalte A</span>\t<span>Spalte B</span>\t\t<span>Spalte C</span></p>";
const char* kFirstShort = "<p><span>Dämmung</span> <span>45 mm</span></p>";
// Two blanks in a row: a step that folds white space into a single blank would pass the short text
// above but fail on this one.
const char* kSecondLong = "<p><span>Sturz</span>  <span>1,25 m</span></p>";

std::string Inner(GXML_GAEB& root, const std::string& item, const char* text) {
  GXML_Object* node = GXML_Find(&root, kItems + item + text);
  return node ? platform::ToUtf8(node->GetInnerXml(false).GetWide()) : "<none>";
}

void ExpectFixtureTexts(GXML_GAEB& root) {
  EXPECT_EQ(Inner(root, "Item", kLongText), kFirstLong);
  EXPECT_EQ(Inner(root, "Item", kShortText), kFirstShort);
  EXPECT_EQ(Inner(root, "Item#1", kLongText), kSecondLong);
}

TEST(GxmlBlankRuns, ReadWriteReadKeepsThemByteForByte) {
  GXML_GAEB first;
  ASSERT_TRUE(first.ReadFile(platform::FromUtf8(kFixture).c_str()));
  // Checked before writing as well, so that a loss in the reader is told apart from one in the
  // writer or the second read.
  ExpectFixtureTexts(first);

  const std::string path = GXML_TempFolder() + "/blank-spans.x83";
  ASSERT_TRUE(first.WriteFile(platform::FromUtf8(path).c_str())) << GXML_MessageList(first);
  GXML_GAEB second;
  ASSERT_TRUE(second.ReadFile(platform::FromUtf8(path).c_str()));
  ExpectFixtureTexts(second);
}

class GxmlBlankRunsConverted : public testing::TestWithParam<bool> {
 protected:
  // True selects the kit's folder and so RTF texts in the GAEB model; false names the temporary
  // folder, and the texts are converted as plain text.
  void SetUp() override { GXML_SetConverterKitSearchPath(GetParam() ? GTC_KIT_DIR : GXML_TempFolder()); }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};

// To the GAEB model (plain or RTF) and back: the words keep their blanks and tabs.
TEST_P(GxmlBlankRunsConverted, TheGaebModelAndTheWayBackKeepThem) {
  GXML_GAEB xml;
  ASSERT_TRUE(xml.ReadFile(platform::FromUtf8(kFixture).c_str()));
  GAEB_GAEB gaeb;
  ASSERT_TRUE(GXML2GAEB_Convert(gaeb, xml)) << G2K_MessageList(gaeb);

  const std::string longText = G2K_Value(&gaeb, "Vergabe/LV/LVBereich/LVBereich/Position/Beschreibung/Langtext");
  if (GetParam()) {
    EXPECT_EQ(longText.rfind("{\\rtf1", 0), 0u) << longText;
    // In RTF the first blank after \i only ends the control word, so the second one is the italic
    // blank of the fixture. With a single blank there the words would run together. The \'e4
    // before it is the escaped "ä".
    EXPECT_NE(longText.find("St\\'e4rke{\\i  }45 mm"), std::string::npos) << longText;
    // The blank behind each \tab likewise belongs to the control word and is not text, so two tabs
    // in the fixture need two \tab words.
    EXPECT_NE(longText.find("Spalte A\\tab Spalte B\\tab \\tab Spalte C"), std::string::npos) << longText;
    EXPECT_NE(longText.find("Rohdichte 30 kg/m3"), std::string::npos) << longText;
  } else {
    // Without the kit the paragraphs are joined by CR LF, the tabs stay as characters, and the
    // italic style of the blank is gone.
    EXPECT_EQ(longText, "Dämmung, Stärke 45 mm\r\nRohdichte 30 kg/m3\r\nSpalte A\tSpalte B\t\tSpalte C");
    EXPECT_EQ(G2K_Value(&gaeb, "Vergabe/LV/LVBereich/LVBereich/Position/Beschreibung/Kurztext"), "Dämmung 45 mm");
  }

  GXML_GAEB back;
  GAEB2GXML_Convert(&gaeb, &back, u"3.1");
  for (const char* item : {"Item", "Item#1"}) {
    SCOPED_TRACE(item);
    GXML_Object* before = GXML_Find(&xml, std::string(kItems) + item + kLongText);
    GXML_Object* after = GXML_Find(&back, std::string(kItems) + item + kLongText);
    ASSERT_TRUE(before && after);
    // Compares the words and not the markup, because the plain variant has no styles left to bring
    // back. Both sides are extracted with the same argument, so a difference comes from the
    // conversions.
    EXPECT_EQ(platform::ToUtf8(after->GetPlainText(3).GetWide()), platform::ToUtf8(before->GetPlainText(3).GetWide()));
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutKit, GxmlBlankRunsConverted, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Kit" : "Plain"; });

}  // namespace
