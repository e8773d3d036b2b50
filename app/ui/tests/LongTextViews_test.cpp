// The long texts in the main window: the bidder fills in a complement in the editor and the
// commit writes it back; the text-addition dialog and the editor after it; the views of notes,
// performance descriptions, sub-descriptions and surcharge items with their pages; and a picture
// of the window with the sample open.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/TextComplements.h"
#include "app/ui/Commands.h"
#include "app/ui/GtcEditor.h"
#include "app/ui/LVTabelle.h"
#include "app/ui/LangtextView.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RightView.h"
#include "app/ui/TextErgaenzung.h"
#include "app/ui/TextViews.h"
#include "app/ui/UnterBeschrView.h"
#include "app/ui/ZuschlPositionView.h"
#include "app/ui/tests/ModalScript.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

using namespace core;

namespace {

// Returns the element's inner XML as UTF-16 so tests can compare whole subtrees or search for
// fragments. The wide pointer is checked first because constructing a std::u16string from null is
// undefined, so null counts as an empty string.
std::u16string Xml(GXML_Object* element) {
  GAEB_String inner = element->GetInnerXml(false);
  return inner.GetWide() ? std::u16string(inner.GetWide()) : std::u16string();
}

std::u16string Body(GXML_Object* element, int index) {
  const std::vector<GXML_Object*> additions = CollectBidderComplements(FindDescription(element));
  return index < static_cast<int>(additions.size()) ? ComplementPartText(additions[index], u"ComplBody") : u"<none>";
}

// Drives a real main frame over the test document. Edits go in through the widgets, a change of
// selection commits them, and the results are read back from the model.
class LongTextFrameTest : public WindowTest {
 protected:
  // The separators are read and the stored view mode is set before the frame is constructed, so
  // each test starts from the same settings. The separators must be known before Local() builds
  // its expected texts.
  void SetUp() override {
    WindowTest::SetUp();
    ReadLocaleSeparators();
    App().WriteProfileInt(u"Defaults", u"TabellenView", 0);
    m_frame = std::make_unique<CMainFrame>(App(), *m_document);
    m_frame->setGeometry(0, 0, 1000, 760);
    ASSERT_NO_FATAL_FAILURE(ShowActive(*m_frame));
  }
  // The frame was given a reference to the document, so it has to go before the base class tears
  // down.
  void TearDown() override {
    m_frame.reset();
    WindowTest::TearDown();
  }
  // Resets table mode after loading, so a test that needs the table must set the flag after this
  // call. The helper returns void because the fatal assertion requires it.
  void Open(const std::u16string& path) {
    ASSERT_TRUE(m_frame->OpenDocumentFile(path));
    App().tableView = false;
  }
  void OpenFixture() { Open(platform::FromUtf8(std::string(TENDIRO_UI_TEST_DATA) + "/long-texts.x83")); }
  GXML_Object* Element(const char16_t* id) { return App().GetModelRoot()->FindById(id); }
  // The cast is unchecked, so I3 in the fixture must remain an item, just as P1 must remain a
  // performance description for the next helper.
  GXML_Object* SubDescr() { return static_cast<GXML_Item*>(Element(u"I3"))->SubDescr(); }
  GXML_Object* PerfDescription() { return static_cast<GXML_PerfDescr*>(Element(u"P1"))->Description(); }
  // Selects the element in the tree, as a click would: pending edits are committed first.
  void Select(GXML_Object* element) {
    // The events are processed before the check so that queued work caused by the new selection is
    // done when the helper returns. The closing assertion makes sure the document followed the
    // tree, since later steps rely on the commit this triggers.
    CLeftView* tree = m_frame->LeftView();
    tree->Tree()->setCurrentIndex(tree->FindItemOfObject(element));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_document->GetCurrentObject(), element);
  }
  // Fetches the control anew on each call instead of keeping a reference across selections. The
  // unchecked cast requires the editor pane to be the CLangtext_Gtc one.
  CGTCuiX& Editor() { return *static_cast<CLangtext_Gtc*>(m_frame->RightPane()->EditorPane())->Control(); }
  template <class T>
  T* Control(int id) {
    // Child widgets carry their numeric control id as object name. The search covers only the
    // active view and gives null if the id or the widget type doesn't match, so call it again
    // after a selection that may switch views.
    return m_frame->RightPane()->GetActiveView()->findChild<T*>(QString::number(id));
  }
  // Replaces the content by keystrokes, because QLineEdit doesn't emit textEdited for setText.
  // With an empty text only the deletion remains, which is how a field is cleared.
  void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // The index counts all complements in the editor, the owner's included. The cursor must be
  // placed first, since the keys go in wherever it stands.
  void TypeInBody(int complement, const QString& text) {
    ASSERT_TRUE(Editor().PlaceCursorInBody(complement));
    Editor().TextArea()->setFocus();
    QTest::keyClicks(Editor().TextArea(), text);
  }
  // Expected numbers are written with a decimal comma and adapted to the running locale: "3,75"
  // becomes "3.75" where the separator is a point. Every comma is replaced, so don't pass grouped
  // numbers.
  static QString Local(const char* text) {
    return QString::fromLatin1(text).replace(QLatin1Char(','), QChar(DecimalSeparator()));
  }

  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(LongTextFrameTest, TheBidderFillsInAComplementAndTheCommitWritesItBack) {
  OpenFixture();
  GXML_Object* item = Element(u"I1");
  Select(item);
  EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), "Position");
  ASSERT_EQ(Editor().ComplementCount(), 3);
  // Complement 0 belongs to the owner; the bidder's two follow at 1 and 2.
  EXPECT_EQ(Editor().ComplementBodyText(0), QStringLiteral("2 DF"));
  EXPECT_FALSE(TheApp().IsLongTextModified());

  TypeInBody(1, QStringLiteral("Poroton"));
  EXPECT_TRUE(TheApp().IsLongTextModified());
  // The owner's text and his complement take no keys.
  TypeInBody(0, QStringLiteral("X"));
  // Position 1 lies inside the owner's opening words. An accepted key would split them into
  // "MYauerwerk", and the startsWith check below would fail.
  QTextCursor start = Editor().TextArea()->textCursor();
  start.setPosition(1);
  Editor().TextArea()->setTextCursor(start);
  QTest::keyClicks(Editor().TextArea(), QStringLiteral("Y"));
  EXPECT_EQ(Editor().ComplementBodyText(0), QStringLiteral("2 DF"));
  EXPECT_TRUE(Editor().TextArea()->toPlainText().startsWith(QStringLiteral("Mauerwerk aus")));

  Select(Element(u"I2"));
  EXPECT_EQ(Body(item, 0), u"Poroton");
  EXPECT_EQ(Body(item, 1), u"");
  const std::u16string xml = Xml(FindDescription(item));
  // The write-back must keep the owner's formatting and complement, not just the visible text.
  EXPECT_NE(xml.find(u"<span style=\"font-weight:bold;\">Kalksandstein</span>"), std::u16string::npos) << Utf8(xml);
  EXPECT_NE(xml.find(u"<ComplBody><span>2 DF</span></ComplBody>"), std::u16string::npos) << Utf8(xml);
  EXPECT_EQ(GetOutlineText(item), u"Mauerwerk 24 cm");

  // Shown again, the addition is in the editor.
  Select(item);
  EXPECT_EQ(Editor().ComplementBodyText(1), QStringLiteral("Poroton"));
}

