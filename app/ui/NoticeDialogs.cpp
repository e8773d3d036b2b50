/*
 * Builds small dialogs that put a choice to the user and return it as a number. CTwoButtonQuestion
 * lays out its text and buttons from a Texts record, and the two question classes only supply that
 * record, so a change in its constructor reaches both. CPDFFehler stands apart: the caller sets
 * its message after construction, and its picture and its first button hand the same address to
 * platform::ShellOpen.
 */
#include "app/ui/NoticeDialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/shell.h"

namespace {

// The id becomes the object name as decimal text, so id 1 can be found as "1". The box owns the
// button; the returned pointer is for further set-up.
QPushButton* AddButton(QDialogButtonBox* box, int id, const QString& text, QDialogButtonBox::ButtonRole role) {
  QPushButton* button = box->addButton(text, role);
  button->setObjectName(QString::number(id));
  return button;
}

}  // namespace

CTwoButtonQuestion::CTwoButtonQuestion(const Texts& texts, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromUtf8(texts.objectName));
  setWindowTitle(QString::fromUtf8(texts.title));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QString::fromUtf8(texts.text), this);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(this);
  buttons->setCenterButtons(true);
  QPushButton* first = AddButton(buttons, 1, QString::fromUtf8(texts.first), QDialogButtonBox::AcceptRole);
  first->setDefault(true);
  QPushButton* second = AddButton(buttons, 2, QString::fromUtf8(texts.second), QDialogButtonBox::RejectRole);
  // The click passes the answer straight to done(), so the box's accepted and rejected signals
  // stay unconnected here. Answer 2 is not QDialog::Rejected, which is 0; a caller has to compare
  // with 1 and 2.
  connect(first, &QPushButton::clicked, this, [this] { done(1); });
  connect(second, &QPushButton::clicked, this, [this] { done(2); });
  layout->addWidget(buttons);
  resize(texts.width, 110);
}

CNebenAngebotsAbfrage::CNebenAngebotsAbfrage(QWidget* parent)
    : CTwoButtonQuestion({"CNebenAngebotsAbfrage", "Nebenangebotsabgabe",
                          "Durch das Editieren oder Einfügen einer Position ist nur die Abgabe eines Nebenangebots möglich.",
                          "Nebenangebot abgeben", "Nur Einheitspreise abgeben", 520},
                         parent) {}

CAdressuebernahmeDlg::CAdressuebernahmeDlg(QWidget* parent)
    : CTwoButtonQuestion({"CAdressuebernahme", "Adressübernahme",
                          "Die Bieteradresse in der Datei weicht von der in Tendiro_L hinterlegten Bieteradresse ab. ",
                          "Behalten der Bieteradresse in Tendiro_L", "Übernehmen der Bieteradresse aus Datei", 560},
                         parent) {}

CPDFFehler::CPDFFehler(QWidget* parent) : QDialog(parent), m_message(new QLabel(this)), m_picture(new QPushButton(this)) {
  setObjectName(QStringLiteral("CPDFFehler"));
  setWindowTitle(QStringLiteral("PDF Ausgabefehler"));
  m_message->setObjectName(QStringLiteral("1199"));
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setWordWrap(true);
  m_picture->setObjectName(QStringLiteral("1198"));
  m_picture->setFlat(true);
  m_picture->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  m_picture->setIconSize(QSize(48, 48));
  m_picture->setCursor(Qt::PointingHandCursor);
  connect(m_picture, &QPushButton::clicked, this, [this] { OnPicture(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_message);
  auto* row = new QHBoxLayout;
  row->addWidget(m_picture);
  row->addWidget(new QLabel(QStringLiteral("Installieren Sie den Adobe Reader."), this), 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  // The label names kPdfReaderHost while the click opens kPdfReaderAddress, so the two constants
  // have to be changed together.
  QPushButton* open = AddButton(buttons, 1, QStringLiteral("Öffne ") + QString::fromLatin1(kPdfReaderHost),
                                QDialogButtonBox::AcceptRole);
  open->setDefault(true);
  AddButton(buttons, 2, QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  // accept() is virtual: although the base class is named here, the button runs
  // CPDFFehler::accept() and opens the address before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(414, 170);
}

// The label has no text until this is called, so the call belongs before the dialog is shown.
void CPDFFehler::SetMessage(const std::u16string& text) { m_message->setText(QString::fromStdU16String(text)); }

void CPDFFehler::OnPicture() { platform::ShellOpen(kPdfReaderAddress); }

void CPDFFehler::accept() {
  platform::ShellOpen(kPdfReaderAddress);
  QDialog::accept();
}
