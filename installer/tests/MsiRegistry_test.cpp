/*
 * Tests the registry helpers of the installer actions: resolving key texts, reading and writing
 * typed values, finding an earlier install path and deleting a key tree. Key texts are relative to
 * the RegMain property, so a session is loaded before the helpers are called, and the tests then
 * store or read values under the full key through the platform registry. That way the resolved
 * root and subkey are checked along with the value. Results that a return value doesn't show are
 * looked up in the log.
 */
#include "installer/MsiRegistry.h"

#include <gtest/gtest.h>

#include "installer/MsiFrame.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"

namespace {

using msitest::MsiTest;
using platform::RegistryRoot;
using platform::RegistryType;
using platform::RegistryValue;
using platform::ToUtf8;

class MsiRegistry : public MsiTest {};

TEST_F(MsiRegistry, KeyTextsResolveAgainstTheMainKey) {
  struct Case {
    const char* regMain;
    const char16_t* keyText;
    RegistryRoot root;
    const char* subkey;
  };
  const Case cases[] = {
      {"SOFTWARE\\A\\B\\1.0", u"Setup", RegistryRoot::LocalMachine, "SOFTWARE\\A\\B\\1.0\\Setup"},
      {"HKCU\\SOFTWARE\\A\\B\\1.0", u"Setup", RegistryRoot::CurrentUser, "SOFTWARE\\A\\B\\1.0\\Setup"},
      {"HKLM\\SOFTWARE\\A", u"Setup", RegistryRoot::LocalMachine, "SOFTWARE\\A\\Setup"},
      {"SOFTWARE\\A\\B\\1.0", u"", RegistryRoot::LocalMachine, "SOFTWARE\\A\\B\\1.0"},
      {"HKCU\\SOFTWARE\\A", u"$SYSTEM\\CurrentControlSet\\Services\\MRxSmb\\Parameters", RegistryRoot::LocalMachine,
       "SYSTEM\\CurrentControlSet\\Services\\MRxSmb\\Parameters"},
      {"SOFTWARE\\A", u"$HKCU\\Software\\Other", RegistryRoot::CurrentUser, "Software\\Other"},
      {"hkcu\\SOFTWARE\\A", u"Setup", RegistryRoot::LocalMachine, "hkcu\\SOFTWARE\\A\\Setup"},
      {"SOFTWARE\\A", u"$hklm\\X", RegistryRoot::LocalMachine, "hklm\\X"},
      {"SOFTWARE\\[COMPANY]", u"<SUB>\\Setup", RegistryRoot::LocalMachine, "SOFTWARE\\Orvo\\Tools\\Setup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.keyText));
    // Each case has its own RegMain, so the session of the previous one must not remain.
    m_session = platform::PackageSession();
    Load(std::string("[Properties]\nCOMPANY=Orvo\nSUB=Tools\nRegMain=") + c.regMain + "\n");
    const msiactions::RegistryKey key = msiactions::ResolveRegistryKey(c.keyText);
    EXPECT_EQ(key.root, c.root);
    EXPECT_EQ(ToUtf8(key.subkey), c.subkey);
  }
}

TEST_F(MsiRegistry, RecentPathLosesItsBackslashAndGetsItBackAsTargetPath) {
  Load(std::string("[Properties]\nRegMain=SOFTWARE\\Orvo\\Product\\2010\n[Directories]\nINSTALLDIR=C:\\Default\n") +
       std::string(msitest::kDriveC));
  ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine, u"SOFTWARE\\Orvo\\Product\\2010\\Setup",
                                         u"InstallDir", RegistryValue::String(u"C:\\Prog\\")));
  std::u16string path;
  EXPECT_TRUE(msiactions::RegQuery_Path(u"Setup", u"InstallDir", path));
  EXPECT_EQ(ToUtf8(path), "C:\\Prog");
  EXPECT_TRUE(msiactions::SetRecentPath(u"InstallDir", u"INSTALLDIR", u"", u""));
  EXPECT_EQ(ToUtf8(*m_session.TargetPath(u"INSTALLDIR")), "C:\\Prog\\");
  EXPECT_TRUE(Logged("GetRecentPath: Path=C:\\Prog"));
}

