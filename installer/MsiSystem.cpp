/*
 * Carries out the file, process and system work of the installer on a POSIX machine while its
 * callers speak in Windows paths. The file functions first send a path through Mapped, which asks
 * the current installation for the matching local file; a path without one names no file.
 * CopyFolder walks a tree by combining the listing, pattern, folder and single-file functions, so
 * their limits and log lines hold for it too. CommandText splits a command line, maps its paths,
 * starts the program and waits for it in one call. Between calls the code itself keeps just the
 * replaceable pause function.
 */
#include "installer/MsiSystem.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <set>

#include "installer/MsiFrame.h"
#include "installer/MsiRegistry.h"
#include "installer/MsiText.h"
#include "platform/codepage.h"

extern char** environ;

namespace msiactions {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxComputerName = 253;

// The length is counted in UTF-16 units before mapping: a path of 260 units is passed on, one of
// 261 gives no file. Callers must test the result, as it is also empty when no installation is
// current.
std::optional<std::string> Mapped(std::u16string_view path) {
  if (!Installer() || path.size() > MSI_MAX_PATH) return std::nullopt;
  return Installer()->MapPath(path);
}

// Letter, colon and backslash are all required: "C:\a" passes, while "C:", "C:a" and "C:/a" do
// not. CommandText relies on this to tell paths from switches and bare names.
bool IsDrivePath(std::u16string_view path) {
  return path.size() >= 3 && path[1] == u':' && path[2] == u'\\' &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// File-name patterns of a folder search: "*" any run, "?" one character, letter case ignored;
// "*.*" is every name, with or without a dot.
bool NameMatches(std::u16string_view name, std::u16string_view pattern) {
  // Without this case the pattern would demand a dot, and a name such as "README" would be missed.
  if (pattern == u"*.*") return true;
  std::size_t n = 0, p = 0, starName = std::u16string_view::npos, starPattern = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || UpperChar(pattern[p]) == UpperChar(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      // A star first matches nothing; its place in the pattern and in the name is kept so that the
      // match can come back to it.
      starPattern = ++p;
      starName = n;
    } else if (starName != std::u16string_view::npos) {
      // After a mismatch the latest star takes one character more and the pattern resumes behind
      // it. With "aab" and "*ab", the second "a" fails against "b", the star takes the first "a",
      // and "ab" then fits. Earlier stars need no second try.
      p = starPattern;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // The name is used up here, so the pattern fits only if nothing but stars was left of it.
  return p == pattern.size();
}

struct Entry {
  std::u16string name;
  bool folder;
};

// The entries of a folder without "." and ".."; false when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<Entry>& entries) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    std::error_code kind;
    // A failed test leaves the entry counted as a file. The test follows links, so a link to a
    // folder is listed as a folder.
    entries.push_back({platform::FromUtf8(it->path().filename().string()), it->is_directory(kind)});
  }
  // A failing increment turns the iterator into the end iterator, which ends the loop; the error
  // must therefore be looked at once more here.
  return !ec;
}

// Copies one level, files before subfolders, and calls itself for each subfolder. COPY_INNER marks
// a level whose target the caller has already made. The first failure ends the whole copy, and
// what was copied up to then stays.
bool CopyFolderLevel(std::u16string_view source, std::u16string_view target, std::u16string_view pattern,
                     unsigned flags, std::u16string_view exclusions, int depth) {
  if (!(flags & COPY_INNER)) {
    // The target is created only for a source that exists, so a missing source does not leave an
    // empty folder behind.
    if (Exist(source) && !Exist(target) && CreateFolder(target) != 0) return false;
  }
  const auto from = Mapped(source);
  std::vector<Entry> entries;
  if (!from || !ListFolder(*from, entries)) return true;  // a missing source copies nothing
  const std::u16string sourcePrefix = std::u16string(source) + u"\\";
  const std::u16string targetPrefix = std::u16string(target) + u"\\";
  for (const Entry& entry : entries) {
    // The pattern selects files only; subfolders are entered whatever their names are.
    if (entry.folder || !NameMatches(entry.name, pattern)) continue;
    if (!exclusions.empty() && MatchList(entry.name, exclusions, false) != 0) continue;
    if (!CopyOneFile(sourcePrefix + entry.name, targetPrefix + entry.name, flags & COPY_OVERWRITE)) return false;
  }
  if (flags & COPY_SUBFOLDERS) {
    // The limit is tested before the entries are looked at, so a copy with subfolders that reaches
    // depth 64 fails instead of following a circular link further.
    if (depth >= MSI_MAX_FOLDER_DEPTH) return false;
    for (const Entry& entry : entries) {
      if (!entry.folder) continue;
      const std::u16string subTarget = targetPrefix + entry.name;
      if (!Exist(subTarget) && CreateFolder(subTarget) != 0) return false;
      // The exclusions are not handed down: a name excluded at the top is still copied from a
      // subfolder. The pattern and the other flags hold at every depth.
      if (!CopyFolderLevel(sourcePrefix + entry.name, subTarget, pattern, flags | COPY_INNER, {}, depth + 1))
        return false;
    }
  }
  return true;
}

// The files a process has mapped: its program and libraries, each once.
std::set<std::string> MappedFiles(const std::string& pid) {
  // A program or library usually has several mapped ranges and so several lines; the set reduces
  // them to one name.
  std::set<std::string> files;
  std::ifstream maps("/proc/" + pid + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // The file name is the last field of a line and starts at its first slash. Lines without a
    // slash, such as those of anonymous memory, name no file.
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string file = line.substr(slash);
    // The kernel adds this mark of 10 characters once a mapped file has been unlinked. Cutting it
    // off lets ProcessList still find a program whose file was replaced while it runs.
    if (file.ends_with(" (deleted)")) file.resize(file.size() - 10);
    files.insert(file);
  }
  return files;
}

// The name is empty when the process has ended in the meantime. The kernel holds at most 15
// characters of it, so it serves for the log and not for comparison.
std::u16string ProgramName(const std::string& pid) {
  std::ifstream comm("/proc/" + pid + "/comm");
  std::string name;
  std::getline(comm, name);
  return platform::FromUtf8(name);
}

}  // namespace

