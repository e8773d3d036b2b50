// Check rules of the invoice and catalogue classes beyond their member tables.
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"

int GAEB_ReAnteil::Check(int mode) {
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Art", u"Betrag");
  // An amount makes the percentage irrelevant, whatever it holds.
  if (m_Betrag.IsEmpty()) GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Prozent", u"Prozent");
  return 1;
}

// Exactly one of the catalogue heads.
int GAEB_Katalog::Check(int mode) {
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"DP", u"DP");
  // The heads are the child members from KatMeEinheit on; both reports name them in that order.
  const std::size_t first = GAEB_Protocol::MemberIndex(kInfo, u"KatMeEinheit");
  GAEB_String all;
  GAEB_String present(u"");
  int count = 0;
  for (std::size_t i = first; i < kInfo.members.size(); ++i) {
    const GAEB_MemberInfo& head = kInfo.members[i];
    if (i > first) all.Append(u", ");
    all.Append(head.name);
    if (!head.getChild(this)) continue;
    ++count;
    present.Append(head.name);
    present.Append(u" ");
  }
  if (count == 0) GAEB_ReportMissingObject(this, all.GetNarrow());
  if (count >= 2) {
    GAEB_String path;
    GetPathName(path);
    GAEB_ReportCheckMessage(this, GAEB_SEVERITY_ERROR, 104, GAEB_MSG_ONLY_ONE_OF_OBJECTS, present.GetWide(), path.GetWide());
  }
  GAEB_Protocol::CheckMembers(this, kInfo, mode, first);
  return 1;
}

int GAEB_MeEinheit::Check(int mode) {
  // Faktor itself is always checked; MeBezug counts only while Faktor is set.
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"ME", u"Faktor");
  if (!m_Faktor.IsEmpty()) GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"MeBezug", u"MeBezug");
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Rundung", u"Dimension");
  return 1;
}

namespace {

// The entries of the structured catalogues: an alphanumeric key part makes the numeric one
// irrelevant; without it the numeric one is required (its table mark).
template <class Entry>
int CheckCatalogueEntry(Entry* entry, int mode) {
  const GAEB_ClassInfo& info = Entry::kInfo;
  GAEB_Protocol::CheckMemberRange(entry, info, mode, u"TeilschlAlpha", u"TeilschlAlpha");
  if (entry->m_TeilschlAlpha.IsEmpty())
    GAEB_Protocol::CheckMemberRange(entry, info, mode, u"TeilschlNum", u"TeilschlNum");
  GAEB_Protocol::CheckMembers(entry, info, mode, GAEB_Protocol::MemberIndex(info, u"Bez"));
  return 1;
}

}  // namespace

int GAEB_LB::Check(int mode) { return CheckCatalogueEntry(this, mode); }
int GAEB_Kgr::Check(int mode) { return CheckCatalogueEntry(this, mode); }
int GAEB_Lkt::Check(int mode) { return CheckCatalogueEntry(this, mode); }
int GAEB_DIN277Eintr::Check(int mode) { return CheckCatalogueEntry(this, mode); }
