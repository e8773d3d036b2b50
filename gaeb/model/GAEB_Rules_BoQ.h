// The bid phase and the OZ structure of a model, as the bill of quantities check rules
// (GAEB_Rules_BoQ.cpp) read them.
#pragma once

class GAEB_GAEB_Root;

// The model is in the bid phase: its award's DP, read as a decimal integer, is 84. False
// without a root or without an award.
bool GAEB_IsBidPhase(GAEB_GAEB_Root* root);

// The OZ structure of the model's bill (the first LV of the first award, else of the first
// bill-of-quantities catalogue, else of the first invoice) for an object at `depth` (the root
// is 1; a range right under the LV of an award is 4 and takes the first level): the summed
// length of the levels up to that depth, the "Index" level left out and its length answered in
// `indexLength` (else 0). -1 without such a bill (no OZ check), 0 without LVInfo, 32767 without
// levels or when they run out before that depth with a sum of 0.
int GAEB_GetOzLevelLength(GAEB_GAEB_Root* root, int& indexLength, int depth);
