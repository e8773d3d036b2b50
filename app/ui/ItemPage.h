// What the pages of the item's property sheet share: the item they show and the number check that
// every figure typed into them passes before it is written.
#pragma once

#include <string>

#include "app/ui/PropertyPages.h"

class GXML_Item;

class CItemPage : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;

 protected:
  // The document's current element when it is an item, else null.
  GXML_Item* CurrentItem() const;
  // True for a number text; otherwise tells the user, puts the focus on the field and answers false.
  bool CheckNumber(int id, const std::u16string& text);
};
