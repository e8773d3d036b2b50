// libFuzzer entry: formula texts scanned, evaluated and rewritten.
#include <cstddef>
#include <cstdint>
#include <string>

#include "print/report/PFExceptionHandler.h"
#include "print/report/formula/fuzz/FormulaFuzzInput.h"

// Runs once before the first input, because the parser can turn its errors into codes only when
// the message file is known.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = ORVOREPORT_DATA_DIR;
  CPFExceptionHandler::GetInstance().SetExceptionPathName(std::u16string(folder.begin(), folder.end()).c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::formula::RunFormulaFuzzInput(data, size);
  // libFuzzer expects 0 for an input that was processed normally.
  return 0;
}
