/*
 * Carries out the core's requests for user interaction with Qt dialogs and turns their outcome
 * into the core's own answers: button values, 1 or 2, a path or nothing. The dialogs of one call
 * live on the stack and run modally, so the call returns once the user has decided. Progress is
 * different: OpenProgress hands out a QtProgress that forwards to a CProgress window for as long
 * as the caller keeps it. CProgress repaints directly during work on the calling thread, and runs
 * a nested event loop in WaitFor for work elsewhere.
 */
#include "app/ui/QtUserInterface.h"
#include "app/ui/QtText.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/NumberTexts.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NoticeDialogs.h"
#include "app/ui/ProtocolDialog.h"

namespace {

// Asks before a save replaces an existing file.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // Returning without calling the base class keeps the file dialog open, so the user can pick
  // another name after "Nein". Folders are passed on unasked, since accepting one does not replace
  // a file.
  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == AcceptSave && !files.isEmpty()) {
      const QFileInfo file(files.first());
      if (file.exists() && !file.isDir()) {
        QMessageBox question(QMessageBox::Warning, windowTitle(),
                             QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\nMöchten Sie sie ersetzen?")
                                 .arg(file.fileName()),
                             QMessageBox::NoButton, this);
        question.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
        QPushButton* no = question.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
        // Enter therefore keeps the existing file; replacing it takes a deliberate "Ja".
        question.setDefaultButton(no);
        question.exec();
        if (question.clickedButton() == no) return;
      }
    }
    QFileDialog::accept();
  }
};

// The window is also a child of the parent widget, which may delete it first. The QPointer then
// turns null, the calls here do nothing, and the delete in the destructor has no effect.
class QtProgress : public UiProgress {
 public:
  QtProgress(QWidget* parent, const std::u16string& title) : m_dialog(new CProgress(parent)) {
    m_dialog->setWindowTitle(Q(title));
    m_dialog->show();
    m_dialog->SetRange(0, 100);
    m_dialog->SetPos(0);
  }
  ~QtProgress() override { delete m_dialog.data(); }
  void SetRange(int low, int high) override {
    if (m_dialog) m_dialog->SetRange(low, high);
  }
  void SetPos(int position) override {
    if (m_dialog) m_dialog->SetPos(position);
  }
  void ShowMessage(const std::u16string& text) override {
    if (m_dialog) m_dialog->ShowMessage(Q(text));
  }
  void WaitFor(UiBackgroundWork& work) override {
    if (m_dialog)
      m_dialog->WaitFor(work);
    else
      UiProgress::WaitFor(work);
  }

 private:
  QPointer<CProgress> m_dialog;
};

}  // namespace

CProgress::CProgress(QWidget* parent)
    : QDialog(parent),
      m_bar(new QProgressBar(this)),
      m_message(new QLabel(this)),
      m_close(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
  setModal(false);
  setObjectName(QStringLiteral("CProgress"));
  m_bar->setObjectName(QStringLiteral("1002"));
  m_bar->setTextVisible(false);
  m_message->setObjectName(QStringLiteral("message"));
  m_message->setWordWrap(true);
  m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Hidden explicitly, as are both buttons below, so that showing the dialog does not show them;
  // ShowMessage and WaitFor bring them up when needed.
  m_message->hide();
  m_close->setObjectName(QStringLiteral("IDOK"));
  m_close->setText(QStringLiteral("OK"));
  m_close->hide();
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
  m_cancel->setObjectName(QStringLiteral("IDCANCEL"));
  m_cancel->setText(QStringLiteral("Abbrechen"));
  // Push buttons in a dialog are auto-default in Qt, so without this Enter could cancel the work.
  m_cancel->setAutoDefault(false);
  m_cancel->hide();
  connect(m_cancel, &QPushButton::clicked, this, &CProgress::CancelWork);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_bar);
  layout->addWidget(m_message);
  layout->addWidget(m_close, 0, Qt::AlignRight);
  layout->addWidget(m_cancel, 0, Qt::AlignRight);
  setFixedSize(380, 44);
  // Needs the fixed size set just before, as rect() supplies half the extent. A parent of 1000 x
  // 700 at (100, 100) has its centre at (599, 449); minus (189, 21) the dialog goes to (410, 428).
  if (parent) move(parent->geometry().center() - rect().center());
}

void CProgress::SetRange(int low, int high) {
  m_bar->setRange(low, high);
  m_bar->repaint();
}

void CProgress::ShowMessage(const QString& text) {
  m_message->setText(text);
  m_message->show();
  m_close->show();
  m_close->setDefault(true);
  // Lifts the fixed size from the constructor or WaitFor; otherwise the resize below would have no
  // effect and a long message would not fit.
  setMinimumSize(380, 44);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(480, sizeHint().height());
  // The operation has ended: the dialog stays, now modal, until the user has read the message. A
  // shown dialog takes on its modality only when shown again.
  hide();
  exec();
}

