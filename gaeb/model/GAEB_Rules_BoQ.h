// Hand-written additions of the bill of quantities classes (structure, items, item texts); see
// GAEB_Rules_Header.h. The check bodies are in GAEB_Rules_BoQ.cpp.
#pragma once

#include "gaeb/model/GAEB_Rules_Header.h"

class GAEB_GAEB_Root;

// Structure: either-or fields, totals that a lump sum replaces, the range and item structure
// rules, the OZ structure and the bid phase.
#define GAEB_EXTRA_AusfBeschr GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_LohnAend GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_LosGr GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_LV GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_LVBereich GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_LVInfo GAEB_CUSTOM_CHECK
// Items and texts.
#define GAEB_EXTRA_Beschreibung GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_Mengensplit GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_Position GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_UnterBeschr GAEB_CUSTOM_CHECK
#define GAEB_EXTRA_ZuschlPosition GAEB_CUSTOM_CHECK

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
