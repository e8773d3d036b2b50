// The general-information view of the main window: its five pages, the stored bidder address
// with the takeover question, and the bid date, driven by keys and mouse as the bidder works.
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include "app/core/ModelAccess.h"
#include "app/core/ProductSettings.h"
#include "app/ui/AllgemeinInfos.h"
#include "app/ui/Commands.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/RightView.h"
#include "app/ui/tests/ModalScript.h"
#include "app/ui/tests/UiTestSupport.h"
#include "platform/codepage.h"

using namespace core;

namespace {

std::u16string Fixture(const char* name) { return platform::FromUtf8(std::string(TENDIRO_UI_TEST_DATA) + "/" + name); }

class GeneralPagesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_frame = std::make_unique<CMainFrame>(App(), *m_document);
    m_frame->setGeometry(0, 0, 1000, 760);
    ASSERT_NO_FATAL_FAILURE(ShowActive(*m_frame));
  }
  void TearDown() override {
    m_frame.reset();
    WindowTest::TearDown();
  }
  // Opens the file and clicks the tree's root item "Allgemein".
  void Open(const char* name) {
    ASSERT_TRUE(m_frame->OpenDocumentFile(Fixture(name)));
    QTreeView* tree = m_frame->LeftView()->Tree();
    const QModelIndex root = tree->model()->index(0, 0);
    ASSERT_EQ(root.data().toString(), QStringLiteral("Allgemein"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(root).center());
    ASSERT_TRUE(WaitUntil([&] { return View() && View()->Sheet(); })) << m_frame->RightPane()->ActiveViewName();
  }
  CAllgemeinInfos* View() { return dynamic_cast<CAllgemeinInfos*>(m_frame->RightPane()->GetActiveView()); }
  CAllgemeinPropertySheet* Sheet() { return View()->Sheet(); }
  // Turns to the tab as the bidder does, with Ctrl+Tab.
  void Turn(int tab) {
    while (Sheet()->currentIndex() != tab) {
      const int before = Sheet()->currentIndex();
      QTest::keyClick(Sheet(), Qt::Key_Tab, Qt::ControlModifier);
      ASSERT_NE(Sheet()->currentIndex(), before);
    }
  }
  QString Shown(int id) {
    QWidget* control = Sheet()->currentWidget()->findChild<QWidget*>(QString::number(id));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(control)) return text->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    ADD_FAILURE() << "no control " << id;
    return {};
  }
  QLineEdit* Edit(int id) { return Sheet()->currentWidget()->findChild<QLineEdit*>(QString::number(id)); }
  void Type(int id, const QString& text) { TypeInto(Edit(id), text); }
  void Picture(const char* name) {
    QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
    EXPECT_TRUE(View()->grab().save(QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/%1.png").arg(QLatin1String(name)), "PNG"));
  }
  GXML_Award* Award() { return App().GetModelRoot()->Award(); }
  std::u16string Stored(const char16_t* key) { return App().GetProfileString(u"Adresse:AN:1", key, u""); }

  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(GeneralPagesTest, TheTenderShowsOnTheFivePages) {
  Open("general-info.tdx");
  QStringList tabs;
  for (int i = 0; i < Sheet()->count(); ++i) tabs << Sheet()->tabText(i);
  EXPECT_EQ(tabs, QStringList({QStringLiteral("Informationen zum Auftragnehmer"),
                               QStringLiteral("Informationen zum Auftraggeber"), QStringLiteral("GAEB Informationen"),
                               QStringLiteral("Projektinformationen"), QStringLiteral("Vergabeinformationen")}));
  EXPECT_EQ(Sheet()->currentIndex(), 0);
  // The tender has no contractor and the profile no address: empty fields, an empty contractor.
  EXPECT_EQ(Shown(1041), QString());
  ASSERT_TRUE(Award()->CTR());
  ASSERT_TRUE(Award()->CTR()->Address());
  EXPECT_FALSE(m_document->IsModified());
  Picture("general-contractor");

  Turn(1);
  const QString address = QStringLiteral(
      "Name1: Stadt Kassel\nName2 ¹: \nName3 ¹: \nName4 ¹: \nStrasse ¹: Obere Königsstraße 8\nPLZ ¹: 34117\n"
      "Ort ¹: Kassel\nLand ¹: \nAnsprechpartner ¹: \nTelefon ¹: \nFax ¹: \nEmail ¹: \nUStIdent ¹: \n"
      "Bankbezeichnung ¹: Kasseler Sparkasse\nBankleitzahl ¹: 52050353\nKontonummer ¹: 12345\nKontonummer ¹: 67890\n");
  EXPECT_EQ(Shown(1005), address);
  EXPECT_EQ(Shown(1004), QStringLiteral("1234"));
  EXPECT_EQ(Shown(1006), QStringLiteral("V-2024-7"));
  const QString info = Shown(1010);
  EXPECT_TRUE(info.startsWith(QStringLiteral("Fristen beachten"))) << info.toStdString();
  EXPECT_EQ(info.count(QStringLiteral("Rückfragen an das Bauamt")), 1);
  EXPECT_TRUE(info.endsWith(QLatin1Char('\n')));
  Picture("general-client");

  Turn(2);
  EXPECT_EQ(Shown(1179), QStringLiteral("Informationen zur GAEB DA XML Datei"));
  EXPECT_EQ(Shown(1030), QStringLiteral("3.1"));
  EXPECT_EQ(Shown(1031), QString());
  EXPECT_EQ(Shown(1032), QStringLiteral("2010-12"));
  EXPECT_EQ(Shown(1035), QStringLiteral("Ausschreiber"));

  Turn(3);
  EXPECT_EQ(Shown(1052), QStringLiteral("Halle"));
  EXPECT_EQ(Shown(1044), QStringLiteral("Neubau Lagerhalle"));
  const QString projectTexts = Shown(1051);
  EXPECT_LT(projectTexts.indexOf(QStringLiteral("Erster Zusatz")), projectTexts.indexOf(QStringLiteral("Zweiter Zusatz")));

  Turn(4);
  EXPECT_EQ(Shown(1013), QStringLiteral("Offenes Verfahren"));
  EXPECT_EQ(Shown(1009), QStringLiteral("EUR"));
  EXPECT_EQ(Shown(1010), QStringLiteral("Euro"));
  EXPECT_EQ(Shown(1019), QStringLiteral("5"));
  EXPECT_EQ(Shown(1011), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));  // no bid date yet
  EXPECT_TRUE(Edit(1013)->isReadOnly());
  EXPECT_FALSE(Edit(1010)->isReadOnly());
  Picture("general-award");

  // Back to the client: the texts are the same as before.
  Turn(0);
  Turn(1);
  EXPECT_EQ(Shown(1010), info);
  m_frame->CommitPendingEdits();
  EXPECT_FALSE(Award()->AwardInfo()->BidDate());  // shown, never written without an edit
  EXPECT_FALSE(m_document->IsModified());
}

TEST_F(GeneralPagesTest, TheFilePageNamesTheFormatTheBillCameFrom) {
  struct Case {
    int gaeb90, xml;
    const char* heading;
    const char* version;  // empty: the fields stay empty
  };
  const Case cases[] = {
      {0, 1, "Informationen zur GAEB DA XML Datei", "3.1"},
      {0, 0, "Informationen zur GAEB 2000 Datei", "3.1"},
      {1, 1, "Dieses LV wurde als GAEB 90 - Datei importiert.", ""},
  };
  Open("general-info.tdx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    SetProductSettingInt(App().GetModelRoot(), u"GAEB90", c.gaeb90);
    SetProductSettingInt(App().GetModelRoot(), u"GAEBDAXML", c.xml);
    Turn(2);
    EXPECT_EQ(Shown(1179), QString::fromUtf8(c.heading));
    EXPECT_EQ(Shown(1030), QString::fromLatin1(c.version));
    Turn(3);
  }
}

TEST_F(GeneralPagesTest, TheBiddersAddressIsStoredAndOfferedForTheNextTender) {
  Open("general-info.tdx");
  Type(1041, QStringLiteral("Muster Bau GmbH"));
  Type(1136, QStringLiteral("Kassel"));
  QTest::keyClick(Sheet(), Qt::Key_Tab, Qt::ControlModifier);  // leaving the tab writes the page
  EXPECT_EQ(std::u16string(Text(Award()->CTR()->Address()->Name1())), u"Muster Bau GmbH");
  EXPECT_EQ(Stored(u"Name1"), u"Muster Bau GmbH");
  EXPECT_EQ(Stored(u"Ort"), u"Kassel");
  EXPECT_TRUE(m_document->IsModified());
  m_document->MarkModified(false);  // as after saving: the next open asks nothing about it

  QtUserInterface window;
  App().SetUserInterface(&window);
  struct Case {
    const char* how;
    std::function<void(QWidget*)> answer;
    const char16_t* name;
  };
  auto button = [](int id) {
    return [id](QWidget* dialog) { dialog->findChild<QPushButton*>(QString::number(id))->click(); };
  };
  const Case cases[] = {
      {"Übernehmen", button(2), u"Andere Bau AG"},
      {"Behalten", button(1), u"Muster Bau GmbH"},
      {"Escape", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, u"Andere Bau AG"},
      {"Schließen", [](QWidget* dialog) { dialog->close(); }, u"Andere Bau AG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QString buttons;
    ModalScript script({{QStringLiteral("CAdressuebernahme"), [&](QWidget* dialog) {
                           for (QPushButton* b : dialog->findChildren<QPushButton*>()) buttons += b->text() + u'|';
                           c.answer(dialog);
                         }}});
    Open("other-bidder.tdx");
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(buttons, QStringLiteral("Behalten der Bieteradresse in Tendiro_L|Übernehmen der Bieteradresse aus Datei|"));
    EXPECT_EQ(std::u16string(Text(Award()->CTR()->Address()->Name1())), c.name);
    EXPECT_EQ(Shown(1041).toStdU16String(), c.name);
    m_frame->CommitPendingEdits();
    EXPECT_EQ(Stored(u"Name1"), u"Muster Bau GmbH");  // only an edit changes the stored address
    m_document->MarkModified(false);
  }
  App().SetUserInterface(&m_ui);
}

TEST_F(GeneralPagesTest, ANewDocumentIsShownNotTheOldOne) {
  m_ui.QueueChoice(2);  // the file's address; the program has none stored
  Open("other-bidder.tdx");
  EXPECT_EQ(Shown(1041), QStringLiteral("Andere Bau AG"));
  ASSERT_TRUE(m_frame->OnCmdMsg(cmd::FileNew));
  ASSERT_TRUE(View() && Sheet()) << m_frame->RightPane()->ActiveViewName();
  // Without a document element the page shows the stored address, here none.
  EXPECT_EQ(Shown(1041), QString());
  EXPECT_EQ(Shown(1136), QString());
  m_frame->CommitPendingEdits();
  EXPECT_EQ(Stored(u"Name1"), u"");
}

TEST_F(GeneralPagesTest, ABidDateTypedTheUsersWayIsStoredTheModelsWay) {
  struct Case {
    const char* typed;
    const char* shown;      // after leaving the field
    const char16_t* stored;  // after the commit
    bool reported;
  };
  const Case cases[] = {
      {"3.7.2010", "2010-07-03", u"2010-07-03", false},
      {"2010-7-3", "2010-07-03", u"2010-07-03", false},
      {"31.2.2010", "31.2.2010", u"2010-07-03", true},  // no such day: the stored date stays
      {"7.2010", "7.2010", u"2010-07-03", true},
      {"14.11.2011", "2011-11-14", u"2011-11-14", false},
  };
  Open("general-info.tdx");
  Turn(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t messages = m_ui.Calls().size();
    Type(1011, QString::fromLatin1(c.typed));
    QTest::keyClick(Edit(1011), Qt::Key_Tab);  // on to the next field
    ASSERT_TRUE(WaitUntil([&] { return !Edit(1011)->hasFocus(); }));
    EXPECT_EQ(Edit(1011)->text(), QString::fromLatin1(c.shown));
    m_frame->CommitPendingEdits();
    ASSERT_TRUE(Award()->AwardInfo()->BidDate());
    EXPECT_EQ(std::u16string(Text(Award()->AwardInfo()->BidDate())), c.stored);
    EXPECT_EQ(m_ui.Calls().size() > messages, c.reported);
  }
  // The currency label reaches the award and the project.
  Type(1010, QStringLiteral("Euro (EUR)"));
  m_frame->CommitPendingEdits();
  EXPECT_EQ(std::u16string(Text(Award()->AwardInfo()->CurLbl())), u"Euro (EUR)");
  EXPECT_EQ(std::u16string(Text(App().GetModelRoot()->PrjInfo()->CurLbl())), u"Euro (EUR)");
  EXPECT_TRUE(m_document->IsModified());
}

TEST_F(GeneralPagesTest, AShortcutKeyWorksInsideAPage) {
  Open("general-info.tdx");
  Edit(1041)->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return Edit(1041)->hasFocus(); }));
  QTest::keyClick(Edit(1041), Qt::Key_F4);  // next item without unit price
  GXML_Object* item = App().GetModelRoot()->FindById(u"I1");
  EXPECT_TRUE(WaitUntil([&] { return m_frame->LeftView()->GetSelectedObject() == item; }));
}

}  // namespace
