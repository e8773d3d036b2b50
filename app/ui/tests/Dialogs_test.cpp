// The dialogs on the offscreen platform: file dialogs with the program's filters, message boxes,
// the progress dialog, the splash, the Internet options and the key translation.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <deque>
#include <fstream>

#include "app/core/ResourceTexts.h"
#include "app/ui/Commands.h"
#include "app/ui/DisplayLogo.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/Shortcuts.h"
#include "app/ui/SmallDialogs.h"
#include "app/ui/tests/ModalScript.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

// Takes the first button whose caption equals `text` exactly, mnemonic ampersand included, since
// text() returns it. Without a match the result is null, and the scripts below call click() on it
// directly, so they must spell a caption just as the dialog does.
QPushButton* ButtonWithText(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

TEST(QtFileFilters, FilterTextsBecomeQtNameFiltersWithTheEntrysOwnPatterns) {
  struct Case {
    unsigned id;
    QStringList filters;
  };
  const Case cases[] = {
      {21548,
       {QStringLiteral("GAEB DA XML Angebotsabgabe (*.x84)"),
        QStringLiteral("GAEB2000 Angebotsabgabe, Ostrel 8.1 (*.p84)"), QStringLiteral("GAEB2000 Angebotsabgabe (*.p84)"),
        QStringLiteral("GAEB90 Angebotsabgabe (*.d84)"), QStringLiteral("Alle Dateien (*)")}},
      {21536,
       {QStringLiteral("GAEB Angebotsaufforderung (*.x83 *.p83 *.d83 *.OstrelLV)"),
        QStringLiteral("GAEB DA XML Angebotsaufforderung (*.x83)"), QStringLiteral("GAEB2000 Angebotsaufforderung (*.p83)"),
        QStringLiteral("GAEB90 Angebotsaufforderung (*.d83)"), QStringLiteral("OSTREL Angebotsaufforderung (*.OstrelLV)"),
        QStringLiteral("Alle Dateien (*)")}},
      // The name says OstrelLV, the entry looks for ".xwq" files: the entry's patterns count.
      {21796, {QStringLiteral("OSTREL Angebotsaufforderung (*.xwq)"), QStringLiteral("Alle Dateien (*)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(QtFileFilters(ResourceText(c.id)), c.filters);
  }
  // An empty filter text gives an empty list, not a list with one empty entry.
  EXPECT_TRUE(QtFileFilters(u"").isEmpty());
}

// The modifiers decide as much as the key: Ctrl+B is taken with and without Shift, while Ctrl+T
// and Ctrl+E are refused once Shift is added. The keypad flag does not disturb Alt+Down. The
// result 0 means that the key belongs to no command.
TEST(TranslateShortcutKey, KeysOfTheTableAndNoOthers) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
  };
  const Case cases[] = {
      {Qt::Key_F1, Qt::NoModifier, kShortcutHelp},
      {Qt::Key_F4, Qt::NoModifier, cmd::KeyNextEmptyPrice},
      {Qt::Key_F4, Qt::ShiftModifier, cmd::KeyPreviousEmptyPrice},
      {Qt::Key_F6, Qt::NoModifier, cmd::KeyNextEmptyTextAddition},
      {Qt::Key_F6, Qt::ShiftModifier, cmd::KeyPreviousEmptyTextAddition},
      {Qt::Key_B, Qt::ControlModifier, cmd::TextAddition},
      {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, cmd::TextAddition},
      {Qt::Key_T, Qt::ControlModifier, cmd::TableView},
      {Qt::Key_E, Qt::ControlModifier, cmd::SingleView},
      {Qt::Key_Up, Qt::AltModifier, cmd::KeyPreviousItem},
      {Qt::Key_Down, Qt::AltModifier, cmd::KeyNextItem},
      {Qt::Key_PageDown, Qt::AltModifier, cmd::KeyNextGroupLevel},
      {Qt::Key_PageUp, Qt::AltModifier, cmd::KeyPreviousGroupLevel},
      {Qt::Key_Down, Qt::AltModifier | Qt::KeypadModifier, cmd::KeyNextItem},
      // Not consumed.
      {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, 0},
      {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, 0},
      {Qt::Key_F4, Qt::ShiftModifier | Qt::AltModifier, 0},
      {Qt::Key_Up, Qt::AltModifier | Qt::ControlModifier, 0},
      {Qt::Key_F4, Qt::ControlModifier, 0},
      {Qt::Key_B, Qt::NoModifier, 0},
      {Qt::Key_Down, Qt::NoModifier, 0},
      {Qt::Key_F1, Qt::ShiftModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers.toInt());
    EXPECT_EQ(TranslateShortcutKey(c.key, c.modifiers), c.command);
  }
}

class DialogTest : public WindowTest {};

// An export of a D83 tender proposes D84; the entry the user picks decides the format written.
TEST_F(DialogTest, TheBidsSaveDialogPreselectsD84ForAD83AndHandsTheChosenEntryBack) {
  // Qt's dialogs for files; the protocols and questions answered as a user going on would.
  class Interface : public QtUserInterface {
   public:
    // Answers so that the export goes on: Ok where the box has such a button, otherwise Yes.
    UiAnswer MessageBox(const std::u16string&, const std::u16string&, UiButtons buttons, UiIcon) override {
      return buttons == UiButtons::Ok || buttons == UiButtons::OkCancel ? UiAnswer::Ok : UiAnswer::Yes;
    }
    // Where the protocol offers the export, the answer has to be the export itself, or no file
    // dialog would follow.
    int ShowProtocol(const std::u16string&, const std::u16string&, const std::u16string&, const std::u16string&,
                     bool offerExport) override {
      return offerExport ? UI_PROTOCOL_EXPORT : 1;
    }
    int ShowImportProtocol(const std::u16string&, const std::u16string&, const std::u16string&,
                           const std::u16string&) override {
      return 1;
    }
    // 2 stands for the second of the two choices, as the AskChoice check further down shows.
    int AskChoice(const UiChoice&) override { return 2; }
  } ui;
  // ChooseFile is not overridden, so the export still opens Qt's real file dialog, which the
  // script below operates.
  App().SetUserInterface(&ui);
  ASSERT_TRUE(m_document->OnOpenDocument(Example("d83")));
  ASSERT_NE(App().GetModelRoot()->Award(), nullptr);

  QString preselected, proposed, chosen;
  // The script has to exist before ExportBid is called, because that call returns only after the
  // file dialog has been closed.
  ModalScript script({{QStringLiteral("FileDialog"), [&](QWidget* w) {
                         auto* dialog = static_cast<QFileDialog*>(w);
                         // Filter and name are read before the script changes anything; selecting
                         // another filter also changes the name. value(0) gives an empty string
                         // when nothing is selected, so a missing proposal fails the comparison
                         // below instead of reading past the list.
                         preselected = dialog->selectedNameFilter();
                         proposed = dialog->selectedFiles().value(0);
                         // The user picks the first entry; the name follows it to ".x84".
                         dialog->setDirectory(QString::fromStdString(m_folder.string()));
                         dialog->selectNameFilter(dialog->nameFilters().first());
                         chosen = dialog->selectedFiles().value(0);
                         // QFileDialog declares accept() protected, so the call goes through
                         // QDialog, where it is public. It is virtual, so the file dialog's own
                         // checks still run.
                         static_cast<QDialog*>(dialog)->accept();
                       }}});
  EXPECT_TRUE(App().ExportBid(m_document->GetPathName()));
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(preselected, QStringLiteral("GAEB90 Angebotsabgabe (*.d84)"));
  // The proposal keeps the tender's base name and exchanges the ending: Einfamilienhaus.d83
  // becomes Einfamilienhaus.d84.
  EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Einfamilienhaus.d84"))) << proposed.toStdString();
  EXPECT_EQ(chosen.toStdString(), (m_folder / "Einfamilienhaus.x84").string());
  // The first entry was chosen: GAEB DA XML, whatever the tender's format.
  std::ifstream written(chosen.toStdString());
  // Filled with five null characters first, so a missing or shorter file leaves some of them in
  // place and the comparison fails.
  std::string head(5, '\0');
  written.read(head.data(), 5);
  EXPECT_EQ(head, "<?xml");
}

TEST_F(DialogTest, SavingOverAnExistingFileAsksFirst) {
  QtUserInterface ui;
  const std::filesystem::path existing = m_folder / "Angebot.tdx";
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // dialog looks for it.
  std::ofstream(existing) << "alt";
  UiFileChoice choice;
  choice.save = true;
  choice.title = u"Speichern unter";
  choice.filter = u"Dateityp Tendiro_L (*.tdx)|*.tdx||";
  choice.defaultExtension = u"tdx";
  // The dialog starts with the existing file already entered, so accepting it unchanged is enough
  // to raise the overwrite question.
  choice.initialPath = platform::FromUtf8(existing.string());
  {
    // "Nein" keeps the file dialog open; cancelling it then chooses nothing.
    ModalScript script({{QStringLiteral("FileDialog"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); }},
                        {QString(), [](QWidget* w) { ButtonWithText(w, QStringLiteral("Nein"))->click(); }},
                        {QStringLiteral("FileDialog"), [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); }}});
    EXPECT_EQ(ui.ChooseFile(choice), std::nullopt);
    EXPECT_TRUE(script.Done());
  }
  {
    ModalScript script({{QStringLiteral("FileDialog"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); }},
                        {QString(), [](QWidget* w) { ButtonWithText(w, QStringLiteral("Ja"))->click(); }}});
    // The path comes back just as it went in: the default extension is not appended to a name that
    // already ends in .tdx.
    EXPECT_EQ(ui.ChooseFile(choice), choice.initialPath);
    EXPECT_TRUE(script.Done());
  }
}

