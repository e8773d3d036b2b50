/*
 * Passes each input from libFuzzer on to the shared picture checks.
 */
#include "print/dom/fuzz/PictureFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvodom::RunPictureFuzzInput(data, size);
  return 0;
}
