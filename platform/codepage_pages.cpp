/*
 * Turns text of numbered Windows code pages into UTF-16. Page 936 goes through iconv as a whole
 * text; any other page is mapped byte by byte, 1252 and 850 by the shared converter and the rest
 * by a table lookup. Bad input never fails the call: it shows up as U+FFFD.
 */
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/codepage_tables.h"

namespace platform {

namespace {

const char16_t* TableOf(int codePage) {
  switch (codePage) {
    case 874: return tables::kCp874;
    case 1250: return tables::kCp1250;
    case 1251: return tables::kCp1251;
    case 1253: return tables::kCp1253;
    case 1254: return tables::kCp1254;
    case 1255: return tables::kCp1255;
    case 1256: return tables::kCp1256;
    case 1257: return tables::kCp1257;
    case 1258: return tables::kCp1258;
    default: return nullptr;
  }
}

std::u16string GbkToUtf16(std::string_view bytes) {
  std::u16string result;
  iconv_t cd = iconv_open("UTF-16LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::u16string(bytes.size(), u'\uFFFD');
  std::string input(bytes);
  char* in = input.data();
  std::size_t inLeft = input.size();
  // Room for the worst case: a replacement takes two bytes for one input byte.
  std::string output(input.size() * 4 + 4, '\0');
  char* out = output.data();
  std::size_t outLeft = output.size();
  while (inLeft > 0) {
    // On an error iconv leaves `in` at the offending sequence, so the loop can resume there. For
    // 'A' and a lone 0xC4 it writes 'A', stops, and one U+FFFD ends the text.
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;
    // An invalid or truncated sequence: one replacement character for its first byte.
    if (outLeft < 2) break;
    *out++ = static_cast<char>(0xFD);
    *out++ = static_cast<char>(0xFF);
    outLeft -= 2;
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  const std::size_t produced = output.size() - outLeft;
  for (std::size_t i = 0; i + 1 < produced; i += 2) {
    result.push_back(static_cast<char16_t>(static_cast<unsigned char>(output[i]) |
                                           (static_cast<unsigned char>(output[i + 1]) << 8)));
  }
  return result;
}

}  // namespace

char16_t SingleByteToUnicode(int codePage, unsigned char byte) {
  if (codePage == 1252) return ByteToUnicode(CodePage::Ansi, byte);
  if (codePage == 850) return ByteToUnicode(CodePage::Oem, byte);
  const char16_t* table = TableOf(codePage);
  // Indexed by the whole byte, so a table needs 256 entries, ASCII included.
  return table ? table[byte] : u'\uFFFD';
}

std::u16string MultiByteToUtf16(int codePage, std::string_view bytes) {
  if (codePage == 936) return GbkToUtf16(bytes);
  std::u16string result;
  result.reserve(bytes.size());
  for (unsigned char b : bytes) result.push_back(SingleByteToUnicode(codePage, b));
  return result;
}

}  // namespace platform
