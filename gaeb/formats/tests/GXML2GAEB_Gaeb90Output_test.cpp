// GAEB 90 files written from the GAEB DA XML model (GXML_Root::WriteFile with GAEB 90 output):
// the converted model written by the GAEB 90 writer, read back with items, prices and phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_FileFormat.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

// What a bid file carries of each line of an item list: the OZ and the unit price. Texts,
// quantities and units stay in the tender.
std::string BidColumns(const std::string& list) {
  std::string out;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(start, end - start);
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
      const std::size_t bar = line.find(" | ", from);
      parts.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 3;
    }
    const std::string oz = parts[0].substr(parts[0].find(' ') + 1);
    out += oz + " | " + (parts.size() > 4 ? parts[4] : "") + "\n";
    start = end + 1;
  }
  return out;
}

const std::string kData = G2K_TEST_DATA;

std::u16string U(const std::string& utf8) { return platform::FromUtf8(utf8); }

class Gaeb90Output : public testing::Test {
 protected:
  void SetUp() override {
    GXML_SetConverterKitSearchPath(GXML_TempFolder());
    m_folder = G2K_TempFolder();
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }

  static std::unique_ptr<GXML_GAEB> Read(const std::string& path) {
    auto xml = std::make_unique<GXML_GAEB>();
    xml->SetOptions(u"enableGaeb2000 enableGaeb90");
    EXPECT_TRUE(xml->ReadFile(U(path).c_str())) << GXML_MessageList(*xml);
    return xml;
  }
  static std::unique_ptr<GAEB_GAEB> ReadGaeb90(const std::string& path) {
    auto back = std::make_unique<GAEB_GAEB>();
    back->SetOptions(u"enableGaeb90");
    EXPECT_TRUE(back->ReadFile(U(path).c_str())) << G2K_MessageList(*back);
    return back;
  }
  // Every item of the bill gets a unit price, the award the phase.
  static void Price(GXML_GAEB& xml, const char* phase) {
    GXML_Find(&xml, "Award/DP")->SetText(U(phase).c_str());
    int n = 0;
    std::vector<GXML_Object*> stack{&xml};
    while (!stack.empty()) {
      GXML_Object* node = stack.back();
      stack.pop_back();
      if (node->GetTypeId() == GXML_Item::kTypeId) {
        ++n;
        GXML_Object* up = node->FindMember(GXML_NO_UP);
        if (!up) up = static_cast<GXML_Item*>(node)->AddUP();
        up->SetText(U(std::to_string(10 + n) + ".25").c_str());
      }
      const GAEB_ChildArray* children = node->GetChildArray();
      for (int i = 0; children && i < children->Count(); ++i)
        if (children->GetAt(i)->IsXmlNode())
          stack.push_back(static_cast<GXML_Object*>(children->GetAt(i)));
    }
  }

  std::string m_folder;
};

// The branch is one conversion on a fresh GAEB root and the GAEB 90 writer: the same bytes as
// those two steps taken by hand.
TEST_F(Gaeb90Output, IsTheConvertedModelWrittenAsGaeb90) {
  for (const char* phase : {"83", "84", "85"}) {
    SCOPED_TRACE(phase);
    auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
    if (std::string(phase) != "83") Price(*xml, phase);
    GAEB_GAEB byHand;
    ASSERT_TRUE(GXML2GAEB_Convert(byHand, *xml));
    ASSERT_TRUE(byHand.SetOptions(u"enableGaeb90"));
    const std::string expectedPath = m_folder + "/by-hand.d" + phase;
    ASSERT_TRUE(byHand.WriteFile(U(expectedPath).c_str())) << G2K_MessageList(byHand);

    ASSERT_TRUE(xml->SetOptions(u"enableGaeb90"));
    const std::string path = m_folder + "/written.d" + phase;
    ASSERT_TRUE(xml->WriteFile(U(path).c_str())) << GXML_MessageList(*xml);
    EXPECT_EQ(std::u16string(GAEB_GetFileFormat(U(path).c_str())),
              std::u16string(GAEB_FORMAT_GAEB90));
    const std::string bytes = G2K_ReadBytes(path);
    EXPECT_EQ(bytes, G2K_ReadBytes(expectedPath));
    // 80 columns and CR LF on every record.
    for (std::size_t at = 0; at < bytes.size(); at += 82) {
      ASSERT_EQ(bytes.substr(at + 80, 2), "\r\n") << "record at byte " << at;
    }
  }
}

TEST_F(Gaeb90Output, PricedBidsReadBackWithPricesAndPhase) {
  for (const char* phase : {"84", "85"}) {
    SCOPED_TRACE(phase);
    auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
    Price(*xml, phase);
    ASSERT_TRUE(xml->SetOptions(u"enableGaeb90"));
    const std::string path = m_folder + "/bid.d" + phase;
    ASSERT_TRUE(xml->WriteFile(U(path).c_str())) << GXML_MessageList(*xml);
    auto back = ReadGaeb90(path);
    EXPECT_EQ(G2K_Value(back.get(), "Vergabe/DP"), phase);
    const std::string items = BidColumns(GXML_ItemList(*xml));
    EXPECT_NE(items, "");
    EXPECT_EQ(BidColumns(G2K_ItemList(*back)), items);
  }
}

TEST_F(Gaeb90Output, AModelWithoutAwardIsNotWrittenAndSaysWhy) {
  auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
  GXML_Find(xml.get(), "Award")->RemoveFromParent();
  ASSERT_TRUE(xml->SetOptions(u"enableGaeb90"));
  const std::string path = m_folder + "/no-award.d83";
  EXPECT_FALSE(xml->WriteFile(U(path).c_str()));
  EXPECT_TRUE(G2K_ReadBytes(path).empty());
  // The GAEB 90 writer's records (code 11) are attached to the XML root node.
  std::vector<int> indexes;
  ASSERT_NE(xml->GetExtension(), nullptr);
  for (GAEB_Error* e = xml->GetExtension()->firstMessage; e; e = e->next)
    if (e->code == 11) indexes.push_back(e->index);
  EXPECT_EQ(indexes, (std::vector<int>{119, 120}));
}

TEST_F(Gaeb90Output, AnUnwritablePathAnswersFalse) {
  auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
  ASSERT_TRUE(xml->SetOptions(u"enableGaeb90"));
  EXPECT_FALSE(xml->WriteFile(U(m_folder + "/no/such/folder/x.d83").c_str()));
  EXPECT_NE(GXML_MessageList(*xml), "");
}

}  // namespace