// Links are followed, so a link whose target is gone does not exist for this test.
bool Exist(std::u16string_view path) {
  const auto mapped = Mapped(path);
  const bool exists = mapped && ::access(mapped->c_str(), F_OK) == 0;
  WriteLog(u"Exist: Path=%s, rc=%i", path, exists ? 1 : 0);
  return exists;
}

bool LocalPath(std::u16string_view path) {
  bool local = false;
  // Two characters are too few: "C:" is not local, while "C:\" goes on to the drive test.
  if (path.size() > 2) {
    if (path.starts_with(u"\\\\")) {
      const std::u16string_view rest = path.substr(2);
      // "\\PC1\data" gives "PC1". When no backslash follows the server, find returns npos, and the
      // minimum turns that into a usable length.
      const std::u16string_view server = rest.substr(0, std::min(rest.find(u'\\'), kMaxComputerName));
      std::u16string computer;
      // When the computer's own name is unknown, no share counts as local.
      local = GetComputerName(computer) && EqualsNoCase(server, computer);
    } else if (Installer()) {
      const platform::DriveType type = Installer()->DriveTypeOf(path[0]);
      local = type == platform::DriveType::Fixed || type == platform::DriveType::Removable;
    }
  }
  WriteLog(u"LocalPath: Path=%s, rc=%i", path, local ? 1 : 0);
  return local;
}

bool GetComputerName(std::u16string& name) {
  WriteLog(u"GetComputerName");
  // Cleared first, so the caller holds an empty name after a failure and not an old one.
  name.clear();
  const auto computer = Installer() ? Installer()->ComputerName() : std::nullopt;
  if (!computer || computer->size() >= MSI_MAX_PATH) return false;
  name = *computer;
  WriteLog(u"GetComputerName: Name=%s", name);
  return true;
}

// Makes the last folder of the path only; its parent must exist. A folder that is already there
// gives a failure too, which is why CopyFolderLevel asks Exist before calling.
int CreateFolder(std::u16string_view path) {
  const auto mapped = Mapped(path);
  int result = -1;
  int error = ENOENT;
  if (mapped) {
    result = ::mkdir(mapped->c_str(), 0777);
    // Saved at once, because the logging that follows may change errno.
    error = errno;
  }
  if (result != 0) WriteLog(u"MkDir %s failed (ErrorCode: %i/%i)", path, result, error);
  return result;
}

