// The converter's binding to the text converter kit.
#include "gaeb/formats/GXML2GAEB_Converter.h"

// The kit binding (GXML_TextConverter) is not part of this build yet: the converter runs
// without it and takes its plain-text paths.
std::unique_ptr<GXML2GAEB_TextKit> GXML2GAEB_OpenTextKit(GXML_GAEB&, const char16_t*) {
  return nullptr;
}
