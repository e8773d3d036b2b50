// libFuzzer entry: a TrueType font read from pooled bytes.
#include <cstddef>
#include <cstdint>

#include "print/report/fonts/fuzz/TrueTypeFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::fonts::RunReadFuzzInput(data, size);
  return 0;
}
