#include "installer/MsiRecent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/MsiFrame.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

using msitest::MsiTest;
using platform::ToUtf8;

class MsiRecent : public MsiTest {
 protected:
  // A package whose control file is `control`; the configuration store holds folders under the
  // key "Dirs". The first definition of a property wins, so `properties` replace those here.
  void LoadPackage(const std::string& properties, const std::string& control) {
    // The fake library goes where INSTALLDIR_CONFIG points, C:\Config\. LoadPackage is called in
    // loops, and the tests count on this setup leaving no conf.calls behind from the case before:
    // one client case opens the library and the next expects it unopened.
    msitest::InstallFakeConfig(m_dir + "/c/Config");
    // Data is stored without a closing backslash and Prog with one, yet both are expected to end
    // in exactly one as target paths. Share is the network path for the cases that tell local
    // folders from remote ones.
    WriteFile("c/Config/conf.store",
              "[Dirs]\nData=S:C:\\Data\nProg=S:C:\\Prog\\\nShare=S:\\\\OTHER\\share\\x\nNowhere=S:C:\\Nowhere\n");
    WriteFile("control.ini", control);
    // The session is replaced before the load, so a folder set by the previous case cannot pass
    // for a result of this one.
    m_session = platform::PackageSession();
    Load("[Properties]\n" + properties +
         "UILevel=5\nRegMain=SOFTWARE\\Orvo\\Product\\2010\nXML_Group=Orvo\nXML_Name=orvo.xml\n"
         "[Directories]\nINSTALLDIR_CONFIG=C:\\Config\\\nINSTALLDIR=C:\\Old\\\nDATADIR=C:\\OldData\\\n"
         "CLIENTDIR=C:\\OldClient\\\n"
         "[Features]\nSelected=-1,3\nAbsent=-1,2\n"
         "[Binary]\nRegInf=control.ini\n"
         "[System]\nComputerName=PC1\n"
         "[Drives]\nC=fixed,c\n");
  }
  // Runs the recent-values step on the package's control file.
  bool RunRecentValues(int mode) {
    // EXPECT is used here because a fatal ASSERT returns without a value and does not compile in a
    // function returning bool.
    msiactions::ControlFile control;
    EXPECT_TRUE(control.Extract());
    return msiactions::RecentValuesStep(control, mode);
  }
  // A directory the session doesn't know gives an empty text, so a comparison fails with a
  // readable message instead of reading an empty optional.
  std::string Target(std::u16string_view directory) const { return ToUtf8(m_session.TargetPath(directory).value_or(u"")); }
  bool LibraryLoaded() const { return std::filesystem::exists(m_dir + "/c/Config/conf.calls"); }
};

