// The converter's texts with our text converter kit (RTF in the GAEB model) and without it
// (plain texts with the complements in their bracket form).
#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// A node of a real class that tallies its destructions by address: a node freed twice, or not
// at all, shows (the sanitizer build shows the other blocks).
using DeathTally = std::map<const void*, int>;
template <class T>
struct Counted : T {
  explicit Counted(DeathTally* tally) : tally(tally) { (*tally)[this] = 0; }
  ~Counted() override { ++(*tally)[this]; }
  DeathTally* tally;
};

template <class T>
GXML_Object* AddCounted(GXML_Object* parent, DeathTally& tally, const char16_t* name, int number,
                        const char16_t* text = nullptr) {
  auto* node = new Counted<T>(&tally);
  parent->AddChild(node);
  node->SetName(name);
  node->SetMemberNumber(number);
  if (text) node->SetText(text);
  return node;
}

GXML_Object* FirstNamed(GXML_Object* node, const char16_t* name) {
  if (std::u16string(GAEB_NameOf(node)) == name) return node;
  for (int i = 0; node->GetChildArray() && i < node->GetChildArray()->Count(); ++i)
    if (GXML_Object* child = GXML_AsXml(node->GetChildArray()->GetAt(i)))
      if (GXML_Object* found = FirstNamed(child, name)) return found;
  return nullptr;
}

// How many nodes of the subtree the tally knows.
int CountedBelow(GXML_Object* node, const DeathTally& tally) {
  int n = tally.count(node) ? 1 : 0;
  for (int i = 0; node->GetChildArray() && i < node->GetChildArray()->Count(); ++i)
    if (GXML_Object* child = GXML_AsXml(node->GetChildArray()->GetAt(i))) n += CountedBelow(child, tally);
  return n;
}

// A converted description goes whatever its shape, each of its nodes freed once; one that holds
// an id ("ID" in any case of its letters) or a message anywhere, however deep, stays whole.
TEST_P(Gxml2GaebTextKit, AReleasedDescriptionFreesEachNodeOnceAndAPinnedOneStaysWhole) {
  // A chain of spans below a paragraph, each with a word; answers the deepest.
  const auto chain = [](GXML_Object* text, DeathTally& tally, int depth) {
    GXML_Object* node = AddCounted<GXML_p>(text, tally, u"p", GXML_NO_p);
    for (int i = 0; i < depth; ++i) node = AddCounted<GXML_span>(node, tally, u"span", GXML_NO_span, u"Wort ");
    return node;
  };
  struct Case {
    const char* name;
    std::function<void(GXML_Object* text, DeathTally& tally)> build;
    bool pinned;
  };
  const Case cases[] = {
      {"deep chain", [&](GXML_Object* t, DeathTally& d) { chain(t, d, 120); }, false},
      {"wide fan-out",
       [](GXML_Object* t, DeathTally& d) {
         GXML_Object* p = AddCounted<GXML_p>(t, d, u"p", GXML_NO_p);
         for (int i = 0; i < 40; ++i) {
           GXML_Object* span = AddCounted<GXML_span>(p, d, u"span", GXML_NO_span, u"Teil ");
           if (i % 3 == 0) span->SetAttribute(u"style", u"font-weight:bold;");
           AddCounted<GXML_br>(p, d, u"br", GXML_NO_br);
         }
       },
       false},
      {"attributes that only look like an id",
       [&](GXML_Object* t, DeathTally& d) {
         GXML_Object* deepest = chain(t, d, 6);
         deepest->SetAttribute(u"IDX", u"1");
         deepest->SetAttribute(u"I", u"2");
         deepest->SetAttribute(u"style", u"font-style:italic;");
         deepest->GetParentPointer()->SetAttribute(u"xID", u"3");
       },
       false},
      {"text, CDATA and comment nodes",
       [](GXML_Object* t, DeathTally& d) {
         GXML_Object* p = AddCounted<GXML_p>(t, d, u"p", GXML_NO_p);
         AddCounted<GXML_TextNode>(p, d, u"TextNode", GXML_NO_TextNode, u"lose ");
         AddCounted<GXML_CDDATA>(p, d, u"CDDATA", GXML_NO_CDDATA, u"<b>roh</b>");
         AddCounted<GXML_Comment>(p, d, u"Comment", GXML_NO_Comment, u"Notiz");
         AddCounted<GXML_span>(p, d, u"span", GXML_NO_span, u"Ende");
       },
       false},
      {"unknown elements",
       [](GXML_Object* t, DeathTally& d) {
         GXML_Object* p = AddCounted<GXML_p>(t, d, u"p", GXML_NO_p);
         GXML_Object* foreign = AddCounted<GXML_Object>(p, d, u"Fremd", 0, u"x");
         foreign->SetNamespace(2, GAEB_String(u""));
         GXML_Object* inner = AddCounted<GXML_Object>(foreign, d, u"Tief", 0, u"y");
         inner->SetNamespace(2, GAEB_String(u""));
         inner->SetAttribute(u"Art", u"z");
       },
       false},
      {"an id deep down", [&](GXML_Object* t, DeathTally& d) { chain(t, d, 30)->SetAttribute(u"ID", u"T9"); },
       true},
      {"an id of small letters beside other attributes",
       [&](GXML_Object* t, DeathTally& d) {
         GXML_Object* deepest = chain(t, d, 5);
         deepest->SetAttribute(u"style", u"font-weight:bold;");
         deepest->SetAttribute(u"iD", u"T9");
       },
       true},
      {"a message deep down",
       [&](GXML_Object* t, DeathTally& d) {
         chain(t, d, 30)->AddMessageText(GAEB_SEVERITY_WARNING, 1, u"Hinweis am Text");
       },
       true},
      {"a message on an unknown element",
       [](GXML_Object* t, DeathTally& d) {
         GXML_Object* p = AddCounted<GXML_p>(t, d, u"p", GXML_NO_p);
         GXML_Object* foreign = AddCounted<GXML_Object>(p, d, u"Fremd", 0, u"x");
         foreign->SetNamespace(2, GAEB_String(u""));
         foreign->AddMessageText(GAEB_SEVERITY_WARNING, 1, u"Hinweis");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeathTally tally;  // outlives the document, which frees what stays
    GXML_GAEB xml;
    ASSERT_TRUE(xml.ReadFile(platform::FromUtf8(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83").c_str()));
    std::vector<GXML_Object*> descriptions = Descriptions(&xml);
    ASSERT_GE(descriptions.size(), 2u);
    GXML_Object* text = FirstNamed(descriptions[0], u"Text");
    ASSERT_NE(text, nullptr);
    c.build(text, tally);
    ASSERT_GE(tally.size(), 2u);
    xml.releaseTextsWhenConverted = true;
    GAEB_GAEB gaeb;
    ASSERT_TRUE(GXML2GAEB_Convert(gaeb, xml));

    descriptions = Descriptions(&xml);
    EXPECT_EQ(descriptions[1], nullptr);  // a plain neighbour goes all the same
    if (c.pinned) {
      ASSERT_NE(descriptions[0], nullptr);
      EXPECT_EQ(CountedBelow(descriptions[0], tally), static_cast<int>(tally.size()));
    } else {
      EXPECT_EQ(descriptions[0], nullptr);
    }
    int wrong = 0;
    for (const auto& [node, deaths] : tally) wrong += deaths != (c.pinned ? 0 : 1);
    EXPECT_EQ(wrong, 0) << "of " << tally.size();
  }
}

INSTANTIATE_TEST_SUITE_P(KitAndPlain, Gxml2GaebTextKit, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Kit" : "Plain");
                         });

}  // namespace
