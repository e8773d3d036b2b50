// The font pool: its folder, pool files written and read, names that must stay inside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontPool.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;
using orvoxmln::test::WriteFile;

// The pool is one shared instance, so entries and the folder path would carry over from test to
// test. It is therefore reset on both sides of each test. After SetUp no folder is chosen, and a
// test that needs files calls UseFolder first.
class FontPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { CFontPool::GetInstance().Reset(); }
  void TearDown() override { CFontPool::GetInstance().Reset(); }

  static CFontPool& Pool() { return CFontPool::GetInstance(); }
  void UseFolder(const std::string& suffix = "/") { Pool().SetFontPoolPath(Utf16(m_folder.Path() + suffix).c_str()); }
  // Family, weight and style are fixed because these tests look only at the name, the bytes and
  // the localized names. The length is passed separately, so font bytes may contain zeros.
  static void Store(const char16_t* name, const std::string& bytes, const std::vector<std::u16string>& localized = {}) {
    Pool().SetFontData(name, u"Family", 700, true, reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()), localized);
  }
  static std::string Bytes(const CFontData* data) {
    return data ? std::string(reinterpret_cast<const char*>(data->GetData()), static_cast<std::size_t>(data->GetLength()))
                : "<none>";
  }

  // gtest builds a new fixture object per test, so each test gets its own folder. It is destroyed
  // after TearDown has reset the pool.
  TempFolder m_folder;
};

TEST_F(FontPoolTest, FolderEndsInOneSlashWhateverItWasGiven) {
  for (const std::string suffix : {"/", "\\", ""}) {
    SCOPED_TRACE(suffix);
    Pool().Reset();
    UseFolder(suffix);
    EXPECT_EQ(Utf8(Pool().GetFontPoolPath()), m_folder.Path() + "/");
    // The font is stored in the first round alone. The "\\" and "" rounds find it only if their
    // path leads to the same folder.
    if (suffix == "/") Store(u"Font A", "program");
    EXPECT_EQ(Bytes(Pool().GetFontData(u"Font A")), "program");
  }
  // An empty path stays empty. A slash added to it would name the root of the file system.
  Pool().SetFontPoolPath(u"");
  EXPECT_EQ(Utf8(Pool().GetFontPoolPath()), "");
}

TEST_F(FontPoolTest, StoresReadsBackAndNeverReplacesAFile) {
  UseFolder();
  // Three control bytes and seven letters make 10. Without the count the string would end at its
  // first byte, which is zero.
  Store(u"Font A", std::string("\0\1\2program", 10), {u"Schrift A", u"Fonte A"});
  const std::string file = m_folder.File("Font A.fd");
  const std::string written = ReadFile(file);
  EXPECT_NE(written.find("<FontPoolData>"), std::string::npos);
  EXPECT_NE(written.find("<VersionNr>1</VersionNr>"), std::string::npos);
  EXPECT_NE(written.find("<![CDATA["), std::string::npos);

  // Empties memory but keeps the folder path and the file, so the GetFontData call below can load
  // the font again.
  Pool().DeleteFontPool();
  EXPECT_EQ(Pool().GetEntryCount(), 0);
  EXPECT_EQ(Pool().FindUniqueName(u"schrift a"), nullptr);  // only what is in memory is searched
  // This read also brings the localized names into memory, which the lookups below depend on.
  EXPECT_EQ(Bytes(Pool().GetFontData(u"Font A")), std::string("\0\1\2program", 10));
  // The search ignores case and a leading "@", and answers with the font's own name, not the
  // localized one. It needs the whole name: "Schrift" alone finds nothing.
  EXPECT_EQ(Utf8(Pool().FindUniqueName(u"@schrift a")), "Font A");
  EXPECT_EQ(Utf8(Pool().FindUniqueName(u"FONTE A")), "Font A");
  EXPECT_EQ(Pool().FindUniqueName(u"Schrift"), nullptr);
  EXPECT_EQ(Pool().FindUniqueName(u""), nullptr);
  EXPECT_EQ(Pool().FindUniqueName(nullptr), nullptr);

  // Known in the file already: neither memory nor file change.
  Pool().DeleteFontPool();
  Store(u"Font A", "another program");
  EXPECT_EQ(ReadFile(file), written);
  EXPECT_EQ(Bytes(Pool().GetFontData(u"Font A")), std::string("\0\1\2program", 10));
}

