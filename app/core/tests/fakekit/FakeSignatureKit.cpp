// A fake of one library of the XML signature kit for the binding's tests, built as
// libxmlsign (FAKE_SIGNER) or libxmlsgui (FAKE_CARD). Every call is appended to the file named
// by FAKE_XMLSIGN_LOG; the signature's result code comes from FAKE_XMLSIGN_CODE (default 0),
// and code 0 writes "<path>.sxml". Other defines leave out an entry point (FAKE_OMIT_...),
// make no signer or card (FAKE_NULL_SIGNER, FAKE_NULL_CARD) or throw (FAKE_THROW).
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/core/SignatureKitApi.h"

namespace {

[[maybe_unused]] std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    const char16_t c = *text;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void Log(const std::string& line) {
  const char* name = std::getenv("FAKE_XMLSIGN_LOG");
  if (!name) return;
  if (std::FILE* file = std::fopen(name, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// Told apart by value: each library has its own copy of both.
[[maybe_unused]] int signerObject = 0x51;
[[maybe_unused]] int cardObject = 0xC4;

[[maybe_unused]] bool IsSigner(void* p) { return p && *static_cast<int*>(p) == 0x51; }
[[maybe_unused]] bool IsCard(void* p) { return p && *static_cast<int*>(p) == 0xC4; }

}  // namespace

extern "C" {

#ifdef FAKE_SIGNER
#ifndef FAKE_OMIT_CREATE_SIGNER
__attribute__((visibility("default"))) void* CreateXMLSigner() {
  Log("CreateXMLSigner");
#ifdef FAKE_NULL_SIGNER
  return nullptr;
#else
  return &signerObject;
#endif
}
#endif

__attribute__((visibility("default"))) int CreateXMLSignature(void* signer, const char16_t* path, void* card,
                                                              char16_t* output) {
  Log("CreateXMLSignature " + Utf8(path) + (IsSigner(signer) ? " signer" : " ?") +
      (IsCard(card) ? " card" : " ?") + (output && output[0] == 0 ? " zeroed" : " dirty"));
#ifdef FAKE_THROW
  throw std::runtime_error("card removed");
#endif
  const char* code = std::getenv("FAKE_XMLSIGN_CODE");
  const int result = code ? std::atoi(code) : 0;
  if (result == 0) {
    if (std::FILE* file = std::fopen((Utf8(path) + ".sxml").c_str(), "w")) {
      std::fputs("signed\n", file);
      std::fclose(file);
    }
  }
  return result;
}

__attribute__((visibility("default"))) void DestroyXMLSigner(void* signer) {
  Log(IsSigner(signer) ? "DestroyXMLSigner" : "DestroyXMLSigner ?");
}
#endif

#ifdef FAKE_CARD
__attribute__((visibility("default"))) void* CreateSmartcardSignerObject() {
  Log("CreateSmartcardSignerObject");
#ifdef FAKE_NULL_CARD
  return nullptr;
#else
  return &cardObject;
#endif
}

#ifndef FAKE_OMIT_DESTROY_CARD
__attribute__((visibility("default"))) void DestroySmartcardSignerObject(void* card) {
  Log(IsCard(card) ? "DestroySmartcardSignerObject" : "DestroySmartcardSignerObject ?");
}
#endif
#endif
}
