// The property-page layer and the item's basic-data page, driven by keys as the bidder types.
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PositionGrunddaten.h"
#include "app/ui/PositionView.h"
#include "app/ui/RightView.h"
#include "app/ui/PropertyPages.h"
#include "app/ui/tests/UiTestSupport.h"
#include "platform/codepage.h"

using namespace core;

namespace {

// A page with one edit whose handler counts content changes and losses of focus.
class CountingPage : public CPropertyPage {
 public:
  // Connects the handler straight to textChanged, so any text set without blocking the signal
  // raises changes. Edit 1002 has no handler and no data; it gives the focus somewhere to go when
  // it leaves 1001.
  explicit CountingPage(const QString& title) : CPropertyPage(title) {
    connect(AddEdit(1001), &QLineEdit::textChanged, this, [this] { ++changes; });
    AddEdit(1002);
  }
  bool OnSetActive() override {
    ++activations;
    CPropertyPage::OnSetActive();
    UpdateData(false);
    return true;
  }
  // Counts the attempt before answering, so a refused leave is counted too: one refusal and one
  // success make applies 2.
  bool OnKillActive() override {
    ++applies;
    return allowLeave;
  }
  // Serves both directions: UpdateData(false) copies text into the edit, UpdateData(true) copies
  // the edit back into text.
  void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, 1001, text); }
  void OnKillFocus(int id) override { lostFocus.push_back(id); }
  // Opens the inherited modified flag to the tests.
  bool Modified() const { return m_modified; }

  // Not empty on purpose of the check: filling the empty edit with this text is a real change, so
  // a handler that ran during the exchange would show up in changes.
  std::u16string text = u"vorgegeben";
  int changes = 0, activations = 0, applies = 0;
  bool allowLeave = true;
  std::vector<int> lostFocus;
};

class PropertyPagesTest : public WindowTest {};

// Filling the edit through the data exchange must neither run the change handler nor mark the page
// modified, while one typed key does both.
TEST_F(PropertyPagesTest, DataExchangeRunsNoHandlerButTypingDoes) {
  CPropertySheet sheet(m_document.get());
  auto* page = new CountingPage(QStringLiteral("Eins"));
  sheet.AddPage(page);
  EXPECT_FALSE(page->HasWindow());
  EXPECT_EQ(page->GetDocument(), nullptr);  // no window yet: no document
  ShowActive(sheet);
  ASSERT_TRUE(sheet.SetActivePage(page));
  EXPECT_TRUE(page->HasWindow());
  EXPECT_EQ(page->GetDocument(), m_document.get());
  auto* edit = static_cast<QLineEdit*>(page->GetDlgItem(1001));
  EXPECT_EQ(edit->text(), QStringLiteral("vorgegeben"));
  EXPECT_EQ(page->changes, 0);
  EXPECT_FALSE(page->Modified());

  edit->setFocus();
  // The caret goes behind the given text first; the expected result "vorgegeben!" depends on it.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, QStringLiteral("!"));
  EXPECT_EQ(page->changes, 1);
  EXPECT_TRUE(page->Modified());
  page->UpdateData(true);
  EXPECT_EQ(page->text, u"vorgegeben!");
  // Leaving the field for the next one reports the loss of focus.
  page->GetDlgItem(1002)->setFocus();
  // The loss of focus may be reported after setFocus returns, hence the wait. The assertion also
  // guards front(), which must not be called on an empty vector.
  ASSERT_TRUE(WaitUntil([&] { return !page->lostFocus.empty(); }));
  EXPECT_EQ(page->lostFocus.front(), 1001);
}

