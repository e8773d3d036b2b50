/*
 * Checks the registry emulation, which keeps keys and values in a text file per root below a
 * configuration folder. The fixture points an environment variable at a folder of its own and
 * reloads, so a test starts without keys and does not touch the user's settings. Within a test,
 * RegistryReload makes the following reads come from the file, which shows whether a change was
 * really stored. Key and value names are looked up in changing case throughout.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using platform::RegistryRoot;
using platform::RegistryType;
using platform::RegistryValue;

// Each test gets its own configuration folder.
class Registry : public testing::Test {
 protected:
  // The variable must be set before the reload, or the registry would still look at the former
  // folder. The folder is removed but not created, so the first write has to create it.
  void SetUp() override {
    const char* old = std::getenv("TENDIRO_CONFIG_DIR");
    // The text is copied because a later setenv may invalidate the pointer from getenv. An unset
    // variable is saved as an empty string, which TearDown takes as the sign to unset it again.
    m_saved = old ? old : "";
    m_folder = testing::TempDir() + "/registry-" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_folder);
    setenv("TENDIRO_CONFIG_DIR", m_folder.c_str(), 1);
    platform::RegistryReload();
  }
  void TearDown() override {
    if (m_saved.empty()) unsetenv("TENDIRO_CONFIG_DIR"); else setenv("TENDIRO_CONFIG_DIR", m_saved.c_str(), 1);
    // Without this second reload the next user of the registry in this process could still see
    // this test's keys.
    platform::RegistryReload();
  }
  std::string m_folder;
  std::string m_saved;
};

constexpr auto kUser = RegistryRoot::CurrentUser;

TEST_F(Registry, ValuesSurviveReloadWithTypesAndCaseBlindNames) {
  ASSERT_TRUE(platform::RegistrySetValue(kUser, u"Software\\Orvo\\Tendiro_L\\Defaults", u"Signatur",
                                         RegistryValue::Integer(1)));
  // Quote, backslash, line break and a letter outside ASCII have to pass unchanged through a file
  // format made of lines and quoted strings.
  ASSERT_TRUE(platform::RegistrySetValue(kUser, u"Software\\Orvo\\Tendiro_L\\Internet", u"url",
                                         RegistryValue::String(u"https://x.example/a\"b\\c\r\nÄ")));
  ASSERT_TRUE(platform::RegistrySetValue(kUser, u"Software\\Orvo\\Tendiro_L\\Internet", u"run",
                                         {RegistryType::ExpandString, u"%HOME%/x", 0}));
  // From here on the values come from the file, so type, number and text must all have been
  // written.
  platform::RegistryReload();
  const auto sign = platform::RegistryGetValue(kUser, u"SOFTWARE\\orvo\\TENDIRO_L\\defaults", u"SIGNATUR");
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->type, RegistryType::Integer);
  EXPECT_EQ(sign->number, 1u);
  const auto url = platform::RegistryGetValue(kUser, u"Software\\Orvo\\Tendiro_L\\Internet", u"URL");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->text, u"https://x.example/a\"b\\c\r\nÄ");
  EXPECT_EQ(platform::RegistryGetValue(kUser, u"Software\\Orvo\\Tendiro_L\\Internet", u"run")->type,
            RegistryType::ExpandString);
  // Parents exist, and the spelling of the first creation is kept.
  EXPECT_TRUE(platform::RegistryKeyExists(kUser, u"software\\orvo"));
  EXPECT_EQ(platform::RegistrySubKeys(kUser, u"Software\\Orvo\\Tendiro_L"),
            (std::vector<std::u16string>{u"Defaults", u"Internet"}));
  // Other roots are separate.
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::ClassesRoot, u"Software"));
}

TEST_F(Registry, DeleteKeyTakesSubkeysButNotNeighbours) {
  platform::RegistrySetValue(kUser, u"A\\B\\C", u"v", RegistryValue::Integer(3));
  // '-' is 0x2D and the backslash 0x5C, so the names sort as "a", "a-b", "a\b", "a\bb". Deleting
  // "a" has to step over "a-b" and still reach the subkeys behind it.
  platform::RegistrySetValue(kUser, u"A-B", u"v", RegistryValue::Integer(4));  // sorts between "a" and "a\"
  platform::RegistrySetValue(kUser, u"A\\BB", u"v", RegistryValue::Integer(5));
  ASSERT_TRUE(platform::RegistryDeleteKey(kUser, u"a\\b"));
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, u"A\\B\\C"));
  // "a\b" is the beginning of "a\bb" as text but not its parent as a path, so this key stays.
  EXPECT_TRUE(platform::RegistryKeyExists(kUser, u"A\\BB"));
  ASSERT_TRUE(platform::RegistryDeleteKey(kUser, u"A"));
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, u"A\\BB"));
  EXPECT_TRUE(platform::RegistryKeyExists(kUser, u"A-B"));
  EXPECT_TRUE(platform::RegistryDeleteValue(kUser, u"A-B", u"V"));
  EXPECT_FALSE(platform::RegistryGetValue(kUser, u"A-B", u"v"));
  // The value went with the call two lines above, hence false the second time.
  EXPECT_FALSE(platform::RegistryDeleteValue(kUser, u"A-B", u"v"));
}

TEST_F(Registry, SubkeyAtAnIndexAndDeletionOnceTheSubkeysAreGone) {
  platform::RegistrySetValue(kUser, u"A\\b\\C", u"v", RegistryValue::Integer(3));
  platform::RegistrySetValue(kUser, u"A\\B2", u"v", RegistryValue::Integer(4));
  platform::RegistrySetValue(kUser, u"A-B", u"v", RegistryValue::Integer(5));
  // The index counts direct subkeys from 0 and returns the spelling used at creation. Past the
  // last one comes nullopt, and a missing key gives the same, so a loop over the index ends in
  // both cases.
  EXPECT_EQ(platform::RegistrySubKeyAt(kUser, u"a", 0), u"b");
  EXPECT_EQ(platform::RegistrySubKeyAt(kUser, u"a", 1), u"B2");
  EXPECT_EQ(platform::RegistrySubKeyAt(kUser, u"a", 2), std::nullopt);
  EXPECT_EQ(platform::RegistrySubKeyAt(kUser, u"Missing", 0), std::nullopt);
  EXPECT_FALSE(platform::RegistryDeleteEmptyKey(kUser, u"A"));
  EXPECT_FALSE(platform::RegistryDeleteEmptyKey(kUser, u"A\\B"));
  // C still holds the value v and is deleted all the same: empty means without subkeys, not
  // without values. The tree therefore has to be taken down from the bottom, C before b, and b and
  // B2 before A.
  EXPECT_TRUE(platform::RegistryDeleteEmptyKey(kUser, u"A\\B\\C"));
  EXPECT_TRUE(platform::RegistryDeleteEmptyKey(kUser, u"a\\b"));
  EXPECT_TRUE(platform::RegistryDeleteEmptyKey(kUser, u"A\\B2"));
  EXPECT_FALSE(platform::RegistryDeleteEmptyKey(kUser, u"A\\B2"));
  // "A-B" sorts between "a" and its subkeys but is none of them.
  EXPECT_TRUE(platform::RegistryDeleteEmptyKey(kUser, u"A"));
  EXPECT_TRUE(platform::RegistryKeyExists(kUser, u"A-B"));
  // Reading the file again shows that the deletions were stored and not just made in memory.
  platform::RegistryReload();
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, u"A"));
}

TEST_F(Registry, UnwritableFolderKeepsNothingAndDamagedFileReadsWhatIsSound) {
  // A file where the folder should be: no write can succeed, and the change is not kept.
  { std::ofstream(m_folder) << "x"; }
  EXPECT_FALSE(platform::RegistrySetValue(kUser, u"K", u"v", RegistryValue::Integer(1)));
  // The refused write must be undone in memory as well, or the program would see a value that is
  // gone at the next start.
  EXPECT_FALSE(platform::RegistryGetValue(kUser, u"K", u"v"));
  // The file has to make way, since mkdir cannot create a folder under a name that is taken.
  std::remove(m_folder.c_str());

  mkdir(m_folder.c_str(), 0700);
  { std::ofstream(m_folder + "/HKEY_CURRENT_USER.reg") << "\"lost\"=dword:1\n[K]\n\"a\"=sz:\"open\n\"b\"=dword:7\ngarbage\n[\n"; }
  // The reload picks up the file written by hand, with an entry before the first section, a string
  // without its closing quote and two lines that are no entries.
  platform::RegistryReload();
  // The string of a is never closed, so the value is dropped and not returned in part.
  EXPECT_FALSE(platform::RegistryGetValue(kUser, u"K", u"a"));
  // Damage costs the broken line alone: b, right after it, is read under [K] as usual.
  EXPECT_EQ(platform::RegistryGetValue(kUser, u"K", u"b")->number, 7u);
}

TEST_F(Registry, EveryWriteReplacesTheFile) {
  platform::RegistrySetValue(kUser, u"K", u"v", RegistryValue::String(u"eins"));
  // The file is read with no reload or closing call in between, so RegistrySetValue itself must
  // have written it.
  std::ifstream in(m_folder + "/HKEY_CURRENT_USER.reg");
  std::stringstream text;
  text << in.rdbuf();
  // Fixes the format: the key in brackets, the quoted name with a type tag, and a blank line after
  // the key.
  EXPECT_EQ(text.str(), "[K]\n\"v\"=sz:\"eins\"\n\n");
}

}  // namespace
