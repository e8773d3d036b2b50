// Reporting on the GAEB DA XML model: one record on the node concerned and a copy in the
// document root's list, linked as twins so that a deleted node's copy forgets the node.
#pragma once

#include "gaeb/model/GAEB_Error.h"

class GAEB_ObjectBase;
class GXML_Root;

// `line` -1 takes the position from the node (or its parent). Root and node may each be null;
// with neither nothing is stored. The root's severity overrides apply by code and type id.
void GXML_ReportMessage(GXML_Root* root, GAEB_ObjectBase* node, int severity, int code, int line,
                        int column, const GAEB_String& path, int index, const GAEB_String& a1,
                        const GAEB_String& a2 = GAEB_String(),
                        const GAEB_String& a3 = GAEB_String(),
                        const GAEB_String& a4 = GAEB_String());