// The sheet asks the page being left through OnKillActive before it turns. A false keeps the old
// page, and the next page then gets no window; a true lets the turn go through.
TEST_F(PropertyPagesTest, LeavingAPageAppliesItAndARefusalKeepsIt) {
  CPropertySheet sheet(m_document.get());
  auto* first = new CountingPage(QStringLiteral("Eins"));
  auto* second = new CountingPage(QStringLiteral("Zwei"));
  sheet.AddPage(first);
  sheet.AddPage(second);
  ShowActive(sheet);
  ASSERT_TRUE(sheet.SetActivePage(first));
  // Adding a page to the sheet creates no window for it; that waits until the page is shown.
  EXPECT_FALSE(second->HasWindow());

  first->allowLeave = false;
  QTest::keyClick(&sheet, Qt::Key_Tab, Qt::ControlModifier);  // the user turns to the next tab
  EXPECT_EQ(first->applies, 1);
  EXPECT_EQ(sheet.GetActivePage(), first);
  // The tab index is checked beside the active page, because the tab shown and the page the sheet
  // holds as active must not drift apart after a refusal.
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_FALSE(second->HasWindow());

  first->allowLeave = true;
  QTest::keyClick(&sheet, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(first->applies, 2);
  EXPECT_EQ(sheet.GetActivePage(), second);
  EXPECT_EQ(sheet.currentIndex(), 1);
  EXPECT_TRUE(second->HasWindow());
  EXPECT_EQ(second->activations, 1);
}

// Controls are found by their object name, which is the id written in decimal, here "1196". An
// unknown id and a null window are both ignored, so callers need no check of their own.
TEST_F(PropertyPagesTest, ShowDlgItemFindsTheControlByItsId) {
  QWidget window;
  auto* label = new QLabel(&window);
  label->setObjectName(QStringLiteral("1196"));
  window.show();
  ShowDlgItem(&window, 1196, false);
  EXPECT_FALSE(label->isVisible());
  ShowDlgItem(&window, 1196, true);
  EXPECT_TRUE(label->isVisible());
  ShowDlgItem(&window, 1195, false);  // no such control: nothing happens
  ShowDlgItem(nullptr, 1196, false);
  EXPECT_TRUE(label->isVisible());
}

// ---- basic-data page

class GrunddatenTest : public WindowTest {
 protected:
  // The separators are read first, because Local() builds both the typed and the expected texts
  // from them. The sheet has a single page and takes its document from the fixture, so each test
  // starts with a freshly loaded bill.
  void SetUp() override {
    WindowTest::SetUp();
    ReadLocaleSeparators();
    const std::string fixture = std::string(TENDIRO_UI_TEST_DATA) + "/item-pages.tdx";
    ASSERT_TRUE(m_document->OnOpenDocument(platform::FromUtf8(fixture)));
    m_sheet = std::make_unique<CPropertySheet>(m_document.get());
    m_page = new CPositionGrunddaten;
    m_sheet->AddPage(m_page);
    ShowActive(*m_sheet);
  }
  // The sheet was built on a raw pointer to m_document, so it is destroyed before the base class
  // cleans up.
  void TearDown() override {
    m_sheet.reset();
    WindowTest::TearDown();
  }
  GXML_Item* Item(const char16_t* id) { return As<GXML_Item>(App().GetModelRoot()->FindById(id)); }
  // The current object is set first, since the page loads itself from it. The sheet has one page,
  // which is already active on a second call; the direct OnSetActive makes sure the page is loaded
  // again. Edits still pending on the page are not applied here.
  GXML_Item* Select(const char16_t* id) {
    GXML_Item* item = Item(id);
    m_document->SetCurrentObject(item, nullptr);
    m_sheet->SetActivePage(m_page);
    m_page->OnSetActive();
    return item;
  }
  // The cast is unchecked, so the id must belong to a line edit; 1117, for one, is a plain-text
  // edit and needs its own cast.
  QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(m_page->GetDlgItem(id)); }
  QComboBox* Status() { return static_cast<QComboBox*>(m_page->GetDlgItem(1195)); }
  // Replaces the field's text by keys, as the bidder would.
  void Type(int id, const QString& text) { TypeInto(Edit(id), text); }
  // Expected texts are written with a comma and turned into the user's format: with a point as
  // separator, "12,5" becomes "12.5".
  QString Local(const char* text) {
    return QString::fromLatin1(text).replace(QLatin1Char(','), QChar(DecimalSeparator()));
  }
  // GetWide may give null, from which no string may be built; such an item counts as having empty
  // content.
  std::u16string Xml(GXML_Object* item) {
    GAEB_String inner = item->GetInnerXml(false);
    return inner.GetWide() ? std::u16string(inner.GetWide()) : std::u16string();
  }

  std::unique_ptr<CPropertySheet> m_sheet;
  CPositionGrunddaten* m_page = nullptr;
};

// Follows one price through display, loss of focus and apply. The quantity is 3, so 12.5 shows a
// total of 37.50, and a discount of 10 % lowers it to 33.75. The shown total follows each change
// at once, but the model gets the unit price when its field loses the focus and the total and
// discount with OnApply.
TEST_F(GrunddatenTest, TheTotalFollowsTheKeysAndTheApplyWritesIt) {
  GXML_Item* item = Select(u"I1");
  ASSERT_TRUE(item);
  EXPECT_EQ(Edit(1057)->text(), Local("3,000"));
  EXPECT_EQ(Edit(1114)->text(), QString());
  EXPECT_EQ(Edit(1116)->text(), QString());
  EXPECT_FALSE(m_page->IsModified());
  EXPECT_EQ(static_cast<QPlainTextEdit*>(m_page->GetDlgItem(1117))->toPlainText(), QStringLiteral("Normalposition\n"));

  Type(1114, Local("12,5"));
  EXPECT_EQ(Edit(1116)->text(), Local("37,50"));
  Type(1127, QStringLiteral("10"));
  EXPECT_EQ(Edit(1116)->text(), Local("33,75"));
  // Leaving the unit price reformats it and writes it at once.
  Edit(1057)->setFocus();
  EXPECT_TRUE(WaitUntil([&] { return Edit(1114)->text() == Local("12,50"); })) << Edit(1114)->text().toStdString();
  // The model keeps a point and three decimals whatever the user's format: "12,50" on the page is
  // "12.500" here.
  EXPECT_EQ(std::u16string(Text(item->UP())), u"12.500");
  // The total is still only on the page at this point; OnApply below writes it.
  EXPECT_FALSE(Present(item->IT()));

  ASSERT_TRUE(m_page->OnApply());
  EXPECT_EQ(std::u16string(Text(item->IT())), u"33.75");
  EXPECT_EQ(std::u16string(Text(item->DiscountPcnt())), u"10.00");
  EXPECT_TRUE(m_document->IsModified());

  // An emptied discount and unit price remove their elements and the total.
  Type(1127, QString());
  Type(1114, QString());
  EXPECT_EQ(Edit(1116)->text(), QString());
  ASSERT_TRUE(m_page->OnApply());
  // Empty fields take the elements out of the item instead of leaving them with an empty text.
  EXPECT_FALSE(item->UP());
  EXPECT_FALSE(item->IT());
  EXPECT_FALSE(item->DiscountPcnt());
}

