#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <utility>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/platform-files-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  return dir ? dir : "/tmp";
}

TEST(Files, OpenByUtf16NameUsesUtf8Path) {
  const std::string dir = TempDir();
  const std::string path = dir + "/Gr\xC3\xBC\xC3\x9F" "e.p83";
  std::FILE* w = std::fopen(path.c_str(), "wb");
  ASSERT_NE(w, nullptr);
  std::fputs("x", w);
  std::fclose(w);

  std::u16string name(dir.begin(), dir.end());
  name += u"/Grüße.p83";
  std::FILE* f = platform::OpenFile(name, u"rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
  EXPECT_TRUE(platform::RemoveFile(name));
  EXPECT_EQ(platform::OpenFile(name, u"rb"), nullptr);
  EXPECT_FALSE(platform::RemoveFile(name));
  rmdir(dir.c_str());
}

TEST(Files, MakeDirectoryResults) {
  const std::string dir = TempDir();
  const std::string sub = dir + "/a";
  EXPECT_EQ(platform::MakeDirectory(sub), platform::MkdirResult::Created);
  EXPECT_EQ(platform::MakeDirectory(sub), platform::MkdirResult::Exists);
  EXPECT_EQ(platform::MakeDirectory(dir + "/missing/b"), platform::MkdirResult::Failed);
  rmdir(sub.c_str());
  rmdir(dir.c_str());
}

TEST(Files, LineReaders) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const unsigned char utf16[] = {0xFF, 0xFE, '<', 0, '?', 0, '\n', 0, 'a', 0, 'b', 0, 'c'};
  std::fwrite(utf16, 1, sizeof utf16, f);
  std::rewind(f);
  std::u16string line;
  ASSERT_TRUE(platform::ReadLineUtf16(f, line, 255));
  EXPECT_EQ(line, (std::u16string{0xFEFF, u'<', u'?', u'\n'}));
  ASSERT_TRUE(platform::ReadLineUtf16(f, line, 1));
  EXPECT_EQ(line, u"a");
  ASSERT_TRUE(platform::ReadLineUtf16(f, line, 255));
  EXPECT_EQ(line, u"b");  // the odd trailing byte is no unit
  EXPECT_FALSE(platform::ReadLineUtf16(f, line, 255));

  std::rewind(f);
  std::string bytes;
  ASSERT_TRUE(platform::ReadLineBytes(f, bytes, 3));
  EXPECT_EQ(bytes, "\xFF\xFE<");
  ASSERT_TRUE(platform::ReadLineBytes(f, bytes, 255));
  EXPECT_EQ(bytes, std::string("\0?\0\n", 4));
  std::fclose(f);
}

}  // namespace

namespace {

std::string ReadAll(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
  }
  return out;
}

int EntriesIn(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(ReplacingFile, CommitReplacesTargetAndKeepsItsPermissions) {
  const std::string dir = TempDir();
  const std::string target = dir + "/bid.x84";
  {
    std::FILE* f = std::fopen(target.c_str(), "wb");
    std::fputs("old", f);
    std::fclose(f);
    chmod(target.c_str(), 0640);
  }
  platform::ReplacingFile file;
  ASSERT_TRUE(file.Open(target));
  std::fputs("new", file.Stream());
  EXPECT_EQ(ReadAll(target), "old");  // nothing visible before the commit
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadAll(target), "new");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntriesIn(dir), 1);
  std::filesystem::remove_all(dir);
}

TEST(ReplacingFile, AbandonedOrFailedWriteKeepsTheOldFile) {
  const std::string dir = TempDir();
  const std::string target = dir + "/doc.tdx";
  {
    std::FILE* f = std::fopen(target.c_str(), "wb");
    std::fputs("old", f);
    std::fclose(f);
  }
  {
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    std::fputs("half", file.Stream());
  }  // destroyed without commit
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(EntriesIn(dir), 1);

  platform::ReplacingFile missing;
  EXPECT_FALSE(missing.Open(dir + "/no/such/folder/x.d84"));
  EXPECT_FALSE(missing.Commit());
  std::filesystem::remove_all(dir);
}

