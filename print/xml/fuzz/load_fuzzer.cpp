// libFuzzer entry: memory loads of the XML library in tree and event mode.
#include <cstddef>
#include <cstdint>

#include "print/xml/fuzz/LoadFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoxmln::RunLoadFuzzInput(data, size);
  return 0;
}
