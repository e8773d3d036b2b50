// libFuzzer entry of one font-file target, named by FONT_FUZZ_RUN.
#include <cstddef>
#include <cstdint>

#include "print/report/fonts/fuzz/FontFileFuzzInput.h"
#include "print/report/fuzz/FrameworkMessages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvoreport::ReadFrameworkMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::fonts::FONT_FUZZ_RUN(data, size);
  return 0;
}
