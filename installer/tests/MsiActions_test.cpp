// The exported actions on whole installations: first installation, update, maintenance and
// removal, as single seat, network client and server.
#include "installer/MsiActions.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "installer/MsiSystem.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

using msitest::MsiTest;
using msitest::RecordedCalls;
using msitest::WriteCallRecorder;
using platform::RegistryRoot;
using platform::RegistryValue;
using Calls = std::vector<std::string>;

#define ACTIONS_DATA MSI_TEST_DATA "/actions/"

// Must stay the RegMain value of LoadPackage with "\Setup" added; otherwise the values written by
// the tests lie where the actions do not look.
constexpr std::u16string_view kSetupKey = u"SOFTWARE\\Maker\\Product\\2010\\Setup";

// Points the temporary folder into the test's own folder, so that files an action leaves behind
// can be noticed, and builds packages from ini text. A test usually prepares files and registry,
// calls LoadPackage, runs an action on m_session and then reads properties, boxes, log lines or
// recorded calls.
class MsiActions : public MsiTest {
 protected:
  void SetUp() override {
    MsiTest::SetUp();
    const char* old = std::getenv("TMPDIR");
    // Copied into a string, since the pointer from getenv need not survive the setenv below. The
    // optional keeps an unset variable apart from an empty one.
    m_savedTmp = old ? std::optional<std::string>(old) : std::nullopt;
    std::filesystem::create_directories(m_dir + "/tmp");
    ::setenv("TMPDIR", (m_dir + "/tmp").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a changed value would reach the tests that
    // run later.
    if (m_savedTmp) ::setenv("TMPDIR", m_savedTmp->c_str(), 1);
    else ::unsetenv("TMPDIR");
    MsiTest::TearDown();
  }

  // A package of the product; the first definition of a property wins, so `properties` replace
  // those given here. `sections` are further sections ([Features], [MessageBoxes] ...).
  void LoadPackage(const std::string& properties, const std::string& sections = "",
                   const std::string& system = "") {
    // Several tests load one package after another; a new session keeps the properties set for the
    // previous one from showing through.
    m_session = platform::PackageSession();
    // The text is joined as it stands, which asks for some care. `properties` must end in a line
    // break, because "UILevel" follows directly. `sections` must bring its own headings, and
    // `system` continues the [System] section at the end. Drive C is the folder "c" of the test,
    // so a file written as "c/Src/x" is "C:\Src\x" to the actions.
    Load("[Properties]\n" + properties +
         "UILevel=5\nRegMain=SOFTWARE\\Maker\\Product\\2010\nXML_Group=Orvo\nXML_Name=orvo.xml\n"
         "BuildNo=5.2\nIdent=Product\nCLIENT_FEATURES=Client|Tools\n"
         "IDS_TITLE=Setup\nIDS_TITLE_UPDATE=Update of [ProductName]\nProductName=Product\n"
         "IDS_ERR_LAST_IDENT=%s is installed (%s, %s); this package is %s.\n"
         "IDS_ERR_LAST_BUILDNO=%s %s is newer than %s.\n"
         "IDS_TARGET_NOT_EMPTY=%s is not empty.\nIDS_NO_UNC_TARGET_INSTALLDIR=No share. Go on?\n"
         "IDS_NO_UNC_TARGET_DATADIR=No share for data. Go on?\n"
         "IDS_ERR_INVALID_FEATURE_PATH=Client features on shares:\\n%s\n"
         "IDS_ERR_WIN2003=Windows Server 2003 needs SP1. Stop?\nIDS_ERR_WIN2003_CONFIRM=Really go on?\n"
         "[Directories]\nINSTALLDIR=C:\\Prog\\\nINSTALLDIR_CONFIG=C:\\Config\\\nINSTALLDIR_CONNECTOREN=C:\\Conn\\\n"
         "INSTALLDIR_CLIENTSETUP=C:\\ClientSetup\\\n"
         "[Binary]\nRegInf=" ACTIONS_DATA "control.ini\nKeys=" ACTIONS_DATA "keys.txt\n" +
         sections + "[Drives]\nC=fixed,c\n[System]\nComputerName=PC1\n" + system);
  }
  // The product as an earlier installation left it.
  static void InstalledBefore(std::u16string_view build, std::u16string_view ident = u"Product") {
    // A failed assertion leaves only this helper, not the test that called it. The values are
    // independent of the session and are still there after a further LoadPackage.
    ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine, kSetupKey, u"Inst", RegistryValue::Integer(1)));
    ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine, kSetupKey, u"BuildNo",
                                           RegistryValue::String(std::u16string(build))));
    ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine, kSetupKey, u"Ident",
                                           RegistryValue::String(std::u16string(ident))));
  }
  // Throws if the folder is gone; SetUp has created it.
  bool TempFilesLeft() const { return !std::filesystem::is_empty(m_dir + "/tmp"); }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(m_dir + "/" + relative); }

  std::optional<std::string> m_savedTmp;
};

