/*
 * Runs the installer steps that launch commands, delete registry trees and files, set up the print
 * designer and add connectors, all against a C: drive that is the folder c below the test's
 * directory. A test describes a package and its control file as text, loads both through the
 * fixture, puts the files or keys in place that a step will look for, and runs the step. The
 * outcome is then read back from recorded calls, from what is left of files and keys, and from the
 * log. Steps that take a control file depend on the load having extracted it first.
 */
#include "installer/MsiCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "installer/MsiFrame.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

using msitest::MsiTest;
using msitest::RecordedCalls;
using msitest::WriteCallRecorder;
using platform::RegistryRoot;
using Calls = std::vector<std::string>;

class MsiCommands : public MsiTest {
 protected:
  // A package whose control file is `control`; the first definition of a property wins, so
  // `properties` replace those given here.
  void LoadPackage(const std::string& properties, const std::string& control, const std::string& sections = "") {
    WriteFile("control.ini", control);
    // Tests with a case table load several packages in one run, so each load starts from a new
    // session instead of the state left by the case before.
    m_session = platform::PackageSession();
    // `properties` comes ahead of the defaults, so CLIENT_SERVER=2 is found before
    // CLIENT_SERVER=0. Both text arguments must end with a line break, and `sections` must open
    // with its own header, or its lines would be read as entries of [Binary].
    Load("[Properties]\n" + properties +
         "UILevel=5\nCLIENT_SERVER=0\nSINGLE=1\nRegMain=SOFTWARE\\Maker\\Product\\2010\nZERO=0\nONE=1\n"
         "[Binary]\nRegInf=control.ini\n" +
         sections + "[Drives]\nC=fixed,c\n[System]\nComputerName=PC1\n");
    ASSERT_TRUE(m_control.Extract());
  }
  // Paths are relative to the test directory: C:\Prog\a.txt is asked for as c/Prog/a.txt.
  bool FileExists(const std::string& relative) const { return std::filesystem::exists(m_dir + "/" + relative); }

  msiactions::ControlFile m_control;
};

// Entries 1, 2 and 4 run: an empty condition, a feature with the states 2,3 and a property with
// the value 1. Entry 3 fails on ZERO=0 and entry 5 on a feature with 3,2. Number 6 is absent and
// ends the list, so entry 7 is not reached.
constexpr const char* kCommandSections =
    "[#Register]\n"
    "1=C:\\Tools\\rec reg1\nCondition1=\n"
    "2=C:\\Tools\\rec reg2\nCondition2=#Tools\n"
    "3=C:\\Tools\\rec reg3\nCondition3=ZERO\n"
    "4=C:\\Tools\\rec reg4\nCondition4=ONE\n"
    "5=C:\\Tools\\rec reg5\nCondition5=#Docs\n"
    "7=C:\\Tools\\rec after the gap\n"
    "[#UnRegister]\n1=C:\\Tools\\rec unreg\n"
    "[#PostTasks]\n1=C:\\Tools\\rec post\n";

