// The protocol dialog, the alternative-bid question and the PDF notice on the offscreen platform.
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/ImportProtocol.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "app/ui/NoticeDialogs.h"
#include "app/ui/ProtocolDialog.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/shell.h"

namespace {

namespace fs = std::filesystem;

// Runs `act` on the modal dialog once the dialog's event loop runs.
void WhenModal(std::function<void(QWidget*)> act) {
  // The call is queued, not run, so WhenModal must come before the statement that opens the
  // dialog: that statement blocks in its own event loop, which then delivers the timer. `act` has
  // to close the dialog, otherwise the blocked call does not return. One call serves one dialog.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    // In a lambda a failed ASSERT leaves just the lambda; here that keeps `act` from receiving a
    // null pointer.
    ASSERT_TRUE(modal);
    act(modal);
  });
}

// Points TMPDIR at a folder of the test's own, so that protocol numbers start from a known state:
// the first file written there is expected to be Candidate(0), and files in the real temporary
// folder cannot shift the count.
class ProtocolTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_temp = m_folder / "tmp";
    fs::create_directories(m_temp);
    // The pointer from getenv may become invalid with the next setenv, so the value is copied into
    // a string first.
    const char* old = std::getenv("TMPDIR");
    m_oldTmp = old ? old : "";
    m_hadTmp = old != nullptr;
    setenv("TMPDIR", m_temp.c_str(), 1);
  }
  void TearDown() override {
    // An unset TMPDIR and an empty one are different states; m_oldTmp is "" for both, so m_hadTmp
    // decides between setting and unsetting.
    if (m_hadTmp)
      setenv("TMPDIR", m_oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
    WindowTest::TearDown();
  }
  // The path of protocol number `i`, padded to four digits: 3 gives "Tendiro0003.log". It builds
  // the name on its own, without asking the code under test.
  fs::path Candidate(int i) const {
    char name[32];
    std::snprintf(name, sizeof name, "Tendiro%04d.log", i);
    return m_temp / name;
  }

  fs::path m_temp;
  std::string m_oldTmp;
  bool m_hadTmp = false;
};

