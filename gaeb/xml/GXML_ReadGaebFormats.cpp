// GAEB 2000 and GAEB 90 files read through the XML root. They need the GAEB 90/2000 readers and
// the conversion of that model into this one; until the conversion exists this seam reads
// nothing, and the whole file is to be replaced by the real reading.
#include "gaeb/xml/GXML_Reader.h"

bool GXML_ReadGaebFormatFile(GXML_Root&, const char16_t*, const char16_t*) { return false; }
