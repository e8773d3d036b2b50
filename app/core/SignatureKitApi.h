// The C interface of the XML signature kit: two libraries, "libxmlsign" (the signer) and
// "libxmlsgui" (the smart card), loaded by name. Paths and the output buffer are UTF-16.
#pragma once

extern "C" {
using CreateXMLSigner_t = void* (*)();
// signer, path (zero-terminated, at most 259 units), card, output buffer of 261 units; 0 is
// success, a positive code a reported failure, a negative one an unreported failure.
using CreateXMLSignature_t = int (*)(void* signer, const char16_t* path, void* card, char16_t* output);
using DestroyXMLSigner_t = void (*)(void* signer);
using CreateSmartcardSignerObject_t = void* (*)();
using DestroySmartcardSignerObject_t = void (*)(void* card);
}

// Library names without "lib" and ".so".
inline constexpr const char* SIGNATURE_KIT_SIGNER = "xmlsign";
inline constexpr const char* SIGNATURE_KIT_CARD = "xmlsgui";
// Units of the kit's path buffer, the terminating zero included.
inline constexpr int SIGNATURE_KIT_PATH_UNITS = 260;
