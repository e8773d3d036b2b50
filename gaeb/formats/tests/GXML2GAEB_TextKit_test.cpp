// The converter's texts with our text converter kit (RTF in the GAEB model) and without it
// (plain texts with the complements in their bracket form).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

const char* kBidderItem = "Vergabe/LV/LVBereich/LVBereich/Position#2/Beschreibung";

class Gxml2GaebTextKit : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    GXML_SetConverterKitSearchPath(GetParam() ? GTC_KIT_DIR : GXML_TempFolder());
    ASSERT_TRUE(m_xml.ReadFile(
        platform::FromUtf8(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83").c_str()));
    // An additional text with a formatted detail text, under the award.
    GXML_Object* award = GXML_Find(&m_xml, "Award");
    ASSERT_NE(award, nullptr);
    ASSERT_TRUE(award->ParseInnerXml(
        u"<AddText><OutlineAddText><p>Vorbemerkung</p></OutlineAddText><DetailAddText>"
        u"<p><span style=\"font-weight:bold;\">Wichtig:</span> Zufahrt \u00fcber Lindenweg</p>"
        u"</DetailAddText></AddText>"));
    ASSERT_TRUE(GXML2GAEB_Convert(m_gaeb, m_xml)) << G2K_MessageList(m_gaeb);
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }

  GXML_GAEB m_xml;
  GAEB_GAEB m_gaeb;
};

TEST_P(Gxml2GaebTextKit, DescriptionsKeepTheirFormattingOnlyWithTheKit) {
  const std::string longText = G2K_Value(&m_gaeb, std::string(kBidderItem) + "/Langtext");
  const std::string shortText = G2K_Value(&m_gaeb, std::string(kBidderItem) + "/Kurztext");
  if (GetParam()) {
    EXPECT_EQ(longText.rfind("{\\rtf1", 0), 0u) << longText;
    EXPECT_EQ(shortText.rfind("{\\rtf1", 0), 0u) << shortText;
  } else {
    EXPECT_EQ(longText, "Wie vor, jedoch Boden abfahren und entsorgen.[TB02Deponie:[]]");
    EXPECT_EQ(shortText, "Boden abfahren");
  }
  // Either way the bidder's complement marks the description.
  EXPECT_EQ(G2K_Value(&m_gaeb, std::string(kBidderItem) + "/LangtextTB"), "J");
  // The plain texts hold every item's words and complements.
  if (!GetParam()) {
    EXPECT_EQ(G2K_ItemList(m_gaeb), GXML_ItemList(m_xml, true));
  }
}

TEST_P(Gxml2GaebTextKit, AdditionalTextsGetTheirDetailTextAsRtfOnlyWithTheKit) {
  const std::string outline = G2K_Value(&m_gaeb, "Vergabe/ZusText/Text");
  const std::string detail = G2K_Value(&m_gaeb, "Vergabe/ZusText/TextRTF");
  EXPECT_EQ(outline, "Vorbemerkung");
  if (GetParam()) {
    EXPECT_EQ(detail.rfind("{\\rtf1", 0), 0u) << detail;
    EXPECT_NE(detail.find("\\b"), std::string::npos) << detail;
  } else {
    EXPECT_EQ(detail, "Wichtig: Zufahrt \xC3\xBC" "ber Lindenweg");
  }
}

// Every item's description, in document order (null where an item has none).
std::vector<GXML_Object*> Descriptions(GXML_Object* node) {
  std::vector<GXML_Object*> found;
  if (node->GetTypeId() == GXML_Item::kTypeId || node->GetTypeId() == GXML_MarkupItem::kTypeId)
    found.push_back(node->FindMember(GXML_NO_Description));
  for (int i = 0; node->GetChildArray() && i < node->GetChildArray()->Count(); ++i)
    if (GXML_Object* child = GXML_AsXml(node->GetChildArray()->GetAt(i)); child && child->IsCompound()) {
      const std::vector<GXML_Object*> below = Descriptions(child);
      found.insert(found.end(), below.begin(), below.end());
    }
  return found;
}

// A conversion that is the document's last use gives each item's description up once it is
// converted, and converts exactly as one that keeps them. A description that an id lookup could
// still reach, or that carries a message the target copies at the end, stays.
TEST_P(Gxml2GaebTextKit, ReleasingTheConvertedDescriptionsChangesNothingConverted) {
  GXML_GAEB kept;
  GXML_GAEB released;
  for (GXML_GAEB* xml : {&kept, &released}) {
    ASSERT_TRUE(xml->ReadFile(platform::FromUtf8(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83").c_str()));
    const std::vector<GXML_Object*> descriptions = Descriptions(xml);
    ASSERT_GE(descriptions.size(), 4u);
    for (GXML_Object* description : descriptions) ASSERT_NE(description, nullptr);
    // An id deep in the second item's text, a message deep in the third item's.
    const auto deepest = [](GXML_Object* node) {
      while (node->GetChildArray() && node->GetChildArray()->Count() > 0 && GXML_AsXml(node->GetChildArray()->GetAt(0)))
        node = GXML_AsXml(node->GetChildArray()->GetAt(0));
      return node;
    };
    ASSERT_NE(deepest(descriptions[1]), descriptions[1]);
    deepest(descriptions[1])->SetAttribute(u"ID", u"T1");
    ASSERT_NE(deepest(descriptions[2]), descriptions[2]);
    deepest(descriptions[2])->AddMessageText(GAEB_SEVERITY_WARNING, 1, u"Hinweis am Text");
  }
  released.releaseTextsWhenConverted = true;
  GAEB_GAEB fromKept;
  GAEB_GAEB fromReleased;
  ASSERT_TRUE(GXML2GAEB_Convert(fromKept, kept));
  ASSERT_TRUE(GXML2GAEB_Convert(fromReleased, released));

  EXPECT_EQ(G2K_ModelDifference(fromKept, fromReleased), "");
  EXPECT_EQ(G2K_MessageList(fromReleased), G2K_MessageList(fromKept));
  EXPECT_FALSE(released.releaseTextsWhenConverted);  // one conversion only
  const std::vector<GXML_Object*> left = Descriptions(&released);
  ASSERT_EQ(left.size(), Descriptions(&kept).size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(left[i] != nullptr, i == 1 || i == 2);
  }
  for (GXML_Object* description : Descriptions(&kept)) EXPECT_NE(description, nullptr);
}

INSTANTIATE_TEST_SUITE_P(KitAndPlain, Gxml2GaebTextKit, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Kit" : "Plain");
                         });

}  // namespace
