/*
 * Moves text between controls and the string members bound to them, and reports changes to the
 * handlers of a derived form. The Bind functions register each control under its id and in the
 * exchange list; OnChange and OnFocusLost look the control up there, so binding has to come first.
 * UpdateData walks the list in either direction, and writing into a field can run its change
 * handlers in the middle of that walk. The number helpers check and convert what such a field
 * holds.
 */
#include "app/ui/SummaryForm.h"
#include "app/ui/QtText.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/core/Application.h"
#include "app/core/NumberTexts.h"
#include "app/core/ModelAccess.h"
#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {

constexpr qsizetype kMaxFieldText = 511;


// Runs a handler when the watched control loses the focus. The popup reason is left out because a
// context menu takes the focus only for a while and the user has not left the field. The event is
// passed on, so the control still handles its own focus loss.
class FocusLostFilter : public QObject {
 public:
  FocusLostFilter(QObject* parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
      m_handler();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_handler;
};

// Multi-line fields hold line feeds; the model's texts may hold CR LF.
QString Shown(const QWidget* control, const std::u16string& text) {
  QString value = Q(text);
  if (qobject_cast<const QPlainTextEdit*>(control)) value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return value;
}

// A null control fails every cast and gives an empty text, so ControlText can be called with an id
// the form does not have.
QString TextOf(const QWidget* control) {
  if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(control)) return edit->toPlainText();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  return {};
}

}  // namespace

CSummaryForm::CSummaryForm(CAngebotsAbgabeDoc& document, QWidget* parent) : CPaneView(parent), m_document(document) {
  setAutoFillBackground(true);
}

// Controls without a member enter only the id map and so take no part in UpdateData. The binding
// keeps a raw pointer to the member, which must live as long as the form exchanges data.
QWidget* CSummaryForm::Bind(int id, QWidget* control, std::u16string* member) {
  control->setObjectName(QString::number(id));
  m_controls[id] = control;
  if (member) m_bindings.push_back({id, control, member});
  return control;
}

void CSummaryForm::AddControl(int id, QWidget* control) { Bind(id, control, nullptr); }

QLineEdit* CSummaryForm::BindLineEdit(int id, std::u16string& member, bool rightAligned, QLineEdit* edit) {
  if (!edit) edit = new QLineEdit(this);
  if (rightAligned) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Every change of any field marks the form changed, before the field's own handler runs.
  connect(edit, &QLineEdit::textChanged, this, [this] { m_dirty = true; });
  Bind(id, edit, &member);
  return edit;
}

QPlainTextEdit* CSummaryForm::BindTextEdit(int id, std::u16string& member) {
  auto* edit = new QPlainTextEdit(this);
  // Tab moves on to the next control, as in the single-line fields, instead of being typed into
  // the text.
  edit->setTabChangesFocus(true);
  connect(edit, &QPlainTextEdit::textChanged, this, [this] { m_dirty = true; });
  Bind(id, edit, &member);
  return edit;
}

QLabel* CSummaryForm::BindStatic(int id, std::u16string& member) {
  auto* label = new QLabel(this);
  Bind(id, label, &member);
  return label;
}

// Qt runs slots in the order they were connected. The dirty flag's slot was connected while
// binding, so the handler already finds the flag set. For a label or an unknown id nothing is
// connected.
void CSummaryForm::OnChange(int id, std::function<void()> handler) {
  QWidget* control = Control(id);
  if (auto* line = qobject_cast<QLineEdit*>(control))
    connect(line, &QLineEdit::textChanged, this, [handler] { handler(); });
  else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    connect(edit, &QPlainTextEdit::textChanged, this, [handler] { handler(); });
}

// The filter is a child of the control and goes away with it.
void CSummaryForm::OnFocusLost(int id, std::function<void()> handler) {
  if (QWidget* control = Control(id)) control->installEventFilter(new FocusLostFilter(control, std::move(handler)));
}

QWidget* CSummaryForm::Control(int id) const {
  const auto found = m_controls.find(id);
  return found == m_controls.end() ? nullptr : found->second;
}

std::u16string CSummaryForm::ControlText(int id) const { return TextOf(Control(id)).toStdU16String(); }

// An equal text is not written again, so cursor and undo history stay and no handler runs. The
// comparison uses the shown form: a member holding "a\r\nb" equals a multi-line field holding
// "a\nb".
void CSummaryForm::SetControlText(int id, const std::u16string& text) {
  QWidget* control = Control(id);
  const QString value = Shown(control, text);
  if (TextOf(control) == value) return;
  if (auto* line = qobject_cast<QLineEdit*>(control))
    line->setText(value);
  else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    edit->setPlainText(value);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(value);
}

void CSummaryForm::SetReadOnly(int id, bool readOnly) {
  QWidget* control = Control(id);
  if (auto* line = qobject_cast<QLineEdit*>(control))
    line->setReadOnly(readOnly);
  else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    edit->setReadOnly(readOnly);
}

// While loading, a change handler can run when later bindings still show their old text. Loading
// also sets the dirty flag as soon as one field's text differs, since textChanged does not tell
// the program's writes from typing.
void CSummaryForm::UpdateData(bool save) {
  for (const Binding& binding : m_bindings) {
    if (save)
      *binding.member = TextOf(binding.control).toStdU16String();
    else
      SetControlText(binding.id, *binding.member);
  }
}

// Takes the first bound line edit that is writable and visible; the form itself gets the focus
// when there is none.
void CSummaryForm::FocusInput() {
  for (const Binding& binding : m_bindings) {
    auto* line = qobject_cast<QLineEdit*>(binding.control);
    if (line && !line->isReadOnly() && line->isVisible()) {
      line->setFocus();
      return;
    }
  }
  setFocus();
}

// After a refusal the field is rewritten in amount form, which may run its change handlers, and is
// then read again so that the answer matches what the user sees. The replaced text is not checked
// a second time.
std::u16string CSummaryForm::CheckedNumberText(int id, bool percent) {
  std::u16string text = TextOf(Control(id)).left(kMaxFieldText).toStdU16String();
  const int digits = GXML_DecimalIntegerDigits(percent ? GXML_Decimal_5_2::kTypeId : GXML_Decimal_13_2::kTypeId);
  if (!FitsNumberField(text, digits)) {
    ShowInvalidNumber();
    SetControlText(id, FormatAmountText(text));
    if (QWidget* control = Control(id)) control->setFocus();
    text = TextOf(Control(id)).left(kMaxFieldText).toStdU16String();
  }
  return text;
}

void CSummaryForm::ShowInvalidNumber() {
  TheApp().Ui().MessageBox(LoadResString(21584, u"Die Eingabe ergibt keine gültige Zahl."),
                           LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::None);
}

// The text is brought from locale form to plain form before the conversion; a blank one gives 0
// without being converted.
double CSummaryForm::NumberOf(const std::u16string& text) {
  if (IsBlank(text)) return 0;
  return GAEB_ToDouble(LocaleToPlainNumber(text).c_str());
}

std::u16string CSummaryForm::AmountOf(GXML_Object* member) {
  return core::Present(member) ? FormatAmountText(core::Text(member)) : u"";
}
