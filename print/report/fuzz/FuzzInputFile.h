// The files through which fuzz inputs reach readers that take paths only: one input file and one
// output file per process, rewritten for every input, in a folder of the process (in memory where
// the machine has /dev/shm) that is removed when the process ends. Shared by the fuzz targets of
// the report model and the replay of their kept inputs in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvoreport {

// The folder of this process, made on the first call.
const std::string& FuzzWorkFolder();
// Replaces the file at `path` by the bytes.
void WriteFuzzFile(const std::string& path, const uint8_t* data, std::size_t size);
// The path of the input file after the bytes were written into it.
const std::u16string& WriteFuzzInputFile(const uint8_t* data, std::size_t size);
// A second path of this process, for what a target writes and reads back.
const std::u16string& FuzzOutputFile();

}  // namespace orvoreport
