// Hand-written additions of the cost estimate and room book classes; see GAEB_Rules_Header.h.
#pragma once

#include "gaeb/model/GAEB_Rules_Header.h"

// Areas and elements: at least one of the two kinds; the lump sum replaces the surcharge fields.
#define GAEB_EXTRA_KEBereich GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_KEInfo GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_KostErm GAEB_CUSTOM_CHECK
