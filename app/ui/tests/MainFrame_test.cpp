// The main window on the offscreen platform: opening the sample, the gating of commands without a
// bill of quantities, placement and table mode across a restart, the batch menus, recent and
// dropped files, mail, Internet and help.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QUrl>
#include <cstdlib>
#include <fstream>

#include "app/core/PrintLists.h"
#include "app/core/tests/DamagedFiles.h"
#include "app/ui/Commands.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NoticeDialogs.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/PaneViews.h"
#include "app/ui/RightView.h"
#include "app/ui/Startup.h"
#include "app/ui/tests/ModalScript.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace {

// Tests observe the frame through its commandRouted signal, which carries the command's id and
// whether it was handled. The frame is built over m_document, so a test that wants another
// document has to replace it before it opens the frame.
class MainFrameTest : public WindowTest {
 protected:
  // A shown, active frame over the test's document.
  std::unique_ptr<CMainFrame> OpenFrame() {
    auto frame = std::make_unique<CMainFrame>(App(), *m_document);
    frame->show();
    frame->activateWindow();
    // Shortcuts work only in the active window. EXPECT is used because the ASSERT macros cannot
    // stand in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    frame->LeftView()->setFocus();
    return frame;
  }

  // Presses the key on the tree and answers the commands it routed, with whether they were handled.
  static std::vector<std::pair<int, bool>> Press(CMainFrame& frame, QKeyCombination key) {
    // Connected before the key is sent, since a spy records only what is emitted after its
    // construction.
    QSignalSpy routed(&frame, &CMainFrame::commandRouted);
    QTest::keyClick(frame.LeftView(), key.key(), key.keyboardModifiers());
    // Lets the events that the key left in the queue run before the recorded signals are read.
    QCoreApplication::processEvents();
    std::vector<std::pair<int, bool>> commands;
    for (const QList<QVariant>& signal : routed) commands.emplace_back(signal[0].toInt(), signal[1].toBool());
    return commands;
  }

  // Reads the command ids from the object names of the visible actions and gives 0 for a
  // separator, so a whole menu can be compared as one list of numbers.
  static std::vector<int> MenuIds(QMenu* menu) {
    std::vector<int> ids;
    for (QAction* action : menu->actions())
      if (action->isVisible()) ids.push_back(action->isSeparator() ? 0 : action->objectName().toInt());
    return ids;
  }
};

TEST_F(MainFrameTest, OpensTheSampleAndShowsItsNameWithTheModifiedMark) {
  auto frame = OpenFrame();
  ASSERT_TRUE(frame->OpenDocumentFile(Example("x83")));
  // The imported tender is named after its project with the extension .tdx, and the star shows
  // that it has not been saved in that form yet.
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Einfamilienhaus.tdx* - Tendiro_L"));
  // The tree selects the bill after it was filled; table mode is the default.
  EXPECT_STREQ(frame->RightPane()->ActiveViewName(), "Tabelle");
  // Views are checked through the window, the data through the model: without an award there would
  // be no bill to show.
  ASSERT_NE(App().GetModelRoot()->Award(), nullptr);

  // The whole window as the user sees it, for a look at the layout.
  const QImage picture = frame->grab().toImage();
  // The grabbed picture is measured in device pixels and the window in logical ones, so the size
  // has to be scaled on a screen with a ratio other than 1.
  EXPECT_EQ(picture.size(), frame->size() * frame->devicePixelRatio());
  // Saving an image does not create missing folders.
  QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
  const QString file = QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/main-window.png");
  ASSERT_TRUE(picture.save(file, "PNG"));
  // A rough lower limit that catches an empty or cut-off file; it says nothing about the layout.
  EXPECT_GT(QFileInfo(file).size(), 1000);
}

