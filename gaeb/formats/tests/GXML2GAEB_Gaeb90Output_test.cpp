// GAEB 90 files written from the GAEB DA XML model (GXML_Root::WriteFile with GAEB 90 output):
// the converted model written by the GAEB 90 writer, read back with items, prices and phase.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_FileFormat.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/tests/FixedClock.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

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
    EXPECT_TRUE(xml->ReadFile(Wide(path).c_str())) << GXML_MessageList(*xml);
    return xml;
  }
  static std::unique_ptr<GAEB_GAEB> ReadGaeb90(const std::string& path) {
    auto back = std::make_unique<GAEB_GAEB>();
    back->SetOptions(u"enableGaeb90");
    EXPECT_TRUE(back->ReadFile(Wide(path).c_str())) << G2K_MessageList(*back);
    return back;
  }
  std::string m_folder;
};

// The branch is one conversion on a fresh GAEB root and the GAEB 90 writer: the same bytes as
// those two steps taken by hand.
TEST_F(Gaeb90Output, IsTheConvertedModelWrittenAsGaeb90) {
  for (const char* phase : {"83", "84", "85"}) {
    SCOPED_TRACE(phase);
    auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
    if (std::string(phase) != "83") GXML_PriceItems(*xml, phase);
    GAEB_GAEB byHand;
    ASSERT_TRUE(GXML2GAEB_Convert(byHand, *xml));
    ASSERT_TRUE(byHand.SetOptions(u"enableGaeb90"));
    const std::string expectedPath = m_folder + "/by-hand.d" + phase;
    ASSERT_TRUE(byHand.WriteFile(Wide(expectedPath).c_str())) << G2K_MessageList(byHand);

    ASSERT_TRUE(xml->SetOptions(u"enableGaeb90"));
    const std::string path = m_folder + "/written.d" + phase;
    ASSERT_TRUE(xml->WriteFile(Wide(path).c_str())) << GXML_MessageList(*xml);
    EXPECT_EQ(std::u16string(GAEB_GetFileFormat(Wide(path).c_str())),
              std::u16string(GAEB_FORMAT_GAEB90));
    const std::string bytes = G2K_ReadBytes(path);
    EXPECT_EQ(bytes, G2K_ReadBytes(expectedPath));
    EXPECT_NE(bytes.find("01010020A"), std::string::npos) << "the items are written";
    // 80 columns and CR LF on every record.
    for (std::size_t at = 0; at < bytes.size(); at += 82) {
      ASSERT_EQ(bytes.substr(at + 80, 2), "\r\n") << "record at byte " << at;
    }
  }
}

// Long-text lines are 55 columns wide. By default a line is cut hard at the width and the
// reader takes the line end as a line break, so a word at the cut comes back in two pieces;
// with "gaeb90useWordSoftBreak" the line ends at the last blank and the words stay whole.
TEST_F(Gaeb90Output, LongTextLinesAreCutInsideWordsUnlessSoftBreaksAreOn) {
  for (const bool soft : {false, true}) {
    SCOPED_TRACE(soft);
    auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
    ASSERT_TRUE(xml->SetOptions(soft ? u"enableGaeb90 gaeb90useWordSoftBreak"
                                     : u"enableGaeb90 gaeb90noUseWordSoftBreak"));
    const std::string path = m_folder + (soft ? "/soft.d83" : "/hard.d83");
    ASSERT_TRUE(xml->WriteFile(Wide(path).c_str())) << GXML_MessageList(*xml);
    auto back = ReadGaeb90(path);
    const std::string longText =
        G2K_Value(back.get(), "Vergabe/LV/LVBereich/LVBereich/Position#1/Beschreibung/Langtext");
    EXPECT_EQ(longText.substr(0, longText.find(",\r\nBoden")),
              soft ? "Baugrube ausheben, Boden der Bodenklasse 3 bis 4,\r\nAushubtiefe bis 2,50 m"
                   : "Baugrube ausheben, Boden der Bodenklasse 3 bis 4, Aushu\r\nbtiefe bis 2,50 m");
  }
}

