/*
 * Hands files, URLs and argument lists to other processes through posix_spawnp, with no shell in
 * between. The free functions check and prepare their input, then go to the installed opener or,
 * when none is set, to a function-local default one. ShellOpenFile puts file checks before
 * ShellOpen, so its result tells a bad path from a failed opener. A started child is waited for in
 * Open's polling loop or by a detached thread, so that it does not stay a zombie.
 */
#include "platform/shell.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/codepage.h"
#include "platform/files.h"

extern char** environ;

namespace platform {

namespace {

// xdg-open without a desktop session tries a dozen programs before it gives up: seconds on a busy
// machine.
constexpr int kOpenerWaitMs = 10000;

// The reference lets SetShellOpener write the slot that ShellOpen and SpawnProgram read; null
// selects the default opener.
ShellOpener*& InstalledOpener() {
  static ShellOpener* opener = nullptr;
  return opener;
}

}  // namespace

// The opener's answer is waited for a while: one that finds no program for the file ends at once
// with an error, and the caller must say so. One still running then has started a program it waits
// for (a plain desktop without a session runs the viewer itself); it is reaped in the background.
bool SpawnShellOpener::Open(const std::string& target) {
  // posix_spawnp takes non-const char pointers, so both strings are copied into locals that last
  // until it returns.
  std::string program = m_program;
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
  // At most 500 polls of 20 ms. With WNOHANG, waitpid gives 0 while the child runs, and the loop
  // sleeps; the child's pid means it has ended and is reaped, and then only a normal exit with
  // status 0 counts as success.
  for (int waited = 0; waited < kOpenerWaitMs; waited += 20) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended < 0 && errno != EINTR) return true;  // not ours to wait for: it did start
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The pid is captured by value, so the thread may outlive this call and the opener object.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool SpawnShellOpener::Spawn(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return false;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  // argv points into the strings of copies, which must not change until posix_spawnp has returned.
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The opener may run as long as the program it starts; reap it without blocking the caller.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  // Unlike in Open, the exit status is dropped: true says only that the process started.
  return true;
}

void SetShellOpener(ShellOpener* opener) { InstalledOpener() = opener; }

bool ShellOpen(std::u16string_view target) {
  if (target.empty()) return false;
  std::string argument = ToUtf8(target);
  // Done before the opener is chosen, so a recorder also sees "./-a.pdf" for "-a.pdf".
  if (argument[0] == '-') argument.insert(0, "./");
  if (ShellOpener* opener = InstalledOpener()) return opener->Open(argument);
  static SpawnShellOpener desktop;
  return desktop.Open(argument);
}

ShellOpenResult ShellOpenFile(std::u16string_view path) {
  if (path.empty()) return ShellOpenResult::FileNotFound;
  const std::string name = PathFromUtf16(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    if (errno == EACCES) return ShellOpenResult::AccessDenied;
    if (errno == ENOTDIR) return ShellOpenResult::PathNotFound;
    if (errno != ENOENT) return ShellOpenResult::FileNotFound;
    // ENOENT does not tell a missing file from a missing folder, so the parent is checked:
    // "/a/b.txt" looks at "/a", "/b.txt" at "/" and "b.txt" at ".".
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    struct stat folderInfo {};
    return ::stat(folder.c_str(), &folderInfo) == 0 && S_ISDIR(folderInfo.st_mode) ? ShellOpenResult::FileNotFound
                                                                                    : ShellOpenResult::PathNotFound;
  }
  if (!S_ISREG(info.st_mode)) return ShellOpenResult::FileNotFound;
  if (::access(name.c_str(), R_OK) != 0) return ShellOpenResult::AccessDenied;
  // ShellOpen is also false when the opener ended with an error in time, so NoProgram covers that
  // case too.
  return ShellOpen(path) ? ShellOpenResult::Started : ShellOpenResult::NoProgram;
}

bool SpawnProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return false;
  if (ShellOpener* opener = InstalledOpener()) return opener->Spawn(arguments);
  static SpawnShellOpener spawner;
  return spawner.Spawn(arguments);
}

std::optional<std::vector<std::string>> SplitCommandLine(std::u16string_view line) {
  const std::string text = ToUtf8(line);
  std::vector<std::string> arguments;
  std::string current;
  // Kept apart from current being empty, so that '' yields an empty argument. The line a "b c"'d'
  // '' gives three: a, then b cd, then the empty one.
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord) arguments.push_back(std::move(current));
      // A moved-from string has unspecified contents; clearing it gives the next word a known
      // start.
      current.clear();
      inWord = false;
    } else if (c == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      if (end == std::string::npos) return std::nullopt;
      current.append(text, i + 1, end - i - 1);
      // Stops on the closing quote; the loop's own ++i steps past it.
      i = end;
      inWord = true;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') break;
        // Skips the backslash only before a quote or another backslash: "a\"b" gives a"b, while
        // "C:\dir" keeps its backslash.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
        current += text[i];
      }
      inWord = true;
    } else if (c == '\\') {
      if (i + 1 < text.size()) current += text[++i];
      inWord = true;
    } else {
      current += c;
      inWord = true;
    }
  }
  if (inWord) arguments.push_back(std::move(current));
  return arguments;
}

bool ProgramInPath(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The <= lets the empty entry after a trailing colon count: "/bin:" tries "/bin", then the
  // current folder.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder = ".";
    if (::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace platform
