/*
 * Runs each libFuzzer input through the print-data check; failures abort.
 */
#include "print/generator/fuzz/PrintDataFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvogenerator::RunPrintDataFuzzInput(data, size);
  return 0;
}
