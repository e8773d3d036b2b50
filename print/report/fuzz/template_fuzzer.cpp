#include "platform/fonts.h"
#include "print/report/fuzz/FrameworkMessages.h"
#include "print/report/fuzz/TemplateFuzzInput.h"

// No installed fonts: a font record finds nothing, every run sees the same machine, and the
// machine's fontconfig set-up (whose parser keeps memory no one points to) is never read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetInstalledFontFinder([](const platform::InstalledFontRequest&) { return platform::InstalledFont{}; });
  orvoreport::ReadFrameworkMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvoreport::RunTemplateFuzzInput(data, size);
  return 0;
}
