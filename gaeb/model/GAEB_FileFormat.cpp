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
constexpr std::size_t kXmlHeadBytes = 4096;  // where the root element is looked for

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

// The root element's name at the start of `units` behind blanks, comments and processing
// instructions: "GAEB" with or without a namespace prefix, in any case.
bool StartsWithGaebRoot(std::u16string_view units) {
  std::size_t at = 0;
  for (;;) {
    while (at < units.size() && (units[at] == u' ' || units[at] == u'\t' || units[at] == u'\r' ||
                                 units[at] == u'\n'))
      ++at;
    const std::u16string_view rest = units.substr(at);
    std::size_t end = std::u16string_view::npos;
    if (rest.substr(0, 4) == u"<!--")
      end = rest.find(u"-->", 4);
    else if (rest.substr(0, 2) == u"<?")
      end = rest.find(u"?>", 2);
    else
      break;
    if (end == std::u16string_view::npos) return false;
    at += end + (rest[1] == u'!' ? 3 : 2);
  }
  if (at >= units.size() || units[at] != u'<') return false;
  std::size_t nameEnd = ++at;
  while (nameEnd < units.size() && units[nameEnd] != u'>' && units[nameEnd] != u'/' &&
         units[nameEnd] != u' ' && units[nameEnd] != u'\t' && units[nameEnd] != u'\r' &&
         units[nameEnd] != u'\n')
    ++nameEnd;
  if (nameEnd >= units.size()) return false;
  std::u16string_view name = units.substr(at, nameEnd - at);
  if (const std::size_t colon = name.find(u':'); colon != std::u16string_view::npos)
    name.remove_prefix(colon + 1);
  return EqualsNoCaseAscii(name, "GAEB");
}

// The first bytes of the file as UTF-16 units: read in the order a UTF-16 byte-order mark gives,
// else byte by byte behind an optional UTF-8 mark (the name of the root element is ASCII).
std::u16string HeadUnits(std::FILE* file) {
  unsigned char bytes[kXmlHeadBytes];
  const std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
  std::u16string units;
  const bool little = count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  const bool big = count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (little || big) {
    for (std::size_t i = 2; i + 1 < count; i += 2)
      units.push_back(static_cast<char16_t>(little ? bytes[i] | (bytes[i + 1] << 8)
                                                   : (bytes[i] << 8) | bytes[i + 1]));
    return units;
  }
  std::size_t i = count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  for (; i < count; ++i) units.push_back(bytes[i]);
  return units;
}

}  // namespace

bool GAEB_IsGaeb90File(const char16_t* fileName) {
  File file = Open(fileName);
  if (!file) return false;
  std::string line;
  if (!platform::ReadLineBytes(file.get(), line, kLineMax) || line.size() < 2) return false;
  // A record of at most 80 columns, whether it ends in LF, CR LF or a CR alone: the record
  // type "00" of a file header. A short or CR-only file is still read as GAEB 90, whose reader
  // names its faults, and not as XML.
  const std::size_t end = line.find_first_of("\r\n");
  if (end != std::string::npos && end <= 80 && line[0] == '0') return line[1] == '0';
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
  // The declaration is optional: then the root element tells.
  std::rewind(file.get());
  return StartsWithGaebRoot(HeadUnits(file.get()));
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
