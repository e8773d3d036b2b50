/*
 * Moves the bidder's address between a contractor element and the program profile, driven by one
 * table that pairs profile keys with element names. Loading, storing, comparing and the blank test
 * all walk that table, so a row added there takes part in all four. TakeOverContractorAddress
 * combines them: a blank contractor is filled, an equal one is left alone, and a differing one is
 * settled by the question.
 */
#include "app/core/ContractorAddress.h"

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"

using namespace core;

namespace {

constexpr const char16_t* kSection = u"Adresse:AN:1";

// The stored values in profile order; `onAddress` tells a member of the contractor's Address
// from one of the contractor itself.
struct AddressRow {
  const char16_t* profileKey;
  const char16_t* element;
  bool onAddress;
};
// The keys name values already stored on users' machines: with one renamed, Stored finds nothing
// under the new key and answers with an empty text.
constexpr AddressRow kRows[] = {
    {u"Name1", u"Name1", true},        {u"Name2", u"Name2", true},     {u"Name3", u"Name3", true},
    {u"Name4", u"Name4", true},        {u"Strasse", u"Street", true},  {u"PLZ", u"PCode", true},
    {u"Ort", u"City", true},           {u"LandBez", u"Country", true}, {u"ILN", u"ILN", true},
    {u"AnsprPartner", u"Contact", true}, {u"Telefon", u"Phone", true}, {u"Fax", u"Fax", true},
    {u"Email", u"Email", true},        {u"UStIdent", u"VATID", true},  {u"DVNr", u"DPNo", false},
    {u"VergNr", u"AwardNo", false},
};

GXML_CTR* Contractor(GXML_Object* ctr) { return As<GXML_CTR>(ctr); }

GXML_Object* Owner(GXML_CTR* ctr, const AddressRow& row) {
  return row.onAddress ? static_cast<GXML_Object*>(CORE_ENSURE(ctr, Address)) : ctr;
}

std::u16string ValueOf(GXML_CTR* ctr, const AddressRow& row) {
  return Text(Owner(ctr, row)->FindChild(row.element, 0));
}

std::u16string Stored(const AddressRow& row) { return TheApp().GetProfileString(kSection, row.profileKey, u""); }

}  // namespace

void LoadStoredContractorAddress(GXML_Object* element) {
  GXML_CTR* ctr = Contractor(element);
  if (!ctr) return;
  CORE_ENSURE(ctr, Address);
  for (const AddressRow& row : kRows) {
    GXML_Object* owner = Owner(ctr, row);
    GXML_Object* member = owner->FindChild(row.element, 0);
    if (!member) member = owner->CreateMemberByName(row.element);
    // Empty stored values are written too, so nothing of the file's address survives: a fax number
    // in the file is blanked when the profile holds none.
    if (member) member->SetText(Stored(row).c_str());
  }
}

void StoreContractorAddress(GXML_Object* element) {
  GXML_CTR* ctr = Contractor(element);
  if (!ctr) return;
  for (const AddressRow& row : kRows) TheApp().WriteProfileString(kSection, row.profileKey, ValueOf(ctr, row));
}

bool EqualsStoredContractorAddress(GXML_Object* element) {
  GXML_CTR* ctr = Contractor(element);
  if (!ctr) return false;
  for (const AddressRow& row : kRows)
    if (!GAEB_StrEqualNoCase(ValueOf(ctr, row).c_str(), Stored(row).c_str())) return false;
  return true;
}

bool IsContractorAddressEmpty(GXML_Object* element) {
  GXML_CTR* ctr = Contractor(element);
  if (!ctr) return true;
  std::u16string all;
  for (const AddressRow& row : kRows) all += ValueOf(ctr, row);
  GAEB_String joined(all.c_str());
  joined.Trim(true);
  return joined.GetLength() == 0;
}

int CAdressuebernahme::AskKeepStoredAddress(const std::u16string& text) {
  m_text = text;
  UiChoice choice;
  choice.title = u"Adressübernahme";
  choice.text = u"Die Bieteradresse in der Datei weicht von der in Tendiro_L hinterlegten Bieteradresse ab. ";
  choice.first = u"Behalten der Bieteradresse in Tendiro_L";
  choice.second = u"Übernehmen der Bieteradresse aus Datei";
  choice.kind = UiChoiceKind::AddressTakeover;
  // Any answer other than 1 counts as 2, the choice that leaves the document untouched.
  return TheApp().Ui().AskChoice(choice) == 1 ? 1 : 2;
}

bool TakeOverContractorAddress(GXML_Object* ctr, const std::u16string& documentTitle) {
  if (!Contractor(ctr)) return false;
  // Tested before the comparison, because a blank contractor differs from a filled profile and
  // would raise the question needlessly.
  if (IsContractorAddressEmpty(ctr)) {
    LoadStoredContractorAddress(ctr);
    return true;
  }
  if (EqualsStoredContractorAddress(ctr)) return false;
  CAdressuebernahme dialog;
  // Keeping the file's address needs no write, as it already stands in the model; false tells the
  // caller that nothing changed.
  if (dialog.AskKeepStoredAddress(documentTitle) != 1) return false;
  LoadStoredContractorAddress(ctr);
  return true;
}