TEST_F(MainFrameTest, CommandsThatNeedABillAreRefusedWithoutOneAlsoFromTheirKeys) {
  struct KeyCase {
    QKeyCombination key;
    int command;
    // Used only for the second pass with a bill open. Without one, each of these commands is
    // expected to be refused.
    bool handledWithBill;
  };
  const KeyCase cases[] = {
      {QKeyCombination(Qt::Key_F4), cmd::KeyNextEmptyPrice, true},
      {Qt::SHIFT | Qt::Key_F4, cmd::KeyPreviousEmptyPrice, true},
      {QKeyCombination(Qt::Key_F6), cmd::KeyNextEmptyTextAddition, true},
      {Qt::SHIFT | Qt::Key_F6, cmd::KeyPreviousEmptyTextAddition, true},
      {Qt::ALT | Qt::Key_Down, cmd::KeyNextItem, true},
      {Qt::ALT | Qt::Key_PageUp, cmd::KeyPreviousGroupLevel, true},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_B, cmd::TextAddition, true},
  };
  auto frame = OpenFrame();
  // Makes sure that there is no bill before the first pass.
  m_document->OnNewDocument();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.command);
    // The key still has to reach the command routing, exactly once, and be refused there. An empty
    // list would mean that the shortcut itself was lost.
    EXPECT_EQ(Press(*frame, c.key), (std::vector<std::pair<int, bool>>{{c.command, false}}));
  }
  // Save and the exports from the menu: refused before any dialog opens.
  const std::size_t callsBefore = m_ui.Calls().size();
  for (int id : {cmd::FileSave, cmd::FileSaveAs, cmd::ExportBid, cmd::ExportAlternativeBid, cmd::NextItem}) {
    SCOPED_TRACE(id);
    QSignalSpy routed(frame.get(), &CMainFrame::commandRouted);
    frame->Action(id)->trigger();
    // ASSERT, because the next line reads the first signal and must not do so when there is none.
    ASSERT_EQ(routed.size(), 1);
    EXPECT_FALSE(routed[0][1].toBool());
  }
  EXPECT_EQ(Press(*frame, Qt::CTRL | Qt::Key_S), (std::vector<std::pair<int, bool>>{{cmd::FileSave, false}}));
  EXPECT_EQ(Press(*frame, Qt::CTRL | Qt::Key_P), (std::vector<std::pair<int, bool>>{{cmd::Print, false}}));
  EXPECT_EQ(m_ui.Calls().size(), callsBefore);

  ASSERT_TRUE(frame->OpenDocumentFile(Example("x83")));
  // The same keys once more, now with a bill, so the refusals above cannot come from a key that
  // does nothing at all.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Press(*frame, c.key), (std::vector<std::pair<int, bool>>{{c.command, c.handledWithBill}}));
  }
  // The bid export goes on to the checks once there is a bill; the alternative bid only where the
  // tender permits one.
  App().alterBidPermitted = false;
  EXPECT_FALSE(frame->OnCmdMsg(cmd::ExportAlternativeBid));
  // With the alternative bid chosen, the ordinary bid export is refused although a bill is open.
  App().alterBidChosen = true;
  EXPECT_FALSE(frame->OnCmdMsg(cmd::ExportBid));
}

