// Input of the fuzz target of the whole print: the bytes as a print-data file, printed with a small
// template made in memory (head and foot lines, zones of texts, numbers, rules, frames, a table, a
// picture and a contents level) through the real generator and layouter into a PDF that stays in
// memory. Shared by the fuzzer and the replay of kept inputs in the tests. A framework exception
// is an answer; a broken promise (an incomplete PDF) aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvogenerator {

void RunPrintLayoutFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvogenerator
