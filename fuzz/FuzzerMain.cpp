// The libFuzzer entry of one target, named by TENDIRO_FUZZ_RUN at compile time.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  tendiro_fuzz::TENDIRO_FUZZ_RUN(data, size);
  return 0;
}