// Ctrl+P: the print query, "Drucken", the progress dialog over the window while the bid prints,
// and the PDF for the desktop; when nothing opens it, the notice says why.
TEST_F(MainFrameTest, PrintShowsTheQueryAndTheProgressAndHandsThePdfOn) {
  // The print puts its PDF into the folder named by TMP. A folder of the test's own makes the path
  // predictable.
  const std::string work = (m_folder / "work").string();
  std::filesystem::create_directories(work);
  const char* savedTmp = std::getenv("TMP");
  // Copied, because setenv may invalidate the pointer that getenv returned. After that the pointer
  // serves only to tell whether the variable was set.
  const std::string tmp = savedTmp ? savedTmp : "";
  setenv("TMP", work.c_str(), 1);
  SetPrintTemplatesFolder(platform::FromUtf8(DRUCKVORLAGEN_DIR));
  // Records the files handed to the desktop instead of opening them; its result is what the caller
  // gets as success or failure.
  platform::ScopedShellRecorder shell;
  auto frame = OpenFrame();
  ASSERT_TRUE(frame->OpenDocumentFile(Example("x83")));
  QtUserInterface windows;
  windows.SetParentWindow(frame.get());
  // Exchanges the scripted interface for the real dialogs, as this test is about the windows
  // themselves.
  App().SetUserInterface(&windows);

  // Filled while the notice is open and checked after the loop. The starting values, such as -1
  // for the bar, differ from the expected ones, so a step that did not run is noticed.
  struct Seen {
    bool progress = false;
    QString progressTitle;
    int progressValue = -1;
    QString notice;
  } seen;
  // First a desktop that opens the file, then one that does not; only the second brings up the
  // notice.
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "opened" : "no program for PDF files");
    shell.result = opens;
    // Each step names a dialog and says what to do in it. The steps run while the dialogs are
    // open, before the key press below returns.
    std::vector<ModalScript::Step> steps = {{QStringLiteral("CDruckAbfrage"), [](QWidget* query) {
                                              QTest::keyClick(query, Qt::Key_Return);  // "Drucken"
                                            }}};
    if (!opens)
      steps.push_back({QStringLiteral("CPDFFehler"), [&seen, &frame](QWidget* notice) {
                         // The print is not over yet: its progress dialog is still there.
                         if (auto* progress = frame->findChild<QDialog*>(QStringLiteral("CProgress"))) {
                           // Read at this moment, because the progress dialog no longer exists
                           // once the print is over.
                           seen.progress = progress->isVisible();
                           seen.progressTitle = progress->windowTitle();
                           seen.progressValue = progress->findChild<QProgressBar*>(QStringLiteral("1002"))->value();
                         }
                         seen.notice = notice->findChild<QLabel*>(QStringLiteral("1199"))->text();
                         QTest::keyClick(notice, Qt::Key_Escape);
                       }});
    // Has to be in place before the key is pressed, as the dialogs wait for an answer that nobody
    // else gives.
    ModalScript script(steps);
    // The dialogs of the run before took the focus along; the user comes back to the tree.
    ASSERT_NO_FATAL_FAILURE(ShowActive(*frame));
    frame->LeftView()->setFocus();
    EXPECT_EQ(Press(*frame, Qt::CTRL | Qt::Key_P), (std::vector<std::pair<int, bool>>{{cmd::Print, true}}));
    EXPECT_TRUE(script.Done());
    // The recorder is shared by both passes and also counts the attempt that failed, hence one
    // entry after the first pass and two after the second.
    ASSERT_EQ(shell.opened.size(), opens ? 1u : 2u);
    // Both passes expect number 0000, so the second print uses the same name again although the
    // first file is still there.
    EXPECT_EQ(shell.opened.back(), work + "/Tendiro0000.pdf");
    EXPECT_TRUE(std::filesystem::is_regular_file(shell.opened.back()));
    // The dialog went with the print; the cursor is the user's again.
    EXPECT_EQ(frame->findChild<QDialog*>(QStringLiteral("CProgress")), nullptr);
    // Each override cursor that is set has to be restored, or the waiting cursor would stay after
    // the print.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_TRUE(seen.progress);
  EXPECT_EQ(seen.progressTitle, QStringLiteral("Druckvorbereitung"));
  // The bar had reached its end when the notice appeared: handing on the PDF comes after the pages
  // are done.
  EXPECT_EQ(seen.progressValue, 100);
  // Where the PDF lies, so that it can be opened by hand.
  EXPECT_EQ(seen.notice, QStringLiteral("Es ist keine Zuweisung der Dateinamenserweiterung PDF vorhanden.\nDie Datei "
                                        "liegt unter \"%1/Tendiro0000.pdf\".")
                             .arg(QString::fromStdString(work)));
  // The dialogs object is local to this test, so App() must not go on referring to it.
  App().SetUserInterface(&m_ui);
  SetPrintTemplatesFolder(u"");
  // An unset variable is not the same as an empty one, so the former state is restored exactly.
  if (savedTmp)
    setenv("TMP", tmp.c_str(), 1);
  else
    unsetenv("TMP");
}