TEST_F(GrunddatenTest, TheItemKindNamesTheItemsFlagsLineByLine) {
  struct Case {
    // A null value marks a member that holds a nested QtyPcnt of 40 instead of a text of its own.
    std::vector<std::pair<const char16_t*, const char16_t*>> members;
    std::u16string expected;
  };
  // Formatted by the same function the user's texts come from, so the expected percentage fits any
  // decimal separator.
  const std::u16string forty = FormatAmountText(u"40");
  const Case cases[] = {
      {{}, u"Normalposition\n"},
      {{{u"Provis", u"WithTotal"}}, u"Bedarfsposition mit GB\n"},
      {{{u"Provis", u"WithoutTotal"}}, u"Bedarfsposition ohne GB\n"},
      {{{u"ALNGroupNo", u"1"}}, u"Grundausführung 1\n"},
      {{{u"ALNGroupNo", u"1"}, {u"ALNSerNo", u"2"}}, u"2. Wahlausführung zu Grundausführung 1\n"},
      {{{u"ALNSerNo", u"3"}}, u"3. Wahlausführung zu Grundausführung\n"},
      {{{u"ALNGroupNo", u"2"}, {u"Provis", u"WithTotal"}}, u"Grundausführung 2\nBedarfsposition mit GB\n"},
      {{{u"QtyTBD", u"Yes"}}, u"Normalposition\nfreie Menge\n"},
      {{{u"NotAppl", u"Yes"}, {u"HourIt", u"yes"}}, u"Normalposition\nPosition entfällt\nStundenlohnarbeiten\n"},
      {{{u"CONo", u"3"}, {u"COStatus", u"Filed"}}, u"Normalposition\nNachtragsnummer 3\nNebenangebotsstatus: angemeldet\n"},
      {{{u"COStatus", u"Unheard"}}, u"Normalposition\nNebenangebotsstatus: ??\n"},
      {{{u"QtySplit", nullptr}}, u"Normalposition\nTeilmenge: " + forty + u"%\n"},
  };
  // The new items go beside I1 in the loaded bill, and each case gets its own, so no flag carries
  // over from one case to the next.
  GXML_Object* list = Parent(Item(u"I1"));
  int n = 0;
  for (const Case& c : cases) {
    GXML_Object* item = list->CreateMemberByName(u"Item");
    ++n;
    item->CreateMemberByName(u"Qty")->SetText(u"1");
    for (const auto& [name, value] : c.members) {
      GXML_Object* member = item->CreateMemberByName(name);
      if (value)
        member->SetText(value);
      else
        member->CreateMemberByName(u"QtyPcnt")->SetText(u"40");
    }
    // The same steps as Select, which cannot be used here because it looks items up by id and
    // these are given none.
    m_document->SetCurrentObject(item, nullptr);
    m_sheet->SetActivePage(m_page);
    m_page->OnSetActive();
    const QString shown = static_cast<QPlainTextEdit*>(m_page->GetDlgItem(1117))->toPlainText();
    EXPECT_EQ(shown.toStdU16String(), c.expected) << "case " << n;
  }
}

// A letter in the discount field brings the message and keeps the focus there. The apply still
// succeeds: the valid price of 12 is stored as "12.000" and no discount element appears.
TEST_F(GrunddatenTest, ALetterIsRejectedAndReachesNoModel) {
  GXML_Item* item = Select(u"I1");
  Type(1114, QStringLiteral("12"));
  Type(1127, QStringLiteral("x"));
  // Must stop the test when there was no message, since back() on an empty list is undefined.
  ASSERT_FALSE(m_ui.Calls().empty());
  EXPECT_EQ(m_ui.Calls().back().text, u"Die Eingabe ergibt keine gültige Zahl.");
  EXPECT_EQ(m_ui.Calls().back().caption, u"Fehler");
  EXPECT_TRUE(Edit(1127)->hasFocus());
  ASSERT_TRUE(m_page->OnApply());
  EXPECT_FALSE(item->DiscountPcnt());
  EXPECT_EQ(std::u16string(Text(item->UP())), u"12.000");
}

