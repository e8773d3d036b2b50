// CMaps: the tokenizer and block rules on small texts, the CMap files of poppler-data, and the RTF
// reader's loaders reading them from the framework data folder.
#include "print/report/fonts/CIDMapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/rtf/RTFParser.h"

namespace orvoreport::rtf {
namespace {

// The tests that read these files need poppler-data installed under this path.
const std::string kPopplerCMaps = "/usr/share/poppler/cMap/";

CIDMapping Load(const std::string& text) {
  CIDMapping mapping;
  mapping.LoadCMap(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  return mapping;
}

// A file that cannot be opened gives an empty string and no error, so a missing CMap shows up as
// failed lookups in the test that wanted it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

TEST(CIDMapping, CidRangeBothWays) {
  const CIDMapping m = Load("1 begincidrange\n<8140> <817e> 633\nendcidrange\n");
  EXPECT_EQ(m.GetCIDFromCode(0x8140), 633);
  EXPECT_EQ(m.GetCIDFromCode(0x8141), 634);
  EXPECT_EQ(m.GetCodeFromCID(634), 0x8141);
  // 0x817E lies 0x3E, or 62, codes after the start 0x8140, so its CID is 633 + 62 = 695. The end
  // of a range is included and the next code, 0x817F, has no mapping.
  EXPECT_EQ(m.GetCIDFromCode(0x817E), 633 + 0x3E);
  EXPECT_EQ(m.GetCIDFromCode(0x817F), -1);
  EXPECT_EQ(m.GetCodeFromCID(1), -1);
}

TEST(CIDMapping, FirstDefinitionWins) {
  const CIDMapping m = Load("2 beginbfchar\n<0001> <0020>\n<0001> <0041>\nendbfchar\n");
  EXPECT_EQ(m.GetCIDFromCode(1), 0x20);
  EXPECT_EQ(m.GetCodeFromCID(0x20), 1);
  // The second line for code 1 does not replace 0x20, yet 0x41 still leads back to code 1: each
  // direction keeps its own first entry.
  EXPECT_EQ(m.GetCodeFromCID(0x41), 1);
}

struct SmallCase {
  const char* name;
  const char* text;
  int code;
  // Expected result of looking up the code; -1 means that the text must leave it unmapped.
  int value;
};

class CIDMappingSmall : public ::testing::TestWithParam<SmallCase> {};

TEST_P(CIDMappingSmall, Lookup) {
  EXPECT_EQ(Load(GetParam().text).GetCIDFromCode(GetParam().code), GetParam().value) << GetParam().text;
}

// A range adds the distance from its first code: 0x12 is two after 0x10, so 0x4E00 becomes 0x4E02.
// An array gives one value per code instead, and reading must go on correctly after its bracket.
// Codes of one or three digits, pairs of unequal length and huge ranges are skipped, while entries
// read before a cut or a 0xFF byte stay. The space after \xFF matters, since a hex digit there
// would join the escape.
const SmallCase kSmallCases[] = {
    {"BfRangeHexStart", "1 beginbfrange <0010> <0012> <4E00> endbfrange", 0x12, 0x4E02},
    {"BfRangeDecimalStart", "1 beginbfrange <0010> <0012> 100 endbfrange", 0x11, 101},
    {"BfRangeArrayElementPerCode", "1 beginbfrange <0010> <0012> [<4E00> <5000> <6000>] endbfrange", 0x11, 0x5000},
    {"BfRangeArrayThenNextTriple", "1 beginbfrange <0010> <0011> [<4E00> <5000>] <0020> <0020> <7000> endbfrange", 0x20, 0x7000},
    {"OneDigitSkipped", "1 begincidrange <1> <2> 5 endcidrange", 1, -1},
    {"ThreeDigitsSkipped", "1 begincidrange <001> <002> 5 endcidrange", 1, -1},
    {"UnequalLengthSkipped", "1 beginbfchar <01> <0041> endbfchar", 1, -1},
    {"TwoDigitsRead", "1 begincidrange <20> <7e> 1 endcidrange", 0x21, 2},
    {"BlockInCommentIgnored", "% begincidrange <0020> <0030> 1 endcidrange\nx", 0x20, -1},
    {"TruncatedKeepsEarlier", "1 begincidrange <0020> <0020> 7 <0030> <00", 0x20, 7},
    {"StopsAtFF", "1 begincidrange <0020> <0020> 7 \xFF <0030> <0030> 8 endcidrange", 0x30, -1},
    {"NonHexDigitSkipped", "1 begincidrange <00zz> <0030> 7 endcidrange", 0x30, -1},
    {"HugeRangeSkipped", "1 begincidrange <00000000> <7fffffff> 1 endcidrange", 5, -1},
    {"LongTokenCut", "1 begincidrange <0020> <0020> 7 endcidrange /aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0x20, 7},
};

// GoogleTest builds the test names from these, so each has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CIDMappingSmall, ::testing::ValuesIn(kSmallCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CIDMapping, PopplerGb) {
  const CIDMapping euc = Load(ReadFile(kPopplerCMaps + "Adobe-GB1/GB-EUC-H"));
  EXPECT_EQ(euc.GetCIDFromCode(0xB0A1), 940);
  EXPECT_EQ(euc.GetCIDFromCode(0x21), 814);
  const CIDMapping ucs = Load(ReadFile(kPopplerCMaps + "Adobe-GB1/Adobe-GB1-UCS2"));
  // The two files work as a chain: the bytes 0xB0A1 give CID 940 in the first, and CID 940 gives
  // the Unicode value 0x554A in the second.
  EXPECT_EQ(ucs.GetCIDFromCode(940), 0x554A);
}

TEST(CIDMapping, PopplerBig5AndEightDigitDestinationsSkipped) {
  const CIDMapping eten = Load(ReadFile(kPopplerCMaps + "Adobe-CNS1/ETen-B5-H"));
  EXPECT_EQ(eten.GetCIDFromCode(0xA440), 595);
  const std::string text = ReadFile(kPopplerCMaps + "Adobe-CNS1/Adobe-CNS1-UCS2");
  const CIDMapping ucs = Load(text);
  EXPECT_EQ(ucs.GetCIDFromCode(595), 0x4E00);
  // Matches single mappings whose destination has eight digits, that is two UTF-16 units, which do
  // not fit the one value kept per code.
  const std::regex eight("^<([0-9a-fA-F]{4})> <[0-9a-fA-F]{8}>$");
  std::istringstream lines(text);
  std::string line;
  int skipped = 0;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (!std::regex_match(line, match, eight)) continue;
    ++skipped;
    EXPECT_EQ(ucs.GetCIDFromCode(std::stoi(match[1].str(), nullptr, 16)), -1) << line;
  }
  // The exact count keeps the loop from passing without having matched a line. It depends on the
  // installed file and may need changing with another edition of it.
  EXPECT_EQ(skipped, 1720);
}

class CMapFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    m_folder = std::filesystem::temp_directory_path() / ("tendiro_cmaps_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    std::filesystem::copy_file(std::string(ORVOREPORT_DATA_DIR) + "/PFErrorMessages.xml", m_folder / "PFErrorMessages.xml",
                               std::filesystem::copy_options::overwrite_existing);
    CPFExceptionHandler::GetInstance().Reset();
    // The reader looks for its CMap files in the folder set here, which is how the test puts its
    // own in place. The handler is a single shared instance, so it is reset before the path is set
    // and again in TearDown, where it must not keep pointing at a removed folder.
    CPFExceptionHandler::GetInstance().SetExceptionPathName(std::u16string(m_folder.u16string()).c_str());
  }
  void TearDown() override {
    CPFExceptionHandler::GetInstance().Reset();
    std::filesystem::remove_all(m_folder);
  }
  void Provide(const std::string& source, const std::string& name) {
    std::filesystem::copy_file(kPopplerCMaps + source, m_folder / name, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::path m_folder;
};

TEST_F(CMapFolder, ReaderLoadsFromTheDataFolder) {
  Provide("Adobe-GB1/GB-EUC-H", "GB-EUC-H");
  Provide("Adobe-GB1/Adobe-GB1-UCS2", "Adobe-GB1-UCS2");
  // Null buffer and handlers will do because only the mapping loaders are called, not RtfParse.
  CRTFParser parser(nullptr, 0, nullptr, nullptr);
  parser.ReadGB2312Mapping();
  EXPECT_EQ(parser.GetMapping(0).GetCIDFromCode(0xB0A1), 940);
  EXPECT_EQ(parser.GetMapping(1).GetCIDFromCode(940), 0x554A);
  // The Big5 files are missing.
  int number = 0;
  try {
    parser.ReadBigFiveMapping();
  } catch (const CPFException& e) {
    number = e.GetErrorNr();
  }
  // If nothing is thrown, number stays 0, and if the key is not in the table, expected stays -1.
  // The different start values keep those two failures from comparing as equal.
  int expected = -1;
  for (const PFMessageKeyEntry& entry : kPFMessageKeys) {
    if (std::u16string_view(entry.key) == u"ReadFileFailure") expected = entry.number;
  }
  EXPECT_EQ(number, expected);
}

}  // namespace
}  // namespace orvoreport::rtf