TEST_F(MsiActions, SetPropertiesNamesTheInstallationKind) {
  // SINGLE decides only where CLIENT_SERVER is 0: it separates "EP" from "MC". The rows with 1 and
  // 2 also set SINGLE and still give "CL" and "SE".
  const std::pair<const char*, const char*> cases[] = {
      {"CLIENT_SERVER=0\nSINGLE=1\n", "EP"},
      {"CLIENT_SERVER=1\nSINGLE=1\n", "CL"},
      {"CLIENT_SERVER=2\nSINGLE=1\n", "SE"},
      {"CLIENT_SERVER=0\nSINGLE=0\n", "MC"},
  };
  for (const auto& [kind, type] : cases) {
    SCOPED_TRACE(kind);
    // Each type property has a value of its own, so the resulting ID_TYP shows which of the four
    // was chosen.
    LoadPackage(std::string(kind) + "ID_Typ_EP=EP\nID_Typ_CL=CL\nID_Typ_SE=SE\nID_Typ_MC=MC\n");
    EXPECT_EQ(SetProperties(&m_session), 0u);
    EXPECT_EQ(Property(u"ID_TYP"), type);
  }
}

TEST_F(MsiActions, SetPropertiesOnAFirstInstallationAndAnUpdate) {
  // The product name template contains the old name, so "Product" becomes "Product Pro". Nothing
  // is installed yet, which is why the title is the plain one and the last build number is empty.
  LoadPackage("M_TYPE=reinstall\nProductName_Template=[ProductName] Pro\nIdent_Template=\nALLUSERS_DEFAULT=1\n");
  SetProperties(&m_session);
  EXPECT_EQ(Property(u"REINSTALL"), "ALL");
  EXPECT_EQ(Property(u"ProductName"), "Product Pro");
  EXPECT_EQ(Property(u"Ident"), "Product") << "an empty template changes nothing";
  EXPECT_EQ(Property(u"TITLE"), "Setup");
  EXPECT_EQ(Property(u"LAST_BUILD_NO"), "");
  EXPECT_EQ(Property(u"ApplicationUsers"), "AllUsers");

  // The earlier build switches the title to the update text, in which [ProductName] is replaced.
  // This package has no name template, so the title reads "Update of Product".
  InstalledBefore(u"5.1.20");
  // M_TYPE is absent this time, so REINSTALL must be empty, and the empty ALLUSERS gives the
  // current user instead of all users.
  LoadPackage("ALLUSERS=\n");
  SetProperties(&m_session);
  EXPECT_EQ(Property(u"REINSTALL"), "");
  EXPECT_EQ(Property(u"TITLE"), "Update of Product");
  EXPECT_EQ(Property(u"LAST_BUILD_NO"), "5.1.20");
  EXPECT_EQ(Property(u"ApplicationUsers"), "OnlyCurrentUser");
}