// Going to "Geändert", changing the quantity and returning to "Gleich" must bring back the item's
// old content, compared as XML text.
TEST_F(GrunddatenTest, ModifiedThenIdenticalRestoresTheItemExactly) {
  // Set before Select, because loading the page decides from it whether the status box is shown.
  App().alterBidPermitted = true;
  GXML_Item* item = Select(u"I1");
  // Taken after Select, so that whatever loading the page writes into the item belongs to the
  // state to be restored.
  const std::u16string before = Xml(item);
  ASSERT_EQ(Status()->count(), 3);
  EXPECT_TRUE(Status()->isVisibleTo(m_page));
  EXPECT_EQ(Status()->currentIndex(), 0);
  EXPECT_TRUE(Edit(1057)->isReadOnly());

  // The answer is queued before the keys, since the question is raised while they are handled.
  m_ui.QueueChoice(1);  // "Nebenangebot abgeben"
  Status()->setFocus();
  // Two steps lead from index 0 over 1, "Entfällt", to 2, "Geändert".
  QTest::keyClick(Status(), Qt::Key_Down);
  QTest::keyClick(Status(), Qt::Key_Down);
  EXPECT_EQ(Status()->currentIndex(), 2);
  EXPECT_TRUE(ProductChild(item, u"orvo:ItemUndo"));
  EXPECT_EQ(std::u16string(Text(item->AlterBidStatus())), u"Modified");
  // The tender's quantity is locked while the item is identical and opens once it is modified;
  // returning to "Gleich" locks it again.
  EXPECT_FALSE(Edit(1057)->isReadOnly());
  Type(1057, QStringLiteral("7"));
  ASSERT_TRUE(m_page->OnApply());
  EXPECT_EQ(std::u16string(Text(item->Qty())), u"7.000");

  Status()->setFocus();
  QTest::keyClick(Status(), Qt::Key_Home);
  EXPECT_EQ(Status()->currentIndex(), 0);
  EXPECT_FALSE(ProductChild(item, u"orvo:ItemUndo"));
  EXPECT_FALSE(ProductChild(item, u"orvo:ItemEditable"));
  // The 7 had already been applied to the model, so the 3 shows that stored changes are taken back
  // and not merely the page's text.
  EXPECT_EQ(std::u16string(Text(item->Qty())), u"3.000");
  EXPECT_EQ(std::u16string(Text(item->AlterBidStatus())), u"Identical");
  // Apart from the written status the item is what it was.
  Remove(item->AlterBidStatus());
  // These two flags may have been written along the way and would break the exact comparison, so
  // they are taken out before it.
  for (GXML_Object* flag : {ProductChild(item, u"orvo:SubContractor"), ProductChild(item, u"orvo:UpIncluded")})
    Remove(flag);
  EXPECT_EQ(Xml(item), before);
  EXPECT_TRUE(Edit(1057)->isReadOnly());
}

// Without the permission the box and its label 1196 are hidden for both items. With it, I2 offers
// nothing but "Neu", while I1 offers three entries in the order the other tests count on: 0
// "Gleich", 1 "Entfällt", 2 "Geändert".
TEST_F(GrunddatenTest, TheStatusBoxFollowsThePermission) {
  struct Case {
    bool permitted;
    const char16_t* id;
    bool shown;
    QStringList entries;
  };
  const Case cases[] = {
      {false, u"I1", false, {}},
      {false, u"I2", false, {}},
      {true, u"I2", true, {QStringLiteral("Neu")}},
      {true, u"I1", true, {QStringLiteral("Gleich"), QStringLiteral("Entfällt"), QStringLiteral("Geändert")}},
  };
  for (const Case& c : cases) {
    App().alterBidPermitted = c.permitted;
    // I1 and I2 are each selected under both settings, so the page must read the permission again
    // on every load.
    Select(c.id);
    EXPECT_EQ(Status()->isVisibleTo(m_page), c.shown) << c.permitted;
    EXPECT_EQ(m_page->GetDlgItem(1196)->isVisibleTo(m_page), c.shown) << c.permitted;
    if (!c.shown) continue;
    QStringList entries;
    for (int i = 0; i < Status()->count(); ++i) entries << Status()->itemText(i);
    EXPECT_EQ(entries, c.entries);
  }
}

// Where the bidder sets the quantity, field 1059 takes his value and 1057 stays read-only. The
// tender's 5 is kept in a child of its own as soon as the item is shown, and survives both a new
// quantity and an emptied one.
TEST_F(GrunddatenTest, AFreeQuantityKeepsTheTenderQuantity) {
  GXML_Item* item = Select(u"I3");
  EXPECT_EQ(std::u16string(Text(ProductChild(item, u"orvo:OrginalMenge"))), u"5.000");
  EXPECT_TRUE(Edit(1059)->isVisibleTo(m_page));
  EXPECT_TRUE(Edit(1057)->isReadOnly());
  Type(1114, QStringLiteral("2"));
  Type(1059, QStringLiteral("4"));
  // The total uses the bidder's quantity: 2 x 4 = 8.00, not 2 x 5.
  EXPECT_EQ(Edit(1116)->text(), Local("8,00"));
  ASSERT_TRUE(m_page->OnApply());
  EXPECT_EQ(std::u16string(Text(item->Qty())), u"4.000");
  Type(1059, QString());
  ASSERT_TRUE(m_page->OnApply());
  EXPECT_FALSE(item->Qty());
  EXPECT_EQ(std::u16string(Text(ProductChild(item, u"orvo:OrginalMenge"))), u"5.000");
}

