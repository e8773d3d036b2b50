#include "platform/shell.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/codepage.h"

extern char** environ;

namespace platform {

namespace {

ShellOpener*& InstalledOpener() {
  static ShellOpener* opener = nullptr;
  return opener;
}

}  // namespace

bool SpawnShellOpener::Open(const std::string& target) {
  std::string program = m_program;
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener may run as long as the program it starts; reap it without blocking the caller.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

void SetShellOpener(ShellOpener* opener) { InstalledOpener() = opener; }

bool ShellOpen(std::u16string_view target) {
  if (target.empty()) return false;
  std::string argument = ToUtf8(target);
  if (argument[0] == '-') argument.insert(0, "./");
  if (ShellOpener* opener = InstalledOpener()) return opener->Open(argument);
  static SpawnShellOpener desktop;
  return desktop.Open(argument);
}

}  // namespace platform
