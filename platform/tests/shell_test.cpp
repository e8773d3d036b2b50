/*
 * Checks how files, addresses and command lines reach other programs. Some tests start real
 * programs such as touch, true and false and judge by their effect or exit status. The others
 * install a recorder as the opener, set the answer it gives and compare what it was handed, so no
 * viewer or browser starts.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include <unistd.h>

namespace {

// Waits up to 500 times 10 ms, about five seconds, so the test does not depend on the started
// program being finished when Open returns.
bool WaitForFile(const std::filesystem::path& path) {
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Shell, SpawnPassesTheTargetAsOneArgumentWithoutAShell) {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char tmpl[] = "/tmp/platform-shell-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path folder = tmpl;
  // A shell would split this at the blank and the ';' and run the substitution.
  const std::filesystem::path target = folder / "a b;touch $(echo injected)";
  // With touch as the opener, the argument it received shows up as the name of a file.
  platform::SpawnShellOpener touch("touch");
  ASSERT_TRUE(touch.Open(target.string()));
  EXPECT_TRUE(WaitForFile(target));
  // A shell would have created "a" in the folder and "injected" in the working directory.
  EXPECT_FALSE(std::filesystem::exists(folder / "a"));
  EXPECT_FALSE(std::filesystem::exists("injected"));
  std::filesystem::remove_all(folder);
}

TEST(Shell, SpawnOfAMissingProgramFails) {
  platform::SpawnShellOpener missing("tendiro-no-such-opener");
  EXPECT_FALSE(missing.Open("https://example.org/"));
}

TEST(Shell, ShellOpenGoesToTheInstalledOpener) {
  platform::ScopedShellRecorder recorder;
  EXPECT_TRUE(platform::ShellOpen(u"https://example.org/?a=1&b=Grüße"));
  // An empty target is refused before the opener is asked, so it is missing from the expected
  // list.
  EXPECT_FALSE(platform::ShellOpen(u""));
  // A name that starts with '-' would look like an option to the opener, so it is passed on as
  // "./-h.pdf". The absolute path below needs no such change.
  EXPECT_TRUE(platform::ShellOpen(u"-h.pdf"));
  EXPECT_TRUE(platform::ShellOpen(u"/tmp/-h.pdf"));
  // The recorder now answers with failure; the target is still noted, and ShellOpen passes the
  // failure on.
  recorder.result = false;
  EXPECT_FALSE(platform::ShellOpen(u"x.pdf"));
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows, and "\x9Fe" would be one escape.
  const std::vector<std::string> expected = {"https://example.org/?a=1&b=Gr\xC3\xBC\xC3\x9F" "e", "./-h.pdf",
                                             "/tmp/-h.pdf", "x.pdf"};
  EXPECT_EQ(recorder.opened, expected);
}

TEST(Shell, CommandLinesSplitLikeAShellWithoutExpansion) {
  struct Case {
    std::u16string line;
    // nullopt stands for a quote left open, while an empty line is valid and gives an empty list.
    std::optional<std::vector<std::string>> arguments;
  };
  // Single quotes keep everything as it stands, $HOME and * included. Inside double quotes \"
  // gives a quote, outside quotes a backslash before a blank keeps c d together, and '' is an
  // argument of its own.
  const Case cases[] = {
      {u"firefox https://example.org/", std::vector<std::string>{"firefox", "https://example.org/"}},
      {u"  \"/opt/Mein Browser/run\"   --new-window  ", std::vector<std::string>{"/opt/Mein Browser/run", "--new-window"}},
      {u"echo '$HOME; rm -rf *' \"a\\\"b\" c\\ d", std::vector<std::string>{"echo", "$HOME; rm -rf *", "a\"b", "c d"}},
      {u"x ''", std::vector<std::string>{"x", ""}},
      {u"", std::vector<std::string>{}},
      {u"browser 'offen", std::nullopt},
      {u"browser \"offen", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.arguments);
  }
}

TEST(Shell, SpawnProgramGoesToTheInstalledOpener) {
  platform::ScopedShellRecorder recorder;
  EXPECT_FALSE(platform::SpawnProgram({}));
  EXPECT_TRUE(platform::SpawnProgram({"xdg-email", "--attach", "/tmp/a b.tdx"}));
  // The empty call before left no record, so the one entry is the real command.
  ASSERT_EQ(recorder.spawned.size(), 1u);
  EXPECT_EQ(recorder.spawned[0], (std::vector<std::string>{"xdg-email", "--attach", "/tmp/a b.tdx"}));
}

// A file is handed on only when it is there and readable; otherwise the reason comes back and
// the opener is not asked.
TEST(Shell, OpenFileSaysWhyNothingOpened) {
  char tmpl[] = "/tmp/platform-openfile-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path folder = tmpl;
  const std::string pdf = (folder / "Angebot.pdf").string();
  std::fclose(std::fopen(pdf.c_str(), "w"));
  std::filesystem::create_directory(folder / "Ordner.pdf");
  using R = platform::ShellOpenResult;
  // The result tells where the path fails. A missing last part, a folder in its place or an empty
  // path gives FileNotFound; a missing parent, or a file used as a folder as in
  // "Angebot.pdf/a.pdf", gives PathNotFound.
  struct Case {
    std::string path;
    bool openerStarts;
    R expected;
  } cases[] = {
      {pdf, true, R::Started},
      {pdf, false, R::NoProgram},
      {(folder / "fehlt.pdf").string(), true, R::FileNotFound},
      {(folder / "Ordner.pdf").string(), true, R::FileNotFound},
      {(folder / "fehlt" / "a.pdf").string(), true, R::PathNotFound},
      {pdf + "/a.pdf", true, R::PathNotFound},
      {"", true, R::FileNotFound},
  };
  platform::ScopedShellRecorder recorder;
  std::vector<std::string> handedOn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    recorder.result = c.openerStarts;
    EXPECT_EQ(platform::ShellOpenFile(std::u16string(c.path.begin(), c.path.end())), c.expected);
    // Started and NoProgram both mean that the opener was asked, so the existing file is expected
    // twice; the other results must come back before that.
    if (c.expected == R::Started || c.expected == R::NoProgram) handedOn.push_back(c.path);
  }
  EXPECT_EQ(recorder.opened, handedOn);
  // Permissions do not stop the super-user, who reads every file.
  if (::geteuid() != 0) {
    std::filesystem::permissions(pdf, std::filesystem::perms::none);
    EXPECT_EQ(platform::ShellOpenFile(std::u16string(pdf.begin(), pdf.end())), R::AccessDenied);
  }
  // Deleting the unreadable file works because that needs rights on its folder, not on the file.
  std::filesystem::remove_all(folder);
}

TEST(Shell, ProgramsAreFoundInPath) {
  EXPECT_TRUE(platform::ProgramInPath("sh"));
  EXPECT_FALSE(platform::ProgramInPath("tendiro-no-such-program"));
  EXPECT_FALSE(platform::ProgramInPath(""));
}

}  // namespace

// The opener's answer counts: one that ends with an error (no program for the file) is no start.
TEST(SpawnShellOpener, AnOpenerThatFailsIsNoStart) {
  // false starts properly but exits with 1, so Open has to look at the exit status and not just at
  // whether the start worked.
  EXPECT_FALSE(platform::SpawnShellOpener("false").Open("/tmp/x.pdf"));
  EXPECT_TRUE(platform::SpawnShellOpener("true").Open("/tmp/x.pdf"));
  EXPECT_FALSE(platform::SpawnShellOpener("tendiro-no-such-opener").Open("/tmp/x.pdf"));
}