// Warnings after an operation stay under the bar until the user has read them.
TEST_F(MainFrameTest, TheProgressDialogWaitsWithItsMessage) {
  auto frame = OpenFrame();
  QtUserInterface windows;
  windows.SetParentWindow(frame.get());
  std::unique_ptr<UiProgress> progress = windows.OpenProgress(u"Druckvorbereitung");
  QString shown;
  // Set up before the message is shown: ShowMessage waits for the button, and only this script
  // presses it.
  ModalScript script({{QStringLiteral("CProgress"), [&shown](QWidget* dialog) {
                         shown = dialog->findChild<QLabel*>(QStringLiteral("message"))->text();
                         QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
                       }}});
  // The line break is part of the message and has to arrive in the label unchanged.
  progress->ShowMessage(u"Beim Drucken gab es Warnungen:\nSeite.rly, Zeile 2: DTD nicht gelesen");
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(shown, QStringLiteral("Beim Drucken gab es Warnungen:\nSeite.rly, Zeile 2: DTD nicht gelesen"));
}

TEST_F(MainFrameTest, PlacementAndTableModeSurviveARestart) {
  {
    auto frame = OpenFrame();
    EXPECT_TRUE(App().tableView);  // the default
    // Values that differ from each other, so a mix-up of the sides in the stored text would be
    // noticed.
    frame->setGeometry(QRect(30, 40, 640, 480));
    Press(*frame, Qt::CTRL | Qt::Key_E);
    EXPECT_FALSE(App().tableView);
    // The placement is written when the window closes, so the profile is read only after this.
    ASSERT_TRUE(frame->close());
  }
  // The order is bottom, left, right, top: 40 + 480 = 520, then 30, then 30 + 640 = 670, then 40.
  EXPECT_EQ(App().GetProfileString(u"Defaults", u"Pos", u""), u"520 30 670 40");
  // Set back to the default, so that the false found after the restart can only have been read
  // from the profile.
  App().tableView = true;
  {
    CMainFrame frame(App(), *m_document);
    // The constructor has already applied the stored placement; the window has not been shown yet.
    EXPECT_EQ(frame.geometry(), QRect(30, 40, 640, 480));
    EXPECT_FALSE(App().tableView);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.LeftView()->setFocus();
    Press(frame, Qt::CTRL | Qt::Key_T);
    EXPECT_TRUE(App().tableView);
    frame.close();
  }
  // The default passed here is 0, so the 1 proves that the second close or the key stored the
  // mode.
  EXPECT_EQ(App().GetProfileInt(u"Defaults", u"TabellenView", 0), 1);
}

TEST_F(MainFrameTest, AStoredPlacementThatCannotBeShownGivesTheCentredDefault) {
  // In the order bottom, left, right, top: nothing, a bottom above its top (10 against 300), a
  // left edge of -20, a window only 300 - 20 = 280 wide, words, three values instead of four, and
  // two places far out to the right and below.
  for (const char16_t* pos : {u"", u"10 20 500 300", u"500 -20 600 30", u"500 20 300 30", u"eins zwei drei vier",
                              u"500 20 600", u"99999 90000 99999 90000", u"4000 3000 3800 3500"}) {
    SCOPED_TRACE(platform::ToUtf8(pos));
    // Written before the frame is built, because the constructor reads it.
    App().WriteProfileString(u"Defaults", u"Pos", pos);
    CMainFrame frame(App(), *m_document);
    const QRect desktop = frame.screen()->geometry();
    // The default measures 800 by 600, so half of each, 400 and 300, is taken off the middle of
    // the screen.
    EXPECT_EQ(frame.geometry(), QRect(desktop.width() / 2 - 400, desktop.height() / 2 - 300, 800, 600));
  }
}