TEST_F(DialogTest, MessageBoxesAndQuestionsAnswerWithTheButtonClicked) {
  QtUserInterface ui;
  struct Case {
    UiButtons buttons;
    QStringList shown;
    QString clicked;
    UiAnswer answer;
  };
  const Case cases[] = {
      {UiButtons::Ok, {QStringLiteral("OK")}, QStringLiteral("OK"), UiAnswer::Ok},
      {UiButtons::OkCancel, {QStringLiteral("OK"), QStringLiteral("Abbrechen")}, QStringLiteral("Abbrechen"), UiAnswer::Cancel},
      {UiButtons::YesNo, {QStringLiteral("Ja"), QStringLiteral("Nein")}, QStringLiteral("Ja"), UiAnswer::Yes},
      {UiButtons::YesNoCancel, {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")},
       QStringLiteral("Nein"), UiAnswer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked.toStdString());
    QStringList shown;
    ModalScript script({{QString(), [&](QWidget* w) {
                           // The captions are collected before the click, since the click ends the
                           // box and its buttons with it.
                           for (QPushButton* b : w->findChildren<QPushButton*>()) shown << b->text();
                           ButtonWithText(w, c.clicked)->click();
                         }}});
    EXPECT_EQ(ui.MessageBox(u"Text", u"Titel", c.buttons, UiIcon::Question), c.answer);
    // Both lists are sorted because the order of the buttons depends on the platform's style; only
    // the set of captions is checked.
    shown.sort();
    QStringList expected = c.shown;
    expected.sort();
    EXPECT_EQ(shown, expected);
  }
  ModalScript script({{QString(), [](QWidget* w) { ButtonWithText(w, QStringLiteral("Adresse behalten"))->click(); }}});
  // The texts are title, question, first and second choice; a click on the second gives 2.
  EXPECT_EQ(ui.AskChoice({u"Adresse", u"Welche Adresse?", u"Adresse übernehmen", u"Adresse behalten"}), 2);
}

TEST_F(DialogTest, TheProgressDialogIsModelessAndMovesWithoutTheEventLoop) {
  QtUserInterface ui;
  auto progress = ui.OpenProgress(u"Lesen der Datei");
  CProgress* shown = nullptr;
  // OpenProgress hands out only a handle, so the window itself is looked up among the top-level
  // widgets by its object name. The cast relies on that name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("CProgress") && w->isVisible()) shown = static_cast<CProgress*>(w);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->isModal());
  EXPECT_EQ(shown->windowTitle(), QStringLiteral("Lesen der Datei"));
  EXPECT_EQ(shown->Bar()->maximum(), 100);
  // The range has to come first: the bar starts with a maximum of 100, and QProgressBar ignores a
  // value outside its range, so 125 would not be taken.
  progress->SetRange(0, 250);
  progress->SetPos(125);
  EXPECT_EQ(shown->Bar()->value(), 125);
  // A QPointer turns null when its object is destroyed. No event loop runs between reset() and the
  // check, so the window has to be deleted at once and not through deleteLater().
  QPointer<CProgress> alive(shown);
  progress.reset();
  EXPECT_TRUE(alive.isNull());
}

TEST_F(DialogTest, TheSplashClosesAfterItsTicks) {
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(batch);
    QElapsedTimer clock;
    clock.start();
    // Nobody deletes the splash here: it destroys itself when its time is up, and the QPointer
    // shows that.
    QPointer<CDisplayLogo> splash = new CDisplayLogo(nullptr, batch);
    splash->ShowTexts();
    // The tick at which the splash closes: 11 in a batch run, 51 otherwise. The wait below
    // therefore lasts 8 or 48 ticks.
    const int last = batch ? 11 : 51;
    // Still there a few ticks before the last one.
    QTest::qWait((last - 3) * CDisplayLogo::kTickMs);
    ASSERT_FALSE(splash.isNull());
    EXPECT_LT(splash->Ticks(), last);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return splash.isNull(); }, 4000));
    // Five percent less than the nominal time is accepted, since timers may fire slightly early.
    // For 11 ticks that is about 10.45 tick lengths.
    EXPECT_GE(clock.elapsed(), last * CDisplayLogo::kTickMs * 95 / 100);
  }
}

