/*
 * Builds the splash window and the about box from one shared set of controls. The splash starts
 * its countdown when constructed, gets its terms text and becomes visible in ShowTexts, and ends
 * in Close, whether by the countdown, a mouse press or the button. Close also schedules the
 * object's deletion, so the window must live on the heap and its pointer must not be used
 * afterwards.
 */
#include "app/ui/DisplayLogo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "app/core/ResourceTexts.h"

QString BuildText() { return QStringLiteral("Build: 20100823"); }

QString TermsOfUseText() {
  QString text;
  for (unsigned id = 40000; id <= 40009; ++id) {
    text += QString::fromStdU16String(ResourceText(id));
    // Ten texts give nine separators; the last one ends without an empty line.
    if (id < 40009) text += QStringLiteral("\r\n\r\n");
  }
  return text;
}

QPixmap ProductPicture(QSize size) {
  QPixmap picture(size);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, size.width(), size.height());
  sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  sky.setColorAt(1, QColor(0x2e, 0x75, 0xb6));
  painter.fillRect(picture.rect(), sky);
  // A roof over the name: the program answers building tenders.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xff, 0xc0, 0x00), 6));
  const int w = size.width(), h = size.height();
  // The roof has a fixed width of 180 and height of 50 around the centre, while the texts scale
  // with the picture. At 440 x 170 it runs from (130, 75) over (220, 25) to (310, 75), and the
  // title below is 34 pixels high.
  painter.drawPolyline(QPolygon({QPoint(w / 2 - 90, h / 2 - 10), QPoint(w / 2, h / 2 - 60), QPoint(w / 2 + 90, h / 2 - 10)}));
  painter.setPen(Qt::white);
  QFont title = painter.font();
  title.setPixelSize(h / 5);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(0, h / 2 - 10, w, h / 4), Qt::AlignCenter, QStringLiteral("Tendiro_L"));
  QFont subtitle = painter.font();
  subtitle.setPixelSize(h / 12);
  subtitle.setBold(false);
  painter.setFont(subtitle);
  painter.drawText(QRect(0, h / 2 + h / 4 - 10, w, h / 6), Qt::AlignCenter, QStringLiteral("Angebotsabgabe GAEB"));
  return picture;
}

namespace {

// The picture, the version, the build and the terms, as splash and about box show them.
QPlainTextEdit* AddLogoControls(QDialog& dialog, QVBoxLayout* layout) {
  auto* picture = new QLabel(&dialog);
  picture->setObjectName(QStringLiteral("163"));
  picture->setPixmap(ProductPicture(QSize(440, 170)));
  picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture);
  layout->addWidget(new QLabel(QStringLiteral("Version: 3.17"), &dialog));
  auto* build = new QLabel(BuildText(), &dialog);
  build->setObjectName(QStringLiteral("1173"));
  layout->addWidget(build);
  auto* terms = new QPlainTextEdit(TermsOfUseText(), &dialog);
  terms->setObjectName(QStringLiteral("1038"));
  terms->setReadOnly(true);
  layout->addWidget(terms);
  return terms;
}

}  // namespace

// The limit is the last tick that leaves the window open: with 50 the 51st tick closes it, about
// 5.1 seconds after construction.
CDisplayLogo::CDisplayLogo(QWidget* parent, bool batchSwitch)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_lastTick(batchSwitch ? 10 : 50) {
  setObjectName(QStringLiteral("CDisplayLogo"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  m_terms = AddLogoControls(*this, layout);
  // The shared helper has already filled the terms; they stay empty until ShowTexts. Clearing
  // comes before the scroll bars are connected, so it cannot reach OnTermsScrolled.
  m_terms->clear();
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("1183"));
  layout->addWidget(m_ok, 0, Qt::AlignRight);
  setFixedSize(480, 600);
  connect(m_ok, &QPushButton::clicked, this, &CDisplayLogo::Close);
  connect(m_terms->verticalScrollBar(), &QScrollBar::valueChanged, this, &CDisplayLogo::OnTermsScrolled);
  connect(m_terms->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CDisplayLogo::OnTermsScrolled);
  // Time spent between construction and ShowTexts counts towards the countdown.
  m_timer.start(kTickMs, Qt::PreciseTimer, this);
  setFocus();
}

void CDisplayLogo::ShowTexts() {
  // Filling the text moves no scroll bar the user touched: the countdown goes on.
  const QSignalBlocker blockV(m_terms->verticalScrollBar());
  const QSignalBlocker blockH(m_terms->horizontalScrollBar());
  m_terms->setPlainText(TermsOfUseText());
  show();
}

// A second call does nothing, which matters because a double click brings a press and then a
// double-click event. deleteLater lets the handler that called this return before the object goes.
void CDisplayLogo::Close() {
  if (m_closed) return;
  m_closed = true;
  m_timer.stop();
  hide();
  deleteLater();
}

void CDisplayLogo::timerEvent(QTimerEvent* event) {
  // Timers other than the countdown's are left to the base class.
  if (event->timerId() != m_timer.timerId()) return QDialog::timerEvent(event);
  m_ok->setFocus();
  ++m_ticks;
  if (m_ticks > m_lastTick) Close();
}

// Before the first tick the timer runs on; from then on a scroll stops it, and nothing in the
// class starts it again, so the window waits for a click or the button.
void CDisplayLogo::OnTermsScrolled() {
  if (m_ticks > 0) m_timer.stop();
  m_ticks = 0;
}

void CDisplayLogo::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  Close();
}

void CDisplayLogo::mouseDoubleClickEvent(QMouseEvent* event) {
  QDialog::mouseDoubleClickEvent(event);
  Close();
}

// Unlike the splash, this box keeps the terms as the helper filled them and has no timer.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(QStringLiteral("Info über Orvo Tendiro_L"));
  auto* layout = new QVBoxLayout(this);
  AddLogoControls(*this, layout);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(480, 560);
}
