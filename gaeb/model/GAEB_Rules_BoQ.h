// The bid phase and the OZ structure of a model, as the bill of quantities check rules
// (GAEB_Rules_BoQ.cpp) read them.
#pragma once

#include <vector>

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

// While one lives, the check rules read the bid phase and the OZ structure of that root's model
// once instead of for each range and item: a whole-model check changes neither the award's DP
// nor the bill's levels. Scopes nest; the innermost one counts.
class GAEB_BoQFactsScope {
 public:
  explicit GAEB_BoQFactsScope(GAEB_GAEB_Root* root);
  ~GAEB_BoQFactsScope();
  GAEB_BoQFactsScope(const GAEB_BoQFactsScope&) = delete;
  GAEB_BoQFactsScope& operator=(const GAEB_BoQFactsScope&) = delete;

  bool IsBidPhase();
  int GetOzLevelLength(int& indexLength, int depth);
  // The scope of that root, or null.
  static GAEB_BoQFactsScope* Of(GAEB_GAEB_Root* root);

 private:
  struct Level {
    int depth;
    int length;
    int indexLength;
  };
  GAEB_GAEB_Root* m_root;
  GAEB_BoQFactsScope* m_outer;
  int m_bidPhase = -1;  // not read yet
  std::vector<Level> m_levels;
};
