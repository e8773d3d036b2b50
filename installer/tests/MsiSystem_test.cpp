/*
 * Checks the library's calls to the system: path and file tests, copying, splitting and running
 * command lines, the search for loaded libraries, and the Windows version and registry queries. A
 * description maps drive letters onto folders or states system facts, a call is made with Windows
 * paths, and the test compares its result with the log and the files on the host. Programs to be
 * run are shell scripts that write down their arguments.
 */
#include "installer/MsiSystem.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "installer/MsiFrame.h"
#include "installer/tests/MsiTestSupport.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

using msitest::MsiTest;
using platform::ToUtf8;

class MsiSystem : public MsiTest {};

// The text ends inside [Drives], so a test can append further drives to it, as the one for loaded
// libraries does with T.
constexpr std::string_view kDrives =
    "[System]\nComputerName=PC1\n"
    "[Drives]\nC=fixed,c\nR=removable,r\nN=remote,n\nD=cdrom,d\n";

TEST_F(MsiSystem, LocalPathsAreOnOwnDrivesAndTheOwnShare) {
  Load(kDrives);
  // A share is local when its computer name equals ComputerName as a whole, in any letter case:
  // pc1 passes and PC12 does not. Of the drives, fixed and removable ones count, while remote,
  // cdrom and unknown ones do not. A drive without a path after the colon is refused.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"\\\\PC1\\share\\x", true},    {u"\\\\pc1\\Share", true},  {u"\\\\Pc1", true},
      {u"\\\\OTHER\\share\\x", false}, {u"\\\\PC12\\s", false},    {u"C:", false},
      {u"C:\\Prog", true},             {u"r:\\stick", true},       {u"N:\\mapped\\share", false},
      {u"D:\\", false},                {u"Z:\\nothing", false},    {u"", false},
  };
  for (const auto& [path, local] : cases) EXPECT_EQ(msiactions::LocalPath(path), local) << ToUtf8(path);
  EXPECT_TRUE(Logged("LocalPath: Path=\\\\PC1\\share\\x, rc=1"));
}

TEST_F(MsiSystem, FilesAndFoldersOnTheMappedDrive) {
  Load(kDrives);
  WriteFile("c/Prog/file.txt", "eins");
  EXPECT_TRUE(msiactions::Exist(u"C:\\Prog\\file.txt"));
  EXPECT_TRUE(msiactions::Exist(u"C:\\Prog"));
  EXPECT_FALSE(msiactions::Exist(u"C:\\Prog\\missing.txt"));
  EXPECT_FALSE(msiactions::Exist(u"Z:\\Prog\\file.txt"));
  EXPECT_FALSE(msiactions::Exist(u"C:\\..\\..\\package.ini")) << "no path climbs out of its drive";

  EXPECT_EQ(msiactions::CreateFolder(u"C:\\New"), 0);
  EXPECT_NE(msiactions::CreateFolder(u"C:\\New"), 0);
  EXPECT_TRUE(Logged("MkDir C:\\New failed (ErrorCode: -1/17)"));
  // A missing folder counts as empty, just like one that exists without contents.
  EXPECT_TRUE(msiactions::IsFolderEmpty(u"C:\\New"));
  EXPECT_TRUE(msiactions::IsFolderEmpty(u"C:\\Missing"));
  EXPECT_FALSE(msiactions::IsFolderEmpty(u"C:\\Prog"));

  EXPECT_TRUE(msiactions::CopyOneFile(u"C:\\Prog\\file.txt", u"C:\\New\\copy.txt", false));
  // The source gets new text so that the target's contents tell which copy took effect: eins after
  // the refused one, zwei after the forced one.
  WriteFile("c/Prog/file.txt", "zwei");
  EXPECT_FALSE(msiactions::CopyOneFile(u"C:\\Prog\\file.txt", u"C:\\New\\copy.txt", false));
  EXPECT_EQ(msitest::ReadWholeFile(m_dir + "/c/New/copy.txt"), "eins");
  ::chmod((m_dir + "/c/New/copy.txt").c_str(), 0444);
  EXPECT_TRUE(msiactions::CopyOneFile(u"C:\\Prog\\file.txt", u"C:\\New\\copy.txt", true)) << "read-only is cleared";
  EXPECT_EQ(msitest::ReadWholeFile(m_dir + "/c/New/copy.txt"), "zwei");
  EXPECT_FALSE(msiactions::CopyOneFile(u"C:\\Prog\\none.txt", u"C:\\New\\none.txt", true));
  EXPECT_TRUE(Logged("Copy C:\\Prog\\none.txt C:\\New\\none.txt failed (ErrorCode: 2)"));
}

