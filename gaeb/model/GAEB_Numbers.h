// Number helpers of the program that the GAEB library and the application share.
#pragma once

#include "gaeb/model/GAEB_String.h"

// The decimal integer at the start of the UTF-16 text, read as wcstol reads base 10 but without
// a locale: ASCII white space, an optional sign, ASCII digits. 0 when there are none; values
// beyond int saturate to INT_MIN or INT_MAX.
int GAEB_StringToInt(GAEB_String text);

// The value rounded to `decimals` places (clamped to 0..6). The addend 0.500000001 instead of 0.5
// pushes values whose binary form lies a hair below a half away from zero, so 2.675 gives 2.68.
double RoundValue(double value, int decimals);
