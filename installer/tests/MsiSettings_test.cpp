/*
 * Runs the actions that write the settings files, copy the client set-up and start redistributable
 * packages, then checks what they leave behind. A case loads a package description built as text,
 * puts files below the folder c, which the description maps as drive C, and then calls the action.
 * Loading has to come before the action, since it makes the session the one the library works on.
 * Results are read from the written files, the session's log and, for started programs, calls.txt.
 */
#include "installer/MsiSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "installer/MsiFrame.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/profile.h"

namespace {

using msitest::MsiTest;
using platform::ToUtf8;

#define SETTINGS_DATA MSI_TEST_DATA "/settings/"

// A file's text with the profile writer's CR LF line ends as LF.
std::string Text(const std::string& path) {
  std::string text = msitest::ReadWholeFile(path);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class MsiSettings : public MsiTest {
 protected:
  // A server package; the first definition of a property wins, so `properties` replace those
  // here. `sections` are further sections of the description, `system` further system facts.
  void LoadPackage(const std::string& properties, const std::string& sections = "", const std::string& system = "") {
    // A fresh session drops the log of the case before, so that Logged in a loop sees the current
    // case alone. Files below m_dir stay, and the test has to reset them where they matter.
    m_session = platform::PackageSession();
    // The arguments are pasted in as whole lines and have to end with a line break, or they would
    // run into the text after them. With CSFM=0 in `properties` the section holds CSFM=0 ahead of
    // CSFM=3, and 0 counts. [System] comes last so that the lines of `system` continue it.
    Load("[Properties]\n" + properties +
         "UILevel=5\nTITLE=Setup\nCLIENT_SERVER=2\nSINGLE=0\nCSFM=3\nRegMain=SOFTWARE\\Orvo\\Product\\2010\n"
         "CLIENT_FEATURES=Client|Tools||Docs\nBuildNo=10.2.345\nUpdateId={5F1E-0001}\n"
         "IDS_MSG_REDIST=Installing %s ...\nIDS_MSG_COPY_NETCLIENT=Copying [TITLE]\n"
         "IDS_ERR_COPY_NETCLIENTSETUP=The client set-up could not be copied to\\n%s.\n"
         "SOURCE_DIR=C:\\Source Dir\\\n"
         "[Directories]\nINSTALLDIR=C:\\Prog\\\nINSTALLDIR_CONFIG=C:\\Config\\\nINSTALLDIR_CLIENTSETUP=C:\\ClientSetup\\\n"
         "[Binary]\nRegInf=" SETTINGS_DATA "control.ini\n"
         "[Drives]\nC=fixed,c\n" +
         sections + "[System]\nComputerName=PC1\n" + system);
  }
  void Copy(const std::string& data, const std::string& relative) const {
    WriteFile(relative, msitest::ReadWholeFile(SETTINGS_DATA + data));
  }
};

TEST_F(MsiSettings, StartConfiguration) {
  LoadPackage("");
  Copy("start-before.cfg", "c/Prog/start.cfg");
  msiactions::ControlFile control;
  ASSERT_TRUE(control.Extract());
  msiactions::Write_StartCfg(control);
  EXPECT_EQ(Text(m_dir + "/c/Prog/start.cfg"), Text(SETTINGS_DATA "start-after.cfg"));
}

TEST_F(MsiSettings, StartConfigurationByInstallationKind) {
  struct Case {
    const char* properties;
    const char *osDir, *checkClient, *csfm;
  };
  // CSFM in the file is not simply the property: the second row keeps the package's CSFM=3 and
  // expects 1, the third empties it and expects 0. The first row alone sets SINGLE=1 and expects
  // the other OSDir.
  const Case cases[] = {
      {"SINGLE=1\nCLIENT_SERVER=0\nCSFM=0\n", "OStore\\binsngl", "0", "0"},
      {"CLIENT_SERVER=1\n", "OStore\\bin", "1", "1"},
      {"CLIENT_SERVER=0\nCSFM=\n", "OStore\\bin", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    LoadPackage(c.properties);
    // The file has to exist, since a missing one is skipped; writing it empty also wipes the
    // values of the case before.
    WriteFile("c/Prog/start.cfg", "");
    msiactions::ControlFile control;
    ASSERT_TRUE(control.Extract());
    msiactions::Write_StartCfg(control);
    const std::string file = m_dir + "/c/Prog/start.cfg";
    EXPECT_EQ(ToUtf8(platform::ReadProfileString(file, u"ObjectStore", u"OSDir")), c.osDir);
    EXPECT_EQ(ToUtf8(platform::ReadProfileString(file, u"Version", u"CheckClient")), c.checkClient);
    EXPECT_EQ(ToUtf8(platform::ReadProfileString(file, u"Version", u"CSFM")), c.csfm);
  }
}

TEST_F(MsiSettings, SettingsFileThatIsMissingOrNotLocalIsNotWritten) {
  struct Case {
    const char* properties;
    const char* logged;
  };
  // The first two rows expect the reason for skipping in the log, the third just the line with the
  // action's name. CLIENT_SERVER=1 matters in the first row: FileTests expects a share path to
  // pass with the package's 2.
  const Case cases[] = {
      {"CLIENT_SERVER=1\nSTARTCFG_SECTION=#ShareStart\n", "...skipped (Path \\\\OTHER\\share\\start.cfg is not local)"},
      {"STARTCFG_SECTION=#MissingStart\n", "...skipped (File C:\\Prog\\missing.cfg not found)"},
      {"STARTCFG_SECTION=#NoSuchSection\n", "Write_StartCfg:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    LoadPackage(c.properties);
    msiactions::ControlFile control;
    ASSERT_TRUE(control.Extract());
    msiactions::Write_StartCfg(control);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_FALSE(Logged("MsiGetProperty_Int: CSFM=3")) << "nothing is written";
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/c/Prog/missing.cfg"));
  }
}

TEST_F(MsiSettings, ConfigurationSettingsTakeTheMainKeyApart) {
  const std::pair<const char*, const char*> cases[] = {
      {"RegMain=SOFTWARE\\Orvo\\Product\\2010\n", "config-orvo.cfg"},
      {"RegMain=software\\ORVO\\Product\\2010\n", "config-orvo.cfg"},
      {"RegMain=HKCU\\Software\\Baufirma\\Kalkulation\\Pro\\2012\n", "config-other.cfg"},
  };
  for (const auto& [properties, expected] : cases) {
    SCOPED_TRACE(properties);
    LoadPackage(properties);
    WriteFile("c/Prog/config.cfg", "");
    msiactions::ControlFile control;
    ASSERT_TRUE(control.Extract());
    msiactions::Write_ConfigCfg(control);
    EXPECT_EQ(Text(m_dir + "/c/Prog/config.cfg"), Text(SETTINGS_DATA + std::string(expected)));
  }
}

TEST_F(MsiSettings, ClientSetupDescriptionAndVersionFilesOfAServer) {
  struct Case {
    const char* features;
    const char* setupInf;
    const char* versionInf;
  };
  // The rows differ only in the second number of Tools: 2 leaves the feature out, 3 takes it in.
  // Docs has -1 there and is chosen by its first number. The empty entry between Tools and Docs in
  // CLIENT_FEATURES has to be passed over.
  const Case cases[] = {
      {"[Features]\nClient=-1,3\nTools=-1,2\nDocs=3,-1\n", "setup-two.inf", "Version-two.Inf"},
      {"[Features]\nClient=-1,3\nTools=-1,3\nDocs=3,-1\n", "setup-all.inf", "Version-all.Inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setupInf);
    // The cases share one folder, so earlier results are removed first. The target folders are
    // made here because Write_VersionInf skips a missing one instead of creating it.
    std::filesystem::remove_all(m_dir + "/c");
    std::filesystem::create_directories(m_dir + "/c/ClientSetup");
    std::filesystem::create_directories(m_dir + "/c/Config");
    LoadPackage("WriteOstrelVersionInf=1\n", c.features);
    msiactions::Write_SetupInf();
    msiactions::Write_VersionInf();
    EXPECT_EQ(Text(m_dir + "/c/ClientSetup/setup.inf"), Text(SETTINGS_DATA + std::string(c.setupInf)));
    const std::string version = Text(SETTINGS_DATA + std::string(c.versionInf));
    EXPECT_EQ(Text(m_dir + "/c/Config/Version.Inf"), version);
    std::string ostrel = version;
    ostrel.replace(0, std::string("[Settings]").size(), "[OSTREL]");
    EXPECT_EQ(Text(m_dir + "/c/Config/OstrelVersion.Inf"), ostrel);
  }
}

TEST_F(MsiSettings, SelectedClientFeatures) {
  // The string holds the chosen names between bars; the return value tells whether every listed
  // name was chosen. A|B|C gives |A|C| and false, because B has 2 as its second number. A||C|
  // gives the same string and true, because empty entries do not count. An empty list leaves
  // nothing out and gives true.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"CLIENT_FEATURES=A|B|C\n", "|A|C|", false},
      {"CLIENT_FEATURES=A||C|\n", "|A|C|", true},
      {"CLIENT_FEATURES=B\n", "", false},
      {"CLIENT_FEATURES=\n", "", true},
  };
  for (const auto& [properties, expected, all] : cases) {
    SCOPED_TRACE(properties);
    LoadPackage(properties, "[Features]\nA=3,-1\nB=3,2\nC=-1,3\n");
    std::u16string features;
    EXPECT_EQ(msiactions::CollectSelectedClientFeatures(features), all);
    EXPECT_EQ(ToUtf8(features), expected);
  }
}

TEST_F(MsiSettings, VersionFilesNeedTheirFolder) {
  LoadPackage("INSTALLDIR_CONFIG=C:\\NoConfig\\\n");
  msiactions::Write_VersionInf();
  EXPECT_TRUE(Logged("...skipped (Path C:\\NoConfig not found)"));
  EXPECT_FALSE(std::filesystem::exists(m_dir + "/c/NoConfig"));
  // An empty folder property has to stop Write_SetupInf before it looks at the features. The
  // description defines none, so asking for Client would log -1 for both numbers.
  LoadPackage("INSTALLDIR_CLIENTSETUP=\n");
  msiactions::Write_SetupInf();
  EXPECT_FALSE(Logged("IsFeatureSelected: Feature=Client, Installed=-1, Requested=-1, RC=0"));
}

TEST_F(MsiSettings, FileTests) {
  struct Case {
    const char* properties;
    const char16_t* path;
    bool mustExist, mustBeLocal, usable;
  };
  // An empty path is refused even when nothing is demanded, and a missing file passes if it need
  // not exist. The share path is refused only where CLIENT_SERVER is 1 and a local file is
  // demanded.
  const Case cases[] = {
      {"", u"", false, false, false},
      {"", u"C:\\Prog\\there.ini", true, true, true},
      {"", u"C:\\Prog\\missing.ini", true, true, false},
      {"", u"C:\\Prog\\missing.ini", false, true, true},
      {"CLIENT_SERVER=1\n", u"\\\\OTHER\\share\\x.ini", false, true, false},
      {"CLIENT_SERVER=1\n", u"\\\\OTHER\\share\\x.ini", false, false, true},
      {"CLIENT_SERVER=2\n", u"\\\\OTHER\\share\\x.ini", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    LoadPackage(c.properties);
    WriteFile("c/Prog/there.ini", "");
    EXPECT_EQ(msiactions::CheckTargetFile(c.path, c.mustExist, c.mustBeLocal), c.usable);
  }
  LoadPackage("");
  std::u16string path;
  EXPECT_TRUE(msiactions::FileInFolderProperty(u"INSTALLDIR", u"there.ini", path, true, true));
  EXPECT_EQ(ToUtf8(path), "C:\\Prog\\there.ini");
  EXPECT_FALSE(msiactions::FileInFolderProperty(u"INSTALLDIR", u"missing.ini", path, true, false));
  EXPECT_FALSE(msiactions::FileInFolderProperty(u"UNSET_DIR", u"there.ini", path, false, false));
  EXPECT_TRUE(path.empty());
}

TEST_F(MsiSettings, ClientSetupIsCopiedWithoutTheSetupPrograms) {
  LoadPackage("");
  for (const char* name : {"setup.exe", "SETUP64.EXE", "Setup.ini", "setup.INF", "data.cab", "Orvo.msi", "sub/x.txt"})
    WriteFile(std::string("c/Source Dir/") + name, name);
  EXPECT_TRUE(msiactions::Copy_NetClientSetup());
  std::vector<std::string> copied;
  // The walk lists folders too, so a copied folder sub would show up: subfolders are neither
  // filled nor created.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir + "/c/ClientSetup"))
    copied.push_back(entry.path().filename().string());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"Orvo.msi", "data.cab"}));
  EXPECT_TRUE(Logged("ProgressWindow: Caption=Setup, Text=Copying Setup"));
  EXPECT_EQ(BoxesShown(), 0);
}

TEST_F(MsiSettings, FailedOrImpossibleClientSetupCopyIsShown) {
  struct Case {
    const char* properties;
    bool result;
    const char* message;
  };
  // A copy that fails, here because Z is no drive of the description, shows its message but still
  // returns true; a missing folder property returns false. The backslash and n in the package's
  // text become a line break, and %s takes the folder without its trailing backslash. A lone
  // backslash counts as no folder.
  const Case cases[] = {
      {"INSTALLDIR_CLIENTSETUP=Z:\\Clients\\\n", true,
       "Message: The client set-up could not be copied to\nZ:\\Clients."},
      {"SOURCE_DIR=\n", false, "Message: Copy_NetClientSetup: SOURCE_DIR not found."},
      {"INSTALLDIR_CLIENTSETUP=\\\n", false, "Message: Copy_NetClientSetup: INSTALLDIR_CLIENTSETUP not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    LoadPackage(c.properties);
    WriteFile("c/Source Dir/data.cab", "x");
    EXPECT_EQ(msiactions::Copy_NetClientSetup(), c.result);
    EXPECT_TRUE(Logged(c.message));
    EXPECT_EQ(BoxesShown(), 1);
  }
}

using msitest::WriteCallRecorder;

class MsiRedist : public MsiSettings {
 protected:
  std::vector<std::string> Calls() const { return msitest::RecordedCalls(m_dir); }
};

TEST_F(MsiRedist, InstCfgWinsAndRunsTheSectionOfTheWindowsKind) {
  struct Case {
    const char* wow64;
    const char* kindCall;
  };
  const Case cases[] = {{"1", "rec|x64|"}, {"0", "rec|x32|"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Wow64=") + c.wow64);
    // The recorders append and LoadPackage leaves files alone, so earlier calls would be counted
    // again.
    std::filesystem::remove(m_dir + "/calls.txt");
    LoadPackage("VCRedistName=vcredist*.exe\n", "", std::string("Wow64=") + c.wow64 + "\n");
    WriteCallRecorder(m_dir, "c/Tools/rec");
    // This program matches VCRedistName, so it would be recorded if the names were used in spite
    // of inst.cfg.
    WriteCallRecorder(m_dir, "c/Source Dir/vcredist_x86.exe");
    WriteCallRecorder(m_dir, "c/Source Dir/pkg 1.exe");
    // In entry 2 the part after the comma replaces %s in the command and is what the progress
    // window names. SOURCE_DIR ends with a backslash and another follows the placeholder, yet the
    // path gets only one. The lone % of 100% has to survive the formatting.
    WriteFile("c/Source Dir/inst.cfg",
              "[Inst]\n"
              "1=C:\\Tools\\rec first\n"
              "2=C:\\Tools\\rec \"%s\" /x 100%,<SOURCE_DIR>\\pkg 1.exe\n"
              "[Inst.x32]\n1=C:\\Tools\\rec x32\n"
              "[Inst.x64]\n1=C:\\Tools\\rec x64\n");
    msiactions::InstallVCRedist();
    const std::vector<std::string> expected = {"rec|first|", "rec|" + m_dir + "/c/Source Dir/pkg 1.exe|/x|100%|",
                                               c.kindCall};
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(Logged("ProgressWindow: Caption=Setup, Text=Installing C:\\Source Dir\\pkg 1.exe ..."));
    EXPECT_TRUE(Logged("ProgressWindow: Caption=Setup, Text=Installing C:\\Tools\\rec first ..."));
    EXPECT_FALSE(Logged("VCRedistName=vcredist*.exe"));
  }
}

TEST_F(MsiRedist, PackagesByNameRunQuotedFromAFolderWithABlank) {
  LoadPackage("VCRedistName=vcredist*.exe;;missing*.exe;NOTES.TXT\n");
  WriteCallRecorder(m_dir, "c/Source Dir/vcredist_x86.exe");
  WriteCallRecorder(m_dir, "c/Source Dir/VCREDIST_x64.EXE");
  // The name is matched without regard to letter case and logged, but the file has no execute
  // permission and leaves no call.
  WriteFile("c/Source Dir/notes.txt", "not a program");
  WriteFile("c/Source Dir/vcredist.exe.d/inner", "a folder is no package");
  msiactions::InstallVCRedist();
  const std::vector<std::string> expected = {"VCREDIST_x64.EXE|/q|", "vcredist_x86.exe|/q|"};
  EXPECT_EQ(Calls(), expected);
  EXPECT_TRUE(Logged("Command: \"C:\\Source Dir\\vcredist_x86.exe\" /q"));
  EXPECT_TRUE(Logged("VCRedist=C:\\Source Dir\\notes.txt"));
  EXPECT_TRUE(Logged("ProgressWindow: Caption=Setup, Text=Installing vcredist_x86.exe ..."));
}

TEST_F(MsiRedist, NothingToRunWithoutSourceOrNames) {
  // Each row empties one of the two properties while a program that *.exe would match lies in the
  // folder.
  for (const char* properties : {"SOURCE_DIR=\nVCRedistName=*.exe\n", "VCRedistName=\n"}) {
    SCOPED_TRACE(properties);
    LoadPackage(properties);
    WriteCallRecorder(m_dir, "c/Source Dir/vcredist_x86.exe");
    msiactions::InstallVCRedist();
    EXPECT_TRUE(Calls().empty());
  }
}

}  // namespace
