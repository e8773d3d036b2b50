// Hand-written additions of the price breakdown sheet classes; see GAEB_Rules_Header.h. The
// classes with a pair of alternative fields check the pair in place of its two fields.
#pragma once

#include "gaeb/model/GAEB_Rules_Header.h"

#define GAEB_EXTRA_KalkLohn1a GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_KalkLohn1b GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_VLohn1c GAEB_CUSTOM_CHECK
