// Check rules of the cost estimate classes beyond their member tables.
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

// Cost areas and cost elements: at least one of the two kinds under the object.
template <class T>
void CheckAreasOrElements(T* object) {
  if (!object->KEBereich && !object->KEElement)
    GAEB_ReportMissingObject(object, "KEBereich, KEElement");
}

// A lump sum replaces the surcharge fields: either they or SummePsch are checked, never both.
template <class T>
void CheckLumpSum(T* object, int mode) {
  if (object->m_SummePsch.IsEmpty())
    GAEB_Protocol::CheckMemberRange(object, T::kInfo, mode, u"ZuschlagProz", u"SummeNachZu");
  else
    GAEB_Protocol::CheckMemberRange(object, T::kInfo, mode, u"SummePsch", u"SummePsch");
}

}  // namespace

int GAEB_KEBereich::Check(int mode) {
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"EleNr", u"KEElement");
  CheckAreasOrElements(this);
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Variable", u"Summe");
  CheckLumpSum(this, mode);
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Ust", u"SummeBrutto");
  return 1;
}

int GAEB_KEInfo::Check(int mode) {
  // The currency pair is a group of the member table.
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"Name", u"Summe");
  CheckLumpSum(this, mode);
  GAEB_Protocol::CheckMemberRange(this, kInfo, mode, u"USt", u"SummeBrutto");
  return 1;
}

int GAEB_KostErm::Check(int mode) {
  GAEB_Protocol::CheckMembers(this, kInfo, mode);
  CheckAreasOrElements(this);
  return 1;
}