TEST_F(MainFrameTest, BatchSwitchesTrimTheFileMenu) {
  struct TrimCase {
    bool readOnly;
    std::vector<int> fileMenu;
    // Only the part after the first " - " is compared with the end of the window title.
    QString title;
  };
  const TrimCase cases[] = {
      {false, {cmd::FileSave, 0, cmd::Print, 0, cmd::AppExit}, QStringLiteral("Unbenannt - Tendiro_L")},
      {true, {cmd::Print, 0, cmd::AppExit}, QStringLiteral("Unbenannt - Tendiro_L [Schreibgeschützt]")},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.readOnly);
    // The switches are set before document and frame are created, so both come up in batch mode.
    App().batch.bc = true;
    App().batch.any = true;
    App().batch.readOnly = c.readOnly;
    m_document = std::make_unique<CAngebotsAbgabeDoc>(App());
    auto frame = OpenFrame();
    ASSERT_TRUE(frame->OpenDocumentFile(Example("x83")));
    // Puts an entry into the recent files, so the trimming has to take these out of the menu as
    // well; the expected lists contain none.
    frame->AddToRecentFiles(Example("x83"));
    frame->TrimMenuForBatchMode();
    // The separators are compared too: none may be left at the beginning or doubled where a group
    // of commands went away.
    EXPECT_EQ(MenuIds(frame->FileMenu()), c.fileMenu);
    // Looks at the menu's actions and not at their visibility, so the entry has to be removed and
    // not merely hidden.
    EXPECT_EQ(frame->OptionsMenu()->actions().contains(frame->Action(cmd::ToggleSignature)), false);
    for (int id : {cmd::FileNew, cmd::FileOpen, cmd::ImportTender, cmd::ExportBid, cmd::ExportAlternativeBid})
      EXPECT_FALSE(frame->ToolBarButton(id)->isVisible()) << id;
    // Save stays on the tool bar unless the session is read-only, in step with the file menu.
    EXPECT_EQ(frame->ToolBarButton(cmd::FileSave)->isVisible(), !c.readOnly);
    // The keys of the removed commands do nothing either.
    EXPECT_EQ(Press(*frame, Qt::CTRL | Qt::Key_O), (std::vector<std::pair<int, bool>>{{cmd::FileOpen, false}}));
    EXPECT_EQ(Press(*frame, Qt::CTRL | Qt::Key_N), (std::vector<std::pair<int, bool>>{{cmd::FileNew, false}}));
    // A path without an extension is shown in the title with .tdx added.
    m_document->SetPathName(u"Unbenannt");
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Unbenannt.tdx")));
    // section() cuts at the first " - " and gives "Tendiro_L" or "Tendiro_L [Schreibgeschützt]".
    // The modified mark before the separator therefore plays no part.
    EXPECT_TRUE(frame->windowTitle().endsWith(c.title.section(QStringLiteral(" - "), 1)));
  }
}

TEST_F(MainFrameTest, SavedAndDroppedFilesAndTheRecentFileList) {
  auto frame = OpenFrame();
  // A dropped tender is imported as the document.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdU16String(Example("x83")))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame.get(), &enter);
  // The frame has to accept the drag; otherwise the desktop would not offer it the drop.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame.get(), &drop);
  // The import need not be finished when the drop event returns, so the test waits for the award.
  ASSERT_TRUE(WaitUntil([&] { return App().GetModelRoot()->Award() != nullptr; }));
  // An import is unsaved work, as the tender's own file is not the document's.
  EXPECT_TRUE(m_document->IsModified());

  // Save as: the chosen file becomes the document's and the first recent file.
  const std::u16string saved = platform::FromUtf8((m_folder / "Angebot.tdx").string());
  // Queued first, because the command asks for the file name as soon as it is triggered.
  m_ui.QueueFile(saved);
  frame->Action(cmd::FileSaveAs)->trigger();
  EXPECT_TRUE(std::filesystem::exists(m_folder / "Angebot.tdx"));
  EXPECT_FALSE(m_document->IsModified());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Angebot.tdx - Tendiro_L"));
  ASSERT_EQ(frame->RecentFiles().size(), 1);
  EXPECT_EQ(frame->RecentFiles()[0].toStdU16String(), saved);

  // Another frame reads the list from the profile and opens the entry.
  frame.reset();
  // Empties the document, so the path checked further down can only come from opening the recent
  // entry.
  m_document->OnNewDocument();
  auto next = OpenFrame();
  ASSERT_EQ(next->RecentFiles().size(), 1);
  next->Action(cmd::FileMru1)->setEnabled(true);
  EXPECT_TRUE(next->OnCmdMsg(cmd::FileMru1));
  EXPECT_EQ(m_document->GetPathName(), saved);
  EXPECT_EQ(next->windowTitle(), QStringLiteral("Angebot.tdx - Tendiro_L"));

  // A recent file that is gone leaves the list.
  std::filesystem::remove(m_folder / "Angebot.tdx");
  // The command counts as handled even though the file is missing; what it does then is drop the
  // entry.
  EXPECT_TRUE(next->OnCmdMsg(cmd::FileMru1));
  EXPECT_TRUE(next->RecentFiles().isEmpty());
}

