// A fake text converter kit for the binding's tests: it records every call in a log and answers
// what the test set. Compile definitions leave entry points out or make the handle 0, so one
// source gives every kind of broken kit.
#include <stdexcept>
#include <string>

#include "gaeb/xml/GXML_ConverterKitApi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Everything a test sets or reads. The strings own the buffers whose c_str() the entry points hand
// out, so such a pointer holds only until that string changes, for example through fakeKitAnswer
// or fakeKitReset.
struct State {
  std::string log;
  std::u16string xml;
  std::string rtf;
  std::u16string errors;
  bool hasErrors = false;
  std::string throwIn;
  std::string build = "3.1.0.42";
};

// The function-local static is built on the first call, so no entry point can meet a State that is
// not yet constructed.
State& S() {
  static State state;
  return state;
}

std::string Narrow(const char16_t* text) {
  if (!text) return "(null)";
  std::string out;
  for (; *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

std::string Text(const char* text) { return text ? text : "(null)"; }

// The line is logged before the throw, so a test that makes an entry fail still finds the call in
// the log. Call("gtcConvFree", "7") adds "gtcConvFree(7)" and a line break.
void Call(const std::string& name, const std::string& args) {
  S().log += name + "(" + args + ")\n";
  if (S().throwIn == name) throw std::runtime_error("fake kit failure");
}

}  // namespace

// The pointer leads into the live log, and the next logged call may move it; copy the text before
// calling on.
FAKE_EXPORT const char* fakeKitLog() { return S().log.c_str(); }
// Clears the answers and the throw setting along with the log.
FAKE_EXPORT void fakeKitReset() { S() = State(); }
// Null and empty errors stay distinct: null makes the conversions return a null error pointer, u""
// a pointer to an empty text.
FAKE_EXPORT void fakeKitAnswer(const char16_t* xml, const char* rtf, const char16_t* errors) {
  S().xml = xml ? xml : u"";
  S().rtf = rtf ? rtf : "";
  S().hasErrors = errors != nullptr;
  S().errors = errors ? errors : u"";
}
// The name must equal the entry point's exactly. Null or "" ends the throwing, because no entry
// point logs under an empty name.
FAKE_EXPORT void fakeKitThrowIn(const char* entry) { S().throwIn = entry ? entry : ""; }

FAKE_EXPORT int gtcConvCreate(int flags) {
  Call("gtcConvCreate", std::to_string(flags));
#ifdef FAKE_ZERO_HANDLE
  return 0;
#else
  return 7;
#endif
}
// Leaves no line in the log and cannot be made to throw, as it does not go through Call.
FAKE_EXPORT int gtcConvCreateEx(int) { return 0; }
FAKE_EXPORT int gtcConvFree(int handle) {
  Call("gtcConvFree", std::to_string(handle));
  return 1;
}
FAKE_EXPORT int gtcRtfAddK(int handle, const char* rtf) {
  Call("gtcRtfAddK", std::to_string(handle) + "," + Text(rtf));
  return 1;
}
FAKE_EXPORT int gtcRtfAddL(int handle, const char* rtf) {
  Call("gtcRtfAddL", std::to_string(handle) + "," + Text(rtf));
  return 1;
}
FAKE_EXPORT int gtcRtfAddA(int handle, const char* rtf) {
  Call("gtcRtfAddA", std::to_string(handle) + "," + Text(rtf));
  return 1;
}
FAKE_EXPORT int gtcRtfAddAK(int handle, const char* rtf) {
  Call("gtcRtfAddAK", std::to_string(handle) + "," + Text(rtf));
  return 1;
}
FAKE_EXPORT int gtcRtfAddF(int handle, const char* rtf, const char16_t* element) {
  Call("gtcRtfAddF", std::to_string(handle) + "," + Text(rtf) + "," + Narrow(element));
  return 1;
}
FAKE_EXPORT int gtcRtf2gxmlSetInner(int handle, int inner) {
  Call("gtcRtf2gxmlSetInner", std::to_string(handle) + "," + std::to_string(inner));
  return 1;
}
FAKE_EXPORT int gtcRtf2gxml(int handle, const char16_t** xml, const char16_t** errors, int form) {
  Call("gtcRtf2gxml", std::to_string(handle) + "," + std::to_string(form));
  *xml = S().xml.c_str();
  *errors = S().hasErrors ? S().errors.c_str() : nullptr;
  return 1;
}
FAKE_EXPORT int gtcGxml2RtfL(int handle, const char16_t* xml, const char** rtf,
                             unsigned char images, const char16_t** errors) {
  // std::to_string takes the unsigned char as an integer, so images = 1 is logged as "1" and not
  // as a control character.
  Call("gtcGxml2RtfL", std::to_string(handle) + "," + Narrow(xml) + "," + std::to_string(images));
  *rtf = S().rtf.c_str();
  *errors = S().hasErrors ? S().errors.c_str() : nullptr;
  return 1;
}
FAKE_EXPORT int gtcGxml2RtfK(int handle, const char16_t* xml, const char** rtf,
                             const char16_t** errors) {
  Call("gtcGxml2RtfK", std::to_string(handle) + "," + Narrow(xml));
  *rtf = S().rtf.c_str();
  *errors = S().hasErrors ? S().errors.c_str() : nullptr;
  return 1;
}
FAKE_EXPORT int gtcGxml2RtfSetDefaults(int handle, const char16_t* defaults) {
  Call("gtcGxml2RtfSetDefaults", std::to_string(handle) + "," + Narrow(defaults));
  return 1;
}
FAKE_EXPORT int gtcGxml2RtfF(int, const char16_t*, const char**, const char16_t**) { return 0; }
FAKE_EXPORT int gtcGetVersion() {
  Call("gtcGetVersion", "");
  return 301;
}
#ifndef FAKE_OMIT_BUILD_VERSION
FAKE_EXPORT int gtcGetBuildVersion(int handle, const char** version) {
  Call("gtcGetBuildVersion", std::to_string(handle));
  *version = S().build.c_str();
  return 1;
}
#endif
#ifndef FAKE_OMIT_SET_VERSION
FAKE_EXPORT int gtcConvSetGaebDaXmlVersion(int handle, const char* version) {
  Call("gtcConvSetGaebDaXmlVersion", std::to_string(handle) + "," + Text(version));
  return 1;
}
#endif
