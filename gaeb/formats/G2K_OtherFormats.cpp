#include "gaeb/formats/G2K_OtherFormats.h"

#include "gaeb/model/GAEB_Root.h"

// Not built yet: the GAEB 90 writer and the path through the GAEB DA XML model belong to their
// own pieces of work.

bool G2K_ReadGaebXmlFile(GAEB_GAEB_Root&, const char16_t*, GAEB_Progress*) { return false; }

bool G2K_WriteGaeb90File(GAEB_GAEB_Root&, const char16_t*, GAEB_Progress*) { return false; }

bool G2K_WriteGaebXmlFile(GAEB_GAEB_Root&, const char16_t*, GAEB_Progress*) { return false; }

void G2K_DecodeStlbBau(GAEB_GAEB_Root& root) { root.DecodeStlbBau(nullptr); }