// Showing the item is enough to write the summed price and its total into the model; no OnApply
// comes before these checks. The quantity is 2, so 7.50 gives 15.00.
TEST_F(GrunddatenTest, ALeadDescriptionTakesItsPriceFromTheSubDescriptions) {
  GXML_Item* item = Select(u"I5");
  ASSERT_TRUE(item);
  // 3,000 + 4,500 replace the item's own 1,000.
  EXPECT_EQ(Edit(1114)->text(), Local("7,50"));
  EXPECT_EQ(std::u16string(Text(item->UP())), u"7.500");
  EXPECT_EQ(Edit(1116)->text(), Local("15,00"));
  EXPECT_EQ(std::u16string(Text(item->IT())), u"15.00");
  EXPECT_EQ(static_cast<QPlainTextEdit*>(m_page->GetDlgItem(1117))->toPlainText(),
            QStringLiteral("Normalposition\nLeitbeschreibung\nEP wird aus den Unterbeschreibungen berechnet\n"));
  EXPECT_TRUE(Edit(1114)->isReadOnly());
  Edit(1114)->setFocus();
  // The field can take the focus, but being read-only it drops the key, and the later apply stores
  // the sum again.
  QTest::keyClicks(Edit(1114), QStringLiteral("9"));
  EXPECT_EQ(Edit(1114)->text(), Local("7,50"));
  ASSERT_TRUE(m_page->OnApply());
  EXPECT_EQ(std::u16string(Text(item->UP())), u"7.500");
}

// Ticking the box empties the price field and removes the stored price without an apply. Typing a
// price unticks it and writes "No" rather than removing the flag.
TEST_F(GrunddatenTest, PriceIncludedEmptiesThePriceAndTypingRevokesIt) {
  GXML_Item* item = Select(u"I1");
  Type(1114, QStringLiteral("4"));
  ASSERT_TRUE(m_page->OnApply());
  // The price must be in the model first, or its absence after the click would prove nothing.
  ASSERT_TRUE(item->UP());
  auto* included = static_cast<QCheckBox*>(m_page->GetDlgItem(1113));
  // Clicks near the left edge, where the box itself is drawn; the middle of a wide check box can
  // lie beside the part that reacts.
  QTest::mouseClick(included, Qt::LeftButton, {}, QPoint(5, included->height() / 2));
  EXPECT_TRUE(included->isChecked());
  EXPECT_EQ(Edit(1114)->text(), QString());
  EXPECT_FALSE(item->UP());
  Type(1114, QStringLiteral("5"));
  EXPECT_FALSE(included->isChecked());
  EXPECT_EQ(std::u16string(Text(ProductChild(item, u"orvo:UpIncluded"))), u"No");
}

// ---- item view in the main window

class PositionViewTest : public WindowTest {
 protected:
  // Here the file is opened through the main frame, so the tests run with the tree, the right pane
  // and the commit path joined as in use.
  void SetUp() override {
    WindowTest::SetUp();
    ReadLocaleSeparators();
    m_frame = std::make_unique<CMainFrame>(App(), *m_document);
    m_frame->setGeometry(0, 0, 900, 700);
    ShowActive(*m_frame);
    ASSERT_TRUE(m_frame->OpenDocumentFile(platform::FromUtf8(std::string(TENDIRO_UI_TEST_DATA) + "/item-pages.tdx")));
  }
  void TearDown() override {
    m_frame.reset();
    WindowTest::TearDown();
  }
  // Commits first, while the previous item is still the current one, so its pending texts reach
  // that item and not the new one. Then the object is set and the view shown and refreshed.
  // Returns null when the item view cannot be shown.
  GXML_Item* Select(const char16_t* id) {
    m_frame->CommitPendingEdits();
    auto* item = As<GXML_Item>(App().GetModelRoot()->FindById(id));
    m_document->SetCurrentObject(item, nullptr);
    if (!m_frame->ShowRightView("Position")) return nullptr;
    m_frame->RefreshRightView();
    return item;
  }
  // Null while another kind of view is active in the right pane.
  CPositionView* View() { return dynamic_cast<CPositionView*>(m_frame->RightPane()->GetActiveView()); }
  template <class T>
  T* Control(int id) {
    // Searches the whole view by object name and gives a single match. An id used on several
    // pages, such as 1114 on the basic data and on the shares, has to be fetched through its
    // page's GetDlgItem instead.
    return View()->findChild<T*>(QString::number(id));
  }
  std::u16string Plain(GXML_Object* element) {
    GAEB_String text = element->GetPlainText(3);
    return text.GetWide() ? std::u16string(text.GetWide()) : std::u16string();
  }

  std::unique_ptr<CMainFrame> m_frame;
};

