/*
 * Checks that what the GAEB 2000 writer puts out reads back to the model it came from. The
 * parameterised test loads a fixture, writes it to a temporary folder, reads the copy into a
 * second root and compares the two; an empty difference text and an empty message list mean
 * success. Two further tests start from a generated tender and from a model built in code. The
 * file on disk is the only link between the two roots, so the write has to succeed before the
 * second read means anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

struct RoundTripCase {
  const char* fixture;
  bool utf16;
};

// Fixtures whose model a writer can reproduce; those that show faults leave values a writer
// writes differently on purpose (a "##" that swallowed an "[end]", a renamed root).
const char* const kFixtures[] = {
    "inline-lines.p83",      "continuation-lines.p83",   "tabs.p83",
    "end-lookahead.p83",     "comment-lines.p83",        "underscore-objects.p83",
    "charset-oem.p83",       "charset-ansi.p83",         "character-references.p83",
    "utf16-le.p83",          "rtf-longtext.p83",         "version-1.2-names.p83",
    "unknown-object.p83",
};

// googletest finds this overload by argument-dependent lookup and shows its text for a failing
// parameter; without it the struct would appear as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << c.fixture << (c.utf16 ? " utf16" : " ansi");
}

class G2kRoundTrip : public testing::TestWithParam<RoundTripCase> {
 protected:
  void SetUp() override { m_folder = G2K_TempFolder(); }
  // Every case writes under the same name, written.p83, so the folder goes after each one and
  // leaves no earlier copy behind.
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::string m_folder;
};

TEST_P(G2kRoundTrip, WrittenFileReadsBackToTheSameModel) {
  const RoundTripCase& c = GetParam();
  GAEB_GAEB first;
  first.ReadFile(Wide(Data(c.fixture)).c_str());
  // Set after the read and before the write, so that the fixture is read as it stands and the
  // option can only affect the copy.
  if (c.utf16) first.SetOptions(u"utf16");
  const std::string path = m_folder + "/written.p83";
  ASSERT_TRUE(first.WriteFile(Wide(path).c_str()));
  first.ClearMessages();

  GAEB_GAEB second;
  ASSERT_TRUE(second.ReadFile(Wide(path).c_str()));
  // Both checks are non-fatal, so a failing case reports the model difference and the reader's
  // messages together.
  EXPECT_EQ(G2K_ModelDifference(first, second), "") << c.fixture;
  EXPECT_EQ(G2K_MessageList(second), "") << c.fixture;
}

std::vector<RoundTripCase> Cases() {
  std::vector<RoundTripCase> cases;
  // Each fixture appears twice, so the 13 fixtures give 26 cases.
  for (const char* fixture : kFixtures)
    for (bool utf16 : {false, true}) cases.push_back({fixture, utf16});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, G2kRoundTrip, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           // googletest accepts only letters, digits and underscores in a
                           // parameter name and wants each one unique. "tabs.p83" becomes
                           // "tabs_p83_ansi" and "tabs_p83_utf16"; the suffix keeps the pair
                           // apart.
                           std::string name = info.param.fixture;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + (info.param.utf16 ? "_utf16" : "_ansi");
                         });

TEST(G2kRoundTripSynthetic, GeneratedTenderSurvivesWriteAndRead) {
  const std::string folder = G2K_TempFolder();
  const std::string source = folder + "/tender.p83", written = folder + "/again.p83";
  ASSERT_TRUE(G2K_WriteSyntheticTender(source, 250, false));
  GAEB_GAEB first, second;
  ASSERT_TRUE(first.ReadFile(Wide(source).c_str()));
  EXPECT_EQ(G2K_MessageList(first), "");
  // Indices in a path count from zero: #2 is the third range and #49 its fiftieth item, hence
  // "0003" followed by "0050".
  EXPECT_EQ(G2K_Value(&first, "Vergabe/LV/LVBereich#2/Position#49/OZ"), "00030050");
  EXPECT_EQ(G2K_Value(&first, "Vergabe/LV/LVBereich/Bez"), "Abschnitt 1 & Nebenarbeiten");
  ASSERT_TRUE(first.WriteFile(Wide(written).c_str()));
  ASSERT_TRUE(second.ReadFile(Wide(written).c_str()));
  EXPECT_EQ(G2K_ModelDifference(first, second), "");
  EXPECT_EQ(G2K_MessageList(second), "");
  std::filesystem::remove_all(folder);
}

TEST(G2kRoundTripSynthetic, PricedBidReadsBackWithItsPrices) {
  GAEB_GAEB bid;
  GAEB_Vergabe* award = bid.AddVergabe();
  award->DP() = u"84";
  GAEB_LVBereich* range = award->AddLV()->AddLVBereich();
  range->OZ() = u"01";
  const char16_t* const numbers[] = {u"0001", u"0002", u"0003"};
  for (int i = 0; i < 3; ++i) {
    GAEB_Position* item = range->AddPosition();
    item->OZ() = numbers[i];
    item->Menge() = 10.0 + i;
    item->EP() = 12.5 * (i + 1);
    // The total is quantity times unit price. For i = 2 that is 12 * 37.5 = 450, the figures
    // checked on the third item below.
    item->GB() = (10.0 + i) * 12.5 * (i + 1);
  }
  const std::string folder = G2K_TempFolder();
  const std::string path = folder + "/bid.p84";
  ASSERT_TRUE(bid.WriteFile(Wide(path).c_str()));
  GAEB_GAEB read;
  ASSERT_TRUE(read.ReadFile(Wide(path).c_str()));
  EXPECT_EQ(G2K_ModelDifference(bid, read), "");
  EXPECT_EQ(G2K_Value(&read, "Vergabe/DP"), "84");
  // The cast gives null both for a missing node and for one of another type, so the assertion
  // below covers either case.
  auto* third = dynamic_cast<GAEB_Position*>(G2K_Find(&read, "Vergabe/LV/LVBereich/Position#2"));
  ASSERT_NE(third, nullptr);
  EXPECT_DOUBLE_EQ(third->EP().GetDouble(), 37.5);
  EXPECT_DOUBLE_EQ(third->GB().GetDouble(), 450.0);
  std::filesystem::remove_all(folder);
}

}  // namespace