TEST_F(MsiActions, SetProperties2TakesTheDisabledFeaturesOfANetworkClient) {
  WriteFile("c/Src/setup.inf", "[Setup]\nFeatures=|Tools|\n");
  // The trailing backslash of SourceDir is there on purpose: SOURCE_DIR is expected without it.
  LoadPackage("CLIENT_SERVER=1\nSourceDir=C:\\Src\\\n");
  SetProperties2(&m_session);
  EXPECT_EQ(Property(u"SOURCE_DIR"), "C:\\Src");
  EXPECT_EQ(Property(u"DISABLE_FEATURES"), "|Tools|");

  // The setup.inf with "|Tools|" still lies in the source folder, so reading "|Docs|" proves that
  // the registry value was taken and not the file.
  ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine, kSetupKey, u"DisableFeatures",
                                         RegistryValue::String(u"|Docs|")));
  LoadPackage("CLIENT_SERVER=1\nInstalled=1\nSourceDir=C:\\Src\\\n");
  SetProperties2(&m_session);
  EXPECT_EQ(Property(u"DISABLE_FEATURES"), "|Docs|") << "maintenance reads what the installation noted";

  // The registry value and setup.inf both still exist; a package that is not a network client must
  // leave the property alone.
  LoadPackage("CLIENT_SERVER=0\nDISABLE_FEATURES=kept\n");
  SetProperties2(&m_session);
  EXPECT_EQ(Property(u"DISABLE_FEATURES"), "kept");
}

