// The bidder's default address, kept in the profile section "Adresse:AN:1": sixteen values of
// the contractor element (CTR) of a bid, filled into a tender's empty contractor, compared with
// the file's one and offered with the address-takeover question.
#pragma once

#include <string>

class GXML_Object;

// Each operation creates the contractor's Address when it is missing, the tests included.
void LoadStoredContractorAddress(GXML_Object* ctr);
void StoreContractorAddress(GXML_Object* ctr);
// All sixteen values equal the stored ones, ignoring case.
bool EqualsStoredContractorAddress(GXML_Object* ctr);
// All sixteen values together are blank.
bool IsContractorAddressEmpty(GXML_Object* ctr);

// The address-takeover question ("Adressübernahme").
class CAdressuebernahme {
 public:
  CAdressuebernahme() = default;
  // 1: the bidder keeps the address stored in the program; 2: the file's address is taken.
  // `text` is the document's title, which the dialog keeps but does not show.
  int AskKeepStoredAddress(const std::u16string& text);

 private:
  std::u16string m_text;
};

// After an import or a batch open: an empty contractor takes the stored address; one that
// differs from it is offered the takeover. True when the contractor was changed.
bool TakeOverContractorAddress(GXML_Object* ctr, const std::u16string& documentTitle);