TEST_F(MsiCommands, RegistrationSkipsServersWhileFollowUpTasksAlwaysRun) {
  struct Case {
    const char* kind;
    Calls calls;
  };
  // A recorded call is the program name and its arguments, each closed by a bar. Kinds 0 and 1
  // behave alike; kind 2 drops both the registration and the unregistration commands.
  const Case cases[] = {
      {"CLIENT_SERVER=0\n", {"rec|reg1|", "rec|reg2|", "rec|reg4|", "rec|unreg|", "rec|post|"}},
      {"CLIENT_SERVER=1\n", {"rec|reg1|", "rec|reg2|", "rec|reg4|", "rec|unreg|", "rec|post|"}},
      {"CLIENT_SERVER=2\n", {"rec|post|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The directory is shared by all cases, so calls recorded for the previous one have to go
    // first.
    std::filesystem::remove(m_dir + "/calls.txt");
    LoadPackage(c.kind, kCommandSections, "[Features]\nTools=2,3\nDocs=3,2\n");
    WriteCallRecorder(m_dir, "c/Tools/rec");
    msiactions::RegisterStep(m_control);
    msiactions::UnRegisterStep(m_control);
    msiactions::PostTasksStep(m_control);
    EXPECT_EQ(RecordedCalls(m_dir), c.calls);
  }
  // Checked after the loop because the last case, CLIENT_SERVER=2, is the one that skips.
  EXPECT_TRUE(Logged("...skiped (Server)"));
}

TEST_F(MsiCommands, EachEntryIsFormattedOnceAndAMissingFileSkipsItsCommand) {
  // PostTasks_Section sends the step to [#Later] instead of [#PostTasks]. The text after the comma
  // is a file that must exist; it replaces %s, and %% becomes %. Entry 1 has a %s inside its path,
  // which would be replaced again if the result were formatted twice. Entry 3 names no file, so
  // its %s stays as it is.
  LoadPackage("PostTasks_Section=#Later\n",
              "[#Later]\n"
              "1=C:\\Tools\\rec \"%s\" 50%%,C:\\Data 5%s\\in.txt\n"
              "2=C:\\Tools\\rec missing,C:\\Data\\none.txt\n"
              "3=C:\\Tools\\rec plain 100%% %s\n");
  WriteCallRecorder(m_dir, "c/Tools/rec");
  WriteFile("c/Data 5%s/in.txt", "x");
  msiactions::PostTasksStep(m_control);
  const Calls expected = {"rec|" + m_dir + "/c/Data 5%s/in.txt|50%|", "rec|plain|100%|%s|"};
  EXPECT_EQ(RecordedCalls(m_dir), expected);
  EXPECT_TRUE(Logged("C:\\Data\\none.txt...skiped (NotFound)"));
  EXPECT_TRUE(Logged("Command: C:\\Tools\\rec \"C:\\Data 5%s\\in.txt\" 50%"));
}

TEST_F(MsiCommands, RegistryTreesAreDeletedOnlyWhenTheirKeyResolvedFully) {
  // The empty RegMain hides the default, so entry 3 has a reference without a value and must be
  // passed over rather than shortened to HKLM alone. Entry 5 resolves to SOFTWARE\Maker\Older, and
  // entry 4 has just one part.
  LoadPackage("OLDKEY=SOFTWARE\\Maker\\Older\nRegMain=\n",
              "[#RegDel]\n"
              "1=HKLM\\SOFTWARE\\Maker\\Old\n"
              "2=HKCU\\Software\\Maker\\Cache\n"
              "3=HKLM\\<RegMain>\n"
              "4=SOFTWARE\n"
              "5=HKLM\\<OLDKEY>\n");
  // Values are set only in keys below or beside the listed ones, so deleting Old has to take
  // Old\Sub\Deep along.
  const auto set = [](RegistryRoot root, std::u16string_view key) {
    ASSERT_TRUE(platform::RegistrySetValue(root, key, u"v", platform::RegistryValue::Integer(1)));
  };
  set(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Old\\Sub\\Deep");
  set(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Older\\Sub");
  set(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Keep");
  set(RegistryRoot::CurrentUser, u"Software\\Maker\\Cache\\x");
  msiactions::RegDelStep(m_control);
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Old"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Older"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, u"Software\\Maker\\Cache"));
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Keep"));
  EXPECT_TRUE(Logged("HKLM\\<RegMain>...skiped (Reference not resolved)"));
  EXPECT_TRUE(Logged("SOFTWARE...skiped (Key too short)"));
}

TEST_F(MsiCommands, FileRemovalFollowsTheBuildRangesOfItsSections) {
  // The plain section has no range, .1 has an upper and .2 a lower limit. Section .4 comes after a
  // missing .3 and is not read, so e.txt survives in every case.
  const std::string control =
      "[#RemoveFiles]\n1=C:\\Prog\\a.txt\n"
      "[#RemoveFiles.1]\nMax=5.1.19\n1=C:\\Prog\\b.txt\n"
      "[#RemoveFiles.2]\nMin=5.1\n1=C:\\Prog\\c.txt\n2=<UNSET>\\d.txt\n3=C:\\Prog\\<ONE>.txt\n"
      "[#RemoveFiles.4]\n1=C:\\Prog\\e.txt\n";
  struct Case {
    const char* lastBuild;
    std::vector<const char*> removed;
  };
  // Build 5.1.20 is above Max=5.1.19, so b stays; 5.0 is below Min=5.1, so c and 1 stay. An empty
  // build number satisfies both ranges. The file 1.txt is what C:\Prog\<ONE>.txt resolves to.
  const Case cases[] = {
      {"LAST_BUILD_NO=5.1.20\n", {"a", "c", "1"}},
      {"LAST_BUILD_NO=\n", {"a", "b", "c", "1"}},
      {"LAST_BUILD_NO=5.0\n", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastBuild);
    LoadPackage(c.lastBuild, control);
    for (const char* name : {"a", "b", "c", "d", "e", "1"}) WriteFile(std::string("c/Prog/") + name + ".txt", "x");
    // Were <UNSET> replaced by nothing, the entry would become \d.txt and hit this file.
    WriteFile("c/d.txt", "a file at the root of the drive");
    msiactions::RemoveFilesStep(m_control);
    for (const char* name : {"a", "b", "c", "d", "e", "1"}) {
      // The string_view makes find compare the text; two const char* would be compared by address.
      const bool removed = std::find(c.removed.begin(), c.removed.end(), std::string_view(name)) != c.removed.end();
      EXPECT_EQ(FileExists(std::string("c/Prog/") + name + ".txt"), !removed) << name;
    }
    EXPECT_TRUE(FileExists("c/d.txt"));
    // The <UNSET> entry stands in the same section as c.txt, so its log line is due exactly when
    // c.txt is removed. In the 5.0 case this also needs a log without lines from earlier cases.
    const bool secondRangeApplies = std::find(c.removed.begin(), c.removed.end(), std::string_view("c")) != c.removed.end();
    EXPECT_EQ(Logged("<UNSET>\\d.txt...skiped (Reference not resolved)"), secondRangeApplies);
  }
}

TEST_F(MsiCommands, FileRemovalOfANetworkClientLeavesOtherComputersAlone) {
  // The package's computer is PC1, so the share on SERVER counts as not local (rc=0) and is left
  // alone, while the file on C: is still removed.
  LoadPackage("CLIENT_SERVER=1\nSINGLE=0\n", "[#RemoveFiles]\n1=\\\\SERVER\\share\\x.txt\n2=C:\\Prog\\a.txt\n");
  WriteFile("c/Prog/a.txt", "x");
  msiactions::RemoveFilesStep(m_control);
  EXPECT_FALSE(FileExists("c/Prog/a.txt"));
  EXPECT_TRUE(Logged("LocalPath: Path=\\\\SERVER\\share\\x.txt, rc=0"));
}

TEST_F(MsiCommands, PrintDesignerSetsItselfUpUnderItsApplicationKey) {
  struct Case {
    const char* properties;
    Calls calls;
  };
  const std::string folders =
      "[Directories]\nINSTALLDIR_DRUCKDESIGNER=C:\\Designer\\\nINSTALLDIR_VORLAGEN=C:\\Vorlagen\\\n";
  // Without Pagrimo_AppKey the key is what follows the first two parts of RegMain, joined by an
  // underscore: SOFTWARE\Maker\Product\2010 gives Product_2010 and software\Maker\Solo gives Solo.
  // The folders lose their closing backslash on the command line.
  const Case cases[] = {
      {"INSTALLDIR_REPORT_DESC=C:\\Desc\\\n",
       {"Pagrimo.exe|-setup|-app=Product_2010|-layout=C:\\Vorlagen|-report=C:\\Vorlagen|-reportdescription=C:\\Desc|"}},
      {"INSTALLDIR_REPORT_DESC=C:\\Desc\\\nPagrimo_AppKey=Own Key\n",
       {"Pagrimo.exe|-setup|-app=Own Key|-layout=C:\\Vorlagen|-report=C:\\Vorlagen|-reportdescription=C:\\Desc|"}},
      {"INSTALLDIR_REPORT_DESC=C:\\Desc\\\nRegMain=software\\Maker\\Solo\n",
       {"Pagrimo.exe|-setup|-app=Solo|-layout=C:\\Vorlagen|-report=C:\\Vorlagen|-reportdescription=C:\\Desc|"}},
      {"", {}},  // no report descriptions: nothing runs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    std::filesystem::remove(m_dir + "/calls.txt");
    LoadPackage(c.properties, "", folders);
    WriteCallRecorder(m_dir, "c/Designer/Pagrimo.exe");
    msiactions::RunPrintDesignerSetup();
    EXPECT_EQ(RecordedCalls(m_dir), c.calls);
  }
  EXPECT_EQ(BoxesShown(), 0);
}

class MsiConnectors : public MsiCommands {
 protected:
  // An empty `folder` leaves INSTALLDIR_CONNECTOREN undefined. It is appended last so that it
  // falls into [Directories].
  void LoadConnectors(const std::string& properties, const std::string& control,
                      const std::string& folder = "INSTALLDIR_CONNECTOREN=C:\\Conn\\\n") {
    msitest::InstallFakeConfig(m_dir + "/c/Config");
    LoadPackage(properties + "XML_Group=Orvo\nXML_Name=orvo.xml\n", control,
                "[Directories]\nINSTALLDIR_CONFIG=C:\\Config\\\n" + folder);
  }
  std::vector<std::string> ConfigCalls() const { return msitest::ReadLines(m_dir + "/c/Config/conf.calls"); }
};

TEST_F(MsiConnectors, ExistingConnectorsAreRegisteredInTheirOrder) {
  LoadConnectors("", "[#AddConnector]\n1=b.con\n2=missing.con\n3=a.con\n");
  // The files are named in the opposite order to the entries, so a step that went by the directory
  // listing would fail the comparison.
  WriteFile("c/Conn/a.con", "a");
  WriteFile("c/Conn/b.con", "b");
  EXPECT_TRUE(msiactions::AddConnectoren());
  const Calls calls = ConfigCalls();
  // Loading and opening the library record calls of their own, so only the last two are compared;
  // this check keeps end() - 2 inside the list.
  ASSERT_GE(calls.size(), 2u);
  const Calls connectors(calls.end() - 2, calls.end());
  EXPECT_EQ(connectors, (Calls{"AddConnector(C:\\Conn\\b.con)", "AddConnector(C:\\Conn\\a.con)"}));
  EXPECT_TRUE(Logged("Connector: C:\\Conn\\missing.con"));
  EXPECT_TRUE(Logged("...skiped (NotFound)"));
  EXPECT_TRUE(Logged("RC=7"));
}

TEST_F(MsiConnectors, MissingFilesNeverLoadTheLibraryAndClientsSkipTheStep) {
  LoadConnectors("", "[#AddConnector]\n1=a.con\n2=b.con\n");
  EXPECT_TRUE(msiactions::AddConnectoren());
  EXPECT_TRUE(ConfigCalls().empty());
  LoadConnectors("CLIENT_SERVER=1\nSINGLE=0\n", "[#AddConnector]\n1=a.con\n");
  // With the file present, only the client kind can be the reason for the skip. Having nothing to
  // do still counts as success.
  WriteFile("c/Conn/a.con", "a");
  EXPECT_TRUE(msiactions::AddConnectoren());
  EXPECT_TRUE(Logged("...skiped (NetClient)"));
  EXPECT_TRUE(ConfigCalls().empty());
}

TEST_F(MsiConnectors, AMissingFolderOrEntryPointEndsTheStepWithAWarning) {
  struct Case {
    const char* properties;
    const char* folder;
    const char* warning;
  };
  // The first case stops before any connector is looked at. The second needs folder and file in
  // place, because the library is loaded only once a connector exists.
  const Case cases[] = {
      {"", "", "INSTALLDIR_CONNECTOREN not defined."},
      // The debug build of the fake has no such entry point.
      {"DBGVER=1\n", "INSTALLDIR_CONNECTOREN=C:\\Conn\\\n", "GetProcAddress(AddConnector) failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    LoadConnectors(c.properties, "[#AddConnector]\n1=a.con\n", c.folder);
    WriteFile("c/Conn/a.con", "a");
    EXPECT_FALSE(msiactions::AddConnectoren());
    EXPECT_EQ(BoxesShown(), 1);
    EXPECT_TRUE(BoxShown(c.warning));
  }
}

}  // namespace
