/*
 * Implements dialog-style property pages on Qt widgets: controls are found by numeric object name,
 * and DDX functions move values between them and page members. CPropertySheet keeps its own active
 * index beside the tab widget's, because Qt reports a tab change after it has happened while a
 * page may still refuse to be left. SetActivePage is the one route for switching: leave the old
 * page, move the index, then activate the new page. Pages and sheet hold plain pointers to each
 * other, which both destructors undo.
 */
#include "app/ui/PropertyPages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

void ShowDlgItem(QWidget* window, int id, bool show) {
  if (!window) return;
  if (QWidget* control = window->findChild<QWidget*>(QString::number(id))) control->setVisible(show);
}

QWidget* CDataExchange::Control(int id) const {
  return m_window ? m_window->findChild<QWidget*>(QString::number(id)) : nullptr;
}

// A missing control leaves the value untouched. A combo box is read when saving but never filled
// here.
void DDX_Text(CDataExchange& dx, int id, std::u16string& value) {
  QWidget* control = dx.Control(id);
  if (!control) return;
  const QSignalBlocker block(control);
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    if (!dx.Saving()) edit->setText(QString::fromStdU16String(value));
    text = edit->text();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    if (!dx.Saving()) plain->setPlainText(QString::fromStdU16String(value));
    // Line breaks leave the control as CR LF.
    text = plain->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    if (!dx.Saving()) label->setText(QString::fromStdU16String(value));
    text = label->text();
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    text = combo->currentText();
  }
  if (dx.Saving()) value = text.toStdU16String();
}

// Works on the button base class, so any checkable button will do.
void DDX_Check(CDataExchange& dx, int id, bool& value) {
  auto* box = qobject_cast<QAbstractButton*>(dx.Control(id));
  if (!box) return;
  const QSignalBlocker block(box);
  if (dx.Saving())
    value = box->isChecked();
  else
    box->setChecked(value);
}

CPropertyPage::CPropertyPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {}

// A page that goes first (a member of its sheet) leaves the sheet's list.
CPropertyPage::~CPropertyPage() {
  // m_sheet is already null if the sheet was destroyed first.
  if (m_sheet) std::erase(m_sheet->m_pages, this);
}

bool CPropertyPage::OnSetActive() { return true; }

CAngebotsAbgabeDoc* CPropertyPage::GetDocument() const {
  return m_hasWindow && m_sheet ? m_sheet->Document() : nullptr;
}

bool CPropertyPage::UpdateData(bool save) {
  CDataExchange dx(this, save);
  DoDataExchange(dx);
  return true;
}

QWidget* CPropertyPage::GetDlgItem(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CPropertyPage::GotoDlgCtrl(int id) {
  if (QWidget* control = GetDlgItem(id)) {
    control->setFocus(Qt::OtherFocusReason);
    // Selected so that typing replaces the old value.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  }
}

void CPropertyPage::SetReadOnly(int id, bool readOnly) {
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
    edit->setReadOnly(readOnly);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetDlgItem(id)))
    plain->setReadOnly(readOnly);
}

QLineEdit* CPropertyPage::AddEdit(int id) {
  auto* edit = new QLineEdit(this);
  // eventFilter turns this name back into the id for OnKillFocus, so it has to be a plain number.
  edit->setObjectName(QString::number(id));
  connect(edit, &QLineEdit::textChanged, this, [this] { m_modified = true; });
  edit->installEventFilter(this);
  return edit;
}

bool CPropertyPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    bool ok = false;
    const int id = watched->objectName().toInt(&ok);
    // Objects without a numeric name are passed over, and blocking the page's signals also
    // silences OnKillFocus.
    if (ok && !signalsBlocked()) OnKillFocus(id);
  }
  return QWidget::eventFilter(watched, event);
}

CPropertySheet::CPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent)
    : QTabWidget(parent), m_document(document) {
  // Keys reach the focused control first; the application's filter lets the sheet see them before.
  qApp->installEventFilter(this);
  connect(this, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanging(index); });
}

// Pages going away switch no tabs: leaving a half-destroyed page must not run its apply.
CPropertySheet::~CPropertySheet() {
  qApp->removeEventFilter(this);
  blockSignals(true);
  // Pages that outlive the sheet must not reach back into its list.
  for (CPropertyPage* page : m_pages) page->m_sheet = nullptr;
}

bool CPropertySheet::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the application and sees events of unrelated objects, so the cheap type
  // test comes first. Qt sends ShortcutOverride ahead of KeyPress, so one key can reach
  // PreTranslateMessage more than once.
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  return PreTranslateMessage(event);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  page->m_sheet = this;
  m_pages.push_back(page);
  // Adding the first tab makes it current and emits currentChanged; blocked, the page is not
  // activated before SetActivePage is called.
  const QSignalBlocker block(this);
  addTab(page, page->Title());
  if (m_active < 0) m_active = 0;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  return m_active >= 0 && m_active < static_cast<int>(m_pages.size()) ? m_pages[m_active] : nullptr;
}

bool CPropertySheet::SetActivePage(CPropertyPage* page) {
  int index = -1;
  for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
    if (m_pages[i] == page) index = i;
  if (index < 0) return false;
  // AddPage sets m_active to 0 before any page has a window. Activating page 0 for the first time
  // therefore passes this test, skips OnKillActive because old equals page, and goes on to
  // OnSetActive.
  if (index == m_active && page->HasWindow()) return true;
  CPropertyPage* old = GetActivePage();
  // Returns before m_active moves, so OnTabChanging can still go back to the old tab.
  if (old && old != page && old->HasWindow() && !old->OnKillActive()) return false;
  m_active = index;
  {
    const QSignalBlocker block(this);
    setCurrentIndex(index);
  }
  // Must precede OnSetActive: GetDocument returns null until the flag is set.
  page->m_hasWindow = true;
  page->OnSetActive();
  return true;
}

void CPropertySheet::OnTabChanging(int index) {
  // m_switching ignores tab changes raised while a page is being left or entered.
  if (m_switching || index < 0 || index >= static_cast<int>(m_pages.size())) return;
  m_switching = true;
  // Qt already shows the new tab here. If page 0 refuses when tab 2 is clicked, m_active is still
  // 0 and the tab is set back to 0.
  if (!SetActivePage(m_pages[index])) {
    // The page refused to be left: the tab goes back to it.
    const QSignalBlocker block(this);
    setCurrentIndex(m_active);
  }
  m_switching = false;
}