TEST_F(MsiRecent, RecentValuesTakeTheStoredFoldersByMode) {
  struct Case {
    const char* properties;
    const char* entry;
    int mode;
    const char* installDir;  // target path of INSTALLDIR afterwards
    const char* property;    // the property INSTALLDIR afterwards
  };
  // Fields are trimmed of blanks and tabs, and empty ones are dropped: " Dirs ,\tProg\t,,
  // INSTALLDIR " is read as Dirs, Prog, INSTALLDIR.
  const Case cases[] = {
      {"", "Dirs, Data, INSTALLDIR", 0, "C:\\Data\\", "C:\\Data\\"},
      {"", " Dirs ,\tProg\t,, INSTALLDIR ", 0, "C:\\Prog\\", "C:\\Prog\\"},
      {"", "Dirs,Share,INSTALLDIR,Selected", 0, "\\\\OTHER\\share\\x\\", "\\\\OTHER\\share\\x\\"},
      // Mode 1: a folder with a Feature must be local; without one, a network client's share
      // becomes the property only.
      {"CLIENT_SERVER=1\n", "Dirs,Share,INSTALLDIR,Absent", 1, "C:\\Old\\", "C:\\Old\\"},
      {"CLIENT_SERVER=1\n", "Dirs,Data,INSTALLDIR,Absent", 1, "C:\\Data\\", "C:\\Data\\"},
      {"CLIENT_SERVER=1\n", "Dirs,Share,INSTALLDIR", 1, "C:\\Old\\", "\\\\OTHER\\share\\x\\"},
      // Mode 2: a selected Feature is left to the user.
      {"", "Dirs,Data,INSTALLDIR,Selected", 2, "C:\\Old\\", "C:\\Old\\"},
      {"", "Dirs,Data,INSTALLDIR,Absent", 2, "C:\\Data\\", "C:\\Data\\"},
      {"", "Dirs,Missing,INSTALLDIR", 0, "C:\\Old\\", "C:\\Old\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " mode " + std::to_string(c.mode));
    LoadPackage(c.properties, std::string("[#RecentValues]\n1=") + c.entry + "\n");
    // The step returns true even when a folder is refused or the value is missing; false is for a
    // configuration that cannot be opened.
    EXPECT_TRUE(RunRecentValues(c.mode));
    EXPECT_EQ(Target(u"INSTALLDIR"), c.installDir);
    EXPECT_EQ(Property(u"INSTALLDIR"), c.property);
    EXPECT_EQ(BoxesShown(), 0);
  }
  EXPECT_TRUE(Logged("SetRecentValue: No Value for Dirs\\Missing"));
}

// Entries 1 and 2 both lack a value name, since blank fields don't count, and entry 3 lacks the
// property. In ReadIni, entry 1 consists of flags only, so no file remains, while entry 2 has file
// and section but no key.
TEST_F(MsiRecent, MalformedEntriesAreShownAndTheListGoesOn) {
  LoadPackage("",
              "[#RecentValues]\n1=Dirs\n2=Dirs, ,\t,\n3=Dirs,Data\n4=Dirs,Data,INSTALLDIR\n"
              "[#PresetValues]\n1=Setup,DataDir\n"
              "[#ReadIni]\n1=installed,NEVEROVERWRITE\n2=C:\\a.ini,Sec\n");
  msiactions::ControlFile control;
  ASSERT_TRUE(control.Extract());
  EXPECT_TRUE(msiactions::RecentValuesStep(control, 0));
  msiactions::PresetValuesStep(control);
  msiactions::ReadIniStep(control);
  // The whole list is compared, so order matters and an entry may show only its first error:
  // "Dirs" alone lacks the property too but is reported once.
  const std::vector<std::string> expected = {
      "Message: SetRecentValue: Invalid ValueName.", "Message: SetRecentValue: Invalid ValueName.",
      "Message: SetRecentValue: Invalid PropertyName.", "Message: PresetValue: Invalid PropertyName.",
      "Message: ReadIni: Invalid File.", "Message: ReadIni: Invalid Key."};
  std::vector<std::string> messages;
  for (const std::string& line : LogTexts())
    if (line.starts_with("Message: ")) messages.push_back(line);
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(Target(u"INSTALLDIR"), "C:\\Data\\");
}

// CLIENT_DIRS is a list of directory=folder pairs split at semicolons. Of the five pieces here two
// take effect: the empty piece, "CLIENTDIR=" and "=C:\x" are passed over without a message.
TEST_F(MsiRecent, ClientFoldersOfAFirstNetworkClientInstallation) {
  struct Case {
    const char* properties;
    int mode;
    const char* list;
    bool applied;
  };
  const char* kClientDirs = "CLIENT_DIRS=INSTALLDIR=C:\\Client;;DATADIR=C:\\ClientData\\;CLIENTDIR=;=C:\\x\n";
  // The list applies only with CLIENT_SERVER=1, in modes 0 and 1, and while INST_FLAG is not 1.
  // The rows after the second each break one of these conditions.
  const Case cases[] = {
      {"CLIENT_SERVER=1\n", 0, "", true},
      {"CLIENT_SERVER=1\n", 1, "1=Dirs,Prog,CLIENTDIR\n", true},
      {"CLIENT_SERVER=1\n", 2, "", false},
      {"CLIENT_SERVER=1\nINST_FLAG=1\n", 0, "", false},
      {"CLIENT_SERVER=2\n", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.properties) + c.list + " mode " + std::to_string(c.mode));
    LoadPackage(std::string(c.properties) + kClientDirs, std::string("[#RecentValues]\n") + c.list);
    EXPECT_TRUE(RunRecentValues(c.mode));
    EXPECT_EQ(Target(u"INSTALLDIR"), c.applied ? "C:\\Client\\" : "C:\\Old\\");
    EXPECT_EQ(Target(u"DATADIR"), c.applied ? "C:\\ClientData\\" : "C:\\OldData\\");
    EXPECT_EQ(Target(u"CLIENTDIR"), *c.list ? "C:\\Prog\\" : "C:\\OldClient\\") << "an entry without folder is passed over";
    EXPECT_EQ(LibraryLoaded(), *c.list != 0) << "an empty list does not open the configuration";
    EXPECT_EQ(BoxesShown(), 0);
  }
}

// The XML_Group given here precedes the fixture's and so replaces it. The step then returns false
// before it applies either the entry or CLIENT_DIRS, and the closing log line is missing.
TEST_F(MsiRecent, ConfigurationThatCannotBeOpenedEndsTheStep) {
  LoadPackage("XML_Group=\nCLIENT_SERVER=1\nCLIENT_DIRS=INSTALLDIR=C:\\Client\n", "[#RecentValues]\n1=Dirs,Data,DATADIR\n");
  EXPECT_FALSE(RunRecentValues(0));
  EXPECT_EQ(Target(u"DATADIR"), "C:\\OldData\\");
  EXPECT_EQ(Target(u"INSTALLDIR"), "C:\\Old\\") << "CLIENT_DIRS waits for the configuration";
  EXPECT_FALSE(Logged("End RegInf-Data"));
}

