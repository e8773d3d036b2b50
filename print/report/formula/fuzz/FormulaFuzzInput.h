// One input of the formula fuzz target: the first byte chooses the settings, the rest is the
// formula, one code unit per byte (Latin-1, so the German letters are reachable). The formula is
// scanned, its names bound and evaluated, and rewritten with a replacing parser. Shared by the
// fuzzer and the replay of kept inputs in the tests; the exception handler must know the message
// file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvoreport::formula {

void RunFormulaFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvoreport::formula