// A damaged file opened, dropped or imported over a priced bill is refused with its line; the
// window keeps the bill, its title and its modified mark.
TEST_F(MainFrameTest, ADamagedFileLeavesTheShownBillAsItWas) {
  auto frame = OpenFrame();
  ASSERT_TRUE(frame->OpenDocumentFile(Example("x83")));
  // Prices give the bill content that a failed load could destroy. With none set, the comparison
  // below would prove little.
  ASSERT_GT(GXML_PriceItems(*App().GetModelRoot(), "83"), 0);
  const QString title = frame->windowTitle();
  // What the views still hold goes into the model first, as every open does before it reads.
  frame->CommitPendingEdits();
  // A written copy is the yardstick: comparing its bytes covers the whole model without looking at
  // single fields. Writing it must leave the modified mark alone, which is checked below.
  ASSERT_TRUE(m_document->WriteCopy(Wide(Path("vorher.tdx").string())));
  const std::string before = ReadAll(Path("vorher.tdx"));

  const std::vector<DamagedFile> cuts = CutsOf(ReadAll(Utf8(Example("x83"))), "x83");
  // The second cut is used by index, so the number is secured first.
  ASSERT_EQ(cuts.size(), 4u);
  const std::u16string path = Wide(Path(cuts[1].name).string());
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before it is opened.
  std::ofstream(Path(cuts[1].name), std::ios::binary) << cuts[1].bytes;
  // True when the latest call to the interface was a message that names this file as incomplete or
  // damaged and gives a line number.
  const auto refused = [&] {
    const auto& calls = m_ui.Calls();
    return !calls.empty() && calls.back().kind == ScriptedUserInterface::Call::Kind::Message &&
           calls.back().text.find(path + u"\" ist unvollständig oder beschädigt") != std::u16string::npos &&
           calls.back().text.find(u"(Zeile ") != std::u16string::npos;
  };
  // Title, modified mark and a fresh copy of the document have to match the state before. The copy
  // is compared byte for byte.
  const auto unchanged = [&] {
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_TRUE(m_document->WriteCopy(Wide(Path("nachher.tdx").string())));
    EXPECT_EQ(ReadAll(Path("nachher.tdx")), before);
  };

  // Open (also from the recent files): asked to save first, then refused.
  m_ui.QueueAnswer(UiAnswer::No);
  // The queued No declines the offer to save, so the open goes on to read the file and fails
  // there.
  EXPECT_FALSE(frame->OpenDocumentFile(path));
  EXPECT_TRUE(refused());
  unchanged();

  // Dropped.
  m_ui.QueueAnswer(UiAnswer::No);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdU16String(path))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame.get(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame.get(), &drop);
  ASSERT_TRUE(WaitUntil(refused));
  unchanged();

  // Imported through the menu.
  m_ui.QueueFile(path);
  // The menu command needs two answers, the file to import and No to saving, and both are waiting
  // before it is triggered.
  m_ui.QueueAnswer(UiAnswer::No);
  frame->Action(cmd::ImportTender)->trigger();
  EXPECT_TRUE(refused());
  unchanged();
}

