/*
 * Loads font files into memory, reads and patches big-endian fields in them and passes the bytes
 * to the metrics reader. A test typically fetches a file with `FileBytes`, finds a table through
 * the directory, overwrites a field and calls `ReadPooled`. The field accessors go through
 * `vector::at`, so a position past the end throws instead of touching foreign memory.
 */
#include "print/report/fonts/tests/TrueTypeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/fonts.h"
#include "print/report/fonts/FontData.h"

namespace orvoreport::fonts::test {

// An unreadable file marks the test as failed but does not stop it: `tellg` then gives -1, which
// is clamped to 0, and the result is empty.
Bytes FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  // One read: a byte-wise copy of the 17 MB collection is slow under the sanitizers.
  in.seekg(0, std::ios::end);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The static initialiser runs once per process, so later calls do not reload the fonts.
void UseTestFonts() {
  static const bool done = [] {
    setenv("FONTCONFIG_FILE", FONT_TEST_CONFIG, 1);
    platform::ReloadInstalledFonts();
    return true;
  }();
  static_cast<void>(done);
}

uint16_t U16(const Bytes& bytes, std::size_t at) { return static_cast<uint16_t>(bytes.at(at) << 8 | bytes.at(at + 1)); }

uint32_t U32(const Bytes& bytes, std::size_t at) { return uint32_t{U16(bytes, at)} << 16 | U16(bytes, at + 2); }

void PutU16(Bytes& bytes, std::size_t at, uint16_t value) {
  bytes.at(at) = static_cast<unsigned char>(value >> 8);
  bytes.at(at + 1) = static_cast<unsigned char>(value);
}

void PutU32(Bytes& bytes, std::size_t at, uint32_t value) {
  PutU16(bytes, at, static_cast<uint16_t>(value >> 16));
  PutU16(bytes, at + 2, static_cast<uint16_t>(value));
}

std::size_t DirectoryEntryOf(const Bytes& bytes, const char* tag) {
  const int count = U16(bytes, 4);
  for (int i = 0; i < count; ++i) {
    // A 12-byte header precedes records of 16 bytes, so the third record (i = 2) starts at 44.
    const std::size_t entry = 12 + 16 * static_cast<std::size_t>(i);
    if (std::memcmp(bytes.data() + entry, tag, 4) == 0) return entry;
  }
  ADD_FAILURE() << "no table " << tag;
  return 0;
}

std::size_t TableOf(const Bytes& bytes, const char* tag) { return U32(bytes, DirectoryEntryOf(bytes, tag) + 8); }

int ReadPooled(CTrueTypeFontMetrics& metrics, const Bytes& bytes, bool unicode, const char16_t* name) {
  metrics.GetFontData()->AddFontMemData(bytes.data(), static_cast<int>(bytes.size()));
  return metrics.ReadTrueTypeFont(name, nullptr, nullptr, unicode, true, 400, false);
}

}  // namespace orvoreport::fonts::test