TEST_F(LongTextFrameTest, AfterTheAdditionDialogTheEditorShowsItsWork) {
  OpenFixture();
  GXML_Object* item = Element(u"I1");
  Select(item);
  TypeInBody(1, QStringLiteral("Alt"));
  QString count;
  QStringList marks;
  // The script is set up before the command is sent, because the modal dialog holds up OnCmdMsg
  // until it closes. The lambda therefore runs inside that call, and the captured locals are
  // filled when it returns.
  ModalScript insert({{QStringLiteral("CTextErgaenzung"), [&](QWidget* dialog) {
                         auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("1164"));
                         for (int i = 0; i < combo->count(); ++i) marks << combo->itemText(i);
                         count = dialog->findChild<QLabel*>(QStringLiteral("1165"))->text();
                         auto* body = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1163"));
                         // No selection change came between typing and the command, yet the dialog
                         // must already show the text typed in the editor.
                         EXPECT_EQ(body->toPlainText(), QStringLiteral("Alt"));
                         body->setPlainText(QStringLiteral("Ziegel"));
                         dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
                       }}});
  EXPECT_TRUE(m_frame->OnCmdMsg(cmd::TextAddition));
  ASSERT_TRUE(insert.Done());
  // Only the bidder's complements are offered, so the owner's is missing from the marks and from
  // the count.
  EXPECT_EQ(marks, QStringList({QStringLiteral("02"), QStringLiteral("03")}));
  EXPECT_EQ(count, QStringLiteral("von 2"));
  // Text taken from the dialog comes back with a blank on either side, "Ziegel" as " Ziegel ",
  // while text typed straight into the editor is stored as typed.
  EXPECT_EQ(Editor().ComplementBodyText(1), QStringLiteral(" Ziegel "));
  // The editor shows what the dialog stored, so nothing is pending. The selection change that
  // follows must not overwrite it with older text.
  EXPECT_FALSE(TheApp().IsLongTextModified());
  Select(Element(u"I2"));
  EXPECT_EQ(Body(item, 0), u" Ziegel ");

  // Cancelled after switching entries: the first addition was stored and the editor shows it.
  Select(item);
  ModalScript cancel({{QStringLiteral("CTextErgaenzung"), [](QWidget* dialog) {
                         auto* body = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1163"));
                         body->setPlainText(QStringLiteral("Eins"));
                         // Switching the entry stores "Eins" under the first mark. "Zwei" is then
                         // entered for the second, and button 2 cancels before another switch
                         // could store it, so the second body stays empty.
                         dialog->findChild<QComboBox*>(QStringLiteral("1164"))->setCurrentIndex(1);
                         body->setPlainText(QStringLiteral("Zwei"));
                         dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
                       }}});
  EXPECT_TRUE(m_frame->OnCmdMsg(cmd::TextAddition));
  ASSERT_TRUE(cancel.Done());
  EXPECT_EQ(Body(item, 0), u" Eins ");
  EXPECT_EQ(Body(item, 1), u"");
  EXPECT_EQ(Editor().ComplementBodyText(1), QStringLiteral(" Eins "));
  EXPECT_FALSE(TheApp().IsLongTextModified());
}