// A read-only target is made writable only to be overwritten: a copy that is refused or fails
// leaves it read-only, with its contents.
TEST_F(MsiSystem, ARefusedOrFailedCopyLeavesAReadOnlyTargetAsItWas) {
  struct Case {
    const char16_t* source;
    bool overwrite;
    bool copied;
    const char* contents;
    std::filesystem::perms mode;
  };
  using std::filesystem::perms;
  // The first two rows expect the target's old text and its mode 0444. The third expects the
  // source's mode 0640, which differs from both modes the target is given here, so a successful
  // copy takes over the mode as well.
  const Case cases[] = {
      {u"C:\\Prog\\new.txt", false, false, "old", perms::owner_read | perms::group_read | perms::others_read},
      {u"C:\\Prog\\none.txt", true, false, "old", perms::owner_read | perms::group_read | perms::others_read},
      {u"C:\\Prog\\new.txt", true, true, "new", perms::owner_read | perms::owner_write | perms::group_read},
  };
  Load(kDrives);
  WriteFile("c/Prog/new.txt", "new");
  ::chmod((m_dir + "/c/Prog/new.txt").c_str(), 0640);
  const std::string target = m_dir + "/c/Target/old.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.source) + (c.overwrite ? " overwrite" : ""));
    // WriteFile needs a writable target, so the file is made read-only only after this, and the
    // end of the loop gives it back its write permission for the next case.
    WriteFile("c/Target/old.txt", "old");
    ::chmod(target.c_str(), 0444);
    EXPECT_EQ(msiactions::CopyOneFile(c.source, u"C:\\Target\\old.txt", c.overwrite), c.copied);
    EXPECT_EQ(msitest::ReadWholeFile(target), c.contents);
    EXPECT_EQ(std::filesystem::status(target).permissions(), c.mode);
    ::chmod(target.c_str(), 0644);
  }
}

TEST_F(MsiSystem, CopyFolderLeavesOutTheSetupProgramsInAnyLetterCase) {
  Load(kDrives);
  for (const char* name : {"setup.exe", "SETUP64.EXE", "Setup.ini", "setup.INF", "data.txt", "Readme.TXT",
                           "setupdata.txt", "sub/setup.exe", "sub/deep/x.txt"})
    WriteFile(std::string("c/Client/") + name, name);
  ASSERT_TRUE(msiactions::CopyFolder(u"C:\\Client", u"C:\\Target", u"*.*",
                                     msiactions::COPY_OVERWRITE | msiactions::COPY_SUBFOLDERS,
                                     u"setup*.exe,setup*.ini,setup.inf"));
  std::vector<std::string> copied;
  // Paths relative to the target keep the copied sub/setup.exe apart from the excluded setup.exe
  // of the outer folder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir + "/c/Target"))
    if (entry.is_regular_file()) copied.push_back(std::filesystem::relative(entry.path(), m_dir + "/c/Target").string());
  std::sort(copied.begin(), copied.end());
  // Only the outer folder has an exclusion list.
  EXPECT_EQ(copied, (std::vector<std::string>{"Readme.TXT", "data.txt", "setupdata.txt", "sub/deep/x.txt", "sub/setup.exe"}));
  // Without flag 1 an existing file makes the copy fail; a missing source copies nothing.
  EXPECT_FALSE(msiactions::CopyFolder(u"C:\\Client", u"C:\\Target", u"*.txt", 0, u""));
  EXPECT_TRUE(msiactions::CopyFolder(u"C:\\Missing", u"C:\\Target2", u"*.*", 0, u""));
  EXPECT_FALSE(msiactions::Exist(u"C:\\Target2"));
}

