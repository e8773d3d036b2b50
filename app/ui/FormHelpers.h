// Small pieces several forms and views of the window library share.
#pragma once

#include <QString>

#include <string>

class GXML_Object;
class QLabel;
class QWidget;

// Control ids of the category form and the bill information form alike.
enum FormControl {
  kLabel = 1044,
  kTotal = 1068,
  kAfter = 1069,
  kPercent = 1129,
  kAmount = 1130,
  kLumpSum = 1133,
};

namespace ui {

// A label on the page; a nonzero id becomes its object name, by which the page finds it.
QLabel* AddLabel(QWidget* page, int id, const QString& text);
// A number typed in the user's locale as a double.
double PlainValue(const std::u16string& text);
// The attribute's value; empty for a missing element or attribute.
std::u16string Attribute(GXML_Object* element, const char16_t* name);
// Shows the element's changed label in the tree of the main window.
void RefreshTreeLabel(GXML_Object* element);

}  // namespace ui
