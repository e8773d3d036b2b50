/*
 * Passes each libFuzzer input on; an exception thrown there stays uncaught and ends the run.
 */
#include "print/pdf/fuzz/ImageFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvopdf::RunImageFuzzInput(data, size);
  return 0;
}
