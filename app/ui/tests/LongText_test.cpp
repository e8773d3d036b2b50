// The long-text pane: the editor host and its property calls, the rich-text editor's locks and
// what it gives back, the rich-edit variant with and without the converter kit, and the bidder
// editing a complement in the main window until the text is back in the model.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/TextComplements.h"
#include "app/ui/GtcEditor.h"
#include "app/ui/LangtextView.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RightView.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"

using namespace core;

namespace {

// Three complements, addressed by index in document order: 0 is the owner's, 1 and 2 are the
// bidder's with empty bodies. Several tests compare the loaded text character by character, so a
// change in spelling here, even the semicolon after "bold", changes what they expect.
const std::u16string kTwoComplements =
    u"<DetailTxt><Text><p><span>Mauerwerk aus </span><span style=\"font-weight:bold;\">Kalksandstein</span></p></Text>"
    u"<TextComplement Kind=\"Owner\" MarkLbl=\"01\"><ComplCaption><span>Format:</span></ComplCaption>"
    u"<ComplBody><span>2 DF</span></ComplBody></TextComplement>"
    u"<TextComplement Kind=\"Bidder\" MarkLbl=\"02\"><ComplCaption><span>Fabrikat:</span></ComplCaption>"
    u"<ComplBody><span></span></ComplBody></TextComplement>"
    u"<TextComplement Kind=\"Bidder\" MarkLbl=\"03\"><ComplCaption><span>Typ:</span></ComplCaption>"
    u"<ComplBody><span></span></ComplBody><ComplTail><span>oder gleichwertig</span></ComplTail></TextComplement>"
    u"</DetailTxt>";

// The form in which the control holds a text. GetLongText gives the text back without these two
// outer elements.
std::u16string Wrapped(const std::u16string& detail) {
  return u"<Description><CompleteText>" + detail + u"</CompleteText></Description>";
}

// Reads the control's property directly, so the wrapper is still in the result.
std::u16string Ltx(CGTCuiX& control) { return control.GetProperty(gtc::Ltx).toString().toStdU16String(); }

// Types at the cursor as the bidder would.
void Type(CGTCuiX& control, const QString& text) {
  control.TextArea()->setFocus();
  // Real key events pass through the widget's locks. Inserting the text through a cursor would go
  // round them and prove nothing about what a bidder may change.
  QTest::keyClicks(control.TextArea(), text);
}

// textCursor() returns a copy, so the moved cursor has to be set back on the text area to take
// effect.
void MoveTo(CGTCuiX& control, int position) {
  QTextCursor cursor = control.TextArea()->textCursor();
  cursor.setPosition(position);
  control.TextArea()->setTextCursor(cursor);
}

// Gives each test its own editor host in a shown and active window, because typing and tool bar
// visibility depend on both.
class LongTextHostTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_host = std::make_unique<CLangtext_Gtc>(App());
    m_host->resize(500, 300);
    // A fatal failure inside the helper returns only from the helper. This macro also ends SetUp,
    // so no test goes on with a window that is not active.
    ASSERT_NO_FATAL_FAILURE(ShowActive(*m_host));
  }
  void TearDown() override {
    // The host was built on App(), so it goes before the base fixture takes down its own state.
    m_host.reset();
    WindowTest::TearDown();
  }
  CGTCuiX& Control() { return *m_host->Control(); }

  std::unique_ptr<CLangtext_Gtc> m_host;
};

TEST_F(LongTextHostTest, RegistersAsTheControlEditorAndKeepsAFivePixelMargin) {
  // Set to another value first, so that the 0 below can only come from the constructor of the
  // second host.
  App().editorKind = 1;
  CLangtext_Gtc second(App());
  EXPECT_EQ(App().editorKind, 0);
  second.resize(300, 200);
  second.OnInitialUpdate();
  // Five pixels go on each side: 300 - 2 * 5 = 290 wide and 200 - 2 * 5 = 190 high.
  EXPECT_EQ(second.Control()->geometry(), QRect(5, 5, 290, 190));
  // Hidden editor: a resize leaves the control where it is; showing it again places it at once.
  second.ShowEditor(false);
  second.resize(400, 260);
  EXPECT_EQ(second.Control()->geometry(), QRect(5, 5, 290, 190));
  second.ShowEditor(true);
  // Computed from the size the host got while the editor was hidden: 400 - 10 = 390 and 260 - 10 =
  // 250.
  EXPECT_EQ(second.Control()->geometry(), QRect(5, 5, 390, 250));
  // A second initial update does not place it again.
  second.Control()->setGeometry(0, 0, 10, 10);
  second.OnInitialUpdate();
  EXPECT_EQ(second.Control()->geometry(), QRect(0, 0, 10, 10));
}

