// Messages of the GAEB 2000 reader: at the reader's current line and column, with a cap per file.
#pragma once

#include "gaeb/model/GAEB_String.h"

class GAEB_GAEB_Root;
class GAEB_ObjectBase;

// Reports at the root's reader position. `object` null puts the record on the root's list only.
void G2K_Report(GAEB_GAEB_Root& root, GAEB_ObjectBase* object, int severity, int code, int index,
                const GAEB_String& path, const GAEB_String& a1 = GAEB_String(),
                const GAEB_String& a2 = GAEB_String(), const GAEB_String& a3 = GAEB_String());

// Starts the count of GAEB_MAX_READER_MESSAGES for one file.
void G2K_ResetMessageCap();
