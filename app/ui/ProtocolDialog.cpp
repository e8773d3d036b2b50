/*
 * Shows a protocol text in a dialog and, on "Drucken", writes the text meant for printing into a
 * new file that the desktop opens. Setup must run before Run, because it fills the texts and
 * decides on the export button. Both OK and Export close with the same dialog code, so
 * m_exportChosen is what tells Run which one was used. OnPrint leaves the dialog open and goes
 * through WriteProtocolFile, which answers an empty path on failure.
 */
#include "app/ui/ProtocolDialog.h"
#include "app/ui/QtText.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"
#include "platform/codepage.h"
#include "platform/shell.h"

namespace {

// An unset and an empty TMPDIR both fall back to P_tmpdir. The result ends in a slash, since the
// caller appends the file name directly: "/var/tmp" becomes "/var/tmp/".
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder ? folder : P_tmpdir;
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Creates the file only when nothing (no file, no link) has that name; mode 0600.
int CreateExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped: if 4096 of
// 10000 bytes went out, the next call offers the remaining 5904. Empty text succeeds without a
// write.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string WriteProtocolFile(const std::u16string& text) {
  const std::string folder = TemporaryFolder();
  // The next free name, made exclusively: an older protocol may still be open in a viewer, and a
  // link planted under a name is never followed. Nothing is deleted.
  std::string chosen;
  int fd = -1;
  for (int i = 0; i < 10000 && fd < 0; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Tendiro%04d.log", i);
    chosen = folder + name;
    fd = CreateExclusive(chosen);
    // Only a taken name is worth another try; another error, such as a missing folder, ends the
    // search. With 0000 and 0001 taken, the third pass makes Tendiro0002.log.
    if (fd < 0 && errno != EEXIST) return {};
  }
  if (fd < 0) return {};
  const bool written = WriteAll(fd, platform::ToUtf8(text));
  // close comes first in the condition so that the descriptor is released even after a failed
  // write. A failing close counts as a failed write too, and the incomplete file is removed.
  if (::close(fd) != 0 || !written) {
    ::unlink(chosen.c_str());
    return {};
  }
  return chosen;
}

CFehlerMeldungenDialog::CFehlerMeldungenDialog(QWidget* parent)
    : QDialog(parent), m_heading(new QLabel(this)), m_text(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("CFehlerMeldungen"));
  m_heading->setObjectName(QStringLiteral("1158"));
  m_heading->setWordWrap(true);
  m_text->setObjectName(QStringLiteral("1040"));
  m_text->setReadOnly(true);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("1"));
  m_ok->setDefault(true);
  m_print = buttons->addButton(QStringLiteral("Drucken"), QDialogButtonBox::ActionRole);
  m_print->setObjectName(QStringLiteral("1162"));
  m_export = buttons->addButton(QStringLiteral("Export"), QDialogButtonBox::ActionRole);
  m_export->setObjectName(QStringLiteral("2"));
  m_export->hide();
  connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(m_print, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(m_export, &QPushButton::clicked, this, [this] {
    // Must be set before done ends exec, because Run reads it right afterwards.
    m_exportChosen = true;
    done(1);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_heading);
  layout->addWidget(m_text, 1);
  layout->addWidget(buttons);
  resize(560, 320);
}

void CFehlerMeldungenDialog::Setup(const std::u16string& caption, const std::u16string& heading,
                                   const std::u16string& shown, const std::u16string& printout, bool offerExport) {
  setWindowTitle(Q(caption));
  m_heading->setText(Q(heading));
  QString text = Q(shown);
  // Only the shown copy gets plain line feeds; m_printout keeps its line ends as passed in.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_text->setPlainText(text);
  m_printout = printout;
  // Clears the choice of an earlier run, so a dialog set up again does not report export by
  // itself.
  m_exportChosen = false;
  m_export->setVisible(offerExport && !TheApp().batch.noExportButton);
  m_ok->setText(offerExport ? Q(LoadResString(21741, u"Abbrechen")) : QStringLiteral("OK"));
}

int CFehlerMeldungenDialog::Run() {
  const int result = exec();
  return m_exportChosen ? UI_PROTOCOL_EXPORT : (result == 0 ? 1 : result);
}

// Writes m_printout, not the text on screen: the two differ when the import protocol shows a
// shorter text than it prints.
void CFehlerMeldungenDialog::OnPrint() {
  const std::string path = WriteProtocolFile(m_printout);
  if (path.empty() || platform::ShellOpen(platform::FromUtf8(path))) return;
  // Written, but nothing shows it: the user learns where it is.
  TheApp().Ui().MessageBox(FormatMessage(u"Für die Datei \"%s\" ist kein Programm zum Anzeigen vorhanden; sie kann "
                                         u"von Hand geöffnet werden.",
                                         {platform::FromUtf8(path)}),
                           LoadResString(57344, u"Tendiro_L"), UiButtons::Ok, UiIcon::Information);
}
