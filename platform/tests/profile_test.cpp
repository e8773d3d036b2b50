/*
 * Checks how the profile reader and writer treats INI text, both in memory and through files on
 * disk. The in-memory tests parse bytes, query and edit the result, then compare the serialized
 * bytes exactly, so line ends, quoting and order count as much as the values. The file tests work
 * in a temporary folder that is emptied first, and look at what is left on disk after a write that
 * succeeds or is refused.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"

namespace {

using platform::Profile;
using platform::ProfileEncoding;
using platform::ProfileNames;

// Puts the low byte first after the mark FF FE: Ä (U+00C4) becomes C4 00 and Ω (U+03A9) becomes A9
// 03.
std::string Utf16File(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Binary mode keeps CR LF as stored, so the comparison sees the real line ends. A file that cannot
// be opened gives an empty string.
std::string ReadProfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The same profile as ANSI text and as UTF-16 with byte-order mark.
class ProfileEncodings : public testing::TestWithParam<ProfileEncoding> {
 protected:
  // Encodes input and expected output alike, so one literal serves both parameter values.
  std::string Bytes(std::u16string_view text) const {
    return GetParam() == ProfileEncoding::Ansi ? platform::FromUtf16(platform::CodePage::Ansi, text) : Utf16File(text);
  }
};

TEST_P(ProfileEncodings, ReadsLikeTheSystemAndKeepsOrderAndComments) {
  Profile profile;
  // The text holds blanks around a name and its value, a quoted value, a key repeated in other
  // case and a section that occurs twice.
  profile.Parse(Bytes(u"; Kopf\r\n[Allgemein]\r\n  Name = Wert mit Ä \r\nLeer=\r\nZitat=\"  frei  \"\r\n"
                      u"name=zweiter\r\n\r\n[Allgemein]\r\nNur=im zweiten\r\n[More]\r\na=0\r\nb=1\r\n"));
  EXPECT_EQ(profile.Encoding(), GetParam());
  // Outer blanks are dropped, and of "Name" and "name" the first one answers.
  EXPECT_EQ(profile.Get(u"allgemein", u"NAME"), u"Wert mit Ä");
  // A key without a value yields an empty string, which differs from the nullopt of a missing key.
  EXPECT_EQ(profile.Get(u"Allgemein", u"Leer"), u"");
  EXPECT_EQ(profile.Get(u"Allgemein", u"Zitat"), u"  frei  ");
  EXPECT_EQ(profile.Get(u"Allgemein", u"Nur"), std::nullopt) << "the first section of a name is the one read";
  EXPECT_EQ(profile.Get(u"Fehlt", u"Name"), std::nullopt);
  // The repeated key is listed too, in file order and in its own spelling, although Get reaches
  // just the first.
  EXPECT_EQ(profile.Keys(u"ALLGEMEIN"), (std::vector<std::u16string>{u"Name", u"Leer", u"Zitat", u"name"}));
  EXPECT_TRUE(profile.HasSection(u"more"));

  EXPECT_TRUE(profile.Set(u"More", u"a", u"1"));
  EXPECT_TRUE(profile.Remove(u"More", u"B"));
  // The call before already removed b under the name "B", so nothing is left to remove.
  EXPECT_FALSE(profile.Remove(u"More", u"b"));
  // Blanks at the ends of a value survive reading only inside quotes, so the writer has to add
  // them; the second parse below confirms the round trip.
  EXPECT_TRUE(profile.Set(u"Allgemein", u"Neu", u" Rand "));
  EXPECT_TRUE(profile.Set(u"Neu", u"x", u"y"));
  // The new key lands after the last key of the first [Allgemein], ahead of its blank line, and
  // the new section follows at the end after a blank line of its own. The Name line comes out
  // without its extra blanks.
  EXPECT_EQ(profile.Bytes(), Bytes(u"; Kopf\r\n[Allgemein]\r\nName=Wert mit Ä\r\nLeer=\r\nZitat=\"  frei  \"\r\n"
                                   u"name=zweiter\r\nNeu=\" Rand \"\r\n\r\n[Allgemein]\r\nNur=im zweiten\r\n[More]\r\n"
                                   u"a=1\r\n\r\n[Neu]\r\nx=y\r\n"));
  Profile again;
  again.Parse(profile.Bytes());
  EXPECT_EQ(again.Get(u"Allgemein", u"Neu"), u" Rand ");
}

INSTANTIATE_TEST_SUITE_P(Both, ProfileEncodings, testing::Values(ProfileEncoding::Ansi, ProfileEncoding::Utf16Le));

TEST(Profile, AnsiFileWithACharacterOutsideTheCodePageIsWrittenAsUtf16) {
  Profile profile;
  profile.Parse("[S]\r\nk=\xC4\r\n");
  ASSERT_EQ(profile.Get(u"S", u"k"), u"Ä");
  EXPECT_EQ(profile.Bytes(), "[S]\r\nk=\xC4\r\n");
  // Ω has no code in the ANSI code page, so the whole file changes to UTF-16 with its mark, and Ä
  // turns from the one byte C4 into C4 00.
  profile.Set(u"S", u"greek", u"Ω");
  EXPECT_EQ(profile.Bytes(), Utf16File(u"[S]\r\nk=Ä\r\ngreek=Ω\r\n"));
}

TEST(Profile, RefusesWhatALineCannotHold) {
  Profile profile;
  // Written out, these would read back as something else: "a=b" as key a, "[k" as a section
  // header, ";k" as a comment, and "S]" would close its header early.
  const std::pair<std::u16string, std::u16string> bad[] = {
      {u"S", u"a=b"}, {u"S", u"[k"}, {u"S", u";k"}, {u"S", u""}, {u"S]", u"k"}, {u"", u"k"}, {u"S", u"k\n"}};
  for (const auto& [section, key] : bad) EXPECT_FALSE(profile.Set(section, key, u"v")) << platform::ToUtf8(key);
  EXPECT_FALSE(profile.Set(u"S", u"k", u"line\r\nbreak"));
  // Section S is a valid name in several of the refused calls, yet a refused Set must not leave it
  // behind empty.
  EXPECT_TRUE(profile.Sections().empty());
}

TEST(Profile, ExactNamesKeepPropertiesApart) {
  Profile profile(ProfileNames::Exact);
  // Under names compared without case both lookups would find the first line and give 1. The lines
  // here end in a bare LF, which parses as well.
  profile.Parse("[Properties]\nSINGLE=1\nSingle=0\n");
  EXPECT_EQ(profile.Get(u"Properties", u"SINGLE"), u"1");
  EXPECT_EQ(profile.Get(u"Properties", u"Single"), u"0");
  EXPECT_EQ(profile.Get(u"properties", u"SINGLE"), std::nullopt);
}

TEST(Profile, FileFunctionsWriteRemoveAndNeverReplaceWhatTheyCouldNotRead) {
  const std::string folder = testing::TempDir() + "profile-files";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/start.cfg";
  EXPECT_EQ(platform::ReadProfileString(path, u"S", u"k", u"vorgabe"), u"vorgabe");
  ASSERT_TRUE(platform::WriteProfileString(path, u"Start", u"a", u"1"));
  ASSERT_TRUE(platform::WriteProfileString(path, u"Start", u"b", u"2"));
  ASSERT_TRUE(platform::WriteProfileString(path, u"Start", u"a", std::nullopt));
  // Removing a key that is not there counts as success here, whereas Profile::Remove returns false
  // for it.
  ASSERT_TRUE(platform::WriteProfileString(path, u"Start", u"missing", std::nullopt));
  EXPECT_EQ(ReadProfile(path), "[Start]\r\nb=2\r\n");
  EXPECT_EQ(platform::ReadProfileString(path, u"start", u"B"), u"2");
  // A folder where the file should be cannot be read, so nothing is written over it.
  const std::string folderPath = folder + "/folder.ini";
  std::filesystem::create_directories(folderPath);
  EXPECT_FALSE(platform::WriteProfileString(folderPath, u"S", u"k", u"v"));
  EXPECT_TRUE(std::filesystem::is_directory(folderPath));
}

TEST(Profile, AFileBeyondTheBoundIsNotReadWholeAndNeverReplaced) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const std::string folder = testing::TempDir() + "profile-bound-" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The trailing ';' turns the filler that follows into one long comment line.
  const std::string head = "[Start]\r\na=1\r\n;";
  for (const std::size_t size : {platform::PROFILE_MAX_FILE, platform::PROFILE_MAX_FILE + 1}) {
    SCOPED_TRACE(size);
    const bool whole = size <= platform::PROFILE_MAX_FILE;
    const std::string path = folder + "/start.cfg";
    // The last line, a key, lies just at the bound.
    const std::string tail = "\r\nlast=2";
    // Head and tail take 15 and 8 bytes, so size - 23 filler characters make the file exactly as
    // long as intended.
    std::string bytes = head + std::string(size - head.size() - tail.size(), 'x') + tail;
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // Load runs.
    std::ofstream(path, std::ios::binary) << bytes;
    Profile profile;
    // Load reports false for the file that is one byte too long, but the part it did read can
    // still be queried.
    EXPECT_EQ(profile.Load(path), whole);
    EXPECT_EQ(profile.Get(u"Start", u"a"), u"1");
    if (whole) {
      EXPECT_EQ(profile.Get(u"Start", u"last"), u"2");
    }
    EXPECT_EQ(platform::WriteProfileString(path, u"Start", u"b", u"3"), whole);
    if (!whole) {
      // Comparing inside EXPECT_TRUE keeps a failure from printing the whole file.
      EXPECT_TRUE(ReadProfile(path) == bytes) << "a file read in part is not written over";
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
