// Inputs of the TrueType fuzz targets: a font read from pooled bytes, and the subset of a font so
// read. Shared by the fuzzers and the replay of kept inputs in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvoreport::fonts {

// Reads the bytes as a pooled font, single-byte and Unicode.
void RunReadFuzzInput(const uint8_t* data, std::size_t size);
// Reads the bytes as a pooled Unicode font and, when that succeeds, shows the codes its first bytes
// give and builds the subset, which must carry the TrueType checksum and leave the font's bytes as
// they were. A broken promise aborts.
void RunSubsetFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvoreport::fonts
