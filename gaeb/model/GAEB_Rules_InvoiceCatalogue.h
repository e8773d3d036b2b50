// Hand-written additions of the invoice and catalogue classes; see GAEB_Rules_Header.h.
#pragma once

#include "gaeb/model/GAEB_Rules_Header.h"

// Prozent counts only while Betrag is empty.
#define GAEB_EXTRA_ReAnteil GAEB_CUSTOM_CHECK
// Exactly one of the seven catalogue heads.
#define GAEB_EXTRA_Katalog GAEB_CUSTOM_CHECK
// MeBezug counts only while Faktor is set; Faktor itself is always checked.
#define GAEB_EXTRA_MeEinheit GAEB_CUSTOM_CHECK
// The numeric key part is required only while the alphanumeric one is empty.
#define GAEB_EXTRA_LB GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_Kgr GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_Lkt GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_DIN277Eintr GAEB_CUSTOM_CHECK
