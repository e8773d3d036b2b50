/*
 * libFuzzer entry point that passes each input to the CMap run.
 */
#include "print/report/rtf/fuzz/RtfFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::rtf::RunCMapFuzzInput(data, size);
  return 0;
}
