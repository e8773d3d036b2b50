#include "app/ui/ItemPage.h"

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "gaeb/xml/GXML_Classes.h"

GXML_Item* CItemPage::CurrentItem() const {
  CAngebotsAbgabeDoc* document = GetDocument();
  return document ? core::As<GXML_Item>(document->GetCurrentObject()) : nullptr;
}

bool CItemPage::CheckNumber(int id, const std::u16string& text) {
  if (IsValidNumberText(text)) return true;
  TheApp().Ui().MessageBox(LoadResString(21584, u"Die Eingabe ergibt keine gültige Zahl."),
                           LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::None);
  GotoDlgCtrl(id);
  return false;
}