TEST_F(MsiSystem, CommandLinesSplitByTheWindowsRules) {
  // Backslashes are plain characters unless a quote follows them. Before a quote, each pair gives
  // one backslash, and an odd one left over makes the quote a character: a, three backslashes,
  // quote, b gives a, one backslash, quote, b. With two backslashes the quote still ends the
  // quoted part, as in the third row. A doubled quote inside quotes gives one quote, and an empty
  // pair gives an empty argument.
  const std::pair<const char16_t*, std::vector<std::string>> cases[] = {
      {u"prog a b", {"prog", "a", "b"}},
      {u"\"C:\\my dir\\p.exe\" \"b c\"  d", {"C:\\my dir\\p.exe", "b c", "d"}},
      {u"C:\\dir\\p.exe C:\\x\\ \"C:\\y z\\\\\"", {"C:\\dir\\p.exe", "C:\\x\\", "C:\\y z\\"}},
      {u"p a\\\"b \"c\"\"d\"", {"p", "a\"b", "c\"d"}},
      {u"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {u"p \"\"", {"p", ""}},
  };
  for (const auto& [line, expected] : cases) {
    std::vector<std::string> args;
    for (const std::u16string& arg : msiactions::SplitCommandLine(line)) args.push_back(ToUtf8(arg));
    EXPECT_EQ(args, expected) << ToUtf8(line);
  }
}

// A program that writes its arguments beside itself and ends with the given code.
void WriteRecorder(const std::string& dir, const std::string& relative, int exitCode) {
  // The arguments go one to a line into a file named after the script with .args added. The file
  // is created even without arguments, so its existence alone shows that the script ran.
  const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nexit " +
                             std::to_string(exitCode) + "\n";
  const std::string path = dir + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << script;
  ::chmod(path.c_str(), 0755);
}

class MsiCommand : public MsiTest {};

TEST_F(MsiCommand, FormatsOnceAndWaitsForTheProgram) {
  Load(kDrives);
  WriteRecorder(m_dir, "c/bin 1/record", 0);
  WriteRecorder(m_dir, "c/bin/still-active", 259);
  // The format is applied once: %% becomes %, the lone % at the end stays, and the %s inside the
  // second argument is not expanded again. The log shows the Windows paths, while the program
  // receives C:\dir%x\file as a path on the host.
  msiactions::Command(false, u"\"%s\" %s \"C:\\dir%%x\\file\" 100%", u"C:\\bin 1\\record", u"/q%s");
  EXPECT_TRUE(Logged("Command: \"C:\\bin 1\\record\" /q%s \"C:\\dir%x\\file\" 100%"));
  EXPECT_TRUE(Logged("Command executed"));
  EXPECT_EQ(msitest::ReadWholeFile(m_dir + "/c/bin 1/record.args"), "/q%s\n" + m_dir + "/c/dir%x/file\n100%\n");

  // The exit code 259 (STILL_ACTIVE on Windows) does not make the wait go on.
  const auto start = std::chrono::steady_clock::now();
  msiactions::Command(true, u"C:\\bin\\still-active");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(std::filesystem::exists(m_dir + "/c/bin/still-active.args"));
}

