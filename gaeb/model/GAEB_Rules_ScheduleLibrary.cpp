// Check rules of the schedule-planning classes beyond their member tables.
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"

int GAEB_LVPosZuord::Check(int mode) {
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"LVName", u"OZ");
  // One of the two quantities is required; an absolute one wins over a share.
  const char16_t* quantity = m_Menge.IsEmpty() ? u"MengeProz" : u"Menge";
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, quantity, quantity);
  return 1;
}

int GAEB_Termin::Check(int mode) {
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"VStartDat", u"VStartUhr");
  // A planned date has a duration or an end; the other pair is not looked at.
  if (m_VDauer.IsEmpty())
    GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"VEndeDat", u"VEndeUhr");
  else
    GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"VDauer", u"VDauerDim");
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"KalIdent", u"Isttermin");
  return 1;
}