// A folder that cannot be set doesn't stop the list or change the result: the third entry still
// reaches DATADIR, and both failures share one box.
TEST_F(MsiRecent, FailedTargetPathsAreShownOnceAtTheEnd) {
  LoadPackage("", "[#RecentValues]\n1=Dirs,Data,NODIR\n2=Dirs,Prog,OTHERDIR\n3=Dirs,Data,DATADIR\n");
  EXPECT_TRUE(RunRecentValues(0));
  EXPECT_EQ(Target(u"DATADIR"), "C:\\Data\\");
  EXPECT_EQ(BoxesShown(), 1);
  EXPECT_TRUE(Logged("Message: MsiSetTargetPath failed:\nFolder=NODIR, Path=C:\\Data\\, ErrorCode=267\n"
                     "Folder=OTHERDIR, Path=C:\\Prog\\, ErrorCode=267"));
  // One local copy of the log is searched twice, as iterators can be compared only within the same
  // vector.
  const std::vector<std::string> log = LogTexts();
  // The first message must stand directly behind the end line, which shows that failures are
  // collected and not reported as they occur.
  EXPECT_EQ(std::find(log.begin(), log.end(), "End RegInf-Data") + 1,
            std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("Message: "); }));
}

// The key is RegMain plus the entry's first field, here SOFTWARE\Orvo\Product\2010\Setup. The
// value loses its closing backslash when read, as the log line shows, and the target path has it
// again. A missing value leaves the directory as it was.
TEST_F(MsiRecent, PresetValuesTakeRegistryFolders) {
  LoadPackage("", "[#PresetValues]\n1=Setup, DataDir, DATADIR\n2=Setup,NoSuchValue,INSTALLDIR\n");
  platform::RegistrySetValue(platform::RegistryRoot::LocalMachine, u"SOFTWARE\\Orvo\\Product\\2010\\Setup", u"DataDir",
                             platform::RegistryValue::String(u"C:\\Preset\\"));
  msiactions::ControlFile control;
  ASSERT_TRUE(control.Extract());
  msiactions::PresetValuesStep(control);
  EXPECT_TRUE(Logged("MsiSetTargetPath: Folder=DATADIR, Path=C:\\Preset"));
  EXPECT_EQ(Target(u"DATADIR"), "C:\\Preset\\");
  EXPECT_EQ(Target(u"INSTALLDIR"), "C:\\Old\\");
  EXPECT_FALSE(LibraryLoaded());
}

TEST_F(MsiRecent, IniValuesWithFlagsInAnyCaseAndOrder) {
  struct Case {
    const char* properties;
    const char* entry;
    const char* property;  // PROP afterwards
    const char* logged;
  };
  constexpr const char* kRead = "GetPrivateProfileString: Section=Sec, Key=Key, File=C:\\App\\app.ini, Buffer=value";
  constexpr const char* kKept = "Skip due to NEVEROVERWRITE-Flag";
  constexpr const char* kFirst = "Skip due to INSTALLED-Flag";
  const Case cases[] = {
      {"", "C:\\App\\app.ini, Sec, Key, PROP", "value", kRead},
      {"PROP=kept\n", "neverOverwrite , C:\\App\\app.ini,Sec,Key,PROP", "kept", kKept},
      {"PROP=old\n", "C:\\App\\app.ini,Sec,Missing,PROP", "", "MsiSetProperty: Name=PROP, Value="},
      {"", "installed,neveroverwrite,C:\\App\\app.ini,Sec,Key,PROP", "", kFirst},
      {"INST_FLAG=1\n", "NeverOverwrite,Installed,C:\\App\\app.ini,Sec,Key,PROP", "value", kRead},
      {"INST_FLAG=1\nPROP=kept\n", "NEVEROVERWRITE,installed,C:\\App\\app.ini,Sec,Key,PROP", "kept", kKept},
      {"APPDIR=C:\\App\\\n", "<APPDIR>\\app.ini,Sec,Key,PROP", "value", kRead},
      {"", "Z:\\none.ini,Sec,Key,PROP", "", "GetPrivateProfileString: Section=Sec, Key=Key, File=Z:\\none.ini, Buffer="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    LoadPackage(c.properties, std::string("[#ReadIni]\n1=") + c.entry + "\n");
    WriteFile("c/App/app.ini", "[Sec]\nKey=value\n");
    msiactions::ControlFile control;
    ASSERT_TRUE(control.Extract());
    msiactions::ReadIniStep(control);
    // An unset PROP and an empty one both compare equal to "", so the log line is what tells a
    // skipped entry from a read that found nothing.
    EXPECT_EQ(Property(u"PROP"), c.property);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(BoxesShown(), 0);
  }
}

}  // namespace