// The sources are tried in order: the named value, the alternative value, then the property whose
// name is given as location. The first that yields a path wins.
TEST_F(MsiRegistry, RecentPathFallsBackToTheAlternativeAndTheLocationProperty) {
  Load("[Properties]\nRegMain=SOFTWARE\\P\nLOC=D:\\Loc\\\nUILevel=5\n");
  platform::RegistrySetValue(RegistryRoot::LocalMachine, u"SOFTWARE\\P\\Setup", u"MainDir", RegistryValue::String(u"D:\\Main"));
  // A lone backslash is nothing once the closing one is removed, so this value counts as not found
  // and the search goes on to D:\Loc.
  platform::RegistrySetValue(RegistryRoot::LocalMachine, u"SOFTWARE\\P\\Setup", u"Empty", RegistryValue::String(u"\\"));
  struct Case {
    const char16_t *name, *alternative, *location;
    const char* expected;  // empty: not found
  };
  const Case cases[] = {
      {u"InstallDir", u"MainDir", u"LOC", "D:\\Main"},
      {u"Empty", u"Missing", u"LOC", "D:\\Loc"},
      {u"", u"", u"LOC", "D:\\Loc"},
      {u"InstallDir", u"", u"", ""},
  };
  for (const Case& c : cases) {
    // The old text must not survive a failed search: the last case expects an empty path together
    // with false.
    std::u16string path = u"old";
    EXPECT_EQ(msiactions::GetRecentPath(c.name, c.alternative, c.location, &path), *c.expected != 0) << c.expected;
    EXPECT_EQ(ToUtf8(path), c.expected);
  }
  EXPECT_TRUE(Logged("GetRecentPath: ---not found---"));
  // With neither alternative nor location there is nothing to fall back to, so SetRecentPath
  // returns false and logs a message with both names.
  EXPECT_FALSE(msiactions::SetRecentPath(u"InstallDir", u"INSTALLDIR", u"", u""));
  EXPECT_TRUE(Logged("Message: SetRecentPath failed.\nName: InstallDir\nFolder: INSTALLDIR"));
}

// N and B both store an integer, S and E store text that differs in type only. An unknown letter
// writes nothing and shows a message, yet the call returns true, so callers cannot detect it from
// the result.
TEST_F(MsiRegistry, TypeLettersChooseTheRegistryType) {
  Load("[Properties]\nRegMain=HKCU\\SOFTWARE\\P\nUILevel=5\n");
  struct Case {
    char16_t type;
    const char16_t* value;
    std::optional<RegistryValue> expected;
  };
  const Case cases[] = {
      {u'S', u"Text, with comma", RegistryValue::String(u"Text, with comma")},
      {u'E', u"%HOME%\\x", RegistryValue{RegistryType::ExpandString, u"%HOME%\\x", 0}},
      {u'N', u"42", RegistryValue::Integer(42)},
      {u'B', u"5", RegistryValue::Integer(5)},
      {u'X', u"1", std::nullopt},
  };
  for (const Case& c : cases) {
    // The type letter doubles as the value name, so the cases don't overwrite one another under
    // the shared key.
    const std::u16string name(1, c.type);
    EXPECT_TRUE(msiactions::WriteRegistryValue(c.type, u"Values", name, c.value)) << ToUtf8(name);
    const auto stored = platform::RegistryGetValue(RegistryRoot::CurrentUser, u"SOFTWARE\\P\\Values", name);
    ASSERT_EQ(stored.has_value(), c.expected.has_value()) << ToUtf8(name);
    // Only the X case gets here without a value, since the assertion above has already matched
    // presence with expectation.
    if (!stored) continue;
    EXPECT_EQ(stored->type, c.expected->type);
    EXPECT_EQ(ToUtf8(stored->text), ToUtf8(c.expected->text));
    EXPECT_EQ(stored->number, c.expected->number);
  }
  EXPECT_TRUE(Logged("Message: Invalid Type X"));
  EXPECT_EQ(BoxesShown(), 1);
  EXPECT_TRUE(Logged("RegSetData: Typ=N, Key=Values, ValueName=N, Value=42"));
  EXPECT_TRUE(Logged("RegSetData: SubKey=Values, ValueName=N, rc=1"));
}

