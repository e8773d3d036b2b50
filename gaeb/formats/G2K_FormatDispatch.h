// The readers and writers of the other formats and the STLB-Bau text handling, which
// GAEB_GAEB_Root::ReadFile and WriteFile dispatch to.
#pragma once

class GAEB_GAEB_Root;
class GAEB_Progress;

bool G2K_ReadGaebXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress);
bool G2K_WriteGaeb90File(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress);
bool G2K_WriteGaebXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress);
// The STLB-Bau decode of the whole model after a file was read.
void G2K_DecodeStlbBau(GAEB_GAEB_Root& root);
