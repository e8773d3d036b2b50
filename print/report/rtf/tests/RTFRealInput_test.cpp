// Real input: the RTF that the text converter writes for the long texts of the sample tender,
// generated once and kept as fixtures. Each reads with result 0, and its runs hold the characters of
// the XML text it was written from, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "print/report/rtf/RTFParser.h"
#include "print/report/rtf/tests/RTFTestSupport.h"

namespace orvoreport::rtf {
namespace {

const std::filesystem::path kData = std::filesystem::path(RTF_TEST_DATA_DIR);

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The text without its white space: the XML's markup and the RTF's paragraphs place breaks
// differently (a text complement sits between two words without a space in the RTF), while the
// characters and their order must agree.
std::string Letters(const std::string& text) {
  std::istringstream in(text);
  std::string letters;
  for (std::string word; in >> word;) letters += word;
  return letters;
}

TEST(RtfRealInput, ConverterLongTextsGiveTheirWordsInOrder) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData)) {
    if (entry.path().extension() != ".rtf" || entry.path().filename().string().rfind("longtext", 0) != 0) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    test::RecordingHandler handler;
    ASSERT_EQ(test::Parse(ReadFile(entry.path()), handler), 0);
    std::u16string text;
    for (const test::Run& run : handler.runs) {
      text += run.text;
      if (run.newParagraph || run.lineBreak || run.tableEnd || run.state.parProps.inTable) text += u' ';
    }
    std::u16string spaced;
    for (char16_t c : text) spaced.push_back(c == u'\t' || c == u'\n' || c == u'\u00A0' ? u' ' : c);
    std::filesystem::path words = entry.path();
    words.replace_extension(".words");
    const std::string expected = Letters(ReadFile(words));
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(Letters(platform::ToUtf8(spaced)), expected);
  }
  EXPECT_GT(files, 5);
}

}  // namespace
}  // namespace orvoreport::rtf