// In table mode the command from the long-text pane goes to the table, which opens the dialog for
// its row and shows the row's long text again afterwards.
TEST_F(LongTextFrameTest, FromTheEditorInTableModeTheDialogOpensForTheTablesRow) {
  OpenFixture();
  // Must follow OpenFixture, which turns table mode off, and precede the selection, so that the
  // table is there for C1.
  App().tableView = true;
  Select(Element(u"C1"));
  auto* table = dynamic_cast<CLVTabelle*>(m_frame->RightPane()->GetTableView());
  ASSERT_NE(table, nullptr);
  // Rows count from 1. If I1 isn't found the loop ends at RowCount() + 1, which the assertion
  // below catches before the row is used.
  int row = 1;
  while (row <= table->RowCount() && table->RowElement(row) != Element(u"I1")) ++row;
  ASSERT_LE(row, table->RowCount());
  table->Grid().SetFocusCell(row, 1);
  table->Grid().setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(Editor().ComplementCount(), 3);
  // The focus moves from the grid into the long text, so the command starts from the editor while
  // the table's row stays on I1. Focus changes can arrive late, hence the wait.
  Editor().TextArea()->setFocus();
  ASSERT_TRUE(WaitUntil([this] { return QApplication::focusWidget() == Editor().TextArea(); }));
  QStringList marks;
  ModalScript script({{QStringLiteral("CTextErgaenzung"), [&](QWidget* dialog) {
                         auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("1164"));
                         for (int i = 0; i < combo->count(); ++i) marks << combo->itemText(i);
                         dialog->findChild<QPlainTextEdit*>(QStringLiteral("1163"))->setPlainText(QStringLiteral("KS"));
                         dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
                       }}});
  EXPECT_TRUE(m_frame->OnCmdMsg(cmd::TextAddition));
  ASSERT_TRUE(script.Done());
  EXPECT_EQ(marks, QStringList({QStringLiteral("02"), QStringLiteral("03")}));
  EXPECT_EQ(Body(Element(u"I1"), 0), u" KS ");
  EXPECT_EQ(Editor().ComplementBodyText(1), QStringLiteral(" KS "));
  EXPECT_FALSE(TheApp().IsLongTextModified());
}