// Saving through a symbolic link changes the file it leads to and keeps the link, for links that
// are relative, absolute, chained or lead to a file not there yet.
TEST(ReplacingFile, ALinkIsFollowedToTheFileItLeadsTo) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link name, what it holds
    std::string file;                                        // the file the save must change
    bool exists;
  };
  const std::vector<Case> cases = {
      {"relative", {{"bid.x84", "real/bid.x84"}}, "real/bid.x84", true},
      {"absolute", {{"bid.x84", "@/real/bid.x84"}}, "real/bid.x84", true},
      {"chain", {{"bid.x84", "hop"}, {"hop", "real/bid.x84"}}, "real/bid.x84", true},
      {"relative inside the link's folder", {{"real/link.x84", "bid.x84"}}, "real/bid.x84", true},
      {"dangling", {{"bid.x84", "real/new.x84"}}, "real/new.x84", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = TempDir();
    std::filesystem::create_directory(dir + "/real");
    if (c.exists) {
      std::FILE* f = std::fopen((dir + "/" + c.file).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("old", f);
      std::fclose(f);
      chmod((dir + "/" + c.file).c_str(), 0604);
    }
    for (const auto& [link, to] : c.links) {
      const std::string held = to[0] == '@' ? dir + to.substr(1) : to;
      ASSERT_EQ(symlink(held.c_str(), (dir + "/" + link).c_str()), 0);
    }
    const std::string saved = dir + "/" + c.links.front().first;
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(saved));
    std::fputs("new", file.Stream());
    ASSERT_TRUE(file.Commit());

    EXPECT_EQ(ReadAll(dir + "/" + c.file), "new");
    for (const auto& [link, to] : c.links) {
      struct stat entry {};
      ASSERT_EQ(lstat((dir + "/" + link).c_str(), &entry), 0) << link;
      EXPECT_TRUE(S_ISLNK(entry.st_mode)) << link << " is no longer a link";
    }
    if (c.exists) {
      struct stat st {};
      ASSERT_EQ(stat((dir + "/" + c.file).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0604u);
    }
    // No temporary file is left beside the link or the file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    std::filesystem::remove_all(dir);
  }
}

TEST(ReplacingFile, ALoopOfLinksIsRefused) {
  const std::string dir = TempDir();
  ASSERT_EQ(symlink("b", (dir + "/a").c_str()), 0);
  ASSERT_EQ(symlink("a", (dir + "/b").c_str()), 0);
  platform::ReplacingFile file;
  EXPECT_FALSE(file.Open(dir + "/a"));
  EXPECT_EQ(EntriesIn(dir), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace

// Every call of umask in this program, counted and passed on: the file mode of a save must not be
// found by changing the whole process's umask, which other threads create files under.
namespace {
std::atomic<int> g_umaskCalls{0};
}  // namespace

extern "C" mode_t umask(mode_t mask) {
  ++g_umaskCalls;
  using Umask = mode_t (*)(mode_t);
  static const auto next = reinterpret_cast<Umask>(dlsym(RTLD_NEXT, "umask"));
  return next(mask);
}

namespace {

// A new file gets the mode the umask gives it, an existing one keeps its own; the umask is read by
// nobody and changed by nobody meanwhile.
TEST(ReplacingFile, TheModeComesWithoutChangingTheUmask) {
  const std::string dir = TempDir();
  const mode_t before = ::umask(027);
  g_umaskCalls = 0;
  platform::ReplacingFile file;
  ASSERT_TRUE(file.Open(dir + "/new.d84"));
  std::fputs("x", file.Stream());
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(g_umaskCalls, 0);
  ::umask(before);
  struct stat st {};
  ASSERT_EQ(stat((dir + "/new.d84").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The id of a process that has ended.
pid_t DeadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace

// A save removes the partial files of ours that a killed process left in its folder, and nothing
// else: not those of a running process, not one a process still holds, not other files alike.
TEST(ReplacingFile, PartialFilesOfEndedProcessesAreRemovedAtTheNextSave) {
  namespace fs = std::filesystem;
  const fs::path dir = TempDir();
  const std::string dead = std::to_string(DeadProcess());
  const std::string alive = std::to_string(::getppid());
  const auto make = [&](const std::string& name) { std::ofstream(dir / name) << "teil"; };
  make(".Angebot.x84.tendiro-" + dead + "-AbCdEf");          // left by a kill: removed
  make(".Log.xml.tendiro-" + dead + "-Zz0099");              // another target, same folder: removed
  make(".Angebot.x84.tendiro-" + alive + "-AbCdEf");         // its process runs
  make(".Angebot.x84.AbCdEf");                               // not named as ours
  make(".Angebot.x84.tendiro-" + dead + "-AbC");             // not named as ours
  make("Angebot.x84.tendiro-" + dead + "-AbCdEf");           // not hidden
  make(".Held.x84.tendiro-" + dead + "-AbCdEf");             // still held by a process
  fs::create_symlink(dir / "Angebot.x84", dir / (".Link.x84.tendiro-" + dead + "-AbCdEf"));
  const int held = ::open((dir / (".Held.x84.tendiro-" + dead + "-AbCdEf")).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  platform::ReplacingFile file;
  ASSERT_TRUE(file.Open((dir / "Angebot.x84").string()));
  std::fputs("Angebot", file.Stream());
  ASSERT_TRUE(file.Commit());
  ::close(held);

  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {".Angebot.x84.AbCdEf",
                                       ".Angebot.x84.tendiro-" + dead + "-AbC",
                                       ".Angebot.x84.tendiro-" + alive + "-AbCdEf",
                                       ".Held.x84.tendiro-" + dead + "-AbCdEf",
                                       ".Link.x84.tendiro-" + dead + "-AbCdEf",
                                       "Angebot.x84",
                                       "Angebot.x84.tendiro-" + dead + "-AbCdEf"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  fs::remove_all(dir);
}