bool CopyOneFile(std::u16string_view source, std::u16string_view target, bool overwrite) {
  const auto from = Mapped(source);
  const auto to = Mapped(target);
  // Set beforehand so that the log names a reason when one of the two paths has no mapping and no
  // copy is tried.
  std::error_code ec = std::make_error_code(std::errc::no_such_file_or_directory);
  bool copied = false;
  if (from && to) {
    // A read-only target is made writable only when it is to be overwritten, and read-only
    // again when the copy fails: a refused or failed copy leaves the target as it was.
    struct stat existing {};
    const bool readOnly = overwrite && ::stat(to->c_str(), &existing) == 0 && !(existing.st_mode & S_IWUSR);
    // The mask keeps the permission bits and drops the file type that stat delivers in the same
    // field.
    if (readOnly) ::chmod(to->c_str(), (existing.st_mode | S_IWUSR) & 07777);
    ec.clear();
    copied = fs::copy_file(*from, *to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
    // A copy may be declined without an error code; the log line below still has to show a cause.
    if (!copied && !ec) ec = std::make_error_code(std::errc::file_exists);
    if (!copied && readOnly) ::chmod(to->c_str(), existing.st_mode & 07777);
  }
  if (!copied)
    WriteLog(u"Copy %s %s failed (ErrorCode: %lu)", source, target, static_cast<unsigned long>(ec.value()));
  return copied;
}

bool CopyFolder(std::u16string_view source, std::u16string_view target, std::u16string_view pattern, unsigned flags,
                std::u16string_view exclusions) {
  return CopyFolderLevel(source, target, pattern, flags, exclusions, 0);
}

// Also true for a folder that is missing, unmapped or unreadable, so the answer does not prove
// that the folder exists. A subfolder counts as content.
bool IsFolderEmpty(std::u16string_view folder) {
  const auto mapped = Mapped(folder);
  std::vector<Entry> entries;
  return !mapped || !ListFolder(*mapped, entries) || entries.empty();
}

bool DeleteOneFile(std::u16string_view path) {
  const auto mapped = Mapped(path);
  if (!mapped) return false;
  struct stat existing {};
  // The link itself is examined and not its target: a link to a folder can be deleted, a real
  // folder is refused.
  if (::lstat(mapped->c_str(), &existing) != 0 || S_ISDIR(existing.st_mode)) return false;
  return ::unlink(mapped->c_str()) == 0;
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both lead to "/tmp", so the text has a last character to test
  // below.
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  if (::access(folder.c_str(), W_OK) != 0) return {};
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::vector<std::u16string> FindFiles(std::u16string_view folder, std::u16string_view pattern) {
  const auto mapped = Mapped(folder);
  std::vector<Entry> entries;
  std::vector<std::u16string> files;
  if (!mapped || !ListFolder(*mapped, entries)) return files;
  for (const Entry& entry : entries)
    if (!entry.folder && NameMatches(entry.name, pattern)) files.push_back(entry.name);
  // The folder is read in no particular order; sorting makes the result repeatable. Code units are
  // compared, so "B.txt" comes before "a.txt".
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t pos = 0;
  // The program name: quotes group, backslashes are plain.
  std::u16string program;
  if (pos < line.size() && line[pos] == u'"') {
    const std::size_t close = line.find(u'"', pos + 1);
    // An unclosed quote takes the rest of the line as the program name.
    program = line.substr(pos + 1, close == std::u16string_view::npos ? std::u16string_view::npos : close - pos - 1);
    pos = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    while (pos < line.size() && line[pos] != u' ' && line[pos] != u'\t') program += line[pos++];
  }
  // Pushed even when empty, so the result has at least one element; CommandText reads the first
  // without a test.
  args.push_back(program);
  while (true) {
    while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t')) ++pos;
    if (pos >= line.size()) break;
    std::u16string arg;
    bool quoted = false;
    // Blanks end an argument only outside quotes, and quotes may open in its middle: a"b c"d
    // becomes the single argument "ab cd".
    while (pos < line.size() && (quoted || (line[pos] != u' ' && line[pos] != u'\t'))) {
      if (line[pos] == u'\\') {
        std::size_t slashes = 0;
        while (pos < line.size() && line[pos] == u'\\') ++slashes, ++pos;
        if (pos < line.size() && line[pos] == u'"') {
          // Each pair before a quote stands for one backslash. Three of them and a quote give one
          // backslash and a literal quote; two give one backslash and leave the quote to open or
          // close a group in the next round.
          arg.append(slashes / 2, u'\\');
          if (slashes % 2) {
            arg += u'"';
            ++pos;
          }
        } else {
          // No quote follows, so the backslashes stay as they are and "C:\dir\x" comes through
          // unchanged.
          arg.append(slashes, u'\\');
        }
      } else if (line[pos] == u'"') {
        if (quoted && pos + 1 < line.size() && line[pos + 1] == u'"') {
          arg += u'"';
          pos += 2;
        } else {
          quoted = !quoted;
          ++pos;
        }
      } else {
        arg += line[pos++];
      }
    }
    // An argument of just two quotes arrives here empty and is kept, so later arguments do not
    // shift.
    args.push_back(arg);
  }
  return args;
}

void CommandText(bool /*hide: a window of its own is no concern here*/, std::u16string_view format,
                 std::initializer_list<FormatArg> args) {
  const std::u16string commandLine = FormatText(format, args);
  WriteLog(u"Command: %s", commandLine);
  const std::vector<std::u16string> parts = SplitCommandLine(commandLine);
  std::vector<std::string> argv;
  for (const std::u16string& part : parts) {
    // Only an argument that is a full path from its first character is mapped; "/q" or a path
    // behind a switch is passed on as text, as is a path that has no mapping.
    const auto mapped = IsDrivePath(part) ? Mapped(part) : std::nullopt;
    argv.push_back(mapped ? *mapped : platform::ToUtf8(part));
  }
  // A bare name is searched in PATH; any other program must be a file on a drive of ours.
  const bool byName = !parts[0].empty() && parts[0].find_first_of(u"\\/:") == std::u16string::npos;
  int error = 0;
  pid_t pid = 0;
  if (!byName && !(IsDrivePath(parts[0]) && Mapped(parts[0]))) {
    error = ENOENT;
  } else {
    // The pointers lead into the strings of argv, which must not change until the program is
    // started. The list has to end with a null pointer.
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // These calls return the error code instead of setting errno.
    error = byName ? ::posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, pointers.data(), environ)
                   : ::posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, pointers.data(), environ);
  }
  if (error) {
    WriteLog(u"Command failed (ErrorCode: %i)", error);
    return;
  }
  // The program's end is awaited by its process, whatever exit code it gives.
  int status = 0;
  // A signal can interrupt the wait; without the repetition the caller would go on while the
  // program still runs.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  WriteLog(u"Command executed");
}