TEST_F(MsiCommand, ProgramThatCannotStartIsLoggedAndNotAwaited) {
  for (const char16_t* line : {u"C:\\bin\\missing.exe /q", u"\\\\OTHER\\share\\p.exe", u"relative\\p.exe", u""}) {
    // With a fresh session the log lines checked below can only come from this command line.
    m_session = platform::PackageSession();
    Load(kDrives);
    // The line is passed as an argument and not as the format, so its text is taken as it is, even
    // when empty.
    msiactions::Command(false, u"%s", line);
    EXPECT_TRUE(Logged("Command failed (ErrorCode: 2)")) << ToUtf8(line);
    EXPECT_FALSE(Logged("Command executed")) << ToUtf8(line);
  }
}

TEST_F(MsiSystem, ProcessListFindsAProcessThatHasTheLibraryLoaded) {
  // The library is loaded into the test's own process, which is therefore the one the search has
  // to find.
  void* probe = ::dlopen(MSI_PROBE_DIR "/libprobe.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(probe, nullptr);
  Load(std::string(kDrives) + "T=fixed," MSI_PROBE_DIR "\n");
  EXPECT_TRUE(msiactions::ProcessList(u"T:\\libprobe.so"));
  EXPECT_TRUE(msiactions::ProcessList(u"t:\\LIBPROBE.SO")) << "letter case does not count";
  EXPECT_TRUE(Logged("LookupProcessList found: T:\\libprobe.so"));
  EXPECT_FALSE(msiactions::ProcessList(u"T:\\libnotloaded.so"));
  EXPECT_FALSE(msiactions::ProcessList(u"Z:\\libprobe.so"));
  ::dlclose(probe);
}

TEST_F(MsiSystem, WindowsVersionTests) {
  struct Case {
    const char* system;
    bool known, server2003sp0, vista, wow64;
  };
  // The Server 2003 test needs version 5.2 and service pack 0, so the same version with 2.0 fails
  // it. Version 6.1 passes the Vista test. Without a version in the description the query fails
  // and the other tests answer false instead of guessing.
  const Case cases[] = {
      {"WindowsVersion=5.2.3790\nServicePack=0.0\n", true, true, false, false},
      {"WindowsVersion=5.2.3790\nServicePack=2.0\n", true, false, false, false},
      {"WindowsVersion=6.1.7601\nServicePack=1.0\nWow64=1\n", true, false, true, true},
      {"", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    m_session = platform::PackageSession();
    Load(std::string("[System]\n") + c.system);
    platform::WindowsVersion version;
    EXPECT_EQ(msiactions::GetWindowsVersion(version), c.known);
    EXPECT_EQ(msiactions::Is_WinServer2003_SP0(), c.server2003sp0);
    EXPECT_EQ(msiactions::Is_WindowsVistaOrHigher(), c.vista);
    EXPECT_EQ(msiactions::IsWow64(), c.wow64);
    // The service pack's minor number is written as 0 because the rows that state a version all
    // have it so.
    EXPECT_TRUE(Logged(c.known ? "GetVersion: Major=" + std::to_string(version.major) + ", Minor=" +
                                     std::to_string(version.minor) + ", Build=" + std::to_string(version.build) +
                                     ", SPMajor=" + std::to_string(version.servicePackMajor) + ", SPMinor=0"
                               : std::string("GetVersionEx failed!")));
  }
}

TEST_F(MsiSystem, ShadowLoopbackIsReadFromTheSystemKey) {
  Load("[Properties]\nRegMain=SOFTWARE\\P\n");
  EXPECT_FALSE(msiactions::IsDisableShadowLoopbackOk());
  // SetUp has pointed the registry at the test's folder, so this value does not reach the user's
  // own settings and is gone for the next test. The query answers false before the value exists
  // and true once it is 1.
  platform::RegistrySetValue(platform::RegistryRoot::LocalMachine, u"SYSTEM\\CurrentControlSet\\Services\\MRxSmb\\Parameters",
                             u"DisableShadowLoopback", platform::RegistryValue::Integer(1));
  EXPECT_TRUE(msiactions::IsDisableShadowLoopbackOk());
}

}  // namespace
