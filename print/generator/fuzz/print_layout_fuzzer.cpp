/*
 * Runs each libFuzzer input through the whole print into memory.
 */
#include "print/generator/fuzz/PrintLayoutFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvogenerator::RunPrintLayoutFuzzInput(data, size);
  return 0;
}