TEST_F(DialogTest, ScrollingTheTermsStopsTheSplashAndAClickClosesIt) {
  QPointer<CDisplayLogo> splash = new CDisplayLogo(nullptr, true);
  splash->ShowTexts();
  auto* terms = splash->findChild<QPlainTextEdit*>(QStringLiteral("1038"));
  ASSERT_NE(terms, nullptr);
  // save() does not create folders, so the output folder has to be there first.
  QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
  EXPECT_TRUE(splash->grab().save(QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/splash.png"), "PNG"));
  EXPECT_TRUE(terms->toPlainText().startsWith(QString::fromStdU16String(ResourceText(40000)) + QStringLiteral("\n\n")));
  // Without a count above zero, the check for Ticks() == 0 after scrolling would prove nothing.
  ASSERT_TRUE(WaitUntil([&] { return splash->Ticks() > 0; }));
  // setValue() emits valueChanged only when the value changes. If the terms fit without scrolling
  // there is no other position to go to, and the next line emits the signal by hand.
  terms->verticalScrollBar()->setValue(terms->verticalScrollBar()->maximum() > 0 ? 1 : 0);
  if (terms->verticalScrollBar()->maximum() == 0) emit terms->verticalScrollBar()->valueChanged(0);
  EXPECT_FALSE(splash->Counting());
  EXPECT_EQ(splash->Ticks(), 0);
  // A batch splash closes at tick 11, so one that is still there after 15 tick lengths has really
  // stopped counting.
  QTest::qWait(15 * CDisplayLogo::kTickMs);
  ASSERT_FALSE(splash.isNull());
  QTest::mouseClick(splash, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(WaitUntil([&] { return splash.isNull(); }));
}

// Only the run field is edited, yet accept() stores both, so the default address ends up in the
// profile as well. The second dialog then changes the address and is rejected, and the stored one
// has to stay.
TEST_F(DialogTest, InternetOptionsShowTheDefaultAddressAndOkStoresBoth) {
  COptionen options(App(), nullptr);
  EXPECT_EQ(options.UrlField()->text().toStdU16String(), ResourceText(21742));
  EXPECT_TRUE(options.RunField()->text().isEmpty());
  options.RunField()->setText(QStringLiteral("firefox https://example.org/"));
  options.accept();
  EXPECT_EQ(App().GetProfileString(u"Internet", u"url", u""), ResourceText(21742));
  EXPECT_EQ(App().GetProfileString(u"Internet", u"run", u""), u"firefox https://example.org/");

  COptionen cancelled(App(), nullptr);
  cancelled.UrlField()->setText(QStringLiteral("https://anders.example/"));
  cancelled.reject();
  EXPECT_EQ(App().GetProfileString(u"Internet", u"url", u""), ResourceText(21742));
}

}  // namespace