TEST_F(MsiActions, CheckRequirementsRefusesAnOtherProductOrAnOlderBuild) {
  struct Case {
    const char16_t* installedBuild;
    const char16_t* installedIdent;
    const char* package;
    unsigned result;
    const char* box;
  };
  // The first row keeps the package's own build 5.2, equal to the installed one, and passes. In
  // the second, 5.2.1 is above 5.2, because the missing third field counts as 0. The third would
  // fail on both counts, yet one box appears and it is about the product. The last differs from
  // the package only in the letter case of the name, with an older build installed, and passes.
  const Case cases[] = {
      {u"5.2", u"Product", "", 0, nullptr},
      {u"5.2.1", u"Product", "BuildNo=5.2\n", 1603, "Product 5.2.1 is newer than 5.2."},
      {u"5.2.1", u"Other", "BuildNo=5.2\n", 1603, "Other is installed (Other, Other); this package is Product."},
      {u"5.2.1", u"product", "BuildNo=5.3\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    InstalledBefore(c.installedBuild, c.installedIdent);
    LoadPackage(std::string(c.package) + "CLIENT_SERVER=0\nSINGLE=0\n");
    EXPECT_EQ(CheckRequirements(&m_session), c.result);
    // One box at most: the refusal for another product must not be followed by the one for the
    // build.
    EXPECT_EQ(BoxesShown(), c.box ? 1 : 0);
    if (c.box) {
      EXPECT_TRUE(BoxShown(c.box));
    }
    EXPECT_FALSE(TempFilesLeft()) << "the control file's copy is gone";
  }
}

TEST_F(MsiActions, CheckRequirementsWithoutControlFileChecksNoBuilds) {
  InstalledBefore(u"9.0");
  LoadPackage("CLIENT_SERVER=0\nSINGLE=0\n");
  // The package is loaded a second time from a changed file, and the first load must not leave its
  // entries in the session.
  m_session = platform::PackageSession();
  // Renaming the entry takes the control file away from the action while the rest of the package
  // stays the same. The count 7 is the length of "RegInf=" and has to follow any change of that
  // text.
  WriteFile("package.ini", msitest::ReadWholeFile(m_dir + "/package.ini").replace(
                               msitest::ReadWholeFile(m_dir + "/package.ini").find("RegInf="), 7, "NoInf="));
  ASSERT_TRUE(m_session.Load(m_dir + "/package.ini"));
  // Build 9.0 is installed and the package has 5.2, so with a control file this call would be
  // refused; success shows that the comparison was left out.
  EXPECT_EQ(CheckRequirements(&m_session), 0u);
  EXPECT_FALSE(Logged("CheckOstoreVersion:"));
}

TEST_F(MsiActions, ASilentServerOnWindowsServer2003WithoutServicePackStops) {
  // The UILevel given here comes before the 5 of LoadPackage and wins, so no box is shown and the
  // question answers itself.
  LoadPackage("CLIENT_SERVER=2\nUILevel=2\n", "", "WindowsVersion=5.2.3790\nServicePack=0.0\n");
  EXPECT_EQ(CheckRequirements(&m_session), 1602u);
  EXPECT_TRUE(Logged("Ask: Windows Server 2003 needs SP1. Stop?"));
  // The first answer already stops the installation, so the confirmation must not be reached.
  EXPECT_FALSE(Logged("Ask: Really go on?"));
}

TEST_F(MsiActions, TargetFoldersMustBeEmptyWhenAsked) {
  struct Case {
    const char* properties;
    const char* answers;
    const char* invalid;
    int boxes;
  };
  // The answers are numbered by box: "1=5" presses button 5 in the first. Button 5 goes on to the
  // next folder, 4 makes the target invalid and 3 gives -1 without a second question.
  // CHECK_EMPTY=1 asks about one folder although the data folder is enabled, 3 asks about both,
  // and 0 about none.
  const Case cases[] = {
      {"CHECK_EMPTY=3\nEnableDataDir=1\n", "1=5\n2=5\n", "0", 2},
      {"CHECK_EMPTY=1\nEnableDataDir=1\n", "1=5\n", "0", 1},
      {"CHECK_EMPTY=3\nEnableDataDir=1\n", "1=5\n2=4\n", "1", 2},  // retry is no success
      {"CHECK_EMPTY=3\nEnableDataDir=1\n", "1=3\n", "-1", 1},
      {"CHECK_EMPTY=3\nEnableDataDir=1\nUILevel=2\n", "", "1", 0},  // silent: the default button
      {"CHECK_EMPTY=3\nEnableDataDir=1\nCheckEmptyDir=DATADIR\n", "1=5\n2=5\n", "0", 2},
      {"CHECK_EMPTY=0\n", "", "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.properties) + c.answers);
    LoadPackage(std::string(c.properties) + "CLIENT_SERVER=0\nSINGLE=1\nDATADIR=C:\\Data\\\n",
                "[MessageBoxes]\n" + std::string(c.answers));
    // One file in each folder is enough to make both count as not empty.
    WriteFile("c/Prog/x", "");
    WriteFile("c/Data/y", "");
    EXPECT_EQ(IsValidTargetPath(&m_session), 0u);
    EXPECT_EQ(Property(u"InvalidTargetPath"), c.invalid);
    EXPECT_EQ(BoxesShown(), c.boxes);
    // Also checks that the data folder is not asked about when the first answer ends the check, as
    // in the silent row and the one answered with 3.
    EXPECT_EQ(Logged("Ask: C:\\Data is not empty."), c.boxes == 2 || std::string(c.properties).find("CheckEmptyDir") != std::string::npos);
  }
}

TEST_F(MsiActions, AServerInstallsIntoAShareOrAsksToGoOn) {
  struct Case {
    const char* folder;
    const char* answers;
    const char* invalid;
  };
  // A share is accepted with either kind of slash and without a question. A folder on a drive
  // brings up a box, where answer 6 goes on and 7 makes the target invalid.
  const Case cases[] = {
      {"//server/share/", "", "0"},
      {"\\\\server\\share\\", "", "0"},
      {"C:\\Prog\\", "1=6\n", "0"},
      {"C:\\Prog\\", "1=7\n", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    LoadPackage(std::string("CLIENT_SERVER=2\nINSTALLDIR=") + c.folder + "\n",
                std::string("[MessageBoxes]\n") + c.answers);
    IsValidTargetPath(&m_session);
    EXPECT_EQ(Property(u"InvalidTargetPath"), c.invalid);
    // The rows with answers are those that expect a box, so a non-empty text stands for one box.
    EXPECT_EQ(BoxesShown(), *c.answers ? 1 : 0);
  }
}

TEST_F(MsiActions, UnselectedClientFeaturesOnSharesAreListed) {
  // Both feature folders are on shares, but the second number differs: Client with 3 counts as
  // selected, Tools with 2 does not. Only Tools may be listed.
  const std::string features = "[Features]\nClient=-1,3\nTools=-1,2\n";
  LoadPackage("CLIENT_SERVER=2\nINSTALLDIR_TOOLS=\\\\srv\\tools\\\nINSTALLDIR_CLIENT=\\\\srv\\client\\\n", features);
  EXPECT_EQ(IsValidFeaturePath(&m_session), 0u);
  EXPECT_EQ(Property(u"InvalidFeaturePath"), "1");
  EXPECT_TRUE(BoxShown("Client features on shares:\n- Tools\n"));

  // Two separate reasons for silence: a server that was told to ignore the check, and an
  // installation that is no server. Tools would be reported otherwise.
  for (const char* quiet : {"IGNORE_INVALID_FEATURE_PATH=1\nCLIENT_SERVER=2\n", "CLIENT_SERVER=0\n"}) {
    LoadPackage(std::string(quiet) + "INSTALLDIR_TOOLS=\\\\srv\\tools\\\n", features);
    IsValidFeaturePath(&m_session);
    EXPECT_EQ(Property(u"InvalidFeaturePath"), "0");
    EXPECT_EQ(BoxesShown(), 0);
  }
}

TEST_F(MsiActions, DotNetRequirementsAreMetByTheirLaterVersions) {
  struct Case {
    const char* required;
    std::vector<std::pair<const char16_t*, uint32_t>> installed;  // values of the 3.5 key
    const char* result;
  };
  // An installed 3.5 also satisfies 2.0 and 1.0. The service pack row needs the SP value besides
  // Install, and an Install of 0 counts as not installed. An empty requirement is met by an empty
  // registry. 4.0 is not a known value here: it fails and shows the error box, although 3.5 is
  // installed.
  const Case cases[] = {
      {"2.0", {{u"Install", 1}}, "1"},
      {"1.0", {{u"Install", 1}}, "1"},
      {"3.5_SP1", {{u"Install", 1}}, "-1"},
      {"3.5_SP1", {{u"Install", 1}, {u"SP", 1}}, "1"},
      {"3.5", {{u"Install", 0}}, "-1"},
      {"", {}, "1"},
      {"4.0", {{u"Install", 1}}, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.required);
    // The values of the previous row would otherwise remain; the SP of the fourth row, for
    // example, would still be there for the later ones.
    platform::RegistryDeleteKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft");
    for (const auto& [name, value] : c.installed)
      ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine,
                                             u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5", name,
                                             RegistryValue::Integer(value)));
    LoadPackage(std::string("DNVer=") + c.required + "\n");
    EXPECT_EQ(CheckDNVer(&m_session), 0u);
    EXPECT_EQ(Property(u"DNVER_OK"), c.result);
    EXPECT_EQ(BoxShown(std::string("Internal error: Invalid value DNVer=") + c.required),
              std::string(c.required) == "4.0");
  }
  // Once judged, a later call keeps the verdict.
  LoadPackage("DNVer=3.5\nDNVER_OK=-1\n");
  // The last row left Install=1 in the registry, so a new check of 3.5 would give 1. That the
  // property stays -1 shows that the earlier verdict was used.
  CheckDNVer(&m_session);
  EXPECT_EQ(Property(u"DNVER_OK"), "-1");
  EXPECT_FALSE(Logged("RegQueryData: SubKey=$SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5, ValueName=Install, rc=0"));
}

// Adds a prepared machine to the fixture: programs that record their calls, a configuration
// library that does the same, and files and keys the final steps are expected to change or remove.
class MsiProductEnd : public MsiActions {
 protected:
  // Everything the steps of the end of an installation touch.
  void PrepareMachine() {
    msitest::InstallFakeConfig(m_dir + "/c/Config");
    WriteCallRecorder(m_dir, "c/Tools/rec");
    WriteFile("c/Prog/start.cfg", "");
    WriteFile("c/Prog/config.cfg", "");
    WriteFile("c/Prog/old.txt", "x");
    WriteFile("c/Conn/a.con", "a");
    WriteFile("c/Src/data.cab", "x");
    WriteFile("c/ClientSetup/.keep", "");
    WriteFile("c/App/app.dll", "");
    WriteFile("c/App/app.sch", "");
    // Both program folders get a recorder, so the call is noticed from whichever of them the
    // action starts the program.
    for (const char* bin : {"c/OS/bin/ossetasp.exe", "c/OS/binsngl/ossetasp.exe"}) WriteCallRecorder(m_dir, bin);
    // The value lies one level below Obsolete, so the later check for that key also covers the
    // removal of a key that has subkeys.
    ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Obsolete\\Deep", u"v",
                                           RegistryValue::Integer(1)));
  }
  std::vector<std::string> ConfigCalls() const { return msitest::ReadLines(m_dir + "/c/Config/conf.calls"); }
  // Compares only the start of a line, so the recorded call may carry further text.
  bool ConfigCalled(const std::string& prefix) const {
    for (const std::string& line : ConfigCalls())
      if (line.starts_with(prefix)) return true;
    return false;
  }
};

