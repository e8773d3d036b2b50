/*
 * Forwards GAEB_GAEB_Root's calls to the GAEB DA XML reader, the GAEB 90 writer and the model's
 * own STLB-Bau decode, handing back the reader's and writer's results unchanged.
 */
#include "gaeb/formats/G2K_FormatDispatch.h"

#include "gaeb/formats/G90_Writer.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Root.h"

// The GAEB DA XML output is GAEB_GAEB_Root::WriteXmlFile (GAEB2GXML_Output.cpp).

bool G2K_ReadGaebXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress) {
  return GXML2GAEB_ReadXmlFile(root, path, progress);
}

bool G2K_WriteGaeb90File(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress) {
  // The static_cast below is valid only for a root that really is a GAEB_GAEB.
  if (root.GetTypeId() != GAEB_TYPE_ROOT) return false;
  return WriteGaeb90(static_cast<GAEB_GAEB&>(root), path, progress);
}

void G2K_DecodeStlbBau(GAEB_GAEB_Root& root) { root.DecodeStlbBau(nullptr); }
