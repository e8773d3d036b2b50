#include "print/report/fuzz/TemplateFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::RunTemplateFuzzInput(data, size);
  return 0;
}