// Returns only when the work has finished, whether by itself, by "Abbrechen" or because the
// program quits. Work already done on entry leaves the dialog unchanged.
void CProgress::WaitFor(UiBackgroundWork& work) {
  if (work.WaitFinished(0)) return;
  // From here until it is cleared, Escape and the close box lead to CancelWork instead of closing
  // the dialog.
  m_work = &work;
  m_cancel->setEnabled(true);
  m_cancel->show();
  setFixedSize(380, sizeHint().height());
  // Nothing in the window may change while the work runs; modality takes effect when shown again.
  hide();
  setWindowModality(Qt::ApplicationModal);
  show();
  QEventLoop loop;
  QTimer poll;
  // The timer runs on this thread, so the widgets are touched only here and the work is merely
  // asked for its state. The captured locals outlive the connection, because poll and loop both
  // end with this method.
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (work.WaitFinished(0)) {
      loop.quit();
      return;
    }
    const int percent = work.Percent();
    // A negative percentage means the size is unknown, and a range of 0 to 0 makes Qt draw a busy
    // bar. The maximum serves as the marker for that state, so the range changes only on a switch:
    // for -1, -1, 40 the first tick sets 0 to 0, the second does nothing, and the third restores 0
    // to 100 and moves to 40.
    if (percent < 0) {
      if (m_bar->maximum() != 0) m_bar->setRange(0, 0);
    } else {
      if (m_bar->maximum() == 0) m_bar->setRange(0, 100);
      SetPos(percent);
    }
  });
  poll.start(50);
  loop.exec();
  // The loop also ends when the program quits: the work then stops, and is waited for.
  if (!work.WaitFinished(0)) work.Cancel();
  // Cancel may take a while to have effect. The work must have ended before m_work is cleared and
  // the caller gets control back.
  while (!work.WaitFinished(100)) {
  }
  m_work = nullptr;
  m_cancel->hide();
}

// Only passes on the request; the window stays until WaitFor sees the work finished. Without work
// in progress it does nothing.
void CProgress::CancelWork() {
  if (!m_work) return;
  m_work->Cancel();
  m_cancel->setEnabled(false);
  m_cancel->setText(QStringLiteral("Wird abgebrochen …"));
}

void CProgress::reject() {
  if (m_work)
    CancelWork();
  else
    QDialog::reject();
}

void CProgress::SetPos(int position) {
  // Spares a repaint when the position has not moved, for instance when several 50 ms ticks report
  // the same percentage.
  if (m_bar->value() == position) return;
  m_bar->setValue(position);
  m_bar->repaint();
}

// Takes name and patterns in pairs. "Tender (*.x83;*.d83)|*.x83;*.d83|All (*.*)|*.*||" gives
// "Tender (*.x83 *.d83)" and "All (*)". An empty name ends the list, a last name without patterns
// is dropped, and an empty text gives an empty list.
QStringList QtFileFilters(const std::u16string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString name = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "*.*" means every file, also one without a dot.
    if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
    // Qt reads the patterns from the name's last parentheses: they must be the entry's own.
    name.remove(trailingPatterns);
    // The dialog shows and answers the names with their blanks simplified.
    filters << QStringLiteral("%1 (%2)").arg(name.simplified(), patterns);
  }
  return filters;
}

std::optional<std::u16string> QtUserInterface::ChooseFile(const UiFileChoice& choice) {
  // Preselects the first filter; which one the user ends up with is not passed on.
  int entry = 1;
  return ChooseFileWithFilter(choice, entry);
}

