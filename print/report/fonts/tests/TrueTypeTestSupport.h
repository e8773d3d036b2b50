// Helpers of the TrueType tests: the Debian fonts they read, the tests' fontconfig configuration,
// and reading and patching font bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "print/report/fonts/TrueTypeFontMetrics.h"

namespace orvoreport::fonts::test {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

using Bytes = std::vector<unsigned char>;

Bytes FileBytes(const char* path);
// Points fontconfig at the tests' own configuration, which lists only the Debian font folders.
void UseTestFonts();

uint16_t U16(const Bytes& bytes, std::size_t at);
uint32_t U32(const Bytes& bytes, std::size_t at);
void PutU16(Bytes& bytes, std::size_t at, uint16_t value);
void PutU32(Bytes& bytes, std::size_t at, uint32_t value);
// The position of the table's directory entry in a single font (directory at 0); the test fails
// when the font lacks it.
std::size_t DirectoryEntryOf(const Bytes& bytes, const char* tag);
// The start of the table in a single font.
std::size_t TableOf(const Bytes& bytes, const char* tag);

// Reads the bytes as the pooled data of the metrics (reuseData), as "DejaVu Sans" by default.
int ReadPooled(CTrueTypeFontMetrics& metrics, const Bytes& bytes, bool unicode, const char16_t* name = u"DejaVu Sans");

}  // namespace orvoreport::fonts::test
