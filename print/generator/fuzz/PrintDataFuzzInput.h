// Input of the fuzz target of the print-data reader: the bytes as a print-data file, read against a
// generator that checks the order of the reader's calls. Shared by the fuzzer and the replay of
// kept inputs in the tests. "IncorrectReportDataFile" is an answer; a broken promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvogenerator {

void RunPrintDataFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvogenerator
