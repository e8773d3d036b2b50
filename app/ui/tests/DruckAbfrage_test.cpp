// The print query on the offscreen platform, driven by mouse and keys: print lists and their
// options files, the two text flags, the filter and the category marks.
#include "app/ui/DruckAbfrage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/core/PrintLists.h"
#include "app/core/ProductSettings.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// Three top-level categories; the second still carries two marks of earlier prints.
const char* const kBill = R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200407" xmlns:orvo="http://www.orvo.de/tendiro">
<Award><DP>84</DP><AwardInfo><Cur>EUR</Cur></AwardInfo>
<BoQ ID="B"><BoQInfo><BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>
<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn></BoQInfo>
<BoQBody>
<BoQCtgy ID="C1" RNoPart="01"><LblTx><p><span>Erdarbeiten</span></p></LblTx><BoQBody><Itemlist>
<Item ID="I1" RNoPart="0010"><Qty>10</Qty><QU>m3</QU></Item></Itemlist></BoQBody></BoQCtgy>
<BoQCtgy ID="C2" RNoPart="02"><LblTx><p><span>Mauerarbeiten</span></p></LblTx>
<orvo:ItemPrintable>false</orvo:ItemPrintable><orvo:ItemPrintable>true</orvo:ItemPrintable></BoQCtgy>
<BoQCtgy ID="C3" RNoPart="03"><LblTx><p><span>Betonarbeiten</span></p></LblTx></BoQCtgy>
</BoQBody></BoQ></Award></GAEB>
)";

// A bill whose body holds no category, as opposed to a model without any bill.
const char* const kEmptyBody = R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200407"><Award><DP>84</DP><BoQ ID="B"><BoQBody/></BoQ></Award></GAEB>
)";

// The dialog's controls carry their numeric id as object name, so a control is found by type and
// number together. A miss is reported with the id, but the null is still returned to the caller.
template <class T>
T* Control(QWidget* dialog, int id) {
  T* control = dialog->findChild<T*>(QString::number(id));
  EXPECT_TRUE(control) << id;
  return control;
}

QStringList Lines(QListWidget* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

// visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not to
// the list widget. The line must be scrolled into view, or the point lies outside.
void ClickLine(QListWidget* list, int row) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A check box takes clicks on its box and caption only, which need not be the middle of a wide one.
void Click(QWidget* dialog, int id) {
  QWidget* control = Control<QWidget>(dialog, id);
  // The middle is right for push buttons; for a check box it is replaced by the middle of the
  // indicator.
  QPoint at = control->rect().center();
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    QStyleOptionButton option;
    // The style works out the indicator's place from the widget's size, state and direction, which
    // initFrom() copies into the option.
    option.initFrom(box);
    at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
  }
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

bool Checked(QWidget* dialog, int id) { return Control<QCheckBox>(dialog, id)->isChecked(); }

// Gives each test a print-templates folder of its own inside the test folder. The dialog finds
// that folder through a global setting, so it is set before a dialog is built and taken back
// before the base class tears down.
class DruckAbfrageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_templates = m_folder / "DruckVorlagen";
    fs::create_directories(m_templates);
    SetPrintTemplatesFolder(platform::FromUtf8(m_templates.string()));
  }
  void TearDown() override {
    SetPrintTemplatesFolder(u"");
    WindowTest::TearDown();
  }

  // Binary mode keeps the bytes as given, which the line and column numbers in the error messages
  // depend on. An existing file of that name is replaced.
  void WriteTemplate(const std::string& name, const std::string& text) {
    std::ofstream(m_templates / name, std::ios::binary) << text;
  }
  static std::string OptionsFile(const std::string& options) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Druckliste><Options>" + options +
           "</Options></Druckliste>\n";
  }
  // The print lists B and A, in this order.
  void WriteListsBA() {
    // The file order B, A is deliberate: it lets a test see that the dialog sorts. A failed ASSERT
    // leaves only this helper, not the test that called it.
    ASSERT_TRUE(WritePrintListFile(platform::FromUtf8((m_templates / "Drucklisten.tdl").string()),
                                   {{u"B", u"b.xml"}, {u"A", u"a.xml"}}));
    // The two options files differ in items (on in A) and overview (on in B), so the check boxes
    // tell which one was read.
    WriteTemplate(
        "a.xml",
        OptionsFile("<Title>Liste A</Title><Items>true</Items><CompleteText>true</CompleteText>"
                    "<OutlineText>true</OutlineText><rma>A.rma</rma>"));
    WriteTemplate(
        "b.xml",
        OptionsFile("<Title>Liste B</Title><Overview>true</Overview><OutlineText>true</OutlineText>"
                    "<rma>B.rma</rma>"));
  }
  void LoadBill(const char* xml) {
    GXML_GAEB* root = App().GetModelRoot();
    // Reset() drops the bill of the previous pass together with the marks that a print left in it.
    root->Reset();
    ASSERT_TRUE(root->ParseXmlText(GAEB_String(platform::FromUtf8(xml).c_str())));
  }
  // Runs the dialog; `act` plays the user once it shows.
  int Run(CDruckAbfrage& dialog, std::function<void(QWidget*)> act) {
    // DoModal() blocks, so the user's part is queued beforehand and runs from the dialog's own
    // event loop. `act` has to end the dialog, or DoModal() does not return. `seen` catches a
    // dialog that came back without ever showing.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_EQ(modal, &dialog);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
      seen = true;
      act(modal);
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(seen);
    return result;
  }
  // The marks of the top-level categories, one text per category, marks joined by ",".
  std::vector<std::string> Marks() {
    // Walks from the first category along its siblings, so nested categories are not visited. For
    // kBill as loaded the result is "", "false,true", "": the second category has two marks, the
    // others none. The model must hold a bill with a body, as the chain of calls is not checked.
    std::vector<std::string> marks;
    for (GXML_Object* node = App().GetModelRoot()->Award()->BoQ()->BoQBody()->BoQCtgy(); node;
         node = node->NextSibling()) {
      std::string text;
      // The index counts the marks of one category; the loop ends at the first index without a
      // mark.
      for (int i = 0; GXML_Object* mark = node->FindQualifiedChild(u"orvo:ItemPrintable", i); ++i)
        text += (i ? "," : "") + Utf8(mark->GetText());
      marks.push_back(text);
    }
    return marks;
  }
  // The default "-" keeps a setting that was never stored apart from one stored as an empty text.
  std::string Setting(const char16_t* key) { return Utf8(GetProductSetting(key, u"-")); }
  int LastEntry() { return App().GetProfileInt(u"Defaults", u"LastPrintListEntry", -1); }

  fs::path m_templates;
};

