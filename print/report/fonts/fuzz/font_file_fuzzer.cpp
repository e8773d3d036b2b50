// libFuzzer entry of one font-file target, named by FONT_FUZZ_RUN.
#include <cstddef>
#include <cstdint>

#include "print/report/fonts/fuzz/FontFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::fonts::FONT_FUZZ_RUN(data, size);
  return 0;
}
