/*
 * Turns message keys, failing actions and code-page bytes into plain values that tests can
 * compare. Raised points the shared exception handler at the message folder before running the
 * action, and catches CPFException alone, so other exceptions reach the test.
 */
#include "print/report/fonts/tests/FontTestSupport.h"

#include <iconv.h>

#include <string_view>

#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts::test {

int NumberOf(const char16_t* key) {
  for (const PFMessageKeyEntry& entry : kPFMessageKeys) {
    if (std::u16string_view(entry.key) == key) return entry.number;
  }
  // Differs from the 0 of Raised, so an unknown key cannot pass for "nothing raised".
  return -1;
}

int Raised(const std::function<void()>& action) {
  CPFExceptionHandler::GetInstance().SetExceptionPathName(orvoxmln::test::Utf16(ORVOREPORT_DATA_DIR).c_str());
  try {
    action();
  } catch (const CPFException& e) {
    return e.GetErrorNr();
  }
  return 0;
}

std::optional<char16_t> IconvByte(const char* charset, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-16LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // Exactly one UTF-16 unit must come out; a surrogate pair would fill four bytes.
  if (result == static_cast<size_t>(-1) || sizeof out - outLeft != 2) return std::nullopt;
  // Low byte first: CP1252 0x80 gives AC 20, hence 0x20AC.
  return static_cast<char16_t>(out[0] | out[1] << 8);
}

}  // namespace orvoreport::fonts::test