TEST_F(DruckAbfrageTest, PrintListsAreSortedAndTheStoredPositionChoosesOne) {
  WriteListsBA();
  LoadBill(kBill);
  struct Case {
    int stored;  // -1: none
    int row;
    const char* heading;
    const char* other;
  };
  const Case cases[] = {{-1, 0, "Liste A", "Liste B"},
                        {0, 0, "Liste A", "Liste B"},
                        {1, 1, "Liste B", "Liste A"},
                        // Beyond the list: line 0 is read.
                        {5, 0, "Liste A", "Liste B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The pass with -1 has to come first: opening the dialog already stores a position, so later
    // passes would no longer find the entry unset.
    if (c.stored >= 0) App().WriteProfileInt(u"Defaults", u"LastPrintListEntry", c.stored);
    CDruckAbfrage dialog;
    const int result = Run(dialog, [&](QWidget* d) {
      auto* lists = Control<QListWidget>(d, 1115);
      EXPECT_EQ(Lines(lists), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
      EXPECT_EQ(lists->currentRow(), c.row);
      EXPECT_EQ(Control<QLabel>(d, 1193)->text().toStdString(), c.heading);
      EXPECT_EQ(Checked(d, 1059), c.row == 0);  // items: on in A only
      EXPECT_EQ(Checked(d, 1112), c.row == 1);  // summary: on in B only
      // The row in use is written back on opening: after a stored 5 the entry reads 0.
      EXPECT_EQ(LastEntry(), c.row);
      // The other list, chosen with the mouse.
      ClickLine(lists, 1 - c.row);
      EXPECT_EQ(Control<QLabel>(d, 1193)->text().toStdString(), c.other);
      EXPECT_EQ(Checked(d, 1059), c.row == 1);
      EXPECT_EQ(LastEntry(), 1 - c.row);
      Click(d, 1154);
    });
    EXPECT_EQ(result, CDruckAbfrage::kCancel);
    // "Abbruch" stores no option.
    EXPECT_EQ(Setting(u"PrintTitle"), "-");
    EXPECT_EQ(Setting(u"PrintPositionen"), "-");
  }
}

// Only the exact text "true" switches the table on, so "True" counts as off. A missing or empty
// element counts as on. The last case follows one that stored "0" and still expects on, so the
// default does not come from the setting of the previous print.
TEST_F(DruckAbfrageTest, TheTableOfContentsFollowsTheOptionsFile) {
  ASSERT_TRUE(WritePrintListFile(platform::FromUtf8((m_templates / "Drucklisten.tdl").string()),
                                 {{u"LV", u"lv.xml"}}));
  LoadBill(kBill);
  struct Case {
    const char* element;
    bool on;
  };
  const Case cases[] = {{"", true},
                        {"<TableOfContent>True</TableOfContent>", false},
                        {"<TableOfContent>true</TableOfContent>", true},
                        {"<TableOfContent>false</TableOfContent>", false},
                        {"<TableOfContent></TableOfContent>", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    // The file is rewritten under the same name in each pass and has to be there before the dialog
    // reads it.
    WriteTemplate("lv.xml", OptionsFile(std::string("<Title>LV</Title>") + c.element));
    CDruckAbfrage dialog;
    const int result = Run(dialog, [&](QWidget* d) {
      EXPECT_EQ(Checked(d, 1205), c.on);
      Click(d, 1152);
    });
    EXPECT_EQ(result, CDruckAbfrage::kPrint);
    EXPECT_EQ(dialog.Options().tableOfContent, c.on ? 1 : 0);
    EXPECT_EQ(Setting(u"PrintTableOfContent"), c.on ? "1" : "0");
    EXPECT_EQ(Setting(u"PrintTitle"), "LV");
  }
}

// Without a print-list file the dialog shows the document's four text and price flags and the
// start values of the others; whatever is clicked, one of the two texts stays on.
TEST_F(DruckAbfrageTest, LongAndShortTextsAreNeverBothOff) {
  LoadBill(kBill);
  // Short text and signature are stored as off, which gives the walk below a start with the long
  // text alone switched on.
  SetProductSettingInt(u"PrintKurztext", 0);
  SetProductSettingInt(u"PrintUnterschrift", 0);
  struct Step {
    int click;
    bool longText;
    bool shortText;
  };
  // Each step lists the clicked box and then the state of both. From long only, a click on 1029
  // would leave neither, so the short text comes on. Clicking 1039 then swaps back, clicking it
  // again gives both, and from both a click simply switches one off.
  const Step steps[] = {{1029, false, true}, {1039, true, false}, {1039, true, true},
                        {1029, false, true}, {1039, true, false}, {1029, false, true}};
  CDruckAbfrage dialog;
  const int result = Run(dialog, [&](QWidget* d) {
    EXPECT_EQ(Control<QListWidget>(d, 1115)->count(), 0);
    EXPECT_TRUE(Control<QLabel>(d, 1193)->text().isEmpty());
    const std::pair<int, bool> start[] = {
        {1029, true},  {1039, false}, {1107, true},  {1109, false}, {1059, false}, {1112, false},
        {1113, false}, {1114, false}, {1205, false}, {1117, false}, {1192, true}};
    for (const auto& [id, on] : start) EXPECT_EQ(Checked(d, id), on) << id;
    for (const Step& step : steps) {
      Click(d, step.click);
      EXPECT_EQ(Checked(d, 1029), step.longText) << step.click;
      EXPECT_EQ(Checked(d, 1039), step.shortText) << step.click;
    }
    // The space key on the focused box is a click too.
    Control<QCheckBox>(d, 1029)->setFocus();
    // The steps ended with the short text alone, so switching the long text on by key gives both;
    // the following click on 1039 leaves the long text, which is what gets stored.
    QTest::keyClick(Control<QCheckBox>(d, 1029), Qt::Key_Space);
    EXPECT_TRUE(Checked(d, 1029));
    EXPECT_TRUE(Checked(d, 1039));
    Click(d, 1039);
    EXPECT_TRUE(Checked(d, 1029));
    EXPECT_FALSE(Checked(d, 1039));
    Click(d, 1152);
  });
  EXPECT_EQ(result, CDruckAbfrage::kPrint);
  EXPECT_EQ(Setting(u"PrintLangtext"), "1");
  EXPECT_EQ(Setting(u"PrintKurztext"), "0");
  EXPECT_EQ(Setting(u"PrintPreise"), "1");
  EXPECT_EQ(Setting(u"PrintUnterschrift"), "0");
  EXPECT_EQ(Setting(u"PrintPositionen"), "0");
  EXPECT_EQ(Setting(u"PrintVorNachspann"), "1");
  // An empty text and not "-": printing stores this setting even when there is no value for it.
  EXPECT_EQ(Setting(u"PrintRma"), "");
}

TEST_F(DruckAbfrageTest, EndingWithoutPrintKeepsTheNewFilterAndLeavesNoMark) {
  WriteListsBA();
  enum class End { Cancel, Escape, CloseBox };
  struct Case {
    const char* name;
    End end;
    int result;
  };
  const Case cases[] = {{"Abbruch", End::Cancel, CDruckAbfrage::kCancel},
                        {"Escape", End::Escape, CDruckAbfrage::kClosed},
                        {"close box", End::CloseBox, CDruckAbfrage::kClosed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBill(kBill);
    // Makes sure the old marks are there at the start; otherwise their absence later would say
    // nothing.
    ASSERT_EQ(Marks(), (std::vector<std::string>{"", "false,true", ""}));
    SetProductSettingInt(u"PrintFilter", 1);
    CDruckAbfrage dialog;
    const int result = Run(dialog, [&](QWidget* d) {
      auto* filter = Control<QComboBox>(d, 1200);
      EXPECT_EQ(filter->count(), 3);
      EXPECT_EQ(filter->currentText(), QStringLiteral("Nur EP-Anteile"));
      filter->setFocus();
      // The key moves from index 1 to index 2. The new filter is stored at once and not on
      // closing, so it survives all three ways of ending the dialog.
      QTest::keyClick(filter, Qt::Key_Down);
      EXPECT_EQ(filter->currentText(), QStringLiteral("Nur Nachunternehmer"));
      EXPECT_EQ(Setting(u"PrintFilter"), "2");
      EXPECT_EQ(Marks(), (std::vector<std::string>{"", "", ""}));
      // The button gives kCancel, whereas Escape and the close box both give kClosed.
      switch (c.end) {
        case End::Cancel:
          Click(d, 1154);
          break;
        case End::Escape:
          QTest::keyClick(d, Qt::Key_Escape);
          break;
        case End::CloseBox:
          d->close();
          break;
      }
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Setting(u"PrintFilter"), "2");
    EXPECT_EQ(Marks(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Setting(u"PrintLangtext"), "-");
    EXPECT_EQ(Setting(u"PrintRma"), "-");
  }
  // A stored filter the list does not have is taken as the first.
  SetProductSettingInt(u"PrintFilter", 9);
  CDruckAbfrage dialog;
  Run(dialog, [](QWidget* d) {
    EXPECT_EQ(Control<QComboBox>(d, 1200)->currentIndex(), 0);
    Click(d, 1154);
  });
  EXPECT_EQ(Setting(u"PrintFilter"), "0");
}

TEST_F(DruckAbfrageTest, PrintMarksEveryListedCategoryOnce) {
  WriteListsBA();
  struct Case {
    const char* name;
    std::vector<int> clicks;  // lines of 1116 clicked, then "Alle" when -1
    bool all;
    std::vector<std::string> marks;
  };
  const Case cases[] = {
      {"third off", {2}, false, {"true", "true", "false"}},
      {"first off", {0}, false, {"false", "true", "true"}},
      {"off and on again", {1, 1}, true, {"true", "true", "true"}},
      {"two off, then all", {0, 2, -1}, true, {"true", "true", "true"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBill(kBill);
    CDruckAbfrage dialog;
    const int result = Run(dialog, [&](QWidget* d) {
      auto* categories = Control<QListWidget>(d, 1116);
      EXPECT_EQ(Lines(categories),
                (QStringList{QStringLiteral("01 Erdarbeiten"), QStringLiteral("02 Mauerarbeiten"),
                             QStringLiteral("03 Betonarbeiten")}));
      EXPECT_EQ(categories->selectedItems().size(), 3);
      EXPECT_TRUE(Checked(d, 1192));
      for (const int click : c.clicks) {
        if (click < 0)
          Click(d, 1192);
        else
          ClickLine(categories, click);
      }
      EXPECT_EQ(Checked(d, 1192), c.all);
      // One picture is enough, and this case shows a list with a line switched off.
      if (std::string(c.name) == "third off") {
        QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
        EXPECT_TRUE(
            d->grab().save(QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/CDruckAbfrage.png"), "PNG"));
      }
      QTest::keyClick(Control<QPushButton>(d, 1152), Qt::Key_Space);
    });
    EXPECT_EQ(result, CDruckAbfrage::kPrint);
    // The second category came with "false,true" and now has a single mark: printing replaces old
    // marks instead of adding to them.
    EXPECT_EQ(Marks(), c.marks);
    // The chosen list A's options were stored.
    EXPECT_EQ(Setting(u"PrintTitle"), "Liste A");
    EXPECT_EQ(Setting(u"PrintRma"), "A.rma");
    EXPECT_EQ(Setting(u"PrintPositionen"), "1");
  }
}

// A file of the installation that is there but cannot be taken is named with the reason; the
// dialog opens all the same with the options it had. A missing options file is passed over.
TEST_F(DruckAbfrageTest, ABrokenFileOfTheInstallationIsReportedAndTheDialogStillOpens) {
  LoadBill(kBill);
  struct Case {
    const char* name;
    const char* list;     // the print-list file, null for a written list with one entry "LV"
    const char* file;     // the entry's options file
    const char* options;  // its text, null for none
    int lines;
    const char* says;  // the one message, empty for none
  };
  const Case cases[] = {
      {"list cut off",
       "<Drucklisten><Druckliste><Name>LV</Name><File>lv.xml</File>\n<Druckliste><Na", "lv.xml",
       nullptr, 0,
       "Drucklisten.tdl\" ist fehlerhaft: Die Datei endet vorzeitig (Zeile 2, Spalte 16)."},
      {"options not XML", nullptr, "lv.xml", "Titel = LV", 1,
       "lv.xml\" ist fehlerhaft: Zeile 2, Spalte 1: XML Fehler"},
      {"options outside", nullptr, "../lv.xml", "", 1,
       "Die Druckliste \"LV\" nennt die Datei \"../lv.xml\", die nicht im Ordner der Druckvorlagen "
       "liegt"},
      {"options missing", nullptr, "fehlt.xml", nullptr, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the files of the previous case, so that a leftover lv.xml cannot stand in for a
    // missing one.
    fs::remove_all(m_templates);
    fs::create_directories(m_templates);
    if (c.list)
      WriteTemplate("Drucklisten.tdl", c.list);
    else
      ASSERT_TRUE(WritePrintListFile(platform::FromUtf8((m_templates / "Drucklisten.tdl").string()),
                                     {{u"LV", platform::FromUtf8(c.file)}}));
    if (c.options) WriteTemplate(c.file, std::string(c.options) + "\n");
    // The recorded calls pile up over the passes; only those after this point belong to the
    // current dialog.
    const std::size_t before = m_ui.Calls().size();
    CDruckAbfrage dialog;
    const int result = Run(dialog, [&](QWidget* d) {
      EXPECT_EQ(Control<QListWidget>(d, 1115)->count(), c.lines);
      EXPECT_TRUE(Control<QLabel>(d, 1193)->text().isEmpty());
      // Long text on and items off are the start values that also apply without a print list.
      EXPECT_TRUE(Checked(d, 1029));
      EXPECT_FALSE(Checked(d, 1059));
      Click(d, 1152);
    });
    EXPECT_EQ(result, CDruckAbfrage::kPrint);
    std::vector<std::string> messages;
    for (std::size_t i = before; i < m_ui.Calls().size(); ++i)
      messages.push_back(Utf8(m_ui.Calls()[i].text));
    if (*c.says) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

TEST_F(DruckAbfrageTest, ABillWithoutCategoriesGivesAnEmptyListWithAllOn) {
  struct Case {
    const char* name;
    const char* bill;
  };
  // A null bill stands for a model that is only reset, so the dialog has to cope with having no
  // bill at all.
  const Case cases[] = {{"empty body", kEmptyBody}, {"no bill", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bill)
      LoadBill(c.bill);
    else
      App().GetModelRoot()->Reset();
    CDruckAbfrage dialog;
    const int result = Run(dialog, [](QWidget* d) {
      EXPECT_EQ(Control<QListWidget>(d, 1116)->count(), 0);
      EXPECT_TRUE(Checked(d, 1192));
      Click(d, 1192);  // off and on again changes nothing in an empty list
      Click(d, 1192);
      EXPECT_TRUE(Checked(d, 1192));
      // The key goes to the dialog and not to a button; QDialog passes Return on to its default
      // button.
      QTest::keyClick(d, Qt::Key_Return);  // "Drucken" is the default button
    });
    EXPECT_EQ(result, CDruckAbfrage::kPrint);
    EXPECT_EQ(Setting(u"PrintLangtext"), "1");
  }
}

}  // namespace
