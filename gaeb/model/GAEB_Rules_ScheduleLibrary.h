// Hand-written additions of the schedule-planning and order classes; see GAEB_Rules_Header.h.
#pragma once

#include "gaeb/model/GAEB_Rules_Header.h"

// Menge, or MengeProz when Menge is empty.
#define GAEB_EXTRA_LVPosZuord GAEB_CUSTOM_CHECK
// A duration or an end, whichever VDauer says.
#define GAEB_EXTRA_Termin GAEB_CUSTOM_CHECK
