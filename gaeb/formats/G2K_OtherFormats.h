// Seams to the readers and writers of the other formats and to the STLB-Bau text handling, which
// GAEB_GAEB_Root::ReadFile and WriteFile dispatch to. Until those pieces exist they answer false
// (and the decode does nothing); each is replaced by its own implementation, not extended here.
#pragma once

class GAEB_GAEB_Root;
class GAEB_Progress;

bool G2K_ReadGaebXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress);
bool G2K_WriteGaeb90File(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress);
bool G2K_WriteGaebXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress);
// The STLB-Bau decode of the whole model after a file was read.
void G2K_DecodeStlbBau(GAEB_GAEB_Root& root);