TEST_F(MainFrameTest, MailSendsACopyAndLeavesTheDocumentModified) {
  // A mail program of our own in PATH, so the command is offered.
  const std::filesystem::path bin = m_folder / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "xdg-email") << "#!/bin/sh\nexit 0\n";
  // Without the right to execute it, the script would not count as a program.
  std::filesystem::permissions(bin / "xdg-email", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Put in front of the old path, so this script is found before an installed one of the same
  // name.
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  platform::ScopedShellRecorder recorder;

  auto frame = OpenFrame();
  ASSERT_TRUE(frame->OpenDocumentFile(Example("x83")));
  ASSERT_TRUE(m_document->IsModified());
  EXPECT_TRUE(frame->OnCmdMsg(cmd::FileSendMail));
  ASSERT_EQ(recorder.spawned.size(), 1u);
  const std::vector<std::string>& mail = recorder.spawned[0];
  // The program, its switch and the path are separate arguments, so a blank in the path needs no
  // quoting.
  ASSERT_EQ(mail.size(), 3u);
  EXPECT_EQ(mail[0], "xdg-email");
  EXPECT_EQ(mail[1], "--attach");
  // The attachment bears the document's name although the document has not been saved under it.
  EXPECT_EQ(std::filesystem::path(mail[2]).filename(), "Einfamilienhaus.tdx");
  EXPECT_TRUE(std::filesystem::exists(mail[2]));
  EXPECT_TRUE(m_document->IsModified());
  // The copy lies elsewhere; sending must not leave a file in the test's folder.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "Einfamilienhaus.tdx"));
  // The copy is still there after sending, for the mail program to read, so the test clears its
  // folder away.
  std::filesystem::remove_all(std::filesystem::path(mail[2]).parent_path());

  // Without the mail program the command is greyed and does nothing.
  setenv("PATH", "/nonexistent", 1);
  // The availability of the command is worked out anew here, after the change to PATH.
  frame->UpdateCommandUI();
  EXPECT_FALSE(frame->OnCmdMsg(cmd::FileSendMail));
  setenv("PATH", oldPath.c_str(), 1);
  // Still the one call from before, so the refused command started nothing.
  EXPECT_EQ(recorder.spawned.size(), 1u);
}

TEST_F(MainFrameTest, InternetOpensTheAddressAsOneArgumentOrRunsTheProgramLineWithoutAShell) {
  platform::ScopedShellRecorder recorder;
  auto frame = OpenFrame();
  // A blank, an ampersand and a command substitution: a shell would split or run these. The
  // address has to arrive as one unchanged argument.
  App().WriteProfileString(u"Internet", u"url", u"https://example.org/a b?x=1&y=$(id)");
  // Mixes both kinds of quotes and a blank in the program's path, to exercise the splitting of the
  // line.
  App().WriteProfileString(u"Internet", u"run", u"'/opt/Mein Browser/run' --neu \"https://example.org/$HOME\"");
  EXPECT_TRUE(frame->OnCmdMsg(cmd::Internet));
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{"https://example.org/a b?x=1&y=$(id)"}));
  EXPECT_TRUE(recorder.spawned.empty());

  // Without a URL handler the program line runs, split but not expanded.
  recorder.result = false;
  EXPECT_TRUE(frame->OnCmdMsg(cmd::Internet));
  ASSERT_EQ(recorder.spawned.size(), 1u);
  // The quotes are gone and the blank inside the first part is kept, while $HOME stays as written
  // because no shell takes part.
  EXPECT_EQ(recorder.spawned[0],
            (std::vector<std::string>{"/opt/Mein Browser/run", "--neu", "https://example.org/$HOME"}));
}