TEST_F(MsiProductEnd, EachKindOfInstallationRunsItsSteps) {
  struct Case {
    const char* properties;
    Calls calls;
    bool configuration;  // the configuration store and the connectors
    bool clientSetupCopied;
    bool serverFiles;  // setup.inf and Version.Inf
  };
  // A single seat registers and also fills the configuration; a network client registers but
  // leaves the configuration alone; a server does not register but writes its two files. The
  // client set-up folder is filled only by a server's first installation: the row with Installed=1
  // still writes setup.inf and Version.Inf but copies no data.cab.
  const Case cases[] = {
      {"CLIENT_SERVER=0\nSINGLE=1\n", {"ossetasp.exe|", "rec|register|", "rec|post|"}, true, false, false},
      {"CLIENT_SERVER=1\n", {"ossetasp.exe|", "rec|register|", "rec|post|"}, false, false, false},
      {"CLIENT_SERVER=2\n", {"ossetasp.exe|", "rec|post|"}, true, true, true},
      {"CLIENT_SERVER=2\nInstalled=1\n", {"ossetasp.exe|", "rec|post|"}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    // Files made by the previous row would satisfy the checks of this one. The record of calls
    // lies outside "c" and is removed separately.
    std::filesystem::remove_all(m_dir + "/c");
    std::filesystem::remove(m_dir + "/calls.txt");
    PrepareMachine();
    LoadPackage(std::string(c.properties) + "SOURCE_DIR=C:\\Src\\\n");
    EXPECT_EQ(ProductEnd(&m_session), 0u);
    Calls calls;
    // The schema registration is named by its program alone: its arguments are paths of the test.
    for (const std::string& call : RecordedCalls(m_dir))
      calls.push_back(call.starts_with("ossetasp.exe|") ? "ossetasp.exe|" : call);
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    // Has to come before the sorting, which loses the order of the calls.
    EXPECT_EQ(calls.front(), "ossetasp.exe|") << "the schema is registered first";
    Calls expected = c.calls;
    // Apart from the first call the order is left open, so both lists are sorted before they are
    // compared.
    std::sort(calls.begin(), calls.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ConfigCalled("SetOrvoConfigString(Settings,Mode,written)"), c.configuration);
    EXPECT_EQ(ConfigCalled("AddConnector(C:\\Conn\\a.con)"), c.configuration);
    EXPECT_EQ(Exists("c/ClientSetup/data.cab"), c.clientSetupCopied);
    EXPECT_EQ(Exists("c/ClientSetup/setup.inf"), c.serverFiles);
    EXPECT_EQ(Exists("c/Config/Version.Inf"), c.serverFiles);
    EXPECT_FALSE(Exists("c/Prog/old.txt"));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, u"SOFTWARE\\Maker\\Obsolete"));
    // PrepareMachine writes start.cfg empty, so the program name can only come from the action.
    EXPECT_NE(msitest::ReadWholeFile(m_dir + "/c/Prog/start.cfg").find("tendiro.exe"), std::string::npos);
    EXPECT_TRUE(Logged("Write_ConfigCfg:"));
    EXPECT_FALSE(TempFilesLeft());
  }
}