// The entry counts from 1, both in and out: 2 selects filters[1], and index 1 comes back as 2. A
// value outside the list leaves the dialog's own preselection, and cancelling leaves entry as it
// was.
std::optional<std::u16string> QtUserInterface::ChooseFileWithFilter(const UiFileChoice& choice, int& entry) {
  FileDialog dialog(m_parent, Q(choice.title));
  dialog.setObjectName(QStringLiteral("FileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // FileDialog::accept asks the overwrite question itself; Qt would otherwise ask a second time.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
  dialog.setLabelText(QFileDialog::Accept, choice.save ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  const QStringList filters = QtFileFilters(choice.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (entry >= 1 && entry <= filters.size()) dialog.selectNameFilter(filters[entry - 1]);
  }
  // "x83;d83;p83": a name typed without extension gets the first.
  if (choice.save) dialog.setDefaultSuffix(Q(choice.defaultExtension).section(QLatin1Char(';'), 0, 0));
  if (!choice.initialPath.empty()) {
    const QFileInfo initial(Q(choice.initialPath));
    if (initial.isDir()) {
      dialog.setDirectory(initial.absoluteFilePath());
    } else {
      // A folder that no longer exists is skipped, but the file name is still proposed.
      if (initial.absoluteDir().exists()) dialog.setDirectory(initial.absolutePath());
      dialog.selectFile(initial.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Comparing text works because QtFileFilters already simplified the names. If nothing matches,
  // entry stays unchanged; of two identical filters the first is reported.
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  if (chosen >= 0) entry = static_cast<int>(chosen) + 1;
  return dialog.selectedFiles().first().toStdU16String();
}

UiAnswer QtUserInterface::MessageBox(const std::u16string& text, const std::u16string& caption, UiButtons buttons,
                                     UiIcon icon) {
  // Indexed by the numeric value of UiIcon, so the order must follow that enum and a new icon
  // needs an entry here.
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Warning,
                                                 QMessageBox::Question, QMessageBox::Information};
  QMessageBox box(kIcons[static_cast<int>(icon)], Q(caption), Q(text), QMessageBox::NoButton, m_parent);
  struct Button {
    UiAnswer answer;
    const char16_t* text;
    QMessageBox::ButtonRole role;
  };
  // The order of the rows matters: the first is the default button, the last is the answer to
  // Escape. Each case must fill in at least one row, since front() and back() are used below.
  std::vector<Button> shown;
  switch (buttons) {
    case UiButtons::Ok: shown = {{UiAnswer::Ok, u"OK", QMessageBox::AcceptRole}}; break;
    case UiButtons::OkCancel:
      shown = {{UiAnswer::Ok, u"OK", QMessageBox::AcceptRole}, {UiAnswer::Cancel, u"Abbrechen", QMessageBox::RejectRole}};
      break;
    case UiButtons::YesNo:
      shown = {{UiAnswer::Yes, u"Ja", QMessageBox::YesRole}, {UiAnswer::No, u"Nein", QMessageBox::NoRole}};
      break;
    case UiButtons::YesNoCancel:
      shown = {{UiAnswer::Yes, u"Ja", QMessageBox::YesRole},
               {UiAnswer::No, u"Nein", QMessageBox::NoRole},
               {UiAnswer::Cancel, u"Abbrechen", QMessageBox::RejectRole}};
      break;
  }
  std::vector<QPushButton*> pushButtons;
  // Keeps pushButtons parallel to shown, so that the index of the clicked button finds its answer.
  for (const Button& b : shown) pushButtons.push_back(box.addButton(QString::fromUtf16(b.text), b.role));
  box.setDefaultButton(pushButtons.front());
  // Escape answers the last button: OK alone, Cancel, or No of a yes/no question.
  box.setEscapeButton(pushButtons.back());
  box.exec();
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (box.clickedButton() == pushButtons[i]) return shown[i].answer;
  // Reached when no listed button was clicked; the result is then the same as for Escape.
  return shown.back().answer;
}

int QtUserInterface::ShowProtocol(const std::u16string& title, const std::u16string& heading,
                                  const std::u16string& text, const std::u16string& fileName, bool offerExport) {
  (void)fileName;
  CFehlerMeldungenDialog dialog(m_parent);
  // Screen and printout get the same text here, unlike in ShowImportProtocol.
  dialog.Setup(title, heading, text, text, offerExport);
  return dialog.Run();
}

int QtUserInterface::ShowImportProtocol(const std::u16string& title, const std::u16string& heading,
                                        const std::u16string& shown, const std::u16string& full) {
  CFehlerMeldungenDialog dialog(m_parent);
  // Export is not offered, so the answer is 1 however the dialog is closed.
  dialog.Setup(title, heading, shown, full, false);
  return dialog.Run();
}

// The caller owns the result; destroying it closes the progress window.
std::unique_ptr<UiProgress> QtUserInterface::OpenProgress(const std::u16string& title) {
  return std::make_unique<QtProgress>(m_parent, title);
}

void QtUserInterface::ShowPdfError(const std::u16string& text) {
  CPDFFehler notice(nullptr);
  notice.SetMessage(text);
  notice.exec();
}

// Answers 1 only for the first choice. Everything else, including Escape, counts as 2, so closing
// a question never agrees to it.
int QtUserInterface::AskChoice(const UiChoice& choice) {
  if (choice.kind == UiChoiceKind::AlterBid) {
    CNebenAngebotsAbfrage dialog(m_parent);
    return dialog.exec() == 1 ? 1 : 2;
  }
  if (choice.kind == UiChoiceKind::AddressTakeover) {
    // The windows behind repaint before the question stops the program.
    PumpMessages();
    CAdressuebernahmeDlg dialog;
    return dialog.exec() == 1 ? 1 : 2;
  }
  QMessageBox box(QMessageBox::Question, Q(choice.title), Q(choice.text), QMessageBox::NoButton, m_parent);
  QPushButton* first = box.addButton(Q(choice.first), QMessageBox::AcceptRole);
  QPushButton* second = box.addButton(Q(choice.second), QMessageBox::RejectRole);
  box.setDefaultButton(first);
  box.setEscapeButton(second);
  box.exec();
  return box.clickedButton() == first ? 1 : 2;
}