TEST_F(MainFrameTest, HelpNamesTheMissingPage) {
  platform::ScopedShellRecorder recorder;
  auto frame = OpenFrame();
  const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/index.html"));
  // The test creates the page itself later on, so one left over from elsewhere would spoil the
  // first half.
  ASSERT_FALSE(QFileInfo::exists(page));
  Press(*frame, QKeyCombination(Qt::Key_F1));
  ASSERT_TRUE(WaitUntil([&] { return !m_ui.Calls().empty(); }));
  // The message has to give the full path, so the user can see where the page is expected.
  EXPECT_NE(m_ui.Calls().back().text.find(page.toStdU16String()), std::u16string::npos);
  EXPECT_TRUE(recorder.opened.empty());

  QDir().mkpath(QFileInfo(page).path());
  std::ofstream(page.toStdString()) << "<html></html>\n";
  EXPECT_TRUE(frame->OnCmdMsg(cmd::HelpFinder));
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{page.toStdString()}));
  // Removed again, or the check for the missing page would fail in the next run.
  QDir(QFileInfo(page).path()).removeRecursively();
}

TEST_F(MainFrameTest, SigningAndVatCheckTogglesFollowTheProfile) {
  auto frame = OpenFrame();
  QAction* signing = frame->Action(cmd::ToggleSignature);
  // The starting state is taken as found and not assumed, so the test holds whichever way the
  // option begins.
  const bool before = signing->isChecked();
  signing->trigger();
  EXPECT_EQ(signing->isChecked(), !before);
  // The default of -1 is neither of the two stored values, so an entry that was not written fails
  // the comparison.
  EXPECT_EQ(App().GetProfileInt(u"Defaults", u"Signatur", -1), before ? 0 : 1);
  signing->trigger();
  EXPECT_EQ(signing->isChecked(), before);
  EXPECT_EQ(App().GetProfileInt(u"Defaults", u"Signatur", -1), before ? 1 : 0);

  frame->InitVatCheckOption();
  // After the initialisation the option is on, so the one trigger below has to switch it off, both
  // in App() and in the profile.
  EXPECT_TRUE(frame->Action(cmd::ToggleVatCheck)->isChecked());
  frame->Action(cmd::ToggleVatCheck)->trigger();
  EXPECT_FALSE(App().checkVat);
  EXPECT_EQ(App().GetProfileInt(u"Defaults", u"UmsatzsteuerCheck", -1), 0);
}

TEST_F(MainFrameTest, StartUpRegistersTheFileTypesAndTheUrlProtocol) {
  // A program path with a blank in it, so that missing quotes in the registered command would
  // show.
  RegisterShellTypes(u"/opt/Tendiro L/bin/Tendiro_L");
  constexpr auto classes = platform::RegistryRoot::ClassesRoot;
  for (const char16_t* extension : {u".tdx", u".d83", u".p83", u".x83"}) {
    SCOPED_TRACE(platform::ToUtf8(extension));
    // An empty value name addresses the default value of the key, which for an extension holds the
    // name of its document type.
    const auto progId = platform::RegistryGetValue(classes, extension, u"");
    ASSERT_TRUE(progId);
    EXPECT_EQ(progId->text, u"Tendiro_L.Document");
  }
  const auto command = platform::RegistryGetValue(classes, u"Tendiro\\Shell\\open\\command", u"");
  ASSERT_TRUE(command);
  // Program and address are quoted separately; "%1" is the place where the address is put in.
  EXPECT_EQ(command->text, u"\"/opt/Tendiro L/bin/Tendiro_L\" -url \"%1\"");
}

}  // namespace

namespace {

// Qt's own dialogs speak German: the file dialog's columns are those of the file system model.
TEST(QtTranslations, TheFileDialogsColumnsAreGerman) {
  // No translation is installed here, so the German ones have to be in place before this test
  // runs.
  QFileSystemModel model;
  const QStringList expected = {QStringLiteral("Name"), QStringLiteral("Größe"), QStringLiteral("Typ"),
                                QStringLiteral("Änderungsdatum")};
  QStringList shown;
  // The model's columns are name, size, type and date of change, in that order.
  for (int column = 0; column < 4; ++column) shown << model.headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ(shown, expected);
}

}  // namespace
