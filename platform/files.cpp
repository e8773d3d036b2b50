#include "platform/files.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"

namespace platform {

std::string PathFromUtf16(std::u16string_view name) { return ToUtf8(name); }

std::FILE* OpenFile(std::u16string_view name, std::u16string_view mode) {
  if (name.empty() || mode.empty()) return nullptr;
  const std::string path = PathFromUtf16(name);
  const std::string m = ToUtf8(mode);
  return std::fopen(path.c_str(), m.c_str());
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