TEST_F(LongTextFrameTest, AnElementWithoutBidderAdditionsGetsTheMessage) {
  OpenFixture();
  // Both the item and its description are tried, as the dialog accepts either. Each call must
  // return 0 and add exactly one message.
  for (GXML_Object* element : {Element(u"I2"), FindDescription(Element(u"I2"))}) {
    const size_t before = m_ui.Calls().size();
    CTextErgaenzung dialog;
    EXPECT_EQ(dialog.EditTextAdditions(element), 0);
    ASSERT_EQ(m_ui.Calls().size(), before + 1);
    EXPECT_EQ(m_ui.Calls().back().text, u"Hier ist keine Bietertextergängzung vorhanden.");
  }
}

// Every view that writes an edited long text back keeps the element's outline text as it was,
// also when the view shows an automatic short text.
TEST_F(LongTextFrameTest, ViewsWriteTheEditedAdditionBackAndKeepTheOutlineText) {
  OpenFixture();
  struct Case {
    const char* view;
    std::function<GXML_Object*()> element;
    std::u16string outline;
  };
  // An empty outline marks the case where the view shows an automatic short text. R2 has no
  // outline text of its own, so the "(Auto)" text on display must not end up in the model.
  const Case cases[] = {
      {"Hinweis", [this] { return Element(u"R1"); }, u"Baustelle"},
      {"Hinweis", [this] { return Element(u"R2"); }, u""},
      {"AusfBeschr", [this] { return PerfDescription(); }, u"Beschreibung A"},
      {"UnterBeschr", [this] { return SubDescr(); }, u"Teil A"},
      {"ZuschlPosition", [this] { return Element(u"M1"); }, u"Winterbau"},
  };
  for (const Case& c : cases) {
    GXML_Object* element = c.element();
    Select(element);
    EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), c.view);
    if (c.outline.empty()) {
      EXPECT_TRUE(Control<QPlainTextEdit>(1039)->toPlainText().startsWith(QStringLiteral("(Auto) Zufahrt")))
          << Control<QPlainTextEdit>(1039)->toPlainText().toStdString();
    }
    // In these texts the first complement is the bidder's, so index 0 means the same one in the
    // editor and in Body().
    TypeInBody(0, QStringLiteral("neu"));
    Select(Element(u"I2"));
    EXPECT_EQ(Body(element, 0), u"neu") << c.view;
    EXPECT_EQ(GetOutlineText(element), c.outline) << c.view;
    EXPECT_EQ(Xml(FindDescription(element)).find(u"(Auto)"), std::u16string::npos) << c.view;
  }
}

TEST_F(LongTextFrameTest, ACommitWithoutChangeLeavesTheModelAlone) {
  OpenFixture();
  // Compares the complete inner XML before and after a visit, so even a harmless-looking rewrite
  // of the markup would show up.
  for (GXML_Object* element : {Element(u"R1"), PerfDescription(), SubDescr(), Element(u"M1")}) {
    const std::u16string before = Xml(element);
    Select(element);
    Select(Element(u"I2"));
    EXPECT_EQ(Xml(element), before) << Utf8(before);
  }
}

