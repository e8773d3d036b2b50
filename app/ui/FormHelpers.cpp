/*
 * Shared shortcuts for forms: they build labels, turn localized number text into doubles, and read
 * attributes or refresh tree labels with the null checks already done.
 */
#include "app/ui/FormHelpers.h"

#include <QLabel>

#include "app/core/NumberTexts.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Object.h"

namespace ui {

QLabel* AddLabel(QWidget* page, int id, const QString& text) {
  auto* label = new QLabel(text, page);
  // With id 0 the label keeps an empty object name and cannot be looked up by number.
  if (id) label->setObjectName(QString::number(id));
  return label;
}

double PlainValue(const std::u16string& text) {
  return GAEB_ToDouble(LocaleToPlainNumber(text).c_str());
}

std::u16string Attribute(GXML_Object* element, const char16_t* name) {
  const char16_t* value = element ? element->GetAttribute(name) : nullptr;
  return value ? value : u"";
}

void RefreshTreeLabel(GXML_Object* element) {
  if (CMainFrame* frame = MainFrame())
    if (frame->LeftView()) frame->LeftView()->RefreshObjectItem(element);
}

}  // namespace ui
