/*
 * Fills a modal dialog from the caller's submission fields and copies the edits back after OK.
 * RunOnlineSubmission builds the dialog on the stack for one call; Run fills it through Show,
 * blocks in exec and reads the four editable controls. When the dialog is cancelled, the caller's
 * struct stays as it was.
 */
#include "app/ui/OnlineService.h"
#include "app/ui/QtText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/UserInterface.h"
#include "app/ui/QtUserInterface.h"

namespace {

// The control number in decimal becomes the object name, so kSubmission yields "1038". The parent
// owns the field and deletes it.
QLineEdit* NumberedField(QWidget* parent, int control) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::number(control));
  field->setMinimumWidth(320);
  return field;
}

}  // namespace

COnlineService::COnlineService(QWidget* parent)
    : QDialog(parent),
      m_submission(NumberedField(this, kSubmission)),
      m_grossTotal(NumberedField(this, kGrossTotal)),
      m_tenderer(NumberedField(this, kTenderer)),
      m_discount(NumberedField(this, kDiscount)),
      m_file(NumberedField(this, kFile)) {
  setObjectName(QStringLiteral("COnlineService"));
  setWindowTitle(QStringLiteral("Online Angebotsabgabe"));
  // A disabled field takes neither input nor focus, and Run does not read it back.
  m_file->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Ausschreibungs-Identifikationsnummer *"), m_submission);
  form->addRow(QStringLiteral("Bruttogesamtpreis *"), m_grossTotal);
  form->addRow(QStringLiteral("Firma *"), m_tenderer);
  form->addRow(QStringLiteral("Nachlass (in Prozent) *"), m_discount);
  form->addRow(QStringLiteral("Dateiname"), m_file);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  // The button box merely emits signals; without these two connections neither button would end
  // exec.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QLineEdit* COnlineService::Field(Control control) const {
  switch (control) {
    case kSubmission: return m_submission;
    case kGrossTotal: return m_grossTotal;
    case kTenderer: return m_tenderer;
    case kDiscount: return m_discount;
    case kFile: return m_file;
  }
  // Reached just for a value outside the five enumerators.
  return nullptr;
}

void COnlineService::Show(const OnlineSubmissionFields& fields) {
  m_submission->setText(Q(fields.submissionId));
  m_grossTotal->setText(Q(fields.grossTotal));
  m_tenderer->setText(Q(fields.tenderer));
  m_discount->setText(Q(fields.discount));
  m_file->setText(Q(fields.file));
  // setText leaves the cursor at the end, so a long file name would show its tail; position 0
  // shows its beginning.
  m_file->setCursorPosition(0);
}

int COnlineService::Run(OnlineSubmissionFields& fields) {
  Show(fields);
  // Escape and closing the window also end here, not just the cancel button.
  if (exec() != QDialog::Accepted) return static_cast<int>(UiAnswer::Cancel);
  fields.submissionId = m_submission->text().toStdU16String();
  fields.grossTotal = m_grossTotal->text().toStdU16String();
  fields.tenderer = m_tenderer->text().toStdU16String();
  fields.discount = m_discount->text().toStdU16String();
  return static_cast<int>(UiAnswer::Ok);
}

int QtUserInterface::RunOnlineSubmission(OnlineSubmissionFields& fields) {
  COnlineService dialog(ParentWindow());
  return dialog.Run(fields);
}
