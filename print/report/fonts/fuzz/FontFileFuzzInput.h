// Inputs of the fuzz targets of the font files other than TrueType: AFM, PFM and Type 1 (PFB or
// PFA) files, a "FontInformation" element and a font pool file. Shared by the fuzzers and the
// replay of kept inputs in the tests. A framework exception is an answer; a broken promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvoreport::fonts {

// The bytes as the file of the reader, which must close it whatever it raises; a Type 1 program
// read must consist of its three parts.
void RunAfmFuzzInput(const uint8_t* data, std::size_t size);
void RunPfmFuzzInput(const uint8_t* data, std::size_t size);
void RunType1FuzzInput(const uint8_t* data, std::size_t size);
// The bytes as an XML document whose root is loaded as a font entry (no pool folder, no installed
// fonts) and saved again.
void RunFontInformationFuzzInput(const uint8_t* data, std::size_t size);
// The bytes as a pool file read into an empty pool.
void RunPoolFileFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvoreport::fonts