TEST_F(LongTextFrameTest, PerformanceDescriptionShowsNumberAndLabelAndItsDescriptionTheShortText) {
  OpenFixture();
  Select(Element(u"P1"));
  EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), "AusfBeschr");
  EXPECT_EQ(Control<QLineEdit>(1147)->text(), QStringLiteral("5"));
  EXPECT_EQ(Control<QLineEdit>(1146)->text(), QStringLiteral("Ausführung A"));
  // The short text field and its label exist in the view but are hidden while the performance
  // description itself is selected. They appear once its description is selected.
  EXPECT_FALSE(Control<QPlainTextEdit>(1039)->isVisible());
  EXPECT_FALSE(Control<QLabel>(1167)->isVisible());
  EXPECT_EQ(Editor().ComplementCount(), 0);
  Select(PerfDescription());
  EXPECT_TRUE(Control<QPlainTextEdit>(1039)->isVisible());
  EXPECT_EQ(Control<QPlainTextEdit>(1039)->toPlainText(), QStringLiteral("Beschreibung A"));
  EXPECT_EQ(Editor().ComplementCount(), 1);
}

TEST_F(LongTextFrameTest, AnAdditionalTextIsShownLockedAndNeverWrittenBack) {
  OpenFixture();
  GXML_Object* addText = App().GetModelRoot()->Award()->AddText();
  ASSERT_NE(addText, nullptr);
  const std::u16string before = Xml(addText);
  Select(addText);
  EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), "Beschreibung");
  EXPECT_EQ(Control<QPlainTextEdit>(1039)->toPlainText(), QStringLiteral("Vorbemerkung"));
  EXPECT_TRUE(Editor().TextArea()->toPlainText().startsWith(QStringLiteral("Allgemeine Hinweise")));
  EXPECT_FALSE(Editor().GetProperty(gtc::EditTxt).toBool());
  // Keys are sent although the text is locked; the unchanged XML after the next selection shows
  // that neither they nor the commit altered the model.
  QTest::keyClicks(Editor().TextArea(), QStringLiteral("X"));
  Select(Element(u"I2"));
  EXPECT_EQ(Xml(addText), before);
}

TEST_F(LongTextFrameTest, SubDescriptionSharesSumIntoTheUnitPrice) {
  OpenFixture();
  GXML_Object* sub = SubDescr();
  Select(sub);
  auto* view = dynamic_cast<CUnterBeschrView*>(m_frame->RightPane()->GetActiveView());
  ASSERT_NE(view, nullptr);
  m_frame->FocusActiveViewInput();
  EXPECT_EQ(QApplication::focusWidget(), view->Sheet()->Grunddaten().GetDlgItem(1057));
  EXPECT_EQ(Control<QLineEdit>(1145)->text(), QStringLiteral("2"));
  EXPECT_EQ(view->Sheet()->GetActivePage(), &view->Sheet()->EPAnteile());
  const int shareIds[] = {1118, 1044, 1043, 1119, 1041, 1042};
  // Only the first two shares can be edited; from k = 2 on the fields are read-only.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Control<QLineEdit>(shareIds[k])->isReadOnly(), k >= 2) << k;
  auto* unitPrice = view->Sheet()->EPAnteile().findChild<QLineEdit*>(QStringLiteral("1114"));
  EXPECT_TRUE(unitPrice->isReadOnly());
  EXPECT_EQ(view->Sheet()->EPAnteile().findChild<QLabel*>(QStringLiteral("1121"))->text(), QStringLiteral("Stoffe"));

  TypeInto(Control<QLineEdit>(1118), Local("1,5"));
  TypeInto(Control<QLineEdit>(1044), Local("2,25"));
  // The unit price follows while typing: 1.5 + 2.25 = 3.75. It is already in the model at this
  // point, with a decimal point and three places whatever the locale, whereas the shares are
  // checked only after the page is left.
  EXPECT_EQ(unitPrice->text(), Local("3,75"));
  EXPECT_EQ(std::u16string(Text(static_cast<GXML_SubDescr*>(sub)->UP())), u"3.750");
  // Leaving the page applies it: the shares reach the model.
  view->Sheet()->setCurrentIndex(0);
  EXPECT_EQ(std::u16string(Text(static_cast<GXML_SubDescr*>(sub)->UPComp1())), u"1.500");
  EXPECT_EQ(std::u16string(Text(static_cast<GXML_SubDescr*>(sub)->UPComp2())), u"2.250");
  auto* quantity = view->Sheet()->Grunddaten().findChild<QLineEdit*>(QStringLiteral("1057"));
  EXPECT_TRUE(quantity->isReadOnly());
  EXPECT_EQ(quantity->text(), Local("2,000"));
}