// Listens to the control's propertySet signal and compares the whole sequence, so a missing,
// additional or swapped call fails as well as a wrong flag.
TEST_F(LongTextHostTest, PropertyCallsReachTheEditorInTheirOrder) {
  using Calls = std::vector<std::pair<int, bool>>;
  struct Case {
    const char* name;
    std::function<void(CLangtext_Gtc&)> call;
    Calls expected;  // dispid and flag; the text load is checked apart
  };
  const Case cases[] = {
      {"SetLongText editable", [](CLangtext_Gtc& h) { h.SetLongText(nullptr, kTwoComplements, true); },
       {{13, true}, {31, true}, {211, false}, {30, false}, {210, false}, {32, true}, {43, true}, {24, false}}},
      {"SetLongText locked", [](CLangtext_Gtc& h) { h.SetLongText(nullptr, kTwoComplements, false); },
       {{13, false}, {31, true}, {30, false}, {32, false}, {43, false}, {24, false}}},
      {"SetEditMode(true)", [](CLangtext_Gtc& h) { h.SetEditMode(true); },
       {{13, true}, {31, true}, {32, true}, {43, true}, {30, false}}},
      {"SetEditMode(false)", [](CLangtext_Gtc& h) { h.SetEditMode(false); },
       {{13, false}, {31, true}, {32, true}, {43, false}, {30, false}}},
  };
  for (const Case& c : cases) {
    // A new spy for each case, so that the calls of the case before are not counted.
    QSignalSpy spy(&Control(), &CGTCuiX::propertySet);
    c.call(*m_host);
    Calls seen;
    // The value of the text property is a string, and a non-empty string converts to true. Its
    // flag is therefore fixed at false here, and the expected lists carry false in that place.
    for (const QList<QVariant>& args : spy)
      seen.emplace_back(args[0].toInt(), args[0].toInt() == gtc::Ltx ? false : args[1].toBool());
    EXPECT_EQ(seen, c.expected) << c.name;
  }
}

TEST_F(LongTextHostTest, LoadsTheFragmentAndStripsTheWrapperOnRead) {
  struct Case {
    std::u16string text;
    std::u16string loaded;
  };
  // What SetLongText loads when it gets no usable text: a paragraph with a single blank, so the
  // text is not wholly without content.
  const std::u16string empty = u"<DetailTxt><Text><p> </p></Text></DetailTxt>";
  // A fragment without the DetailTxt element around it is treated like an empty text; its content
  // is dropped, not repaired.
  const Case cases[] = {
      {u"", Wrapped(empty)},
      {u"<Text><p><span>ohne Hülle</span></p></Text>", Wrapped(empty)},
      {kTwoComplements, Wrapped(kTwoComplements)},
  };
  for (const Case& c : cases) {
    m_host->SetLongText(nullptr, c.text, false);
    EXPECT_EQ(Ltx(Control()), c.loaded);
    // Loading sets the text from the program, which must not count as a change by the user.
    EXPECT_FALSE(m_host->IsTextModified());
  }
  m_host->SetDetailText(nullptr, u"");
  // Unlike SetLongText, SetDetailText puts in no blank paragraph for an empty text, and it leaves
  // the text locked.
  EXPECT_EQ(Ltx(Control()), Wrapped(u"<DetailTxt></DetailTxt>"));
  EXPECT_FALSE(Control().GetProperty(gtc::EditTxt).toBool());
  // The wrapper tags go wherever they stand, also when the control gives them twice.
  Control().SetProperty(gtc::Ltx, QString::fromStdU16String(Wrapped(Wrapped(kTwoComplements))));
  EXPECT_EQ(m_host->GetLongText(), kTwoComplements);
  // A text that is no XML is kept as it came and cannot be edited.
  Control().SetProperty(gtc::Ltx, QStringLiteral("<Description><DetailTxt>"));
  EXPECT_TRUE(Control().TextArea()->toPlainText().contains(QStringLiteral("Zeile 1")));
  Type(Control(), QStringLiteral("x"));
  EXPECT_FALSE(m_host->IsTextModified());
  // Only the Description tag is cut off, although the rest is not closed. The stripping therefore
  // cannot depend on the text being parsed.
  EXPECT_EQ(m_host->GetLongText(), u"<DetailTxt>");
  // So is a text nested too deeply.
  QString deep = QStringLiteral("<Description><CompleteText><DetailTxt><Text><p>");
  // The spans are not closed either, so the input is also broken XML. The message expected below
  // shows that the depth is what gets reported.
  for (int i = 0; i < 500; ++i) deep += QStringLiteral("<span>");
  Control().SetProperty(gtc::Ltx, deep);
  EXPECT_TRUE(Control().TextArea()->toPlainText().contains(QStringLiteral("zu tief verschachtelt")));
  // Read from the property and not through GetLongText, so the wrapper tags have to be there too.
  EXPECT_EQ(Control().GetProperty(gtc::Ltx).toString(), deep);
}