TEST_F(ProtocolTest, ImportProtocolShowsTheSummaryAndPrintsEveryRecord) {
  GXML_GAEB* root = App().GetModelRoot();
  root->AddMessageText(GAEB_SEVERITY_ERROR, 5, u"Element \"Qty\" fehlt.");
  root->AddMessageText(GAEB_SEVERITY_WARNING, 6, u"Menge ohne Einheit.");
  // The logic record is in none of the three counts expected below (1, 1, 0), but the printed file
  // must still carry its "Logik:" line.
  root->AddMessageText(GAEB_SEVERITY_LOGIC, 7, u"Logische Prüfung.");
  QtUserInterface ui;
  CFehlerMeldungen protocol(ui);
  platform::ScopedShellRecorder shell;
  // The expectations sit in a callback that would not run if no dialog opened; `seen` makes that
  // case fail instead of passing silently.
  bool seen = false;
  WhenModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CFehlerMeldungenDialog*>(modal);
    ASSERT_TRUE(dialog);
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("GAEB DA XML Import"));
    EXPECT_EQ(dialog->Heading()->text().toStdU16String(), ResourceText(21758));
    const QString shown = dialog->ShownText()->toPlainText();
    // The compared prefix stops after "am ", so the text that follows it on the line may vary
    // between runs.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Importprotokoll der Datei /daten/lv.x83 am "))) << shown.toStdString();
    // The text widget returns line breaks as "\n", while the printed file checked further down has
    // "\r\n".
    EXPECT_TRUE(shown.contains(QStringLiteral("1 Fehler.\n1 Warnungen.\n0 Hinweise."))) << shown.toStdString();
    // Every record's text, not only the counts.
    EXPECT_TRUE(shown.contains(QStringLiteral("Fehler: Element \"Qty\" fehlt.\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Warnung: Menge ohne Einheit.\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Ende des Protokolls.")));
    EXPECT_FALSE(dialog->ExportButton()->isVisible());
    EXPECT_EQ(dialog->OkButton()->text(), QStringLiteral("OK"));
    // "Drucken" keeps the dialog open.
    dialog->PrintButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    // Without a program to show it, the user learns where the file is.
    shell.result = false;
    // The second print takes number 1, because the first file still holds number 0. The failure
    // message arrives at the fixture's m_ui, not at the local `ui` that shows the dialog.
    dialog->PrintButton()->click();
    ASSERT_FALSE(m_ui.Calls().empty());
    EXPECT_NE(m_ui.Calls().back().text.find(platform::FromUtf8(Candidate(1).string())), std::u16string::npos)
        << Utf8(m_ui.Calls().back().text);
    shell.result = true;
    dialog->OkButton()->click();
  });
  // Blocks until the callback above clicks OK, so the checks after it see the finished state.
  EXPECT_EQ(protocol.ShowGaebXmlImportProtocol(root, u"/daten/lv.x83"), 1);
  EXPECT_TRUE(seen);

  // Two entries for two clicks on print: the one answered with false is recorded too.
  ASSERT_EQ(shell.opened.size(), 2u);
  EXPECT_EQ(shell.opened[0], Candidate(0).string());
  const std::string printed = ReadAll(Candidate(0));
  EXPECT_EQ(printed, platform::ToUtf8(protocol.Head() + protocol.Body()));
  EXPECT_NE(printed.find("\r\n\r\n\r\nFehler: Element \"Qty\" fehlt.\r\nWarnung: Menge ohne Einheit.\r\n"
                         "Logik: Logische Prüfung.\r\n\r\n\r\nEnde des Protokolls."),
            std::string::npos)
      << printed;
  struct stat info {};
  // Masking with 0777 drops the file type bits. 0600 means the owner may read and write and nobody
  // else has access, whatever the process's umask would have allowed.
  ASSERT_EQ(::stat(Candidate(0).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Each protocol takes the next free number and deletes nothing: an earlier one may still be open
// in a viewer. A folder, a link someone put in place and old files keep their names untouched.
TEST_F(ProtocolTest, TheProtocolFileTakesTheNextFreeNumberAndTouchesNoOtherFile) {
  // Numbers 0, 1 and 2 are taken by a folder, a link and a file, so 3 is the first gap. The files
  // 57 and 99 show that the search takes the lowest free number and not the highest one plus one.
  fs::create_directory(Candidate(0));
  const fs::path victim = m_folder / "fremd.txt";
  std::ofstream(victim) << "bleibt";
  // The link's target exists, so a writer that opened the name through the link would replace
  // "bleibt" in a file outside the temporary folder.
  fs::create_symlink(victim, Candidate(1));
  for (int i : {2, 57, 99}) std::ofstream(Candidate(i)) << "alt";

  const std::string path = WriteProtocolFile(u"Kopf\r\nZeile äöü\r\n");
  EXPECT_EQ(path, Candidate(3).string());
  EXPECT_EQ(ReadAll(Candidate(3)), "Kopf\r\nZeile äöü\r\n");
  EXPECT_EQ(ReadAll(victim), "bleibt");
  EXPECT_TRUE(fs::is_symlink(Candidate(1)));
  for (int i : {2, 57, 99}) EXPECT_EQ(ReadAll(Candidate(i)), "alt") << i;
  EXPECT_TRUE(fs::is_directory(Candidate(0)));

  // The one handed to the viewer stays when the next is written.
  EXPECT_EQ(WriteProtocolFile(u"x"), Candidate(4).string());
  EXPECT_EQ(ReadAll(Candidate(3)), "Kopf\r\nZeile äöü\r\n");
}

// The check protocol: only the Export button chooses export; with "no_export_button" there is none.
TEST_F(ProtocolTest, OnlyTheExportButtonChoosesExport) {
  enum class Act { Export, Ok, Escape, Close };
  struct Case {
    const char* name;
    bool offer;
    bool noExportButton;
    Act act;
    int result;
  };
  // UI_PROTOCOL_EXPORT is expected in the first row alone; the other ways of leaving the dialog
  // give 1. For Escape and the close box this differs from QDialog's usual 0 for a rejected
  // dialog.
  const Case cases[] = {
      {"export", true, false, Act::Export, UI_PROTOCOL_EXPORT},
      {"cancel", true, false, Act::Ok, 1},
      {"escape", true, false, Act::Escape, 1},
      {"close box", true, false, Act::Close, 1},
      {"escape without export button", true, true, Act::Escape, 1},
      {"ok without export", false, false, Act::Ok, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This flag belongs to the application and outlives the dialog, so each round sets it anew
    // before the dialog is built.
    App().batch.noExportButton = c.noExportButton;
    CFehlerMeldungenDialog dialog;
    dialog.Setup(u"Prüfung", u"Fehlende Angaben:", u"Position 01.0010 ohne Preis", u"", c.offer);
    WhenModal([&](QWidget* modal) {
      ASSERT_EQ(modal, &dialog);
      EXPECT_EQ(dialog.ExportButton()->isVisible(), c.offer && !c.noExportButton);
      // The caption follows the offer alone: with the export button suppressed by the flag, the
      // remaining button still reads "Abbrechen".
      EXPECT_EQ(dialog.OkButton()->text(), c.offer ? QStringLiteral("Abbrechen") : QStringLiteral("OK"));
      EXPECT_EQ(dialog.ShownText()->toPlainText(), QStringLiteral("Position 01.0010 ohne Preis"));
      switch (c.act) {
        case Act::Export: dialog.ExportButton()->click(); break;
        case Act::Ok: dialog.OkButton()->click(); break;
        case Act::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        case Act::Close: dialog.close(); break;
      }
    });
    EXPECT_EQ(dialog.Run(), c.result);
  }

  // Through the window's interface: the check protocol prints the caller's whole text.
  App().batch.noExportButton = false;
  QtUserInterface ui;
  platform::ScopedShellRecorder shell;
  WhenModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<CFehlerMeldungenDialog*>(modal);
    ASSERT_TRUE(dialog);
    // Print has to come before Export, since Export closes the dialog and ends the call.
    dialog->PrintButton()->click();
    dialog->ExportButton()->click();
  });
  EXPECT_EQ(ui.ShowProtocol(u"Prüfung", u"Fehlende Angaben:", u"Zeile 1\r\nZeile 2", u"", true), UI_PROTOCOL_EXPORT);
  ASSERT_EQ(shell.opened.size(), 1u);
  // The file holds the body as passed in, with neither the title nor the heading in front.
  EXPECT_EQ(ReadAll(shell.opened[0]), "Zeile 1\r\nZeile 2");
}

TEST_F(ProtocolTest, TheAlternativeBidQuestionHasItsOwnDialog) {
  QtUserInterface ui;
  // QueryAlterBidPermission is given no interface, so the question goes through the application's.
  // `ui` is local to this test, which is why the last line puts m_ui back before `ui` is
  // destroyed.
  App().SetUserInterface(&ui);
  struct Case {
    const char* button;
    bool permitted;
    const char* stored;
  };
  // The second round starts with "No" already stored and must still open the dialog and replace
  // the value by "Yes".
  const Case cases[] = {{"Nur Einheitspreise abgeben", false, "No"}, {"Nebenangebot abgeben", true, "Yes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    bool seen = false;
    WhenModal([&](QWidget* modal) {
      seen = true;
      EXPECT_EQ(modal->objectName(), QStringLiteral("CNebenAngebotsAbfrage"));
      EXPECT_EQ(modal->windowTitle(), QStringLiteral("Nebenangebotsabgabe"));
      for (QPushButton* button : modal->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(c.button)) button->click();
    });
    EXPECT_EQ(QueryAlterBidPermission(true), c.permitted);
    EXPECT_TRUE(seen);
    EXPECT_EQ(GetProductSetting(u"AlterBidPerm", u""), platform::FromUtf8(c.stored));
  }
  // Escape is "Nur Einheitspreise abgeben" too.
  CNebenAngebotsAbfrage dialog;
  WhenModal([&dialog](QWidget*) { QTest::keyClick(&dialog, Qt::Key_Escape); });
  // QDialog itself would return 0 on Escape; 2 is this dialog's own result for that choice.
  EXPECT_EQ(dialog.exec(), 2);
  App().SetUserInterface(&m_ui);
}

TEST_F(ProtocolTest, ThePdfNoticeOpensTheReadersWebSite) {
  platform::ScopedShellRecorder shell;
  CPDFFehler dialog;
  dialog.SetMessage(u"Die Datei \"Angebot.pdf\" konnte nicht geöffnet werden.");
  // Shown without exec(), so the test keeps control and can click directly, with no queued
  // callback.
  dialog.show();
  EXPECT_EQ(dialog.MessageLabel()->text(), QStringLiteral("Die Datei \"Angebot.pdf\" konnte nicht geöffnet werden."));
  EXPECT_TRUE(dialog.MessageLabel()->alignment() & Qt::AlignHCenter);
  // The picture opens the address and leaves the notice open; the button named "1" opens it and
  // closes the notice. That is why the address is expected twice.
  dialog.Picture()->click();
  EXPECT_TRUE(dialog.isVisible());
  auto* open = dialog.findChild<QPushButton*>(QStringLiteral("1"));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->text(), QStringLiteral("Öffne get.adobe.com"));
  open->click();
  EXPECT_FALSE(dialog.isVisible());
  const std::string address = platform::ToUtf8(kPdfReaderAddress);
  EXPECT_EQ(shell.opened, (std::vector<std::string>{address, address}));
}

}  // namespace
