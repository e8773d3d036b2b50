#include "app/ui/NoticeDialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/shell.h"

namespace {

QPushButton* AddButton(QDialogButtonBox* box, int id, const QString& text, QDialogButtonBox::ButtonRole role) {
  QPushButton* button = box->addButton(text, role);
  button->setObjectName(QString::number(id));
  return button;
}

}  // namespace

CNebenAngebotsAbfrage::CNebenAngebotsAbfrage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CNebenAngebotsAbfrage"));
  setWindowTitle(QStringLiteral("Nebenangebotsabgabe"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      QStringLiteral("Durch das Editieren oder Einfügen einer Position ist nur die Abgabe eines Nebenangebots möglich."),
      this);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(this);
  buttons->setCenterButtons(true);
  QPushButton* alternative =
      AddButton(buttons, 1, QStringLiteral("Nebenangebot abgeben"), QDialogButtonBox::AcceptRole);
  alternative->setDefault(true);
  QPushButton* prices = AddButton(buttons, 2, QStringLiteral("Nur Einheitspreise abgeben"), QDialogButtonBox::RejectRole);
  connect(alternative, &QPushButton::clicked, this, [this] { done(1); });
  connect(prices, &QPushButton::clicked, this, [this] { done(2); });
  layout->addWidget(buttons);
  resize(520, 110);
}

CAdressuebernahmeDlg::CAdressuebernahmeDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAdressuebernahme"));
  setWindowTitle(QStringLiteral("Adressübernahme"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      QStringLiteral("Die Bieteradresse in der Datei weicht von der in Tendiro_L hinterlegten Bieteradresse ab. "), this);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(this);
  buttons->setCenterButtons(true);
  QPushButton* keep =
      AddButton(buttons, 1, QStringLiteral("Behalten der Bieteradresse in Tendiro_L"), QDialogButtonBox::AcceptRole);
  keep->setDefault(true);
  QPushButton* take =
      AddButton(buttons, 2, QStringLiteral("Übernehmen der Bieteradresse aus Datei"), QDialogButtonBox::RejectRole);
  connect(keep, &QPushButton::clicked, this, [this] { done(1); });
  connect(take, &QPushButton::clicked, this, [this] { done(2); });
  layout->addWidget(buttons);
  resize(560, 110);
}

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
  QPushButton* open = AddButton(buttons, 1, QStringLiteral("Öffne ") + QString::fromLatin1(kPdfReaderHost),
                                QDialogButtonBox::AcceptRole);
  open->setDefault(true);
  AddButton(buttons, 2, QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(414, 170);
}

void CPDFFehler::SetMessage(const std::u16string& text) { m_message->setText(QString::fromStdU16String(text)); }

void CPDFFehler::OnPicture() { platform::ShellOpen(kPdfReaderAddress); }

void CPDFFehler::accept() {
  platform::ShellOpen(kPdfReaderAddress);
  QDialog::accept();
}