TEST_F(LongTextHostTest, ShowsParagraphsFormattingTablesAndComplements) {
  m_host->SetLongText(nullptr,
                      u"<DetailTxt><Text><p><span>eins</span><br/><span style=\"font-style:italic\">zwei</span></p>"
                      u"<table><tr><td><p><span>A</span></p></td><td><p><span>B</span></p></td></tr></table>"
                      u"<p><span style=\"text-decoration:underline\">drei</span></p></Text></DetailTxt>",
                      false);
  // The pointer is used again after the second load below, so the control has to keep the same
  // document and exchange only its content.
  QTextDocument* doc = Control().TextArea()->document();
  // The br element becomes a line separator, which keeps both words in one block. A new paragraph
  // would end the first block after "eins".
  EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("eins") + QChar(QChar::LineSeparator) + QStringLiteral("zwei"));
  // find() ignores case by default. The first "a" is still the one in the table cell, since
  // neither "eins" nor "zwei" contains that letter.
  EXPECT_NE(doc->find(QStringLiteral("A")).currentTable(), nullptr);
  EXPECT_TRUE(doc->find(QStringLiteral("zwei")).charFormat().fontItalic());
  EXPECT_TRUE(doc->find(QStringLiteral("drei")).charFormat().fontUnderline());

  m_host->SetLongText(nullptr, kTwoComplements, false);
  EXPECT_EQ(Control().ComplementCount(), 3);
  EXPECT_EQ(Control().ComplementBodyText(0), QStringLiteral("2 DF"));
  EXPECT_TRUE(doc->find(QStringLiteral("Kalksandstein")).charFormat().fontWeight() >= QFont::Bold);
}

// Which parts take keys, for each way the callers set the edit properties.
TEST_F(LongTextHostTest, LockedTextsLeaveOnlyBidderAdditionsEditable) {
  struct Case {
    const char* name;
    std::function<void(CLangtext_Gtc&)> setup;
    // Whether a key typed in the running text, in the owner's body and in a bidder's body is
    // expected to change the text.
    bool text, owner, bidder;
  };
  // The two edit mode cases load with the opposite flag first, so the expected result can only
  // come from SetEditMode.
  const Case cases[] = {
      {"locked load", [](CLangtext_Gtc& h) { h.SetLongText(nullptr, kTwoComplements, false); }, false, false, true},
      {"editable load", [](CLangtext_Gtc& h) { h.SetLongText(nullptr, kTwoComplements, true); }, true, true, true},
      {"edit mode off",
       [](CLangtext_Gtc& h) {
         h.SetLongText(nullptr, kTwoComplements, true);
         h.SetEditMode(false);
       },
       false, false, true},
      {"edit mode on",
       [](CLangtext_Gtc& h) {
         h.SetLongText(nullptr, kTwoComplements, false);
         h.SetEditMode(true);
       },
       true, true, true},
  };
  for (const Case& c : cases) {
    // Loads the text again for each place, which clears the modified flag. What the flag says
    // after the one key then tells whether that place accepted it.
    auto changedBy = [&](const std::function<void()>& place) {
      c.setup(*m_host);
      place();
      Type(Control(), QStringLiteral("Q"));
      return m_host->IsTextModified();
    };
    // Position 2 lies inside "Mauerwerk aus", outside the complements.
    EXPECT_EQ(changedBy([&] { MoveTo(Control(), 2); }), c.text) << c.name;
    EXPECT_EQ(changedBy([&] { Control().PlaceCursorInBody(0); }), c.owner) << c.name;
    EXPECT_EQ(changedBy([&] { Control().PlaceCursorInBody(1); }), c.bidder) << c.name;
  }
}