TEST_F(FontPoolTest, NoLocalizedNamesWrittenOrRead) {
  UseFolder();
  Store(u"Plain", "p");
  EXPECT_EQ(ReadFile(m_folder.File("Plain.fd")).find("LocalizedFontNames"), std::string::npos);
  Pool().DeleteFontPool();
  Pool().ReadAvailableFonts();
  EXPECT_EQ(Pool().GetEntryCount(), 1);
  EXPECT_EQ(Bytes(Pool().GetFontData(u"Plain")), "p");
}

TEST_F(FontPoolTest, AFileHoldingAnotherFontName) {
  UseFolder();
  Store(u"Other", "other program");
  std::filesystem::rename(m_folder.File("Other.fd"), m_folder.File("Wanted.fd"));
  Pool().DeleteFontPool();
  // The lookup opens Wanted.fd but files the entry under the name inside it, "Other". The next
  // line can then answer from memory although no Other.fd exists, so the order of these two calls
  // matters.
  EXPECT_EQ(Pool().GetFontData(u"Wanted"), nullptr);
  EXPECT_EQ(Bytes(Pool().GetFontData(u"Other")), "other program");
  EXPECT_EQ(Pool().GetFontData(u"Missing"), nullptr);
  EXPECT_EQ(Pool().GetEntryCount(), 1);
}

TEST_F(FontPoolTest, WithoutFolderNothingIsReadOrWritten) {
  // With no folder set, the font is not kept in memory either, as the null answer below shows.
  Store(u"Font A", "program");
  EXPECT_EQ(Pool().GetFontData(u"Font A"), nullptr);
  EXPECT_EQ(m_folder.Listing(), "");
}

TEST_F(FontPoolTest, UnreadableFilesGiveNoEntry) {
  UseFolder();
  // The root element is not closed here, while Nameless.fd is well-formed but has no font name.
  // Neither yields an entry, yet the version number of the second is still taken over.
  WriteFile(m_folder.File("Broken.fd"), "<FontPoolData><FontName>Broken</FontName>");
  WriteFile(m_folder.File("Nameless.fd"), "<FontPoolData><VersionNr>3</VersionNr></FontPoolData>");
  EXPECT_EQ(Pool().GetFontData(u"Broken"), nullptr);
  EXPECT_EQ(Pool().GetFontData(u"Nameless"), nullptr);
  EXPECT_EQ(Pool().GetEntryCount(), 0);
  EXPECT_EQ(Pool().GetVersionNr(), 3);  // the last file read decides
}

// Names come from font files and report templates: none may write outside the folder, and no two
// share a file.
TEST_F(FontPoolTest, NamesStayInsideTheFolder) {
  // The pool folder lies inside this one, so a file written through "../escape" would appear in
  // this listing.
  TempFolder outer;
  const std::string inner = outer.Path() + "/pool";
  std::filesystem::create_directory(inner);
  Pool().SetFontPoolPath(Utf16(inner).c_str());
  // Unsuitable characters become "%" and two hex digits, a dot only where it starts the name. "%"
  // itself becomes "%25", so "a/b" gives "a%2Fb" while a font really called "a%2Fb" gives
  // "a%252Fb", and the two stay apart.
  const std::vector<std::pair<std::u16string, std::string>> names = {
      {u"../escape", "%2E.%2Fescape.fd"}, {u"a/b", "a%2Fb.fd"},       {u"a\\b", "a%5Cb.fd"},
      {u"a%2Fb", "a%252Fb.fd"},          {u".hidden", "%2Ehidden.fd"}, {u"tab\tname", "tab%09name.fd"},
      {u"Plain Name-Bold", "Plain Name-Bold.fd"},
  };
  for (const auto& [name, file] : names) {
    SCOPED_TRACE(file);
    // The font's bytes are its own name, so reading back below would reveal two names sharing one
    // file.
    Store(name.c_str(), Utf8(name.c_str()));
    EXPECT_TRUE(std::filesystem::exists(inner + "/" + file));
  }
  EXPECT_EQ(outer.Listing(), "pool");
  Pool().DeleteFontPool();
  for (const auto& [name, file] : names) EXPECT_EQ(Bytes(Pool().GetFontData(name.c_str())), Utf8(name.c_str()));
}

}  // namespace
}  // namespace orvoreport::fonts
