// Texts and nodes the GAEB DA XML tests share.
#pragma once

#include <string>

#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Object.h"
#include "platform/codepage.h"

// The folder of the test files.
inline const std::string kData = GXML_TEST_DATA;

inline std::u16string U(const std::string& utf8) { return platform::FromUtf8(utf8); }

// The narrow form of a text, "<null>" for none.
inline std::string Narrow(const char16_t* s) { return s ? GAEB_String(s).GetNarrow() : "<null>"; }

inline GXML_Object* WithText(GXML_Object* node, const char16_t* text) {
  node->SetText(text);
  return node;
}