// A typed price updates the shown total at once, 8 x 3 = 24, and is in the model after the next
// selection, whose commit comes before the change of item.
TEST_F(PositionViewTest, TheItemViewShowsTheItemAndTypingReachesTheModelOnCommit) {
  GXML_Item* item = Select(u"I1");
  ASSERT_TRUE(item);
  ASSERT_TRUE(View());
  ASSERT_TRUE(View()->Sheet());
  EXPECT_EQ(Control<QPlainTextEdit>(1039)->toPlainText(), QStringLiteral("Mauerwerk"));
  EXPECT_TRUE(Control<QLineEdit>(1001)->isReadOnly());
  EXPECT_TRUE(Control<QPlainTextEdit>(1039)->isReadOnly());
  EXPECT_EQ(View()->Sheet()->GetActivePage(), &View()->Sheet()->Grunddaten());

  // The frame puts the focus into the unit price; the bidder types, then selects another item.
  m_frame->FocusActiveViewInput();
  auto* price = qobject_cast<QLineEdit*>(View()->Sheet()->Grunddaten().GetDlgItem(1114));
  // Keys sent before the field has the focus would not test the path the bidder uses, so the test
  // waits for the frame's focus change.
  ASSERT_TRUE(WaitUntil([&] { return price->hasFocus(); }));
  QTest::keyClicks(price, QStringLiteral("8"));
  EXPECT_EQ(Control<QLineEdit>(1116)->text(), QString::fromStdU16String(FormatAmountText(u"24")));
  Select(u"I3");
  EXPECT_EQ(std::u16string(Text(item->UP())), u"8.000");
  EXPECT_EQ(std::u16string(Text(item->IT())), u"24.00");
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_EQ(GetOutlineText(item), u"Mauerwerk");  // the view's texts were not edited
}

// Text typed over two lines becomes one comment element, not two, and comes back with its line
// break. Deleting all of the text removes the element.
TEST_F(PositionViewTest, ACommentIsKeptAndAnEmptiedOneRemoved) {
  GXML_Item* item = Select(u"I1");
  ASSERT_TRUE(item);
  CPositionPropertySheet* sheet = View()->Sheet();
  // The pages follow one another as basic data, shares, comments, so two turns reach the comments
  // from the first page.
  QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(sheet->GetActivePage(), &sheet->Kommentare());
  auto* comment = Control<QPlainTextEdit>(1038);
  comment->setFocus();
  QTest::keyClicks(comment, QStringLiteral("Hallo"));
  QTest::keyClick(comment, Qt::Key_Return);
  QTest::keyClicks(comment, QStringLiteral("Welt"));
  m_frame->CommitPendingEdits();
  ASSERT_TRUE(item->BidComm());
  EXPECT_FALSE(item->BidComm()->NextSibling());
  const std::u16string plain = Plain(item->BidComm());
  EXPECT_NE(plain.find(u"Hallo"), std::u16string::npos);
  EXPECT_NE(plain.find(u"Welt"), std::u16string::npos);
  EXPECT_TRUE(m_document->IsModified());

  // Shown again after another selection, then emptied: the comment goes.
  Select(u"I3");
  Select(u"I1");
  // The sheet and the edit are fetched anew after the selections instead of trusting pointers from
  // before them.
  sheet = View()->Sheet();
  QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
  comment = Control<QPlainTextEdit>(1038);
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("Hallo\nWelt"));
  comment->setFocus();
  comment->selectAll();
  QTest::keyClick(comment, Qt::Key_Delete);
  m_frame->CommitPendingEdits();
  EXPECT_FALSE(item->BidComm());
}

// Outline and detail text are parts of the same description, so writing the short text must leave
// the long text in place. The item is new in the alternative bid, which is why its texts can be
// edited.
TEST_F(PositionViewTest, AShortTextEditKeepsTheLongText) {
  App().alterBidPermitted = true;
  GXML_Item* item = Select(u"I2");
  ASSERT_TRUE(item);
  EXPECT_FALSE(Control<QPlainTextEdit>(1039)->isReadOnly());
  EXPECT_FALSE(Control<QLineEdit>(1001)->isReadOnly());  // new in the alternative bid
  auto* shortText = Control<QPlainTextEdit>(1039);
  shortText->setFocus();
  QTest::keyClick(shortText, Qt::Key_End);
  QTest::keyClicks(shortText, QStringLiteral(" rund"));
  m_frame->CommitPendingEdits();
  EXPECT_EQ(GetOutlineText(item), u"Stütze rund");
  EXPECT_NE(GetDetailText(item).find(u"Langtext bleibt"), std::u16string::npos);
}