TEST_F(LongTextFrameTest, SurchargeTakesThePercentageAndTheSubcontractorFlag) {
  OpenFixture();
  auto* markup = static_cast<GXML_MarkupItem*>(Element(u"M1"));
  Select(markup);
  m_frame->FocusActiveViewInput();
  EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(1150));
  EXPECT_EQ(Control<QLineEdit>(1118)->text(), Local("350,00"));
  // Without a percentage the amount stays blank instead of showing zero.
  EXPECT_EQ(Control<QLineEdit>(1116)->text(), QString());
  EXPECT_EQ(Control<QLineEdit>(1151)->text(), QStringLiteral("alle Pos. bis Gruppenanfang"));
  EXPECT_EQ(Control<QPlainTextEdit>(1117)->toPlainText(),
            QStringLiteral("Zuschlagsposition\nGrundausführung 3\nNebenangebotsstatus: genehmigt"));
  TypeInto(Control<QLineEdit>(1150), QStringLiteral("10"));
  // 10 percent of the base of 350.00 gives 35.00. The amount reaches the model during typing,
  // before any change of selection.
  EXPECT_EQ(Control<QLineEdit>(1116)->text(), Local("35,00"));
  EXPECT_EQ(std::u16string(Text(markup->IT())), u"35.00");
  Control<QCheckBox>(1112)->click();
  // The flag is checked only after the selection has moved on, since that is what commits the
  // view.
  Select(Element(u"I2"));
  EXPECT_TRUE(IsSubContractor(markup));
  // Emptying the percentage removes it and the amount.
  Select(markup);
  TypeInto(Control<QLineEdit>(1150), QString());
  // Both elements must be gone from the model; a stored zero or empty value would fail here.
  EXPECT_EQ(markup->Markup(), nullptr);
  EXPECT_EQ(markup->IT(), nullptr);
}

// The picture of the window: the tree, the item view and the long text with its complements.
TEST_F(LongTextFrameTest, PictureOfTheSampleWithAnItemSelected) {
  Open(Example("x83"));
  GXML_Object* item = App().GetModelRoot()->FindById(u"I-0201-0010");
  // A fatal check, because the selection and the picture make no sense without this item.
  ASSERT_NE(item, nullptr);
  Select(item);
  m_frame->LeftView()->Tree()->expandAll();
  // Lets the expanded tree and the selected view settle before the window is grabbed.
  QCoreApplication::processEvents();
  EXPECT_EQ(Editor().ComplementCount(), 2);
  const QImage picture = m_frame->grab().toImage();
  // QImage::save doesn't create missing folders, so the output folder is made first.
  QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
  const QString file = QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/long-text-window.png");
  ASSERT_TRUE(picture.save(file, "PNG"));
  // The size is only a rough check that something was drawn and written. The picture isn't
  // compared with a reference, so changes in its look don't fail the test.
  EXPECT_GT(QFileInfo(file).size(), 1000);
}

}  // namespace