TEST_F(LongTextHostTest, AnEditedAdditionComesBackInTheLoadedText) {
  // Carries a colour and an image element. When only an addition is edited, both have to come back
  // exactly as they were loaded.
  const std::u16string withColour =
      u"<DetailTxt><Text><p><span style=\"color:#ff0000\">rot</span><image name=\"x\"/></p></Text>"
      u"<TextComplement Kind=\"Bidder\" MarkLbl=\"01\"><ComplCaption><span>Fabrikat:</span></ComplCaption>"
      u"<ComplBody><span></span></ComplBody><ComplTail><span>o. glw.</span></ComplTail></TextComplement></DetailTxt>";
  m_host->SetLongText(nullptr, withColour, false);
  Control().PlaceCursorInBody(0);
  Type(Control(), QStringLiteral("Poroton & Co"));
  // Return inside an addition becomes a br element between two spans, and the ampersand typed
  // before it is written as an entity; see the expected text below.
  QTest::keyClick(Control().TextArea(), Qt::Key_Return);
  Type(Control(), QStringLiteral("T8"));
  EXPECT_TRUE(m_host->IsTextModified());
  EXPECT_EQ(m_host->GetLongText(),
            u"<DetailTxt><Text><p><span style=\"color:#ff0000\">rot</span><image name=\"x\"/></p></Text>"
            u"<TextComplement Kind=\"Bidder\" MarkLbl=\"01\"><ComplCaption><span>Fabrikat:</span></ComplCaption>"
            u"<ComplBody><span>Poroton &amp; Co</span><br/><span>T8</span></ComplBody>"
            u"<ComplTail><span>o. glw.</span></ComplTail></TextComplement></DetailTxt>");
  // Undo takes back what was typed, never the loaded text.
  for (int i = 0; i < 40; ++i) QTest::keyClick(Control().TextArea(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Control().ComplementBodyText(0), QString());
  EXPECT_TRUE(Control().TextArea()->toPlainText().startsWith(QStringLiteral("rot")));
  EXPECT_EQ(Control().ComplementCount(), 1);
  // Loading again clears the change.
  m_host->SetLongText(nullptr, withColour, false);
  EXPECT_FALSE(m_host->IsTextModified());
}

TEST_F(LongTextHostTest, AnEditedTextIsWrittenFromTheEditor) {
  m_host->SetLongText(nullptr, kTwoComplements, true);
  MoveTo(Control(), 0);
  Type(Control(), QStringLiteral("Neu: "));
  const std::u16string text = m_host->GetLongText();
  // Here the running text itself was changed, so it is written anew from the editor's content. The
  // typed words join the first span because they share its format, while the bold span stays
  // separate.
  EXPECT_NE(text.find(u"<Text><p><span>Neu: Mauerwerk aus </span><span style=\"font-weight:bold;\">Kalksandstein</span></p></Text>"
                      u"<TextComplement Kind=\"Owner\""),
            std::u16string::npos)
      << platform::ToUtf8(text);
  // The body was loaded with an empty span inside and is written as an empty element. Caption,
  // label and tail are kept.
  EXPECT_NE(text.find(u"<TextComplement Kind=\"Bidder\" MarkLbl=\"03\"><ComplCaption><span>Typ:</span></ComplCaption>"
                      u"<ComplBody/><ComplTail><span>oder gleichwertig</span></ComplTail></TextComplement>"),
            std::u16string::npos)
      << platform::ToUtf8(text);
  // What the editor wrote reads back into the same text.
  GXML_Object holder;
  // GetLongText took the wrapper off, so it is put back here for FindDescription to have a
  // Description to find.
  ASSERT_TRUE(holder.ParseInnerXml(u"<Description><CompleteText>" + text + u"</CompleteText></Description>"));
  // Two of the three complements are the bidder's; the owner's is not collected.
  EXPECT_EQ(CollectBidderComplements(FindDescription(&holder)).size(), 2u);
}

TEST_F(LongTextHostTest, TheToolBarInsertsComplementsAndFormatsWhereTheTextIsEditable) {
  m_host->SetLongText(nullptr, kTwoComplements, true);
  auto* toolBar = Control().findChild<QToolBar*>(QStringLiteral("GtcToolBar"));
  ASSERT_NE(toolBar, nullptr);
  EXPECT_TRUE(toolBar->isVisible());
  // Finds an action by its visible label, so a changed label makes the lookup fail.
  auto action = [toolBar](const QString& text) {
    for (QAction* a : toolBar->actions())
      if (a->text() == text) return a;
    // The cast gives both return statements the type QAction*; a plain nullptr would break the
    // deduction of the lambda's return type.
    return static_cast<QAction*>(nullptr);
  };
  QAction* insertBidder = action(QStringLiteral("Textergänzung AN"));
  ASSERT_NE(insertBidder, nullptr);
  EXPECT_FALSE(insertBidder->isVisible());  // the editor host offers no insertion
  // Bold from the tool bar on a selection of the text.
  QTextCursor select = Control().TextArea()->textCursor();
  select.setPosition(0);
  // Positions 0 to 4 select "Maue", so the bold format has to split the word "Mauerwerk" into two
  // spans.
  select.setPosition(4, QTextCursor::KeepAnchor);
  Control().TextArea()->setTextCursor(select);
  action(QStringLiteral("F"))->trigger();
  // A new complement behind the first paragraph.
  Control().SetProperty(gtc::InsertTEB, true);
  // The length of a block includes its paragraph separator. One less is the last position still
  // inside the first paragraph.
  MoveTo(Control(), Control().TextArea()->document()->firstBlock().length() - 1);
  ASSERT_TRUE(insertBidder->isEnabled());
  insertBidder->trigger();
  EXPECT_EQ(Control().ComplementCount(), 4);
  // The cursor was not moved after the insertion, so these keys show that it stands in the caption
  // of the new complement.
  Type(Control(), QStringLiteral("Farbe:"));
  const std::u16string text = m_host->GetLongText();
  EXPECT_NE(text.find(u"<span style=\"font-weight:bold;\">Maue</span>"), std::u16string::npos) << platform::ToUtf8(text);
  // The new complement gets label 04, the number after the highest one in use, although it now
  // stands before 01. The Text element is closed ahead of it.
  EXPECT_NE(text.find(u"Kalksandstein</span></p></Text><TextComplement Kind=\"Bidder\" MarkLbl=\"04\">"
                      u"<ComplCaption><span>Farbe:</span></ComplCaption><ComplBody/></TextComplement>"
                      u"<TextComplement Kind=\"Owner\""),
            std::u16string::npos)
      << platform::ToUtf8(text);
  // In a locked text the tool bar is hidden and formatting does nothing.
  m_host->SetLongText(nullptr, kTwoComplements, false);
  EXPECT_FALSE(toolBar->isVisible());
  Control().TextArea()->setTextCursor(select);
  action(QStringLiteral("F"))->trigger();
  EXPECT_FALSE(m_host->IsTextModified());
}

// ---- the rich-edit variant

class RichEditTest : public WindowTest {
 protected:
  // The search path is set through a free function and outlasts the test, so it is set back for
  // the tests that follow.
  void TearDown() override {
    GXML_SetConverterKitSearchPath("");
    WindowTest::TearDown();
  }
};

TEST_F(RichEditTest, RoundTripsATextThroughTheConverterKit) {
  GXML_SetConverterKitSearchPath(TENDIRO_TEXT_KIT);
  CLangtext_Rtf view(App());
  EXPECT_EQ(App().editorKind, 1);
  view.SetLongText(nullptr, u"<DetailTxt><Text><p><span>Beton C25/30</span></p></Text></DetailTxt>", false);
  // The control holds the RTF source as plain characters, so the text can be checked by its
  // opening group.
  EXPECT_TRUE(view.Control()->toPlainText().startsWith(QStringLiteral("{\\rtf1")));
  EXPECT_TRUE(view.Control()->isReadOnly());
  EXPECT_FALSE(view.IsTextModified());
  const std::u16string back = view.GetLongText();
  // rfind() with position 0 looks only at the beginning, which makes this a test for a prefix.
  EXPECT_EQ(back.rfind(u"<DetailTxt><Text>", 0), 0u) << platform::ToUtf8(back);
  EXPECT_NE(back.find(u"Beton C25/30"), std::u16string::npos) << platform::ToUtf8(back);
  EXPECT_EQ(back.find(u"rtf"), std::u16string::npos) << platform::ToUtf8(back);
}

TEST_F(RichEditTest, WithoutTheKitGivesBackTheSpanForm) {
  GXML_SetConverterKitSearchPath("/nonexistent-kit-folder");
  CLangtext_Rtf view(App());
  // Plain text with a Windows line end and angle brackets, which are characters here and not
  // markup.
  view.SetLongText(nullptr, u"Zeile 1\r\nZeile <2>", true);
  EXPECT_TRUE(view.Control()->toPlainText().contains(QStringLiteral("Zeile <2>")));
  EXPECT_FALSE(view.Control()->isReadOnly());
  // The line end becomes one br element between two spans, and the brackets are written as
  // hexadecimal character references, so "<2>" cannot be read as a tag.
  EXPECT_EQ(view.GetLongText(),
            u"<DetailTxt><Text><span>Zeile 1</span><br></br><span>Zeile &#x3c;2&#x3e;</span></Text></DetailTxt>");
}

}  // namespace