// The unit price of a broken-down item is the sum of its shares: 10 + 2.5 = 12.5, shown with two
// decimals and stored as "12.500". The price is written while typing; the shares and the total,
// 12.5 x 10 = 125.00, are checked after the commit.
TEST_F(PositionViewTest, SharesAddUpToTheUnitPrice) {
  GXML_Item* item = Select(u"I4");
  ASSERT_TRUE(item);
  CPositionPropertySheet* sheet = View()->Sheet();
  ASSERT_EQ(sheet->GetActivePage(), &sheet->EPAnteile());  // a broken-down price opens on the shares
  const auto& ids = CPositionEPAnteile::kShareIds;
  CPositionEPAnteile& page = sheet->EPAnteile();
  auto edit = [&](int id) { return qobject_cast<QLineEdit*>(page.GetDlgItem(id)); };
  auto label = [&](int id) { return qobject_cast<QLabel*>(page.GetDlgItem(id)); };
  // This bill uses two of the six shares, so the fields from index 2 on stay closed.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(edit(ids[k])->isReadOnly(), k >= 2) << k;
  EXPECT_TRUE(edit(1114)->isReadOnly());
  EXPECT_EQ(label(1120)->text(), QStringLiteral("Lohn"));
  EXPECT_EQ(label(1176)->text(), QStringLiteral("Minuten:"));
  EXPECT_EQ(label(1177)->text(), QStringLiteral("Minuten/Einh."));
  EXPECT_EQ(edit(1126)->text(), QString::fromStdU16String(FormatAmountText(u"15")));

  // Adds to what the field holds and does not replace it, which suits shares that start out empty.
  auto type = [&](int id, const QString& text) {
    QLineEdit* field = edit(id);
    field->setFocus();
    QTest::keyClicks(field, text);
  };
  const QString separator = QChar(DecimalSeparator());
  type(ids[0], QStringLiteral("10"));
  type(ids[1], QStringLiteral("2") + separator + QStringLiteral("5"));
  // Three unit-price decimals drop a third decimal that is zero.
  EXPECT_EQ(edit(1114)->text(), QStringLiteral("12") + separator + QStringLiteral("50"));
  EXPECT_EQ(std::u16string(Text(item->UP())), u"12.500");  // the price reaches the item at once
  m_frame->CommitPendingEdits();
  EXPECT_EQ(std::u16string(Text(item->UPComp1())), u"10.000");
  EXPECT_EQ(std::u16string(Text(item->UPComp2())), u"2.500");
  EXPECT_EQ(std::u16string(Text(item->IT())), u"125.00");

  // Emptying both shares empties the unit price and removes it.
  for (int k = 0; k < 2; ++k) {
    QLineEdit* field = edit(ids[k]);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
  }
  EXPECT_EQ(edit(1114)->text(), QString());
  // The price goes at once, as it came; the shares and the total are checked after the commit.
  EXPECT_FALSE(item->UP());
  m_frame->CommitPendingEdits();
  EXPECT_FALSE(item->UPComp1());
  EXPECT_FALSE(item->IT());
}

// Ticking the box opens the shares and closes the price; clearing it does the reverse. The sum is
// rounded to the project's decimals: 10 + 2.345 stays 12.345 with three, and becomes 12.35, stored
// as "12.350", with two.
TEST_F(PositionViewTest, EPAufteilenOffersTheSharesAndTheirSumFollowsTheProjectsDecimals) {
  struct Case {
    int decimals;
    const char* share2;
    const char* shown;  // the unit price, ',' standing for the user's separator
    const char16_t* stored;
  };
  const Case cases[] = {
      {3, "2,5", "12,50", u"12.500"},
      {3, "2,345", "12,345", u"12.345"},
      {2, "2,345", "12,35", u"12.350"},
  };
  App().alterBidPermitted = true;
  const QString separator = QChar(DecimalSeparator());
  auto local = [&](const char* text) { return QString::fromLatin1(text).replace(QLatin1Char(','), separator); };
  for (const Case& c : cases) {
    // Set before the item is selected, so that the page is loaded and sums up with the decimals of
    // this case.
    SetUnitPriceDecimals(c.decimals);
    GXML_Item* item = Select(u"I2");  // new in the alternative bid: the box is offered
    ASSERT_TRUE(item);
    CPositionPropertySheet* sheet = View()->Sheet();
    CPositionEPAnteile& page = sheet->EPAnteile();
    QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(sheet->GetActivePage(), &page);
    auto edit = [&](int id) { return qobject_cast<QLineEdit*>(page.GetDlgItem(id)); };
    const auto& ids = CPositionEPAnteile::kShareIds;
    auto* split = qobject_cast<QCheckBox*>(page.GetDlgItem(1204));
    ASSERT_TRUE(split->isEnabled());
    EXPECT_FALSE(split->isChecked());
    EXPECT_TRUE(edit(ids[0])->isReadOnly());
    EXPECT_FALSE(edit(1114)->isReadOnly());

    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(5, split->height() / 2));
    EXPECT_EQ(std::u16string(Text(item->UPBkdn())), u"Yes");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(edit(ids[k])->isReadOnly(), k >= 2) << k;
    EXPECT_TRUE(edit(1114)->isReadOnly());
    for (const auto& [k, text] : {std::pair{0, "10"}, std::pair{1, c.share2}}) {
      // Replaces the text instead of adding to it, because I2 is used again in each round and
      // still has the shares of the round before.
      TypeInto(edit(ids[k]), local(text));
    }
    EXPECT_EQ(edit(1114)->text(), local(c.shown)) << c.decimals << " " << c.share2;
    EXPECT_EQ(std::u16string(Text(item->UP())), c.stored);

    // Cleared again: the shares are closed and the price is typed directly.
    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(5, split->height() / 2));
    EXPECT_FALSE(item->UPBkdn());
    EXPECT_TRUE(edit(ids[0])->isReadOnly());
    EXPECT_FALSE(edit(1114)->isReadOnly());
    EXPECT_EQ(std::u16string(Text(item->UPComp1())), u"10.000");  // applied when the box was cleared
  }
  // The decimals are not tied to this fixture's objects, so they are put back to three for the
  // tests that follow.
  SetUnitPriceDecimals(3);
}

