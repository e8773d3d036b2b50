// One input of the load fuzz target: a memory load as a tree (saved and loaded again, which must
// succeed) and as events. Shared by the fuzzer and the replay of kept inputs in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvoxmln {

void RunLoadFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvoxmln
