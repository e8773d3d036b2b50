// Input of the fuzz target of the report model's own files: the bytes as a report type file and as
// a report description file. Shared by the fuzzer and the replay of kept inputs in the tests. A
// framework exception is an answer; a broken promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvoreport {

// Each reader loads the bytes; what it read is saved and read back, which must give the same
// zones, value holders, entries and items.
void RunReportFileFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvoreport
