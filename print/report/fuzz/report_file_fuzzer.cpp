/*
 * Hooks the report file checks into libFuzzer, loading the framework's messages once before any
 * input runs.
 */
#include "print/report/fuzz/FrameworkMessages.h"
#include "print/report/fuzz/ReportFileFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvoreport::ReadFrameworkMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::RunReportFileFuzzInput(data, size);
  return 0;
}