// The check of the converted model takes its shortcuts (a long text held as the text converter
// kit's RTF bytes is read from them) or the long way: the same files and messages, for tenders and bids in
// both formats, also where the text itself holds marks, brackets and backslashes.
TEST_F(Gaeb90Output, CheckShortcutsWriteTheSameFilesAndMessages) {
  GXML_SetConverterKitSearchPath(GTC_KIT_DIR);  // long texts as the kit's RTF bytes
  // The files carry the time of writing: one clock for both ways, or a minute can pass between.
  GAEB_SetClock(GAEB_FixedClock(2026, 12, 15, 21, 6));
  struct SystemClockAgain {
    ~SystemClockAgain() { GAEB_SetClock(nullptr); }
  } systemClockAgain;
  const std::string example = std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83";
  std::string bytes = G2K_ReadBytes(example);
  const std::string plain = "Boden seitlich lagern.";
  const std::size_t at = bytes.find(plain);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, plain.size(), "Boden [TB07 seitlich[ ]] lagern, \\'5b [ ] \\u91 \xc3\xa4 {\\b}.");
  const std::string awkward = m_folder + "/awkward.x83";
  ASSERT_TRUE(GXML_WriteBytes(awkward, bytes));

  struct Written {
    std::string bytes;
    std::string messages;
  };
  auto write = [&](const std::string& source, const char* phase, bool gaeb90, bool shortcuts) {
    GAEB_SetCheckShortcuts(shortcuts);
    auto xml = Read(source);
    if (std::string(phase) != "83") GXML_PriceItems(*xml, phase);
    EXPECT_TRUE(xml->SetOptions(gaeb90 ? u"disableGaeb2000 enableGaeb90" : u"enableGaeb2000 disableGaeb90"));
    const std::string path = m_folder + "/out" + (shortcuts ? "1." : "0.") + (gaeb90 ? "d" : "p") + phase;
    EXPECT_TRUE(xml->WriteFile(Wide(path).c_str())) << GXML_MessageList(*xml);
    GAEB_SetCheckShortcuts(true);
    return Written{G2K_ReadBytes(path), GXML_MessageList(*xml)};
  };
  for (const std::string& source : {example, awkward}) {
    for (const char* phase : {"83", "84"}) {
      for (const bool gaeb90 : {true, false}) {
        SCOPED_TRACE(source + " " + phase + (gaeb90 ? " GAEB 90" : " GAEB 2000"));
        const Written fast = write(source, phase, gaeb90, true);
        const Written full = write(source, phase, gaeb90, false);
        EXPECT_FALSE(fast.bytes.empty());
        EXPECT_EQ(fast.bytes, full.bytes);
        EXPECT_EQ(fast.messages, full.messages);
      }
    }
  }
  // The long texts went through the kit, so the check read RTF held as bytes; the text's own marks
  // reach the files.
  const Written tender = write(awkward, "83", false, true);
  EXPECT_NE(tender.bytes.find("[Langtext]{\\rtf1"), std::string::npos);
  EXPECT_NE(tender.bytes.find("&#91;TB07"), std::string::npos);
  EXPECT_NE(tender.bytes, write(example, "83", false, true).bytes);
}

TEST_F(Gaeb90Output, AModelWithoutAwardIsNotWrittenAndSaysWhy) {
  auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
  GXML_Find(xml.get(), "Award")->RemoveFromParent();
  ASSERT_TRUE(xml->SetOptions(u"enableGaeb90"));
  const std::string path = m_folder + "/no-award.d83";
  EXPECT_FALSE(xml->WriteFile(Wide(path).c_str()));
  EXPECT_TRUE(G2K_ReadBytes(path).empty());
  // The GAEB 90 writer's records (code 11) are attached to the XML root node.
  std::vector<int> indexes;
  ASSERT_NE(xml->GetExtension(), nullptr);
  for (GAEB_Error* e = xml->GetExtension()->FirstMessage(); e; e = e->next)
    if (e->code == 11) indexes.push_back(e->index);
  EXPECT_EQ(indexes, (std::vector<int>{119, 120}));
}

TEST_F(Gaeb90Output, AnUnwritablePathAnswersFalse) {
  auto xml = Read(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83");
  ASSERT_TRUE(xml->SetOptions(u"enableGaeb90"));
  EXPECT_FALSE(xml->WriteFile(Wide(m_folder + "/no/such/folder/x.d83").c_str()));
  EXPECT_NE(GXML_MessageList(*xml), "");
}

}  // namespace
