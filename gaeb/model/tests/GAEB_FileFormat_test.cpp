/*
 * Checks how the first bytes and lines of a file decide whether it counts as GAEB 90, GAEB 2000,
 * GAEB XML or unknown. A table pairs fixture names or generated bytes with the expected answers;
 * generated bytes are written to a temporary directory that exists for one test, and the path then
 * goes as UTF-16 to the yes/no tests and the functions returning a format text. Further tests
 * cover names that cannot be read as a file and content that satisfies two formats at once.
 */
#include "gaeb/model/GAEB_FileFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

fs::path FixtureDir() { return GAEB_MODEL_TEST_DATA; }

// On POSIX, string() returns the path's bytes unchanged, so a UTF-8 name such as the one with an
// umlaut survives the conversion.
std::u16string Utf16Name(const fs::path& path) { return platform::FromUtf8(path.string()); }

// XML text in UTF-16 with or without a byte-order mark, in either byte order.
std::string Utf16Bytes(std::u16string_view text, bool bom, bool bigEndian) {
  // The mark goes in as an ordinary code unit, so the loop gives it the same byte order as the
  // text: FF FE for little endian, FE FF for big endian.
  std::u16string units = bom ? std::u16string(1, u'\uFEFF') : std::u16string();
  units += text;
  std::string bytes;
  for (char16_t unit : units) {
    // Shifting and masking make the result independent of the host's byte order: '<' (U+003C)
    // becomes 3C 00 or 00 3C.
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Keep this text pure ASCII: the umlaut case narrows each unit to one char to get a single-byte
// file.
constexpr std::u16string_view kXml =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/"
    u"200407\">\r\n<GAEBInfo><Version>3.2</Version></GAEBInfo>\r\n</GAEB>\r\n";

std::string BinaryBytes() {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // The fixed seed yields the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(83);
  for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
  return bytes;
}

class FileFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and dir_
    // can be set only after the call.
    std::string pattern = (fs::temp_directory_path() / "gaeb-format-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / fs::u8path(name);
    // Binary mode keeps CR, LF and UTF-16 bytes exactly as given. The temporary stream closes at
    // the end of this statement, so the content is on file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir_;
};

struct Case {
  const char* name;     // a fixture in tests/data, or the name of a generated file
  std::string bytes;    // generated content; unused for a fixture
  bool fixture;
  // Compared as a pointer, not as text, so an equal string at another address would fail.
  const char16_t* format;
  bool gaeb90, gaeb2000, xml;
};

TEST_F(FileFormat, DetectsTheFormatFromTheFirstLines) {
  // The generated rows mark the limits: "00" plus 78 blanks makes an 80-character record and is
  // accepted, 79 blanks make 81 and are not, while a T9 line of 402 characters still passes.
  // UTF-16 is recognised only with a byte-order mark.
  const Case cases[] = {
      {"gaeb90-crlf.d83", "", true, GAEB_FORMAT_GAEB90, true, false, false},
      {"gaeb90-lf-only.d83", "", true, GAEB_FORMAT_GAEB90, true, false, false},
      {"gaeb90-first-record-01.d83", "", true, GAEB_FORMAT_UNKNOWN, false, false, false},
      {"gaeb90-t1-short-first-line.d83", "", true, GAEB_FORMAT_GAEB90, true, false, false},
      {"gaeb90-t9-long-first-line.d83", "T9" + std::string(400, 'x') + "\r\n", false,
       GAEB_FORMAT_GAEB90, true, false, false},
      {"first-line-t2.d83", "T2 Satz\r\n", false, GAEB_FORMAT_UNKNOWN, false, false, false},
      // Short and CR-only records are still GAEB 90: its reader names their faults.
      {"gaeb90-short-first-record.d83", "00        83\r\n01Titel\r\n", false, GAEB_FORMAT_GAEB90, true,
       false, false},
      {"gaeb90-cr-only.d83", "00" + std::string(78, ' ') + "\r01" + std::string(78, ' ') + "\r", false,
       GAEB_FORMAT_GAEB90, true, false, false},
      {"gaeb90-first-record-too-long.d83", "00" + std::string(79, ' ') + "\r\n", false, GAEB_FORMAT_UNKNOWN,
       false, false, false},
      {"gaeb2000-begin-in-line-12.p83", "", true, GAEB_FORMAT_GAEB2000, false, true, false},
      {"gaeb2000-begin-in-line-21.p83", "", true, GAEB_FORMAT_UNKNOWN, false, false, false},
      {"xml-utf8-bom.x83", "", true, GAEB_FORMAT_GAEBDAXML, false, false, true},
      {"xml-utf8-no-bom.x83", "", true, GAEB_FORMAT_GAEBDAXML, false, false, true},
      // Blanks before the declaration, or no declaration at all: the root element tells.
      {"xml-blank-before-declaration.x83", "", true, GAEB_FORMAT_GAEBDAXML, false, false, true},
      {"xml-no-declaration-bom-blanks.x83", "", true, GAEB_FORMAT_GAEBDAXML, false, false, true},
      {"xml-no-declaration.x83", "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"/>", false,
       GAEB_FORMAT_GAEBDAXML, false, false, true},
      {"xml-prefixed-root.x83", "\n<g:gaeb xmlns:g=\"http://www.gaeb.de/GAEB_DA_XML/200407\">", false,
       GAEB_FORMAT_GAEBDAXML, false, false, true},
      {"xml-utf16le-bom-no-declaration.x83",
       Utf16Bytes(kXml.substr(kXml.find(u"<GAEB ")), true, false), false, GAEB_FORMAT_GAEBDAXML,
       false, false, true},
      {"xml-other-root.x83", "<html><body>GAEB</body></html>", false, GAEB_FORMAT_UNKNOWN, false,
       false, false},
      {"xml-root-cut.x83", "  <GAEB", false, GAEB_FORMAT_UNKNOWN, false, false, false},
      {"xml-comment-open.x83", "<!-- <GAEB>", false, GAEB_FORMAT_UNKNOWN, false, false, false},
      {"xml-utf16le-bom.x83", Utf16Bytes(kXml, true, false), false, GAEB_FORMAT_GAEBDAXML,
       false, false, true},
      {"xml-utf16be-bom.x83", Utf16Bytes(kXml, true, true), false, GAEB_FORMAT_GAEBDAXML, false,
       false, true},
      {"xml-utf16le-no-bom.x83", Utf16Bytes(kXml, false, false), false, GAEB_FORMAT_UNKNOWN,
       false, false, false},
      {"xml-utf16be-no-bom.x83", Utf16Bytes(kXml, false, true), false, GAEB_FORMAT_UNKNOWN,
       false, false, false},
      {"empty.x83", "", false, GAEB_FORMAT_UNKNOWN, false, false, false},
      {"binary.png", BinaryBytes(), false, GAEB_FORMAT_UNKNOWN, false, false, false},
      {"Ausschreibung Müller.x83", std::string(kXml.begin(), kXml.end()), false,
       GAEB_FORMAT_GAEBDAXML, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = c.fixture ? FixtureDir() / c.name : Write(c.name, c.bytes);
    // Without this check a missing fixture would pass in the rows that expect unknown, since an
    // absent file gives that answer too.
    ASSERT_TRUE(fs::exists(path));
    const std::u16string name = Utf16Name(path);
    EXPECT_EQ(GAEB_IsGaeb90File(name.c_str()), c.gaeb90);
    EXPECT_EQ(GAEB_IsGaeb2000File(name.c_str()), c.gaeb2000);
    EXPECT_EQ(GAEB_IsGaebXmlFile(name.c_str()), c.xml);
    EXPECT_EQ(GAEB_DetectFileFormat(name.c_str()), c.format);  // one of the constant texts
    EXPECT_EQ(GAEB_GetFileFormat(name.c_str()), c.format);
  }
}

TEST_F(FileFormat, FileThatCannotBeReadIsUnknown) {
  const std::u16string missing = Utf16Name(dir_ / "missing.x83");
  const std::u16string directory = Utf16Name(dir_);
  // The array holds bare pointers, so both strings above must stay alive through the loop. Null is
  // a permitted name and gets the same answers.
  const char16_t* const names[] = {missing.c_str(), directory.c_str(), nullptr};
  for (const char16_t* name : names) {
    EXPECT_FALSE(GAEB_IsGaeb90File(name));
    EXPECT_FALSE(GAEB_IsGaeb2000File(name));
    EXPECT_FALSE(GAEB_IsGaebXmlFile(name));
    EXPECT_EQ(GAEB_DetectFileFormat(name), GAEB_FORMAT_UNKNOWN);
  }
}

TEST_F(FileFormat, EarlierTestWins) {
  // A GAEB 90 header record followed by a GAEB 2000 begin line is GAEB 90.
  const fs::path path = Write("both.d83", "T0 Kopf\r\n#begin[GAEB]\r\n");
  const std::u16string name = Utf16Name(path);
  // Shows that the second line alone satisfies the GAEB 2000 test, so the next result can come
  // only from the order of the tests.
  EXPECT_TRUE(GAEB_IsGaeb2000File(name.c_str()));
  EXPECT_EQ(GAEB_DetectFileFormat(name.c_str()), GAEB_FORMAT_GAEB90);
}

}  // namespace
