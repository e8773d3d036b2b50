// GAEB 2000 and GAEB 90 output of the XML root. It needs the conversion of this model into the
// GAEB 90/2000 model; until that exists this seam writes nothing, and the whole file is to be
// replaced by the real output.
#include "gaeb/xml/GXML_Writer.h"

bool GXML_WriteGaebFormatFile(GXML_Root&, const char16_t*) { return false; }