// The readers overwrite their output on failure too: the number becomes 0 and the text empty, so a
// caller's default must be set after the call, not before.
TEST_F(MsiRegistry, TypedReads) {
  Load("[Properties]\nRegMain=SOFTWARE\\P\n");
  const std::u16string key = u"SOFTWARE\\P\\Setup";
  platform::RegistrySetValue(RegistryRoot::LocalMachine, key, u"Number", RegistryValue::Integer(7));
  // Text is converted as far as it is a number: the leading blank is skipped and reading stops at
  // " apples", which gives 17.
  platform::RegistrySetValue(RegistryRoot::LocalMachine, key, u"Text", RegistryValue::String(u" 17 apples"));
  // 1023 characters and the terminating zero fill the 2048 bytes of the read buffer.
  platform::RegistrySetValue(RegistryRoot::LocalMachine, key, u"Fits", RegistryValue::String(std::u16string(1023, u'f')));
  platform::RegistrySetValue(RegistryRoot::LocalMachine, key, u"TooLong", RegistryValue::String(std::u16string(1024, u'l')));
  int number = -1;
  EXPECT_TRUE(msiactions::RegQuery_Int(u"Setup", u"Number", number));
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(msiactions::RegQuery_Int(u"Setup", u"Text", number));
  EXPECT_EQ(number, 17);
  EXPECT_FALSE(msiactions::RegQuery_Int(u"Setup", u"Missing", number));
  EXPECT_EQ(number, 0);
  std::u16string text = u"old";
  EXPECT_TRUE(msiactions::RegQuery_String(u"Setup", u"Fits", text));
  EXPECT_EQ(text.size(), 1023u);
  // 1024 characters and the zero need 2050 bytes, two more than the buffer holds. The read fails
  // as a whole and gives no shortened text.
  EXPECT_FALSE(msiactions::RegQuery_String(u"Setup", u"TooLong", text));
  EXPECT_TRUE(text.empty());
  // Value names match without regard to case: "number" finds "Number".
  EXPECT_TRUE(msiactions::RegValueExists(u"Setup", u"number"));
  // A value too long to be read counts as not existing, although it is stored.
  EXPECT_FALSE(msiactions::RegValueExists(u"Setup", u"TooLong"));
  EXPECT_TRUE(Logged("RegQuery_Int: SubKey=Setup, ValueName=Text, Value=17"));
}

TEST_F(MsiRegistry, TreeIsDeletedDeepestFirst) {
  Load("");
  const auto root = RegistryRoot::LocalMachine;
  // T has branches of different depth, so subkeys must go before their parents. T-Neighbour begins
  // with the same characters as T but isn't below it; matching by bare prefix without the
  // backslash would delete it as well.
  for (const char16_t* key : {u"SOFTWARE\\T\\A\\B\\C", u"SOFTWARE\\T\\A\\B2", u"SOFTWARE\\T\\A2", u"SOFTWARE\\T-Neighbour"})
    platform::RegistrySetValue(root, key, u"v", RegistryValue::Integer(1));
  // The store deletes a key only once its subkeys are gone, as the system does.
  EXPECT_FALSE(platform::RegistryDeleteEmptyKey(root, u"SOFTWARE\\T\\A"));
  EXPECT_TRUE(msiactions::DeleteRegistryTree(root, u"SOFTWARE\\T"));
  EXPECT_FALSE(platform::RegistryKeyExists(root, u"SOFTWARE\\T"));
  EXPECT_FALSE(platform::RegistryKeyExists(root, u"SOFTWARE\\T\\A\\B\\C"));
  EXPECT_TRUE(platform::RegistryKeyExists(root, u"SOFTWARE\\T-Neighbour"));
  EXPECT_TRUE(platform::RegistryKeyExists(root, u"SOFTWARE"));
  // A key without subkeys goes directly; a missing one and the root itself are not deleted.
  EXPECT_TRUE(msiactions::DeleteRegistryTree(root, u"SOFTWARE\\T-Neighbour"));
  EXPECT_FALSE(msiactions::DeleteRegistryTree(root, u"SOFTWARE\\T"));
  // A lone backslash names no subkey, so the call is refused and SOFTWARE remains.
  EXPECT_FALSE(msiactions::DeleteRegistryTree(root, u"\\"));
  EXPECT_TRUE(platform::RegistryKeyExists(root, u"SOFTWARE"));
}

}  // namespace
