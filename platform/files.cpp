#include "platform/files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/codepage.h"

namespace platform {

std::string PathFromUtf16(std::u16string_view name) { return ToUtf8(name); }

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  const std::string path(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::FILE* OpenFile(std::u16string_view name, std::u16string_view mode) {
  if (name.empty() || mode.empty()) return nullptr;
  const std::string path = PathFromUtf16(name);
  const std::string m = ToUtf8(mode);
  return std::fopen(path.c_str(), m.c_str());
}

bool IsReadOnlyFile(std::u16string_view name) {
  const std::string path = PathFromUtf16(name);
  struct stat existing {};
  return ::stat(path.c_str(), &existing) == 0 &&
         (!(existing.st_mode & S_IWUSR) || ::access(path.c_str(), W_OK) != 0);
}

FileKind KindOfFile(std::u16string_view name) {
  struct stat existing {};
  if (::stat(PathFromUtf16(name).c_str(), &existing) != 0) return FileKind::Missing;
  return S_ISREG(existing.st_mode) ? FileKind::Regular : FileKind::Other;
}

bool IsSameFile(std::u16string_view first, std::u16string_view second) {
  struct stat a {}, b {};
  return ::stat(PathFromUtf16(first).c_str(), &a) == 0 && ::stat(PathFromUtf16(second).c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool RemoveFile(std::u16string_view name) {
  if (name.empty()) return false;
  return ::unlink(PathFromUtf16(name).c_str()) == 0;
}

MkdirResult MakeDirectory(std::string_view path) {
  const std::string p(path);
  if (::mkdir(p.c_str(), 0777) == 0) return MkdirResult::Created;
  return errno == EEXIST ? MkdirResult::Exists : MkdirResult::Failed;
}

bool ReadLineUtf16(std::FILE* file, std::u16string& line, size_t max_units) {
  line.clear();
  if (!file) return false;
  while (line.size() < max_units) {
    const int lo = std::fgetc(file);
    if (lo == EOF) break;
    const int hi = std::fgetc(file);
    if (hi == EOF) break;  // a trailing odd byte is no unit
    const auto unit = static_cast<char16_t>(lo | (hi << 8));
    line += unit;
    if (unit == u'\n') break;
  }
  return !line.empty();
}

bool ReadLineBytes(std::FILE* file, std::string& line, size_t max_bytes) {
  line.clear();
  if (!file) return false;
  while (line.size() < max_bytes) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

}  // namespace platform

namespace platform {

ReplacingFile::~ReplacingFile() { Abandon(); }

namespace {

// Links followed before a chain counts as a loop, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;
// Names tried for the temporary file before giving up.
constexpr int kMaxTempNames = 100;

// The file a save through `path` must replace: a symbolic link is followed to its target (which
// may not exist yet), so that the save changes what the link points at and the link stays. Empty
// for a chain of links that does not end.
std::string FileBehindLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return path;
    std::vector<char> buffer(static_cast<std::size_t>(entry.st_size > 0 ? entry.st_size : 255) + 2);
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    std::string link(buffer.data(), static_cast<std::size_t>(n));
    if (link.front() != '/') {
      // A relative link is read from the link's own folder.
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = std::move(link);
  }
  return {};
}

// Six letters or digits, different for each call.
std::string TempSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  std::string suffix(6, 'X');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// A partial file of ours: "." + the target's name + ".tendiro-" + process id + "-" + six letters.
// It stays locked while its process writes it.
constexpr char kPartialMark[] = ".tendiro-";

// The process id in a name of a partial file of ours; 0 for any other name.
long PartialOwner(const char* name) {
  if (name[0] != '.') return 0;
  const char* mark = std::strstr(name, kPartialMark);
  if (!mark) return 0;
  // The last mark counts: a target's own name may hold the same letters.
  for (const char* next = mark; (next = std::strstr(next + 1, kPartialMark));) mark = next;
  const char* digits = mark + sizeof kPartialMark - 1;
  long pid = 0;
  const char* p = digits;
  for (; *p >= '0' && *p <= '9' && p - digits < 10; ++p) pid = pid * 10 + (*p - '0');
  if (p == digits || *p != '-' || std::strlen(p + 1) != 6) return 0;
  return pid;
}

// Removes the partial files of ours in the folder whose process has ended (a kill during a write
// leaves them behind): only regular files of this user, only when no process still holds them.
void RemoveDeadPartials(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const long pid = PartialOwner(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;  // it still runs
    const std::string path = folder + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A process of the same id in another namespace would still hold its lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

bool ReplacingFile::Open(const std::string& target) {
  Abandon();
  if (target.empty()) return false;
  const std::string file = FileBehindLinks(target);
  if (file.empty()) return false;
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  // Created with the mode a new file gets (the process's umask applies) and, when the file
  // exists, given its mode on the descriptor; the umask is never touched, as it is the whole
  // process's.
  RemoveDeadPartials(folder);
  std::string temp;
  int fd = -1;
  const std::string prefix = folder + "." + base + kPartialMark + std::to_string(::getpid()) + "-";
  for (int attempt = 0; fd < 0 && attempt < kMaxTempNames; ++attempt) {
    temp = prefix + TempSuffix();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // Held until the file is closed: the clean-up of another process leaves it alone.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  struct stat existing {};
  if (::stat(file.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  m_file = ::fdopen(fd, "wb");
  if (!m_file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  m_target = file;
  m_temp = temp;
  return true;
}

bool ReplacingFile::Finish() {
  if (!m_file) return !m_temp.empty();
  bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
  ok = ::fsync(::fileno(m_file)) == 0 && ok;  // the rename must not publish unwritten data
  ok = std::fclose(m_file) == 0 && ok;
  m_file = nullptr;
  if (!ok) {
    ::unlink(m_temp.c_str());
    m_temp.clear();
  }
  return ok;
}

bool ReplacingFile::Commit() {
  if (!Finish()) return false;
  const bool ok = std::rename(m_temp.c_str(), m_target.c_str()) == 0;
  if (!ok) ::unlink(m_temp.c_str());
  m_temp.clear();
  return ok;
}

void ReplacingFile::Abandon() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_temp.empty()) {
    ::unlink(m_temp.c_str());
    m_temp.clear();
  }
}

}  // namespace platform