TEST_F(MsiProductEnd, RemovalRunsOnlyTheStartUpAndUnregisters) {
  PrepareMachine();
  LoadPackage("REMOVE=ALL\nCLIENT_SERVER=0\n");
  EXPECT_EQ(ProductEnd(&m_session), 0u);
  // The recorders are in place, so an empty record means that nothing was started, not that
  // nothing could be.
  EXPECT_TRUE(RecordedCalls(m_dir).empty());
  EXPECT_FALSE(Logged("OSSetasp:"));
  // The clean-up step is skipped as well: the file that an installation deletes is still there.
  EXPECT_TRUE(Exists("c/Prog/old.txt"));
  EXPECT_EQ(UnRegister(&m_session), 0u);
  EXPECT_EQ(RecordedCalls(m_dir), Calls{"rec|unregister|"});

  std::filesystem::remove(m_dir + "/calls.txt");
  // Each package misses one condition: the first removes a server, the second is a single seat
  // that is not being removed. Neither may start the program.
  for (const char* properties : {"REMOVE=ALL\nCLIENT_SERVER=2\n", "CLIENT_SERVER=0\n"}) {
    LoadPackage(properties);
    EXPECT_EQ(UnRegister(&m_session), 0u);
    EXPECT_TRUE(RecordedCalls(m_dir).empty()) << properties;
  }
}

