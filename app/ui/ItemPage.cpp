#include "app/ui/ItemPage.h"

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"

GXML_Item* CItemPage::CurrentItem() const {
  CAngebotsAbgabeDoc* document = GetDocument();
  return document ? core::As<GXML_Item>(document->GetCurrentObject()) : nullptr;
}

namespace {

// The digits before the decimal point of the field a page's number control stores into.
int IntegerDigitsOfControl(int id) {
  switch (id) {
    case 1057:  // quantity
    case 1059: return GXML_DecimalIntegerDigits(GXML_Decimal_11_3::kTypeId);
    case 1117: return GXML_DecimalIntegerDigits(GXML_Decimal_13_2::kTypeId);  // hours per unit
    case 1127:  // discount and markup in percent
    case 1150: return GXML_DecimalIntegerDigits(GXML_Decimal_5_2::kTypeId);
    default: return GXML_DecimalIntegerDigits(GXML_Decimal_13_3::kTypeId);  // prices and shares
  }
}

}  // namespace

bool CItemPage::CheckNumber(int id, const std::u16string& text) {
  if (FitsNumberField(text, IntegerDigitsOfControl(id))) return true;
  TheApp().Ui().MessageBox(LoadResString(21584, u"Die Eingabe ergibt keine gültige Zahl."),
                           LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::None);
  GotoDlgCtrl(id);
  return false;
}
