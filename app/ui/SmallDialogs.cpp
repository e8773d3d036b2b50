/*
 * Builds two dialogs in code, a read-only message view and an editor for two Internet settings.
 * Both take their button row from OkCancel, which ties the buttons to the dialog's accept and
 * reject. The options dialog loads the profile values while it is constructed and stores them in
 * accept, so a caller only has to create it and run it.
 */
#include "app/ui/SmallDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/Application.h"
#include "app/core/ResourceTexts.h"

namespace {

// The connection to QDialog::accept ends in a virtual call, so OK in COptionen runs its override
// and stores the settings. The captions are given as text instead of coming from Qt's standard
// buttons, so they do not depend on Qt's translations. The dialog is the parent of the box and
// deletes it.
QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("2"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

MessBox::MessBox(const std::u16string& message, const std::u16string& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MessBox"));
  setWindowTitle(QString::fromStdU16String(caption));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QPlainTextEdit(QString::fromStdU16String(message), this);
  text->setObjectName(QStringLiteral("1038"));
  text->setReadOnly(true);
  // Long lines scroll sideways instead of wrapping, which keeps the message's own line structure.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(text);
  layout->addWidget(OkCancel(*this));
  resize(630, 350);
}

COptionen::COptionen(CAngebotsAbgabeApp& app, QWidget* parent)
    : QDialog(parent), m_app(app), m_url(new QLineEdit(this)), m_run(new QLineEdit(this)) {
  setObjectName(QStringLiteral("COptionen"));
  setWindowTitle(QStringLiteral("Optionen"));
  m_url->setObjectName(QStringLiteral("1042"));
  m_run->setObjectName(QStringLiteral("1039"));
  m_url->setText(QString::fromStdU16String(app.GetProfileString(u"Internet", u"url", ResourceText(21742))));
  m_run->setText(QString::fromStdU16String(app.GetProfileString(u"Internet", u"run", u"")));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QString(), new QLabel(QStringLiteral("z. B. https://www.example.org/"), this));
  form->addRow(QStringLiteral("Internet URL"), m_url);
  form->addRow(QString(), new QLabel(QStringLiteral("oder"), this));
  form->addRow(QString(), new QLabel(QStringLiteral("z. B. firefox https://www.example.org/"), this));
  form->addRow(QStringLiteral("Programm mit Argument"), m_run);
  layout->addLayout(form);
  layout->addWidget(OkCancel(*this));
  resize(490, 190);
}

// Both values are stored as typed, with no trimming or check, before the base class closes the
// dialog.
void COptionen::accept() {
  m_app.WriteProfileString(u"Internet", u"url", m_url->text().toStdU16String());
  m_app.WriteProfileString(u"Internet", u"run", m_run->text().toStdU16String());
  QDialog::accept();
}
