#include "print/report/fuzz/FuzzInputFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/codepage.h"

namespace orvoreport {
namespace {

struct ProcessFile {
  explicit ProcessFile(const char* role)
      : path((std::filesystem::temp_directory_path() /
              ("tendiro-fuzz-" + std::to_string(::getpid()) + "-" + role))
                 .string()),
        wide(platform::FromUtf8(path)) {}
  ~ProcessFile() { std::remove(path.c_str()); }
  std::string path;
  std::u16string wide;
};

}  // namespace

const std::u16string& WriteFuzzInputFile(const uint8_t* data, std::size_t size) {
  static const ProcessFile input("input");
  std::FILE* file = std::fopen(input.path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return input.wide;
}

const std::u16string& FuzzOutputFile() {
  static const ProcessFile output("output");
  return output.wide;
}

}  // namespace orvoreport
