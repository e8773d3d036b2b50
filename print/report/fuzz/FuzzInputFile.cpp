#include "print/report/fuzz/FuzzInputFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"

namespace orvoreport {
namespace {

namespace fs = std::filesystem;

// In memory under /dev/shm where there is one: on a disk file system every rewrite of a file costs
// a flush of its blocks, which takes longer than the reader that follows.
struct ProcessFolder {
  ProcessFolder() {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string pattern = (base / "tendiro-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~ProcessFolder() {
    std::error_code error;
    fs::remove_all(path, error);
  }
  std::string path;
};

struct ProcessFile {
  explicit ProcessFile(const char* name) : path(FuzzWorkFolder() + "/" + name), wide(platform::FromUtf8(path)) {}
  std::string path;
  std::u16string wide;
};

}  // namespace

const std::string& FuzzWorkFolder() {
  static const ProcessFolder folder;
  return folder.path;
}

const std::u16string& WriteFuzzInputFile(const uint8_t* data, std::size_t size) {
  static const ProcessFile input("input");
  WriteFuzzFile(input.path, data, size);
  return input.wide;
}

void WriteFuzzFile(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

const std::u16string& FuzzOutputFile() {
  static const ProcessFile output("output");
  return output.wide;
}

}  // namespace orvoreport
