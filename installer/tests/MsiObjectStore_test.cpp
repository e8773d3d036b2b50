/*
 * Checks the steps that deal with the object database of a product: finding its program folder,
 * registering schemas, shutting down its cache manager and comparing the versions other products
 * need. LoadPackage() writes a control file, loads a session and extracts the file into m_control,
 * from which the steps read their sections. Programs are replaced by recorders that append their
 * calls to calls.txt, and the running cache manager by a real child process. Files below the
 * folder c of the test folder are those of drive C:. Pauses go through a counting hook, so waiting
 * can be measured.
 */
#include "installer/MsiObjectStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "installer/MsiFrame.h"
#include "installer/MsiSystem.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/registry.h"

// POSIX leaves this declaration to the program. It hands the test's environment on to the spawned
// process.
extern char** environ;

namespace {

using msitest::MsiTest;
using msitest::RecordedCalls;
using msitest::WriteCallRecorder;
using Calls = std::vector<std::string>;

// A global, because the pause hook is a plain function pointer and cannot carry a fixture with it.
int g_pauses = 0;
// A pause long enough for a stopped fake to be gone, counted.
void ShortPause() {
  ++g_pauses;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

class MsiObjectStore : public MsiTest {
 protected:
  void SetUp() override {
    MsiTest::SetUp();
    g_pauses = 0;
    msiactions::SetPauseForTests(&ShortPause);
    // The extracted control file and the registration's log folder stay in the test's folder.
    const char* tmp = std::getenv("TMPDIR");
    // The optional keeps an unset TMPDIR apart from an empty one, so that TearDown() can restore
    // either.
    if (tmp) m_savedTmp = tmp;
    std::filesystem::create_directories(m_dir + "/tmp");
    ::setenv("TMPDIR", (m_dir + "/tmp").c_str(), 1);
  }
  void TearDown() override {
    // The process goes first, because it holds a file of the test folder mapped.
    StopCacheManager();
    msiactions::SetPauseForTests(nullptr);
    if (m_savedTmp) ::setenv("TMPDIR", m_savedTmp->c_str(), 1);
    else ::unsetenv("TMPDIR");
    MsiTest::TearDown();
  }

  // Shell text for a recorded program: writes "OS_LOG_FILE=private 700|" when the variable names
  // "tplog.odi" in a folder directly below the temporary folder, else the variable as it is, and
  // the mode of the variable's folder. With `logs`, the program also writes its log there (only to
  // a full path, so that no run writes beside the tests).
  std::string PrintLogFile(bool logs = false) const {
    // The folder's name differs from run to run, so the script replaces it by "private", which the
    // tests can compare. With an empty variable both values are empty and the line reads
    // "OS_LOG_FILE= |".
    return "dir=\"${OS_LOG_FILE%/*}\"\nwhere=\"$OS_LOG_FILE\"\n"
           "[ \"${dir%/*}\" = \"$TMPDIR\" ] && [ \"${OS_LOG_FILE##*/}\" = tplog.odi ] && where=private\n"
           "printf 'OS_LOG_FILE=%s %s|\\n' \"$where\" \"$(stat -c %a \"$dir\" 2>/dev/null)\" >> '" +
           m_dir + "/calls.txt'\n" + (logs ? "case \"$OS_LOG_FILE\" in /*) echo registered >> \"$OS_LOG_FILE\" ;; esac\n" : "");
  }

  void LoadPackage(const std::string& properties, const std::string& control) {
    WriteFile("control.ini", control);
    m_session = platform::PackageSession();
    // The caller's properties stand before the fixed ones because the first setting of a name
    // counts: a given SINGLE=1 or UILevel=2 holds against the SINGLE=0 and UILevel=5 that follow.
    Load("[Properties]\n" + properties +
         "UILevel=5\nCLIENT_SERVER=0\nSINGLE=0\nBuildNo=10.2.345\n"
         "IDS_ASK_OSTORE_SHUTDOWN=Stop the cache manager?\nIDS_MSG_OSTORE_SHUTDOWN=Stopping [ProductName]\n"
         "ProductName=Product\nIDS_ERR_OSTORE_SHUTDOWN=Still running. Go on?\n"
         "IDS_ERR_BUILD=[Main_Version] needs %s (%s) at least %s\n"
         "[Binary]\nRegInf=control.ini\n[Drives]\nC=fixed,c\n[System]\nComputerName=PC1\n");
    // Tests with several packages extract again into the same m_control. A failed assertion here
    // leaves this helper, not the calling test.
    ASSERT_TRUE(m_control.Extract());
  }

  // Starts the fake cache manager on "<folder>/oscmgr6.exe" and waits until it has its program
  // mapped; the fake shutdown program beside it ends it when `stops`.
  void StartCacheManager(const std::string& folder, bool stops) {
    const std::string program = m_dir + "/" + folder + "/oscmgr6.exe";
    WriteFile(folder + "/oscmgr6.exe", "the cache manager's image");
    const std::string stopFile = m_dir + "/stop";
    // The recorder's extra script creates the stop file, whose path the fake also gets as its last
    // argument and watches for. Without the script the shutdown program runs, but the manager goes
    // on.
    WriteCallRecorder(m_dir, folder + "/oscmshtd.exe", stops ? "touch '" + stopFile + "'\n" : "");
    std::vector<std::string> args = {MSI_FAKE_CACHEMGR, program, stopFile};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must therefore stay unchanged until the
    // process is spawned.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&m_manager, MSI_FAKE_CACHEMGR, nullptr, nullptr, argv.data(), environ), 0);
    // posix_spawn() returns before the child has mapped its file, and a test that went on at once
    // might find no manager. The wait ends after 500 rounds of 10 ms, about 5 seconds.
    for (int i = 0; i < 500; ++i) {
      if (msitest::ReadWholeFile("/proc/" + std::to_string(m_manager) + "/maps").find(program) != std::string::npos)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the fake cache manager did not start";
  }
  void StopCacheManager() {
    // Besides skipping the work when nothing runs, this keeps kill() from getting 0 or a negative
    // number, which would address a group of processes.
    if (m_manager <= 0) return;
    ::kill(m_manager, SIGKILL);
    int status = 0;
    ::waitpid(m_manager, &status, 0);
    // Set back so that the call in TearDown() does nothing after a test has stopped the process
    // itself.
    m_manager = 0;
  }

  msiactions::ControlFile m_control;
  pid_t m_manager = 0;
  std::optional<std::string> m_savedTmp;
};

// The blank in the folder name matters: a command line without quotes would break at it.
constexpr const char* kShutdownSection = "[#OSCmgrShutdown]\nOSRoot=C:\\Object Store\n";

TEST_F(MsiObjectStore, TheProgramFolderDependsOnTheInstallationKind) {
  for (const auto& [single, folder] : {std::pair{"SINGLE=1\n", "C:\\OS\\binsngl"}, {"SINGLE=0\n", "C:\\OS\\bin"}}) {
    LoadPackage(single, "");
    // Creates the folder bin but no binsngl. The single-seat case therefore returns false, though
    // it still delivers the path and sets OSBin.
    WriteFile("c/OS/bin/x", "");
    std::u16string found;
    EXPECT_EQ(msiactions::GetOSBinPath(u"C:\\OS", found), std::string(single) == "SINGLE=0\n");
    EXPECT_EQ(platform::ToUtf8(found), folder);
    EXPECT_EQ(Property(u"OSBin"), folder);
  }
  std::u16string found;
  EXPECT_FALSE(msiactions::GetOSBinPath(u"", found));
  // An empty root also clears what the loop left in OSBin.
  EXPECT_EQ(Property(u"OSBin"), "");
}

TEST_F(MsiObjectStore, SchemasAreRegisteredByQualifierWithTheLogFileSetMeanwhile) {
  // An entry may begin with S for single seat or N for the other kinds, then names the library and
  // the schema, and may end with a program folder of its own. Entry 3 with both letters is
  // registered for neither kind, entry 4 without a letter for both. Entry 5 lacks its schema and
  // starts nothing.
  const std::string control =
      "[#OSSetasp]\nOSRoot=C:\\OS\n"
      "1=N,C:\\App\\n.dll,C:\\App\\n.sch\n"
      "2=S,C:\\App\\s.dll,C:\\App\\s.sch\n"
      "3=S,N,C:\\App\\sn.dll,C:\\App\\sn.sch\n"
      "4=C:\\App\\all.dll,C:\\App\\all.sch,C:\\Other Bin\n"
      "5=C:\\App\\nothing.dll\n";
  struct Case {
    const char* single;
    std::string binFolder;
    Calls calls;
  };
  const std::string app = m_dir + "/c/App/";
  const std::string log = "OS_LOG_FILE=private 700|";
  const Case cases[] = {
      {"SINGLE=1\n", "binsngl", {"ossetasp.exe|" + app + "s.dll|" + app + "s.sch|" + log,
                                 "ossetasp.exe|" + app + "all.dll|" + app + "all.sch|" + log}},
      {"SINGLE=0\n", "bin", {"ossetasp.exe|" + app + "n.dll|" + app + "n.sch|" + log,
                             "ossetasp.exe|" + app + "all.dll|" + app + "all.sch|" + log}},
  };
  ::setenv("OS_LOG_FILE", "before", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.single);
    // The recorders append, so the calls of the previous case have to go first.
    std::filesystem::remove(m_dir + "/calls.txt");
    LoadPackage(c.single, control);
    const std::string printLog = PrintLogFile();
    // The recorder's line ends before the variable is written, so each call gives two lines.
    WriteCallRecorder(m_dir, "c/OS/" + c.binFolder + "/ossetasp.exe", printLog);
    WriteCallRecorder(m_dir, "c/Other Bin/ossetasp.exe", printLog);
    for (const char* name : {"n", "s", "sn", "all"}) {
      WriteFile(std::string("c/App/") + name + ".dll", "");
      WriteFile(std::string("c/App/") + name + ".sch", "");
    }
    msiactions::OSSetaspStep(m_control);
    Calls joined;
    const Calls lines = RecordedCalls(m_dir);
    // Joins the two lines of a call. The condition i + 1 keeps the loop inside the list if a line
    // is missing.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) joined.push_back(lines[i] + lines[i + 1]);
    EXPECT_EQ(joined, c.calls);
    // The step changes the variable for the program and puts the caller's value back afterwards.
    EXPECT_STREQ(std::getenv("OS_LOG_FILE"), "before");
  }
  ::unsetenv("OS_LOG_FILE");
}

// The registration program logs into a folder made for this run alone, never into a fixed name in
// the shared temporary folder, where anyone could have planted a link to another file.
TEST_F(MsiObjectStore, TheRegistrationLogsIntoAFolderOfItsOwnThatIsGoneAfterwards) {
  LoadPackage("", "");
  WriteCallRecorder(m_dir, "c/OS/bin/ossetasp.exe", PrintLogFile(true));
  WriteFile("c/App/a.dll", "");
  WriteFile("c/App/a.sch", "");
  WriteFile("victim.txt", "untouched");
  // The link carries the log's own name directly in the temporary folder. A program logging there
  // would write through it into victim.txt.
  std::filesystem::create_symlink(m_dir + "/victim.txt", m_dir + "/tmp/tplog.odi");
  auto tempEntries = [this] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/tmp")) names.insert(entry.path().string());
    return names;
  };
  // Taken after LoadPackage(), so that the extracted control file and the link belong to the
  // expected contents.
  const std::set<std::string> before = tempEntries();
  ::unsetenv("OS_LOG_FILE");

  EXPECT_TRUE(msiactions::OSSetasp(u"C:\\OS\\bin", u"C:\\App\\a.dll", u"C:\\App\\a.sch"));
  const Calls calls = RecordedCalls(m_dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "OS_LOG_FILE=private 700|");
  EXPECT_EQ(msitest::ReadWholeFile(m_dir + "/victim.txt"), "untouched");
  EXPECT_EQ(tempEntries(), before) << "the log folder is removed with its log";
  // The variable was unset before; afterwards it exists with an empty value, since getenv() must
  // return text here and not null.
  EXPECT_STREQ(std::getenv("OS_LOG_FILE"), "");

  // Without a temporary folder the program gets no log file at all.
  std::filesystem::remove(m_dir + "/calls.txt");
  ::setenv("TMPDIR", (m_dir + "/missing").c_str(), 1);
  // A missing log folder is reported in the log but does not stop the registration.
  EXPECT_TRUE(msiactions::OSSetasp(u"C:\\OS\\bin", u"C:\\App\\a.dll", u"C:\\App\\a.sch"));
  const Calls withoutFolder = RecordedCalls(m_dir);
  ASSERT_EQ(withoutFolder.size(), 2u);
  EXPECT_EQ(withoutFolder[1], "OS_LOG_FILE= |");
  EXPECT_TRUE(Logged("GetTempPath failed."));
  EXPECT_EQ(msitest::ReadWholeFile(m_dir + "/victim.txt"), "untouched");
  ::unsetenv("OS_LOG_FILE");
}

TEST_F(MsiObjectStore, AMissingFileOfTheRegistrationIsShownOnce) {
  LoadPackage("", "");
  WriteCallRecorder(m_dir, "c/OS/bin/ossetasp.exe");
  // The library exists and the schema does not, so the message has to name the second file.
  WriteFile("c/App/a.dll", "");
  EXPECT_FALSE(msiactions::OSSetasp(u"C:\\OS\\bin", u"C:\\App\\a.dll", u"C:\\App\\a.sch"));
  EXPECT_EQ(BoxesShown(), 1);
  EXPECT_TRUE(BoxShown("OSSETASP failed. C:\\App\\a.sch not found."));
  EXPECT_TRUE(RecordedCalls(m_dir).empty());
}

TEST_F(MsiObjectStore, NoShutdownOnASingleSeatOrWithoutARunningCacheManager) {
  // The three reasons in turn: a single seat, the shutdown switched off, and no manager process.
  for (const char* properties : {"SINGLE=1\n", "DISABLE_OSSHUTDOWN=1\n", ""}) {
    SCOPED_TRACE(properties);
    LoadPackage(properties, kShutdownSection);
    WriteCallRecorder(m_dir, "c/Object Store/bin/oscmshtd.exe");
    // The program file exists but no process has it mapped; the file alone must not count as a
    // running manager.
    WriteFile("c/Object Store/bin/oscmgr6.exe", "not running");
    EXPECT_EQ(msiactions::OSCmgrShutdown(m_control), 0u);
    EXPECT_EQ(BoxesShown(), 0);
    EXPECT_TRUE(RecordedCalls(m_dir).empty());
  }
}

TEST_F(MsiObjectStore, TheAnswersDecideTheShutdown) {
  struct Case {
    const char* properties;
    bool stops;
    // 0 lets the installation go on, and 1602 is Windows Installer's code for a cancel by the
    // user.
    unsigned result;
    bool shutdownRan;
    bool secondQuestion;
  };
  // DEFAULT_OSTORE_SHUTDOWN=6 answers the first question with Yes. If the manager then keeps
  // running, a second question asks whether to go on: the silent run takes No and returns 1602,
  // while the last case has Yes preset and returns 0.
  const Case cases[] = {
      // A silent removal takes the default answer No.
      {"REMOVE=ALL\nUILevel=2\n", true, 1602, false, false},
      {"DEFAULT_OSTORE_SHUTDOWN=6\n", true, 0, true, false},
      {"DEFAULT_OSTORE_SHUTDOWN=6\nUILevel=2\n", false, 1602, true, true},
      {"DEFAULT_OSTORE_SHUTDOWN=6\nDEFAULT_OSTORE_SHUTDOWN_CONTINUE=6\n", false, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    std::filesystem::remove(m_dir + "/calls.txt");
    // A stop file left from the previous case would end the next fake as soon as it starts.
    std::filesystem::remove(m_dir + "/stop");
    g_pauses = 0;
    LoadPackage(c.properties, kShutdownSection);
    // A decoy where an unquoted "C:\Object Store\..." would find its program.
    WriteCallRecorder(m_dir, "c/Object");
    StartCacheManager("c/Object Store/bin", c.stops);
    EXPECT_EQ(msiactions::OSCmgrShutdown(m_control), c.result);
    // The two bars are the recorder's form for a call without arguments. A start of the decoy
    // would add an entry and fail the comparison.
    EXPECT_EQ(RecordedCalls(m_dir), c.shutdownRan ? Calls{"oscmshtd.exe||"} : Calls{});
    bool asked = false;
    for (const std::string& line : LogTexts()) asked |= line == "Ask: Still running. Go on?";
    EXPECT_EQ(asked, c.secondQuestion);
    if (c.secondQuestion) {
      // The step pauses 20 times before it gives up and asks; with the test's pause of 20 ms that
      // takes about 0.4 seconds.
      EXPECT_EQ(g_pauses, 20);
    } else {
      EXPECT_LT(g_pauses, 20) << "a stopped manager ends the checks";
    }
    // [ProductName] in the text is expanded, and the caption is empty because the package has no
    // TITLE.
    EXPECT_EQ(Logged("ProgressWindow: Caption=, Text=Stopping Product"), c.shutdownRan);
    // Must come before the next StartCacheManager(), which overwrites m_manager and would lose the
    // old process.
    StopCacheManager();
  }
  EXPECT_TRUE(Logged("Command: \"C:\\Object Store\\bin\\oscmshtd.exe\""));
}

TEST_F(MsiObjectStore, VersionChecksOfOtherProducts) {
  struct Case {
    const char* installed;  // the other product's setup values
    const char* range;
    bool passes;
  };
  // The required version is 5.2. Version 5.1.9 fails unless it lies outside the range: above
  // Max=5.0, or below Min=5.1.10, since 9 is less than 10. A single-seat product and one of type
  // EP, in capitals, are passed over, and so is a product without BuildNo.
  const Case cases[] = {
      {"BuildNo=5.1.9", "", false},
      {"BuildNo=5.2", "", true},
      {"BuildNo=5.1.9", "Max=5.0\n", true},
      {"BuildNo=5.1.9", "Min=5.1.10\n", true},
      {"BuildNo=5.1.9 Single=1", "", true},
      {"BuildNo=5.1.9 Typ=EP", "", true},
      {"BuildNo=5.1.9 Typ=ep", "", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " " + c.range);
    // Values such as Single would otherwise remain from the previous case and exempt this one.
    platform::RegistryDeleteKey(platform::RegistryRoot::LocalMachine, u"SOFTWARE\\Other");
    const std::string installed = c.installed;
    for (const char* name : {"BuildNo", "Single", "Typ"}) {
      const std::size_t at = installed.find(std::string(name) + "=");
      if (at == std::string::npos) continue;
      // In "BuildNo=5.1.9 Single=1" the value starts at 8 and the blank is at 13, which gives 13 -
      // 0 - 7 - 1 = 5 characters. For the last value find() returns npos; the length is then huge
      // and substr() stops at the end of the text.
      const std::string value = installed.substr(at + std::strlen(name) + 1, installed.find(' ', at) - at - std::strlen(name) - 1);
      const auto data = std::string(name) == "Single" ? platform::RegistryValue::Integer(std::stoul(value))
                                                      : platform::RegistryValue::String(platform::FromUtf8(value));
      ASSERT_TRUE(platform::RegistrySetValue(platform::RegistryRoot::LocalMachine, u"SOFTWARE\\Other\\SETUP",
                                             platform::FromUtf8(name), data));
    }
    LoadPackage("", std::string("[#CheckOStoreVersion.1]\nPath=SOFTWARE\\Other\nRequired=5.2\n") + c.range);
    EXPECT_EQ(msiactions::CheckOstoreVersionStep(m_control), c.passes);
    EXPECT_EQ(BoxesShown(), c.passes ? 0 : 1);
    if (!c.passes) {
      EXPECT_EQ(Property(u"Main_Version"), "10.2");
      // The message comes from IDS_ERR_BUILD, so Main_Version must be set before the text is
      // expanded. Both the first and the second argument show as 5.1.9 here.
      EXPECT_TRUE(BoxShown("10.2 needs 5.1.9 (5.1.9) at least 5.2"));
    }
  }
}

TEST_F(MsiObjectStore, ASingleSeatChecksNoVersions) {
  // Version 1.0 against a required 99 would fail if it were compared.
  LoadPackage("SINGLE=1\n", "[#CheckOStoreVersion.1]\nPath=SOFTWARE\\Other\nRequired=99\n");
  ASSERT_TRUE(platform::RegistrySetValue(platform::RegistryRoot::LocalMachine, u"SOFTWARE\\Other\\SETUP", u"BuildNo",
                                         platform::RegistryValue::String(u"1.0")));
  EXPECT_TRUE(msiactions::CheckOstoreVersionStep(m_control));
  // The missing log line shows that the step ends before it takes up the section.
  EXPECT_FALSE(Logged("CheckOstoreVersion: Section=#CheckOStoreVersion.1, Path=SOFTWARE\\Other, Required=99"));
}

TEST_F(MsiObjectStore, MainVersionIsTheBuildUpToItsSecondDot) {
  // A build with fewer than two dots is taken whole.
  const std::pair<const char*, const char*> cases[] = {
      {"10.2.345", "10.2"}, {"10.2", "10.2"}, {"10", "10"}, {"1.2.3.4", "1.2"}};
  for (const auto& [build, main] : cases) {
    LoadPackage(std::string("BuildNo=") + build + "\n", "");
    msiactions::SetMainVersion();
    EXPECT_EQ(Property(u"Main_Version"), main) << build;
  }
}

}  // namespace
