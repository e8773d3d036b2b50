// One fuzz input for the RTF reader and for the CMap loader; the fuzz targets and the replay test
// share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvoreport::rtf {

// Parses the bytes with a handler that touches everything a run hands over.
void RunRtfFuzzInput(const uint8_t* data, std::size_t size);
// Loads the bytes as CMap text and looks a few codes up.
void RunCMapFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvoreport::rtf