bool ProcessList(std::u16string_view path) {
  if (path.empty()) WriteLog(u"ProcessList:");
  else WriteLog(u"LookupProcessList: %s", path);
  DIR* processes = ::opendir("/proc");
  if (!processes) return false;
  std::string wanted;
  if (!path.empty()) {
    const auto mapped = Mapped(path);
    if (!mapped) {
      ::closedir(processes);
      return false;
    }
    wanted = *mapped;
  }
  // The mapped path, not the Windows path, is compared, in upper case on both sides, since the
  // process table shows local file names.
  const std::u16string wantedUpper = Upper(platform::FromUtf8(wanted));
  bool found = false;
  while (const dirent* entry = ::readdir(processes)) {
    const std::string pid = entry->d_name;
    // Only folders named entirely in digits belong to processes.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (path.empty()) WriteLog(u"Process: %s", ProgramName(pid));
    // The set is empty for a process whose map cannot be read, so such a process can be logged by
    // name but never found.
    for (const std::string& file : MappedFiles(pid)) {
      const std::u16string module = platform::FromUtf8(file);
      if (path.empty()) {
        WriteLog(u"%s", module);
      } else if (Upper(module) == wantedUpper) {
        WriteLog(u"LookupProcessList found: %s", path);
        found = true;
        break;
      }
    }
    // The inner break leaves just the file loop; this one ends the search through the processes.
    if (found) break;
  }
  ::closedir(processes);
  return found;
}

namespace {
void (*g_pause)() = nullptr;
}  // namespace

void PauseOneSecond() {
  if (g_pause) g_pause();
  else ::sleep(1);
}

void SetPauseForTests(void (*pause)()) { g_pause = pause; }

bool GetWindowsVersion(platform::WindowsVersion& version) {
  // Reset first, because the version tests below ignore the return value and read the fields after
  // a failure too.
  version = {};
  const auto known = Installer() ? Installer()->Version() : std::nullopt;
  if (!known) {
    WriteLog(u"GetVersionEx failed!");
    return false;
  }
  version = *known;
  WriteLog(u"GetVersion: Major=%lu, Minor=%lu, Build=%lu, SPMajor=%u, SPMinor=%u", static_cast<unsigned long>(version.major),
           static_cast<unsigned long>(version.minor), static_cast<unsigned long>(version.build),
           static_cast<unsigned>(version.servicePackMajor), static_cast<unsigned>(version.servicePackMinor));
  return true;
}

bool Is_WinServer2003_SP0() {
  platform::WindowsVersion version;
  GetWindowsVersion(version);
  const bool result = version.major == 5 && version.minor == 2 && version.servicePackMajor == 0;
  WriteLog(u"Is_WinServer2003_SP0: RC=%i", result ? 1 : 0);
  return result;
}

bool Is_WindowsVistaOrHigher() {
  platform::WindowsVersion version;
  GetWindowsVersion(version);
  // Only the major number decides: 5.2 is false, 6.0 is true.
  const bool result = version.major > 5;
  WriteLog(u"Is_WindowsVistaOrHigher: RC=%i", result ? 1 : 0);
  return result;
}

bool IsDisableShadowLoopbackOk() {
  int value = 0;
  // The value must be readable and exactly 1; a missing value gives false.
  const bool result = RegQuery_Int(u"$SYSTEM\\CurrentControlSet\\Services\\MRxSmb\\Parameters", u"DisableShadowLoopback",
                                   value) && value == 1;
  WriteLog(u"IsDisableShadowLoopbackOk: RC=%i", result ? 1 : 0);
  return result;
}

bool IsWow64() { return Installer() && Installer()->IsWow64(); }

}  // namespace msiactions
