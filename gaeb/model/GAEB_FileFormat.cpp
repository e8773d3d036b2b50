#include "gaeb/model/GAEB_FileFormat.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "gaeb/model/GAEB_String.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/files.h"

namespace {

// Every line read is cut at this length, as a 256-byte line buffer would cut it.
constexpr std::size_t kLineMax = 255;
constexpr int kGaeb2000Lines = 20;
constexpr int kXmlWideLines = 5;
constexpr int kXmlLines = 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const char16_t* fileName) {
  return File(fileName ? GAEB_OpenFile(fileName, u"rb") : nullptr);
}

bool EqualsNoCaseAscii(std::u16string_view text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t a = text[i];
    char b = ascii[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != static_cast<unsigned char>(b)) return false;
  }
  return true;
}

bool StartsWithXmlDeclaration(std::u16string_view units) {
  return units.size() >= 5 && EqualsNoCaseAscii(units.substr(0, 5), "<?xml");
}

// One line of UTF-16 units in the given byte order: up to and including 0x000A, at most
// kLineMax units. A lone last byte ends the file. Nothing read answers false.
bool ReadUnitLine(std::FILE* file, bool bigEndian, std::u16string& line) {
  line.clear();
  while (line.size() < kLineMax) {
    const int first = std::fgetc(file);
    if (first == EOF) break;
    const int second = std::fgetc(file);
    if (second == EOF) break;
    const char16_t unit = bigEndian ? static_cast<char16_t>((first << 8) | second)
                                    : static_cast<char16_t>((second << 8) | first);
    line.push_back(unit);
    if (unit == u'\n') break;
  }
  return !line.empty();
}

}  // namespace

bool GAEB_IsGaeb90File(const char16_t* fileName) {
  File file = Open(fileName);
  if (!file) return false;
  std::string line;
  if (!platform::ReadLineBytes(file.get(), line, kLineMax) || line.size() < 2) return false;
  // An 80-column record with LF or CR LF: the record type "00" of a file header.
  if ((line.size() == 81 || line.size() == 82) && line[0] == '0') return line[1] == '0';
  return line[0] == 'T' && (line[1] == '0' || line[1] == '1' || line[1] == '9');
}

bool GAEB_IsGaeb2000File(const char16_t* fileName) {
  File file = Open(fileName);
  if (!file) return false;
  std::string line;
  for (int n = 0; n < kGaeb2000Lines; ++n) {
    if (!platform::ReadLineBytes(file.get(), line, kLineMax)) return false;
    GAEB_String text(line.c_str());
    text.RemoveLineBreaks();
    if (text.Left(12).Equals("#begin[gaeb]", false)) return true;
  }
  return false;
}

bool GAEB_IsGaebXmlFile(const char16_t* fileName) {
  int n = 0;
  {
    File file = Open(fileName);
    if (!file) return false;
    // The byte-order mark, when there is one, tells the order of the units.
    const int b0 = std::fgetc(file.get());
    const int b1 = std::fgetc(file.get());
    const bool bigEndian = b0 == 0xFE && b1 == 0xFF;
    std::rewind(file.get());
    std::u16string line;
    // The first unit of each line is passed over: in the first line it is the byte-order mark.
    while (n < kXmlWideLines && ReadUnitLine(file.get(), bigEndian, line)) {
      if (line.size() > 1 && StartsWithXmlDeclaration(std::u16string_view(line).substr(1))) {
        return true;
      }
      ++n;
    }
  }
  File file = Open(fileName);
  if (!file) return false;
  std::string line;
  while (n < kXmlLines && platform::ReadLineBytes(file.get(), line, kLineMax)) {
    std::string_view bytes = line;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::string_view head = bytes.substr(0, 5);
    if (StartsWithXmlDeclaration(std::u16string(head.begin(), head.end()))) return true;
    ++n;
  }
  return false;
}

const char16_t* GAEB_DetectFileFormat(const char16_t* fileName) {
  if (GAEB_IsGaeb90File(fileName)) return GAEB_FORMAT_GAEB90;
  if (GAEB_IsGaeb2000File(fileName)) return GAEB_FORMAT_GAEB2000;
  if (GAEB_IsGaebXmlFile(fileName)) return GAEB_FORMAT_GAEBDAXML;
  return GAEB_FORMAT_UNKNOWN;
}

const char16_t* GAEB_GetFileFormat(const char16_t* fileName) {
  return GAEB_DetectFileFormat(fileName);
}