// Calls the handlers directly, since the buttons are hidden. Moving to another comment keeps the
// typed one, so "Eins" and "Zwei" become sibling elements. 1095 is enabled when there is a comment
// before the shown one, 1096 when there is one after it.
TEST_F(PositionViewTest, TheCommentButtonsWalkAddAndDeleteComments) {
  GXML_Item* item = Select(u"I1");
  ASSERT_TRUE(item);
  CPositionPropertySheet* sheet = View()->Sheet();
  CPositionKommentare& page = sheet->Kommentare();
  QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(sheet->GetActivePage(), &page);
  auto* comment = Control<QPlainTextEdit>(1038);
  auto enabled = [&](int id) { return page.GetDlgItem(id)->isEnabled(); };
  auto type = [&](const char* text) {
    comment->setFocus();
    QTest::keyClicks(comment, QString::fromUtf8(text));
  };
  // Nothing shows the buttons; their handlers still do their work.
  for (int id : {1094, 1095, 1096, 1097}) EXPECT_FALSE(page.GetDlgItem(id)->isVisibleTo(&page)) << id;
  type("Eins");
  page.OnNew();
  EXPECT_EQ(comment->toPlainText(), QString());
  type("Zwei");
  page.OnPrevious();
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("Eins"));
  EXPECT_FALSE(enabled(1095));
  EXPECT_TRUE(enabled(1096));
  page.OnNext();
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("Zwei"));
  EXPECT_TRUE(enabled(1095));
  EXPECT_FALSE(enabled(1096));
  ASSERT_TRUE(item->BidComm());
  ASSERT_TRUE(item->BidComm()->NextSibling());

  page.OnDelete();  // the last one goes; its predecessor is shown
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("Eins"));
  // With a single comment left there is nothing to walk to in either direction.
  EXPECT_FALSE(enabled(1095));
  EXPECT_FALSE(enabled(1096));
  m_frame->CommitPendingEdits();
  ASSERT_TRUE(item->BidComm());
  EXPECT_FALSE(item->BidComm()->NextSibling());
  EXPECT_EQ(Plain(item->BidComm()).find(u"Zwei"), std::u16string::npos);
  EXPECT_NE(Plain(item->BidComm()).find(u"Eins"), std::u16string::npos);
}

// The tree keeps the old label while the short text is being typed and changes when the field is
// left. For the status, "Geändert" puts "[#]" into the label and "Gleich" takes it out again.
TEST_F(PositionViewTest, TheTreeLabelFollowsTheShortTextAndTheStatus) {
  App().alterBidPermitted = true;
  // Looks the tree entry up on each call, so no index is held across a relabelling.
  auto label = [&](GXML_Object* item) {
    return m_frame->LeftView()->FindItemOfObject(item).data().toString().toStdU16String();
  };
  GXML_Item* added = Select(u"I2");
  ASSERT_TRUE(added);
  auto* shortText = Control<QPlainTextEdit>(1039);
  shortText->setFocus();
  QTest::keyClick(shortText, Qt::Key_End);
  QTest::keyClicks(shortText, QStringLiteral(" rund"));
  EXPECT_EQ(label(added).find(u"rund"), std::u16string::npos);
  // Leaving the short text writes it and relabels the item at once.
  View()->Sheet()->Grunddaten().FocusUnitPrice();
  ASSERT_TRUE(WaitUntil([&] { return label(added).find(u"Stütze rund") != std::u16string::npos; }))
      << QString::fromStdU16String(label(added)).toStdString();

  GXML_Item* item = Select(u"I1");
  ASSERT_EQ(label(item).find(u"#"), std::u16string::npos);
  m_ui.QueueChoice(1);  // "Nebenangebot abgeben"
  auto* status = Control<QComboBox>(1195);
  status->setFocus();
  // End jumps to the last entry, "Geändert", without stopping at "Entfällt".
  QTest::keyClick(status, Qt::Key_End);
  EXPECT_NE(label(item).find(u"[#]"), std::u16string::npos) << QString::fromStdU16String(label(item)).toStdString();
  QTest::keyClick(status, Qt::Key_Home);
  EXPECT_EQ(label(item).find(u"#"), std::u16string::npos);
}

// The application's shortcut must win over the control that has the focus: Alt+Down moves on from
// I1 to I2, and the status box neither changes its entry nor opens its list.
TEST_F(PositionViewTest, ShortcutKeysWorkInsideTheSheet) {
  App().alterBidPermitted = true;
  App().tableView = false;  // a selected item shows the item view
  GXML_Object* item = App().GetModelRoot()->FindById(u"I1");
  QTreeView* tree = m_frame->LeftView()->Tree();
  tree->setCurrentIndex(m_frame->LeftView()->FindItemOfObject(item));  // the bidder picks the item in the tree
  // The view switches some time after the tree's selection, so both the view and the current
  // object are awaited before a control is looked up.
  ASSERT_TRUE(WaitUntil([&] { return View() && m_document->GetCurrentObject() == item; }));
  auto* status = Control<QComboBox>(1195);
  status->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return status->hasFocus(); }));
  // Alt+Down would open the box's list; the application takes it for the next item.
  QTest::keyClick(status, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return m_document->GetCurrentObject() == App().GetModelRoot()->FindById(u"I2"); }));
  EXPECT_EQ(status->currentIndex(), 0);
  EXPECT_FALSE(status->view()->isVisible());
}

}  // namespace
