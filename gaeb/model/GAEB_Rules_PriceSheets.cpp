// Check rules of the price breakdown sheet classes beyond their member tables.
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

// A pair of alternative fields: the first one that holds a value is checked as optional and the
// other is left alone; neither holding one is reported with the pair's text.
void CheckAlternatives(GAEB_Object* owner, int mode, GAEB_NumAlphanum& first,
                       GAEB_NumAlphanum& second, const char* pairText) {
  if (!first.IsEmpty())
    first.CheckValue(mode, GAEB_OPTIONAL, owner);
  else if (!second.IsEmpty())
    second.CheckValue(mode, GAEB_OPTIONAL, owner);
  else
    GAEB_ReportMissingElement(owner, pairText);
}

}  // namespace

int GAEB_KalkLohn1a::Check(int mode) {
  // The text keeps the spelling "PolMl" that the reports have always had.
  CheckAlternatives(this, mode, PolML(), PolZuschl(), "PolMl oder PolZuschl");
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Mittellohn1a", u"SumKalLohn1a");
  return 1;
}

int GAEB_KalkLohn1b::Check(int mode) {
  CheckAlternatives(this, mode, PolML(), PolBGK(), "PolML oder PolBGK");
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Mittellohn1b", u"SumKalLohn1b");
  return 1;
}

int GAEB_VLohn1c::Check(int mode) {
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Mittellohn", u"LohnNebenKost");
  CheckAlternatives(this, mode, ZuschlML(), ZuschlKL(), "ZuschlML oder ZuschlKL");
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"ZuschlAGK", u"VLohn");
  return 1;
}
