// The runner with the shared library, as the installer would load and call it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/profile.h"

// POSIX leaves this declaration to the program. It is passed on so that the runner inherits the
// environment of the test.
extern char** environ;

namespace {

using msitest::MsiTest;
using msitest::ReadWholeFile;

// The runner is a separate process, so these tests see its work only from outside: the exit code,
// stderr.txt, the log and the description it saves. State set in this process's session plays no
// part.
class MsiRun : public MsiTest {
 protected:
  // Runs msirun with the arguments; its exit code, or -1 when it did not end normally.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), MSI_RUNNER);
    std::vector<char*> argv;
    // The pointers refer into the strings of args, so args must not change between here and the
    // spawn. The list ends with a null pointer, as exec-style calls require.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error goes to a file that is emptied for each run, so a test must read it before
    // the next Run.
    posix_spawn_file_actions_addopen(&actions, 2, (m_dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns its error number directly, and no child exists to wait for if it isn't
    // 0.
    const int error = posix_spawn(&pid, MSI_RUNNER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) return -1;
    int status = 0;
    // A signal can interrupt the wait. Without the retry, status would keep its 0 and read as a
    // successful exit.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The runner saves into the description it is given, so tests work on a copy and the test data
  // stays unchanged. copy_file fails if the target exists, so this can be called once per test
  // folder.
  std::string CopyPackage() {
    const std::string description = m_dir + "/package.ini";
    std::filesystem::copy_file(MSI_TEST_DATA "/package.ini", description);
    return description;
  }
};

// The fixed clock makes the log repeatable, so it can be compared as a whole with the stored one.
// The action is named twice to cover a second call in the same run.
TEST_F(MsiRun, DebugHelperWritesTheStartUpLogAndSavesWhatItSet) {
  const std::string description = CopyPackage();
  ASSERT_EQ(Run({"--log", m_dir + "/install.log", "--clock", "2026-12-13T10:00:00", description, "DebugHelper",
                 "DebugHelper"}),
            0)
      << ReadWholeFile(m_dir + "/stderr.txt");
  EXPECT_EQ(ReadWholeFile(m_dir + "/install.log"), ReadWholeFile(MSI_TEST_DATA "/debughelper.log"));

  // Names are compared exactly because SINGLE and Single are separate properties, and both are
  // expected.
  platform::Profile saved(platform::ProfileNames::Exact);
  ASSERT_TRUE(saved.Load(description));
  const std::pair<const char16_t*, const char16_t*> expected[] = {
      {u"INST_FLAG", u"0"}, {u"ALLUSERS", u"1"}, {u"GLOB_INIT", u"1"}, {u"SINGLE", u"1"},
      {u"Single", u"1"},    {u"COMPUTER_NAME", u"PC1"}, {u"ProductVersion", u"10.2.1"}};
  for (const auto& [name, value] : expected)
    EXPECT_EQ(saved.Get(u"Properties", name).value_or(u"(none)"), value) << platform::ToUtf8(name);
  // The comment and the other sections stay as they were.
  EXPECT_TRUE(ReadWholeFile(description).starts_with("; A package as the installer sees it"));
  EXPECT_EQ(saved.Get(u"Drives", u"C"), u"fixed,c");
}

// DebugHelper stands before the unknown name, yet neither a log nor a change appears: the names
// are checked before the first action runs. Exit code 1 is for an unknown action or a missing
// description, 2 for arguments that cannot be used, such as month 13 or no action.
TEST_F(MsiRun, UnknownActionRunsNothingAndChangesNothing) {
  const std::string description = CopyPackage();
  const std::string before = ReadWholeFile(description);
  EXPECT_EQ(Run({"--log", m_dir + "/install.log", description, "DebugHelper", "NoSuchAction"}), 1);
  EXPECT_NE(ReadWholeFile(m_dir + "/stderr.txt").find("NoSuchAction"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(description), before);
  EXPECT_FALSE(std::filesystem::exists(m_dir + "/install.log"));
  EXPECT_EQ(Run({"--clock", "2026-13-01T00:00:00", description, "DebugHelper"}), 2);
  EXPECT_EQ(Run({description}), 2);
  EXPECT_EQ(Run({m_dir + "/missing.ini", "DebugHelper"}), 1);
}

// The description is read whole or not at all: one just at the reader's bound is run and saved,
// a larger one is refused as it stands, as saving it would cut off what lies beyond the bound.
TEST_F(MsiRun, ADescriptionBeyondTheReadersBoundIsRefusedUnchanged) {
  const std::string package = ReadWholeFile(MSI_TEST_DATA "/package.ini");
  for (const std::size_t size : {platform::PROFILE_MAX_FILE, platform::PROFILE_MAX_FILE + 1}) {
    SCOPED_TRACE(size);
    const bool refused = size > platform::PROFILE_MAX_FILE;
    const std::string description = m_dir + "/large.ini";
    // The filler is one comment line that brings the file to exactly size bytes: the package, one
    // semicolon, size - package - 2 characters and one line feed.
    const std::string bytes = package + ";" + std::string(size - package.size() - 2, 'x') + "\n";
    WriteFile("large.ini", bytes);
    // The first pass writes a log, which would otherwise still be there when the refused pass
    // expects none.
    std::filesystem::remove(m_dir + "/install.log");
    EXPECT_EQ(Run({"--log", m_dir + "/install.log", description, "DebugHelper"}), refused ? 1 : 0);
    const std::string message = ReadWholeFile(m_dir + "/stderr.txt");
    if (refused) {
      EXPECT_EQ(message, "Die Paketbeschreibung " + description + " ist größer als 16 MiB und wird nicht bearbeitet.\n");
      // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of more than 16 MiB.
      EXPECT_TRUE(ReadWholeFile(description) == bytes) << "the description is left as it was";
      EXPECT_FALSE(std::filesystem::exists(m_dir + "/install.log"));
    } else {
      EXPECT_EQ(message, "");
      platform::Profile saved(platform::ProfileNames::Exact);
      saved.Load(description);  // the saved lines end in CR LF now, so the file has outgrown the bound
      EXPECT_EQ(saved.Get(u"Properties", u"GLOB_INIT"), u"1");
      EXPECT_EQ(saved.Get(u"Properties", u"TITLE"), u"Orvo Setup");
    }
  }
}

// A whole installation as the installer runs it: the actions of the user-interface and the
// execution sequence one after another, then the removal.
TEST_F(MsiRun, FirstInstallationThenRemovalOfASingleSeat) {
  const std::string description = m_dir + "/install.ini";
  const std::string package =
      "[Properties]\nUILevel=2\nRegMain=SOFTWARE\\Maker\\Product\\2010\nCLIENT_SERVER=0\nSINGLE=1\n"
      "ID_Typ_EP=EP\nID_Typ_MC=MC\nDNVer=\nCHECK_EMPTY=1\nXML_Group=Orvo\nXML_Name=orvo.xml\nBuildNo=5.2\n"
      "[Directories]\nINSTALLDIR=C:\\Prog\\\nINSTALLDIR_CONFIG=C:\\Config\\\nINSTALLDIR_CONNECTOREN=C:\\Conn\\\n"
      "[Binary]\nRegInf=" MSI_TEST_DATA "/actions/control.ini\nKeys=" MSI_TEST_DATA "/actions/keys.txt\n"
      "[Drives]\nC=fixed,c\n[System]\nComputerName=PC1\n";
  WriteFile("install.ini", package);
  msitest::InstallFakeConfig(m_dir + "/c/Config");
  // The recorder takes the place of the tool and notes its name and arguments, which gives lines
  // such as "rec|register|" in the order of the calls.
  msitest::WriteCallRecorder(m_dir, "c/Tools/rec");
  // The file starts out empty, so the text looked for in it later can only come from the run.
  WriteFile("c/Prog/start.cfg", "");
  WriteFile("c/Conn/a.con", "a");
  // The actions share one session within a single run, in the order given, and the properties are
  // looked up in the saved description afterwards.
  ASSERT_EQ(Run({"--log", m_dir + "/install.log", description, "SetProperties", "SetProperties2", "CheckRequirements",
                 "IsValidTargetPath", "CheckDNVer", "SetRecentValues", "ProductEnd"}),
            0)
      << ReadWholeFile(m_dir + "/stderr.txt");
  platform::Profile saved(platform::ProfileNames::Exact);
  ASSERT_TRUE(saved.Load(description));
  const std::pair<const char16_t*, const char16_t*> expected[] = {
      {u"ID_TYP", u"EP"}, {u"InvalidTargetPath", u"1"}, {u"DNVER_OK", u"1"}, {u"ApplicationUsers", u"OnlyCurrentUser"}};
  for (const auto& [name, value] : expected)
    EXPECT_EQ(saved.Get(u"Properties", name).value_or(u"(none)"), value) << platform::ToUtf8(name);
  EXPECT_EQ(msitest::RecordedCalls(m_dir), (std::vector<std::string>{"rec|register|", "rec|post|"}));
  EXPECT_NE(ReadWholeFile(m_dir + "/c/Prog/start.cfg").find("tendiro.exe"), std::string::npos);
  EXPECT_NE(ReadWholeFile(m_dir + "/c/Config/conf.calls").find("AddConnector(C:\\Conn\\a.con)"), std::string::npos);

  // The calls of the installation are dropped, so the final comparison sees those of the removal
  // alone.
  std::filesystem::remove(m_dir + "/calls.txt");
  // The description is built from the original text and not from the saved one, so properties set
  // by the installation don't carry over; only the files on disk do. The first 13 characters, the
  // section header, are cut off and written again with REMOVE=ALL behind them.
  WriteFile("remove.ini", "[Properties]\nREMOVE=ALL\n" + package.substr(std::string("[Properties]\n").size()));
  ASSERT_EQ(Run({"--log", m_dir + "/remove.log", m_dir + "/remove.ini", "CheckRequirements", "UnRegister",
                 "ProductEnd"}),
            0);
  // ProductEnd runs here too but adds no "post" call, unlike in the installation.
  EXPECT_EQ(msitest::RecordedCalls(m_dir), std::vector<std::string>{"rec|unregister|"});
}

}  // namespace
