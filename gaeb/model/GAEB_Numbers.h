// Number helpers of the program that the GAEB library and the application share.
#pragma once

#include "gaeb/model/GAEB_String.h"

// The decimal integer at the start of the UTF-16 text, read as wcstol reads base 10 but without
// a locale: ASCII white space, an optional sign, ASCII digits. 0 when there are none; values
// beyond int saturate to INT_MIN or INT_MAX.
int GAEB_StringToInt(GAEB_String text);
