// Opening a file or URL with the desktop's default program: `xdg-open` started directly with the
// target as its one argument (never through a shell command line), without waiting for it. Other
// programs (a configured command line, the mail composer) are started the same way from an
// argument list. Tests swap in a recorder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Starts the opener for `target` (a UTF-8 path or URL); true when it was started.
  virtual bool Open(const std::string& target) = 0;
  // Starts `arguments[0]` (searched in PATH) with the rest as its arguments; true when started.
  virtual bool Spawn(const std::vector<std::string>& arguments) = 0;
};

// Runs `program target` by posix_spawnp. Open waits up to ten seconds for the opener: false
// when it ended with an error (no program for the file); one still running counts as started and
// is reaped in the background.
class SpawnShellOpener : public ShellOpener {
 public:
  explicit SpawnShellOpener(std::string program = "xdg-open") : m_program(std::move(program)) {}
  bool Open(const std::string& target) override;
  bool Spawn(const std::vector<std::string>& arguments) override;

 private:
  std::string m_program;
};

// Records the targets instead of opening them.
class ShellRecorder : public ShellOpener {
 public:
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return result;
  }
  bool Spawn(const std::vector<std::string>& arguments) override {
    spawned.push_back(arguments);
    return result;
  }
  std::vector<std::string> opened;
  std::vector<std::vector<std::string>> spawned;
  bool result = true;
};

// Installs the opener that ShellOpen uses (not owned); null restores xdg-open.
void SetShellOpener(ShellOpener* opener);

// Installs a recorder for the lifetime of this object (tests).
class ScopedShellRecorder : public ShellRecorder {
 public:
  ScopedShellRecorder() { SetShellOpener(this); }
  ~ScopedShellRecorder() override { SetShellOpener(nullptr); }
  ScopedShellRecorder(const ScopedShellRecorder&) = delete;
  ScopedShellRecorder& operator=(const ScopedShellRecorder&) = delete;
};

// Opens a file or URL with its default program. An empty target opens nothing; a relative path
// that begins with '-' is passed as "./-..." so that the opener cannot take it for an option.
bool ShellOpen(std::u16string_view target);

// Why a file was not handed to its program.
enum class ShellOpenResult {
  Started,
  FileNotFound,  // no such file, or the path names something that is no file
  PathNotFound,  // a folder on the way is missing
  AccessDenied,  // the file or a folder on the way may not be read
  NoProgram,     // the opener could not be started
};

// Opens a file with its default program after checking that it is there and readable, so the
// caller can tell the user why nothing opened.
ShellOpenResult ShellOpenFile(std::u16string_view path);

// Starts a program from its argument list (UTF-8) without a shell; false for an empty list or
// when it could not be started.
bool SpawnProgram(const std::vector<std::string>& arguments);

// Splits a command line into arguments as a POSIX shell would, but without any expansion: blanks
// separate, '...' keeps everything literally, "..." keeps all but \" and \\, a backslash
// outside quotes takes the next character literally. None for an unterminated quote.
std::optional<std::vector<std::string>> SplitCommandLine(std::u16string_view line);

// Whether a program of that name can be found in PATH (executable).
bool ProgramInPath(const std::string& name);

}  // namespace platform
