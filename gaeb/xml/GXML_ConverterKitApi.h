// The C interface of the text converter kit: the 17 entry points that the binding resolves by
// name and that our own kit in kits/ exports. Texts handed out through out-parameters belong to
// the kit and stay valid until the next call on the same handle.
#pragma once

extern "C" {
using gtcConvCreate_t = int (*)(int flags);
using gtcConvCreateEx_t = int (*)(int flags);
using gtcConvFree_t = int (*)(int handle);
using gtcRtfAdd_t = int (*)(int handle, const char* rtf);
using gtcRtfAddF_t = int (*)(int handle, const char* rtf, const char16_t* element);
using gtcRtf2gxmlSetInner_t = int (*)(int handle, int inner);
using gtcRtf2gxml_t = int (*)(int handle, const char16_t** xml, const char16_t** errors,
                              int form);
using gtcGxml2RtfL_t = int (*)(int handle, const char16_t* xml, const char** rtf,
                               unsigned char images, const char16_t** errors);
using gtcGxml2RtfK_t = int (*)(int handle, const char16_t* xml, const char** rtf,
                               const char16_t** errors);
using gtcGxml2RtfSetDefaults_t = int (*)(int handle, const char16_t* defaults);
using gtcGxml2RtfF_t = int (*)(int handle, const char16_t* xml, const char** rtf,
                               const char16_t** errors);
using gtcGetVersion_t = int (*)();
using gtcGetBuildVersion_t = int (*)(int handle, const char** version);
using gtcConvSetGaebDaXmlVersion_t = int (*)(int handle, const char* version);
}

// The library names in the order they are tried, without "lib" and ".so".
inline constexpr const char* GXML_CONVERTER_KIT_NAMES[] = {"gtcConverterV31", "gtcConverter"};