TEST_F(MsiActions, SetRecentValuesOfAFirstNetworkClientTakesTheServersConfigurationFolder) {
  // The path is written without a closing backslash, while the folder is expected with one below.
  WriteFile("c/Src/setup.inf", "[Config]\nPath=C:\\Shared\\Config\n");
  WriteCallRecorder(m_dir, "c/Src/vcredist_x86.exe");
  // The redistributable is named by a pattern, so the recorded call also proves that the pattern
  // was resolved to the file in the source folder.
  LoadPackage("CLIENT_SERVER=1\nCSFM=1\nSOURCE_DIR=C:\\Src\\\nVCRedistName=vcredist*.exe\n");
  EXPECT_EQ(SetRecentValues(&m_session), 0u);
  EXPECT_EQ(platform::ToUtf8(m_session.TargetPath(u"INSTALLDIR_CONFIG").value_or(u"")), "C:\\Shared\\Config\\");
  EXPECT_TRUE(Logged("SetRecentValues (Mode=1):"));
  EXPECT_EQ(RecordedCalls(m_dir), Calls{"vcredist_x86.exe|/q|"});
  EXPECT_TRUE(Logged("ReadIni"));

  std::filesystem::remove(m_dir + "/calls.txt");
  // The same package with UI_EXECUTED set: the action now runs in mode 2 and must neither start
  // the redistributable again nor read setup.inf. The old record is deleted above so that the
  // first call is not counted.
  LoadPackage("UI_EXECUTED=1\nCLIENT_SERVER=1\nCSFM=1\nSOURCE_DIR=C:\\Src\\\nVCRedistName=vcredist*.exe\n");
  SetRecentValues(&m_session);
  EXPECT_TRUE(Logged("SetRecentValues2"));
  EXPECT_TRUE(Logged("SetRecentValues (Mode=2):"));
  EXPECT_TRUE(RecordedCalls(m_dir).empty());
  EXPECT_FALSE(Logged("ReadIni"));
}

TEST_F(MsiActions, SetRecentValuesTakesTheFoldersOfTheEarlierInstallation) {
  InstalledBefore(u"5.1");
  // The package itself sets INSTALLDIR to "C:\Prog\", so finding "C:\Earlier\" shows that the
  // registry value replaced it.
  ASSERT_TRUE(platform::RegistrySetValue(RegistryRoot::LocalMachine, kSetupKey, u"InstallDir",
                                         RegistryValue::String(u"C:\\Earlier\\")));
  LoadPackage("CLIENT_SERVER=0\nSINGLE=1\n");
  SetRecentValues(&m_session);
  EXPECT_EQ(platform::ToUtf8(m_session.TargetPath(u"INSTALLDIR").value_or(u"")), "C:\\Earlier\\");
  EXPECT_TRUE(Logged("SetRecentValues (Mode=0):"));
  EXPECT_FALSE(Logged("PresetValues")) << "only a first installation takes preset values";
}

// The shared library as the installer loads it: every action is exported under its name.
TEST(MsiActionsLibrary, ExportsEveryAction) {
  // RTLD_NOW resolves all functions at once, so a library with an undefined one fails here and not
  // at its first call.
  void* library = ::dlopen(MSI_ACTIONS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  // Must end the test on failure: dlsym given a null handle may search the test program itself
  // instead of the library.
  ASSERT_NE(library, nullptr) << ::dlerror();
  for (const char* name : {"DebugHelper", "SetProperties", "SetProperties2", "CheckRequirements", "IsValidTargetPath",
                           "IsValidFeaturePath", "CheckDNVer", "SetRecentValues", "ProductEnd", "UnRegister"})
    EXPECT_NE(::dlsym(library, name), nullptr) << name;
  EXPECT_EQ(::dlsym(library, "CommandSection"), nullptr) << "the library's inner functions stay hidden";
  ::dlclose(library);
}

}  // namespace
