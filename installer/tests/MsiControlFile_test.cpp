/*
 * Checks how control and key files are taken out of a package's binary streams and read. Package()
 * builds the description of a fake package, Load() puts it into the session, and a ControlFile
 * then extracts a stream by name to a temporary file and reads it. Property values matter at
 * reading time, since references and line conditions are worked out from them. The key file tests
 * run once on an ANSI stream and once on a UTF-16 stream with the same text. Name resolving,
 * version comparison and token splitting are covered beside them.
 */
#include "installer/MsiControlFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/MsiFrame.h"
#include "installer/MsiText.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"

namespace {

using msitest::MsiTest;
using platform::ToUtf8;

// The argument is put inside [Properties], before [Binary], so it must consist of complete lines
// that end with a line feed. TOOLONG has 2048 characters, one more than can be read. The name
// keys16.txt is relative because LoadKeys() writes that file at run time, while the other two come
// from the test data folder.
std::string Package(const std::string& properties) {
  return "[Properties]\nUILevel=5\nINSTALLDIR=C:\\Prog\\\nSUB=x\nSKIP_IT=1\nSINGLE=1\nTOOLONG=" + std::string(2048, 't') +
         "\n" + properties +
         "[Binary]\n"
         "RegInf=" MSI_TEST_DATA "/control.ini\n"
         "Keys=" MSI_TEST_DATA "/keys.txt\n"
         "Keys16=keys16.txt\n";
}

class MsiControlFile : public MsiTest {};

TEST_F(MsiControlFile, ExtractedFileIsReadAndDeletedOnClose) {
  Load(Package(""));
  // Declared outside the block because the file is looked for again after the ControlFile has been
  // destroyed.
  std::string path;
  {
    msiactions::ControlFile control;
    ASSERT_TRUE(control.Extract());
    path = control.Path();
    EXPECT_TRUE(std::filesystem::path(path).filename().string().starts_with("Orvo"));
    std::u16string value;
    EXPECT_EQ(control.Read(u"#Config", u"Key", value, true), 4);
    EXPECT_EQ(value, u"Keys");
    // Section names match without regard to case: the name read above was written #Config.
    EXPECT_TRUE(control.SectionExists(u"#config"));
    EXPECT_FALSE(control.SectionExists(u"#Missing"));
    // The length read is that before the references are expanded.
    EXPECT_EQ(control.Read(u"#Refs", u"Path", value, true), 17);
    // Expanded, the text has 12 characters, fewer than the 17 returned.
    EXPECT_EQ(ToUtf8(value), "C:\\Prog\\data") << "a folder reference followed by a backslash gives one separator";
    control.Read(u"#Refs", u"Broken", value, true);
    // A reference without a name stays as text, and so does the one to TOOLONG, whose value cannot
    // be read.
    EXPECT_EQ(ToUtf8(value), "<> and  and <TOOLONG>x");
    EXPECT_EQ(control.NumberedList(u"#Alt", u"", false), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_TRUE(control.NumberedList(u"#EmptyFirst", u"", false).empty());
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MsiControlFile, MissingStreamIsReported) {
  Load(Package(""));
  msiactions::ControlFile control;
  EXPECT_FALSE(control.Extract(u"O'Missing"));
  // The path has to be taken before Close(), which empties it.
  const std::string expected = "Message: StreamOut O'Missing to " + control.Path() + " failed (Error-Code 4).";
  EXPECT_TRUE(Logged(expected));
  control.Close();
  EXPECT_TRUE(control.Path().empty());
}

TEST_F(MsiControlFile, OverridePropertiesNameOtherSections) {
  struct Case {
    const char* properties;
    const char16_t* overrideProperty;
    const char16_t* defaultName;
    const char* expected;
  };
  // The upper-case spelling of the property wins over the mixed-case one, which wins over the
  // default name. A value that names two sections with "|" comes back whole; it is not split here.
  const Case cases[] = {
      {"RECENTVALUES_SECTION=#Other\nRecentValues_Section=#Alt\n", u"RecentValues_Section", u"#RecentValues", "#Other"},
      {"RecentValues_Section=#Alt\n", u"RecentValues_Section", u"#RecentValues", "#Alt"},
      {"", u"RecentValues_Section", u"#RecentValues", "#RecentValues"},
      {"CONFIG_SECTION=#Config|#Alt\n", u"Config_Section", u"#Config", "#Config|#Alt"},
  };
  for (const Case& c : cases) {
    // A new session keeps the properties of the previous case from deciding this one.
    m_session = platform::PackageSession();
    Load(Package(c.properties));
    std::u16string section;
    msiactions::ResolveSectionName(c.overrideProperty, c.defaultName, section);
    EXPECT_EQ(ToUtf8(section), c.expected) << c.properties;
  }
}

TEST_F(MsiControlFile, VersionsCompareByTheirFirstThreeFields) {
  // Fields compare as numbers, so 2.10 is above 2.9. Missing fields count as 0, a fourth field is
  // ignored, and "*" on either side equals whatever stands on the other.
  const std::tuple<const char16_t*, const char16_t*, int> cases[] = {
      {u"2.10", u"2.9", 1},    {u"2.9", u"2.10", -1},   {u"5.1", u"5.1.0", 0}, {u"5.1.2.9", u"5.1.2.1", 0},
      {u"*", u"9.9", 0},       {u"1.0", u"*", 0},       {u"", u"0.0.0", 0},    {u"10", u"9.99", 1},
  };
  for (const auto& [a, b, expected] : cases)
    EXPECT_EQ(msiactions::CompareVersions(a, b), expected) << ToUtf8(a) << " vs " << ToUtf8(b);
}

TEST(MsiTokens, EmptyTokensCountOnlyWhenAsked) {
  // With empty tokens kept, "a,,b," yields four: the doubled comma gives one and the end after the
  // last comma another.
  const std::pair<bool, std::vector<std::u16string>> cases[] = {
      {true, {u"a", u"", u"b", u""}},
      {false, {u"a", u"b"}},
  };
  for (const auto& [keepEmpty, expected] : cases) {
    msiactions::TokenCursor cursor = std::u16string_view(u"a,,b,");
    std::vector<std::u16string> tokens;
    std::u16string token;
    while (msiactions::NextToken(cursor, token, keepEmpty, u',')) tokens.push_back(token);
    EXPECT_EQ(tokens, expected);
    // The call that returns false also clears the token; without that, "b" would still be in it in
    // the second case.
    EXPECT_TRUE(token.empty());
  }
  // Separator 0 means no splitting, so the whole rest comes back as one token.
  msiactions::TokenCursor rest = std::u16string_view(u"x,y");
  std::u16string all;
  EXPECT_TRUE(msiactions::NextToken(rest, all, false, 0));
  EXPECT_EQ(all, u"x,y");
}

// The key file read from a stream in ANSI and in UTF-16 with byte-order mark.
class MsiKeyFile : public MsiTest, public testing::WithParamInterface<const char*> {
 protected:
  void LoadKeys(const std::string& useFirst) {
    const std::string ansi = msitest::ReadWholeFile(MSI_TEST_DATA "/keys.txt");
    std::string utf16 = "\xFF\xFE";
    // Low byte first, as the mark FF FE announces: "ö" becomes F6 00.
    for (const char16_t c : platform::ToUtf16(platform::CodePage::Ansi, ansi)) {
      utf16 += static_cast<char>(c & 0xFF);
      utf16 += static_cast<char>(c >> 8);
    }
    WriteFile("keys16.txt", utf16);
    Load(Package("USE_FIRST=" + useFirst + "\n"));
  }
  std::vector<std::string> Values() {
    msiactions::ControlFile keys;
    EXPECT_TRUE(keys.Extract(platform::FromUtf8(GetParam())));
    std::vector<std::string> values;
    msiactions::KeyFileValue value;
    // A record becomes "key|name|type|value", followed by "|HKLM" for a registry value and by
    // "|never" with its number if neverOverwrite is not 0.
    while (keys.NextValue(value))
      values.push_back(ToUtf8(value.key + u"|" + value.name + u"|" + value.type + u"|" + value.value) +
                       (value.registry ? "|HKLM" : "") + (value.neverOverwrite ? "|never" + std::to_string(value.neverOverwrite) : ""));
    // A rewind reads the same again.
    keys.Rewind();
    EXPECT_TRUE(keys.NextValue(value));
    EXPECT_EQ(ToUtf8(value.name), "Early");
    return values;
  }
};

TEST_P(MsiKeyFile, LinesWithKeywordsConditionsAndRepeatedNames) {
  for (const std::string useFirst : {"1", "0"}) {
    SCOPED_TRACE("USE_FIRST=" + useFirst);
    m_session = platform::PackageSession();
    LoadKeys(useFirst);
    // A repeated name gives one record, and USE_FIRST decides which value it carries. NewOnly and
    // SingleOnly appear because Package() sets SINGLE=1 and no INST_FLAG.
    const std::vector<std::string> expected = {
        "|Early|S|before",
        useFirst == "1" ? "Settings|Mode|S|first" : "Settings|Mode|S|second",
        "Settings|Literal|S|HKLM",
        "Settings|TwoTypes|S|N",
        "Settings|Words|S|alpha, beta,gamma",
        "Settings|Empty|S|",
        "Settings|Reg|N|42|HKLM",
        "Settings|Never|B|5|never2",
        "Settings|NewOnly|S|first install",
        "Settings|SingleOnly|S|single seat",
        "Settings|Folder|S|C:\\Prog\\bin",
        "Settings|Umlaut|S|Größe",
        "Counted\\x|Shown|S|2",
        "|NoName|S|3",
    };
    EXPECT_EQ(Values(), expected);
  }
}

TEST_P(MsiKeyFile, NewInstallationAndSingleSeatLinesNeedTheirInstallation) {
  m_session = platform::PackageSession();
  WriteFile("keys16.txt", "");
  LoadKeys("0");
  // Set after loading, because the package text itself says SINGLE=1.
  m_session.SetProperty(u"INST_FLAG", u"1");
  m_session.SetProperty(u"SINGLE", u"0");
  // An empty list would pass this loop, but Values() itself expects the record "Early".
  for (const std::string& line : Values()) {
    EXPECT_FALSE(line.starts_with("Settings|NewOnly")) << line;
    EXPECT_FALSE(line.starts_with("Settings|SingleOnly")) << line;
  }
}

// The parameter is the name of the binary stream to extract.
INSTANTIATE_TEST_SUITE_P(Encodings, MsiKeyFile, testing::Values("Keys", "Keys16"));

}  // namespace
