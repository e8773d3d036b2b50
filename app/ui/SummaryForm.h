// What the category form and the bill-of-quantities form share: text fields bound to text members
// and exchanged in the order they were bound, a changed flag that every change of a field sets,
// and the guard that keeps the change handlers from running again for the texts they set.
//
// Fields report changes through textChanged, which also fires for text the program sets: writing
// the members into the fields therefore runs the change handlers, in the order of binding, as the
// forms' refresh relies on. A text is written only when it differs from the field's.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ui/PaneViews.h"

class CAngebotsAbgabeDoc;
class GXML_Object;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CSummaryForm : public CPaneView {
 public:
  CSummaryForm(CAngebotsAbgabeDoc& document, QWidget* parent);

  // The field or static of that control id; null for an id the form does not have.
  QWidget* Control(int id) const;
  // The text of a field or static.
  std::u16string ControlText(int id) const;
  bool IsDirty() const { return m_dirty; }
  void FocusInput() override;

 protected:
  // Bound fields; the order of the calls is the order of data exchange.
  // `edit` is a field of a kind of its own (made by the caller) or null for a plain one.
  QLineEdit* BindLineEdit(int id, std::u16string& member, bool rightAligned, QLineEdit* edit = nullptr);
  QPlainTextEdit* BindTextEdit(int id, std::u16string& member);
  QLabel* BindStatic(int id, std::u16string& member);
  // A control without a text member (a list), found by Control.
  void AddControl(int id, QWidget* control);
  // A field's change runs `handler` after the changed flag is set.
  void OnChange(int id, std::function<void()> handler);
  // Losing the keyboard focus runs `handler` (not for a context menu of the field).
  void OnFocusLost(int id, std::function<void()> handler);

  // true: fields into members; false: members into fields.
  void UpdateData(bool save);
  void SetControlText(int id, const std::u16string& text);
  void SetReadOnly(int id, bool readOnly);
  // The field's text (at most 511 characters). A text that is no number gets the invalid-number
  // message, is replaced by its amount form and the focus goes back to the field; the text
  // answered is then the replaced one.
  // The control's number text; one that is no number or does not fit a field of `percent`
  // (5 digits, 2 decimals) or else of an amount is refused with the message and shown again.
  std::u16string CheckedNumberText(int id, bool percent = false);
  // "Die Eingabe ergibt keine gültige Zahl.", caption "Fehler", OK only.
  void ShowInvalidNumber();
  // A text read as a number: locale form to plain form, 0 when empty.
  static double NumberOf(const std::u16string& text);
  // A model member's amount form; empty when it is missing or empty.
  static std::u16string AmountOf(GXML_Object* member);

  CAngebotsAbgabeDoc& m_document;
  bool m_dirty = false;
  bool m_inChange = false;

 private:
  struct Binding {
    int id;
    QWidget* control;
    std::u16string* member;
  };
  QWidget* Bind(int id, QWidget* control, std::u16string* member);

  std::vector<Binding> m_bindings;
  std::map<int, QWidget*> m_controls;
};
