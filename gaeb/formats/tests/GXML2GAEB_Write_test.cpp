// GAEB 2000 files written from the GAEB DA XML model (GXML_Root::WriteFile with GAEB 2000
// output): converted, checked, written, and read back with their prices and phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// Plain-text fixture: the kit search path points at the temporary folder instead of a converter
// kit. The path is set through a free function and would outlast a test, so TearDown empties it
// again; a test that changes it further needs no clean-up of its own.
class Gxml2GaebWriteFile : public testing::Test {
 protected:
  void SetUp() override {
    GXML_SetConverterKitSearchPath(GXML_TempFolder());
    m_folder = G2K_TempFolder();
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }

  // A read failure is recorded with EXPECT, because ASSERT cannot be used in a function that
  // returns a value. The caller gets the model in either case, so the test goes on after a failed
  // read.
  std::unique_ptr<GXML_GAEB> Read(const std::string& name) {
    auto xml = std::make_unique<GXML_GAEB>();
    EXPECT_TRUE(xml->ReadFile(Wide(kData + "/" + name).c_str()));
    return xml;
  }
  std::unique_ptr<GAEB_GAEB> ReadBack(const std::string& path) {
    auto back = std::make_unique<GAEB_GAEB>();
    EXPECT_TRUE(back->ReadFile(Wide(path).c_str())) << G2K_MessageList(*back);
    return back;
  }
  std::string m_folder;
};

TEST_F(Gxml2GaebWriteFile, GaebTwoThousandOutputIsTheConvertedModel) {
  auto xml = Read("tender-3.1.x83");
  GAEB_GAEB expected;
  // The expected model is converted from a second, separate read of the tender. Nothing that
  // SetOptions or WriteFile does to `xml` can therefore slip into the expectation.
  ASSERT_TRUE(GXML2GAEB_Convert(expected, *Read("tender-3.1.x83")));
  ASSERT_TRUE(xml->SetOptions(u"enableGaeb2000"));
  const std::string path = m_folder + "/tender.p83";
  ASSERT_TRUE(xml->WriteFile(Wide(path).c_str()));
  auto back = ReadBack(path);
  EXPECT_EQ(G2K_ModelDifference(expected, *back), "");
  EXPECT_EQ(G2K_Value(back.get(), "GAEBInfo/_GAEBXML"), "1");
}

TEST_F(Gxml2GaebWriteFile, PricedBidsKeepPricesAndPhase) {
  for (const char* phase : {"84", "85"}) {
    SCOPED_TRACE(phase);
    // Each phase starts from a fresh read, since the loop changes the phase and the price in the
    // model and switches its output format.
    auto xml = Read("tender-3.1.x83");
    GXML_Object* dp = GXML_Find(xml.get(), "Award/DP");
    ASSERT_NE(dp, nullptr);
    dp->SetText(GAEB_String(phase).GetWide());
    GXML_Object* item =
        GXML_Find(xml.get(), "Award/BoQ/BoQBody/BoQCtgy/BoQBody/BoQCtgy/BoQBody/Itemlist/Item");
    ASSERT_NE(item, nullptr);
    item->FindMember(GXML_NO_UP)->SetText(u"47.25");
    ASSERT_TRUE(xml->SetOptions(u"enableGaeb2000"));
    const std::string path = m_folder + "/bid.p" + phase;
    ASSERT_TRUE(xml->WriteFile(Wide(path).c_str()));
    auto back = ReadBack(path);
    EXPECT_EQ(G2K_Value(back.get(), "Vergabe/DP"), phase);
    // The price set as 47.25 in the XML model comes back as "47,250", with a decimal comma and
    // three decimal places.
    EXPECT_EQ(G2K_Value(back.get(), "Vergabe/LV/LVBereich/LVBereich/Position/EP"), "47,250");
    EXPECT_EQ(G2K_Value(back.get(), "Vergabe/LV/LVBereich/LVBereich/Position/OZ"), "01020010a");
  }
}

TEST_F(Gxml2GaebWriteFile, AStructuralErrorFailsTheWriteAndItsMessagesReachTheXmlRoot) {
  auto xml = Read("tender-3.0.x83");
  ASSERT_TRUE(xml->SetOptions(u"enableGaeb2000"));
  const std::string path = m_folder + "/broken.p83";
  EXPECT_FALSE(xml->WriteFile(Wide(path).c_str()));
  // The category's message: once in the XML root's list (from the conversion), and copied from
  // the GAEB model onto the XML root itself.
  int onRoot = 0;
  // The matches are counted instead of searched for, so that a message entered twice fails the
  // test just as a missing one does.
  for (GAEB_Error* e = xml->GetExtension()->FirstMessage(); e; e = e->next)
    onRoot += e->index == 131 ? 1 : 0;
  EXPECT_EQ(onRoot, 1);
  EXPECT_NE(GXML_MessageList(*xml).find("1 103 131"), std::string::npos);
}

TEST_F(Gxml2GaebWriteFile, AnUnwritablePathAnswersFalse) {
  auto xml = Read("tender-3.1.x83");
  ASSERT_TRUE(xml->SetOptions(u"enableGaeb2000"));
  // The same tender is written successfully in the first test, so the false answer here comes from
  // the path, whose folders do not exist.
  EXPECT_FALSE(xml->WriteFile(Wide(m_folder + "/no/such/folder/x.p83").c_str()));
  ASSERT_NE(xml->GetExtension(), nullptr);
  EXPECT_NE(xml->GetExtension()->FirstMessage(), nullptr);
}

// Takes the opposite route to the tests above: GAEB 2000 output is not switched on, so the bid is
// written as XML and it is the GAEB model that reads it.
TEST_F(Gxml2GaebWriteFile, PricedXmlBidsReadBackIntoTheGaebModelWithPricesAndPhase) {
  for (const char* phase : {"84", "85"}) {
    SCOPED_TRACE(phase);
    auto xml = Read("tender-3.1.x83");
    GXML_Find(xml.get(), "Award/DP")->SetText(GAEB_String(phase).GetWide());
    GXML_Object* item =
        GXML_Find(xml.get(), "Award/BoQ/BoQBody/BoQCtgy/BoQBody/BoQCtgy/BoQBody/Itemlist/Item");
    ASSERT_NE(item, nullptr);
    item->FindMember(GXML_NO_UP)->SetText(u"47.25");
    const std::string path = m_folder + "/bid.x" + phase;
    ASSERT_TRUE(xml->WriteFile(Wide(path).c_str()));
    GAEB_GAEB back;
    // The option has to be set before ReadFile, which is handed an XML file here.
    ASSERT_TRUE(back.SetOptions(u"enableGaebXml"));
    ASSERT_TRUE(back.ReadFile(Wide(path).c_str()));
    EXPECT_EQ(G2K_Value(&back, "Vergabe/DP"), phase);
    EXPECT_EQ(G2K_Value(&back, "Vergabe/LV/LVBereich/LVBereich/Position/EP"), "47,250");
  }
}

}  // namespace
