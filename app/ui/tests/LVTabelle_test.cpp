// The item table: column layout from the profile, rows of every kind, editing by key sequences
// with the commit, the recalculation and the refresh, the refusal of texts that are no number,
// the searches, the clipboard, the column dialog and a picture of the table.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/Totals.h"
#include "app/ui/Commands.h"
#include "app/ui/LVTabelle.h"
#include "app/ui/LVTabelleRows.h"
#include "app/ui/LeftView.h"
#include "app/ui/TreeLabels.h"
#include "app/ui/MainFrame.h"
#include "app/ui/OZEntry.h"
#include "app/ui/RightView.h"
#include "app/ui/TabelleMembers.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/registry.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// ---------------------------------------------------------------- layout without windows

struct LayoutCase {
  const char* name;
  StoredColumnLayout stored;
  int priceShares;
  bool showTime;
  std::vector<int> ids;
  std::vector<std::pair<int, int>> widths;  // id, width after the layout
};

TEST(TabelleColumns, LayoutFollowsTheProfileAndTheBill) {
  const LayoutCase cases[] = {
      {"first start", {}, 0, false, {2, 3, 6, 7, 8, 11, 20, 26, 29, 36}, {{7, 280}, {14, -70}}},
      {"first start with a time unit", {}, 0, true, {2, 3, 6, 7, 8, 11, 20, 22, 23, 26, 29, 36}, {}},
      {"first start with shares and time", {}, 2, true, {2, 3, 6, 7, 8, 11, 14, 15, 20, 22, 23, 26, 29, 36}, {}},
      {"stored, 2 shares and time",
       {3, u"7 20 26", u"200 80 90"},
       2,
       true,
       {7, 14, 15, 20, 22, 23, 26},
       {{7, 200}, {14, 70}, {20, 80}, {22, 70}, {26, 90}}},
      {"stored, time without shares", {3, u"7 20 26", u"200 80 90"}, 0, true, {7, 20, 26}, {{22, -70}}},
      {"stored without unit price", {2, u"7 26", u"200 90"}, 2, true, {7, 26}, {{14, -70}}},
      {"moved shares return beside the unit price", {5, u"14 7 20 23 26", u"50 1 2 3 4"}, 1, true, {7, 14, 20, 22, 23, 26},
       {{14, 50}, {23, 3}}},
      {"ids out of range, repeated or no number are dropped",
       {1000, u"99 -3 0 38 7 7 20 abc 26", u"1 2 3 4 5 6 7 8 9"},
       0,
       false,
       {7, 20, 26},
       {{7, 6}, {26, 9}}},
      {"-1 ends the ids", {3, u"7 -1 20", u"100 100 100"}, 0, false, {7}, {}},
      {"a width beyond any screen is capped", {1, u"7", u"99999999999"}, 0, false, {7}, {{7, kMaxColumnWidth}}},
      {"fewer widths than ids", {2, u"7 20", u"120"}, 0, false, {7, 20}, {{7, 120}, {20, 70}}},
  };
  for (const LayoutCase& c : cases) {
    ColumnTable table;
    InitColumnTable(table, nullptr);
    EXPECT_EQ(LayoutColumns(table, c.stored, c.priceShares, c.showTime), c.ids) << c.name;
    for (const auto& [id, width] : c.widths) EXPECT_EQ(table[static_cast<std::size_t>(id)].width, width) << c.name << " id " << id;
  }
}

TEST(TabelleColumns, TakeFirstIntSplitsOffOneNumber) {
  struct Case {
    std::u16string text;
    int value;
    std::u16string rest;
  } const cases[] = {
      {u"", 5, u""},         {u"  12 34", 12, u"34"}, {u"12", 12, u""},  {u"   ", 0, u""},
      {u"abc 7", 0, u"7"},   {u"12a 3", 12, u"3"},    {u"-4 x", -4, u"x"}, {u"99999999999", 2147483647, u""},
  };
  for (const Case& c : cases) {
    int value = 5;
    EXPECT_EQ(TakeFirstInt(c.text, value), c.rest) << platform::ToUtf8(c.text);
    EXPECT_EQ(value, c.value) << platform::ToUtf8(c.text);
  }
  EXPECT_EQ(JoinInts({7, 20, 26}), u"7 20 26");
  EXPECT_EQ(JoinInts({}), u"");
}

// ---------------------------------------------------------------- the table in the main window

// A long-text editor that notes what it was given.
class NotingEditor : public LongTextEditor {
 public:
  void SetLongText(GXML_Object* element, const std::u16string& text, bool) override {
    shown.push_back(element);
    if (onShow) onShow(element);
    (void)text;
  }
  void SetDetailText(GXML_Object* element, const std::u16string&) override { shown.push_back(element); }
  bool IsTextModified() const override { return modified; }
  void SetEditMode(bool) override {}
  bool ShowEditor(bool) override { return true; }
  void FocusEditor() override { ++focused; }
  std::u16string GetLongText() const override { return text; }

  std::vector<GXML_Object*> shown;
  std::function<void(GXML_Object*)> onShow;
  bool modified = false;
  std::u16string text;
  int focused = 0;
};

class LVTabelleTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUnitPriceDecimals(2);
    const std::u16string fixture = platform::FromUtf8(TENDIRO_UI_TEST_DATA "/table-bill.x83");
    ASSERT_TRUE(Root()->ReadFile(fixture.c_str()));
    m_frame = std::make_unique<CMainFrame>(App(), *m_document);
    App().SetLongTextEditor(0, &m_editor);  // in place of the frame's own editor
    platform::SetLocaleSeparators({u',', u'.'});  // after the frame read the locale's
    m_frame->setGeometry(0, 0, 1400, 800);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    Select(Root()->Award()->BoQ());
  }
  void TearDown() override {
    m_frame.reset();
    App().SetLongTextEditor(0, nullptr);
    QGuiApplication::clipboard()->clear();
    platform::ReloadLocaleSeparators();
    SetUnitPriceDecimals(3);
    WindowTest::TearDown();
  }

  GXML_GAEB* Root() { return App().GetModelRoot(); }
  GXML_Object* ById(const char16_t* id) { return Root()->FindById(id); }

  void Select(GXML_Object* element) {
    m_document->SetCurrentObject(element, nullptr);
    ASSERT_TRUE(m_frame->ShowRightView("Tabelle"));
    m_frame->RefreshRightView();
    m_table = dynamic_cast<CLVTabelle*>(m_frame->RightPane()->GetTableView());
    ASSERT_NE(m_table, nullptr);
  }
  void ShowColumns(const std::u16string& ids, int count) {
    App().WriteProfileInt(kColumnSection, u"Columns", count);
    App().WriteProfileString(kColumnSection, u"SlotToID", ids);
    App().WriteProfileString(kColumnSection, u"Size", u"");
    m_table->Rebuild();
  }

  int RowOf(GXML_Object* element) const {
    for (int row = 1; row <= m_table->RowCount(); ++row)
      if (m_table->RowElement(row) == element) return row;
    return -1;
  }
  QString Cell(int row, int id) const { return m_table->Grid().GetItemText(row, m_table->SlotOf(id)); }
  CGridCtrl& Grid() const { return m_table->Grid(); }

  void Focus(int row, int id) {
    Grid().SetFocusCell(row, m_table->SlotOf(id));
    Grid().setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == &Grid(); }));
  }
  // Keys as the user presses them, each to the widget that has the focus then.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QTest::keyClick(target, *c);
    }
  }
  int Messages(const std::u16string& text) const {
    int count = 0;
    for (const auto& call : m_ui.Calls())
      if (call.kind == ScriptedUserInterface::Call::Kind::Message && call.text == text) ++count;
    return count;
  }
  double Number(GXML_Object* element, const char16_t* member) { return core::Number(element->FindChild(member, 0)); }

  NotingEditor m_editor;
  std::unique_ptr<CMainFrame> m_frame;
  CLVTabelle* m_table = nullptr;
  const std::u16string kNoNumber = u"Die Eingabe ergibt keine gültige Zahl.";
};

TEST_F(LVTabelleTest, RowsOfEveryKindInDocumentOrderWithTheirTextsAndEditRights) {
  ShowColumns(u"1 2 6 7 8 9 11 13 20 26", 10);
  struct Expected {
    const char16_t* id;  // null: the Description below the performance description
    const char* type;
  } const expected[] = {{u"B1", ""},        {u"C1", ""},      {u"I1", ""},    {u"I2", ""},
                        {u"I3", ""},        {u"I4", ""},      {nullptr, "U.-Beschr.(1)"},   {u"M1", "Z.-Pos."},
                        {u"C2", ""},        {u"R1", "Hinweis"}, {u"P1", "A.-Beschr.(3)"},
                        {nullptr, "Text"},  {u"I5", ""}};
  ASSERT_EQ(m_table->RowCount(), static_cast<int>(std::size(expected)));
  for (int row = 1; row <= m_table->RowCount(); ++row) {
    const Expected& e = expected[row - 1];
    if (e.id) {
      EXPECT_EQ(m_table->RowElement(row), ById(e.id)) << row;
    }
    EXPECT_EQ(Cell(row, 1), QString::fromUtf8(e.type)) << row;
  }
  // Headers, with the price shares' labels; the columns follow the stored order, the shares and
  // the time columns beside the unit price.
  EXPECT_EQ(Grid().model()->headerData(m_table->SlotOf(14) - 1, Qt::Horizontal), QStringLiteral("Lohn, EP-Anteil 1"));
  EXPECT_EQ(m_table->SlotOf(14) + 2, m_table->SlotOf(20));
  EXPECT_EQ(m_table->SlotOf(20) + 1, m_table->SlotOf(22));
  const int i1 = RowOf(ById(u"I1")), i3 = RowOf(ById(u"I3")), i5 = RowOf(ById(u"I5")), m1 = RowOf(ById(u"M1"));
  EXPECT_EQ(Cell(i1, 7), QStringLiteral("Mauerwerk"));
  EXPECT_EQ(Cell(i1, 8), QStringLiteral("10,000"));
  EXPECT_EQ(Cell(i1, 20), QStringLiteral("5,00"));
  EXPECT_EQ(Cell(i1, 26), QStringLiteral("50,00"));
  EXPECT_EQ(Cell(i1, 13), QStringLiteral("Nein"));
  EXPECT_EQ(Cell(m1, 11), QStringLiteral("%"));
  EXPECT_EQ(Cell(m1, 20), QStringLiteral("10,00"));
  // Edit rights: the breakdown item takes its shares, not the unit price, which shows grey.
  struct Right {
    int row, id;
    bool editable;
  } const rights[] = {{i1, 20, true},  {i1, 8, false}, {i1, 7, false}, {i3, 14, true}, {i3, 15, true},
                      {i3, 20, false}, {i5, 9, true},  {i5, 8, false}, {m1, 20, true}, {m1, 8, false},
                      {1, 27, false},  {1, 7, false}};
  for (const Right& r : rights) {
    if (m_table->SlotOf(r.id) == -1) continue;
    EXPECT_EQ(Grid().IsCellEditable(r.row, m_table->SlotOf(r.id)), r.editable) << r.row << " id " << r.id;
    EXPECT_EQ(Grid().GetItemBkColour(r.row, m_table->SlotOf(r.id)) == QColor(226, 225, 222), !r.editable) << r.row;
  }
  // The item whose quantity the bidder sets kept its quantity as the original one.
  EXPECT_TRUE(HasOriginalQuantity(ById(u"I5")));
  EXPECT_EQ(Cell(i5, 9), QStringLiteral("6,000"));
}

TEST_F(LVTabelleTest, TheModelPassesQtsModelTester) {
  QAbstractItemModelTester tester(&Grid().Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  m_table->Rebuild();
  ShowColumns(u"7 20 26", 3);
  Select(ById(u"C2"));
  EXPECT_EQ(m_table->RowCount(), 5);
  Select(Root()->Award()->BoQ());
  const int i2 = RowOf(ById(u"I2"));
  Focus(i2, 20);
  Type("3");
  Press(Qt::Key_Return);
  EXPECT_EQ(Number(ById(u"I2"), u"UP"), 3.0);
}

TEST_F(LVTabelleTest, TypingAUnitPriceCommitsRecalculatesAndRefreshesTheRows) {
  CLeftView* tree = m_frame->LeftView();
  tree->InitialUpdate();
  Select(Root()->Award()->BoQ());
  CTreeNode* node = tree->Model()->Find(ById(u"I2"));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(tree->Model()->Image(node), kImageItemIncomplete);
  const int i2 = RowOf(ById(u"I2")), c1 = RowOf(ById(u"C1"));
  const QString categoryBefore = Cell(c1, 26);
  Focus(i2, 20);
  Type("12,5");
  ASSERT_NE(Grid().InPlaceEditor(), nullptr);
  Press(Qt::Key_Return);
  EXPECT_EQ(Grid().InPlaceEditor(), nullptr);
  GXML_Object* item = ById(u"I2");
  EXPECT_EQ(Number(item, u"UP"), 12.5);
  EXPECT_EQ(Number(item, u"IT"), 50.0);
  EXPECT_EQ(Cell(i2, 20), QStringLiteral("12,50"));
  EXPECT_EQ(Cell(i2, 29), QStringLiteral("50,00"));
  // 50 + 50 + 7 and the markup of 10 % on them.
  auto* category = static_cast<GXML_BoQCtgy*>(ById(u"C1"));
  ASSERT_NE(category->Totals(), nullptr);
  EXPECT_DOUBLE_EQ(core::Number(category->Totals()->Total()), 117.7);
  EXPECT_EQ(Cell(c1, 26), QStringLiteral("117,70"));
  EXPECT_NE(Cell(c1, 26), categoryBefore);
  EXPECT_EQ(Cell(1, 26), Q(AmountOf(Root()->Award()->BoQ()->BoQInfo()->Totals()->Total())));
  EXPECT_EQ(Cell(RowOf(ById(u"M1")), 29), QStringLiteral("10,70"));
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_EQ(core::Text(core::ProductChild(item, u"orvo:UpIncluded")), std::u16string(u"No"));
  // The tree shows the item priced now.
  EXPECT_EQ(tree->Model()->Image(tree->Model()->Find(item)), kImageItemComplete);
}

TEST_F(LVTabelleTest, ATextThatIsNoNumberIsAnsweredAndNotStored) {
  const int i2 = RowOf(ById(u"I2"));
  Focus(i2, 20);
  Type("1");
  EXPECT_EQ(Messages(kNoNumber), 0);
  Type("a");  // refused at once; the letter stays and typing goes on
  EXPECT_EQ(Messages(kNoNumber), 1);
  ASSERT_NE(Grid().InPlaceEditor(), nullptr);
  EXPECT_EQ(Grid().InPlaceEditor()->Text(), QStringLiteral("1a"));
  Press(Qt::Key_Return);  // once more before the edit ends, then the edit ends
  EXPECT_EQ(Messages(kNoNumber), 2);
  EXPECT_EQ(Grid().InPlaceEditor(), nullptr);
  EXPECT_EQ(ById(u"I2")->FindChild(u"UP", 0), nullptr);
  EXPECT_EQ(Cell(i2, 20), QString());
  EXPECT_FALSE(m_document->IsModified());

  // Esc restores the text without a further message; ME takes any text without one.
  Focus(RowOf(ById(u"I1")), 20);
  Type("x");
  EXPECT_EQ(Messages(kNoNumber), 3);
  Press(Qt::Key_Escape);
  EXPECT_EQ(Messages(kNoNumber), 3);
  EXPECT_EQ(Number(ById(u"I1"), u"UP"), 5.0);
  EXPECT_EQ(Cell(RowOf(ById(u"I1")), 20), QStringLiteral("5,00"));
}

// A number wider than its field, or one that is not finite, is refused where it is typed: the
// digits would change on the way into the model, and the item's total could not be formed.
TEST_F(LVTabelleTest, ANumberWiderThanItsFieldIsRefusedAndTheOldValueStays) {
  // The unit price is the number a bidder types into a tender's item.
  const char* const cases[] = {
      "99999999999999,99",  // 14 integer digits, the field holds 10
      "99999999999",        // 11
      "1e400",
  };
  const int row = RowOf(ById(u"I1"));
  const double upBefore = Number(ById(u"I1"), u"UP");
  int messages = Messages(kNoNumber);
  for (const char* typed : cases) {
    SCOPED_TRACE(typed);
    Focus(row, 20);
    Type(typed);
    EXPECT_GT(Messages(kNoNumber), messages);
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid().InPlaceEditor(), nullptr);
    messages = Messages(kNoNumber);
    EXPECT_EQ(Number(ById(u"I1"), u"UP"), upBefore);
  }
  // The widest values the fields hold are taken as typed.
  Focus(row, 20);
  Type("9999999999,99");
  Press(Qt::Key_Return);
  EXPECT_EQ(Messages(kNoNumber), messages);
  EXPECT_EQ(Number(ById(u"I1"), u"UP"), 9999999999.99);
}

TEST_F(LVTabelleTest, TypedCellsWriteTheModelByColumn) {
  // I3 is an item the bidder added in an alternative bid: its unit and breakdown are his.
  App().alterBidPermitted = true;
  MarkAlterBidEditable(ById(u"I3"));
  CORE_ENSURE(static_cast<GXML_Item*>(ById(u"I3")), AlterBidStatus)->SetText(u"New");
  ShowColumns(u"9 11 12 13 20 21 27 28 29", 9);
  auto product = [this](const char16_t* id, const char16_t* name) {
    return std::u16string(core::Text(core::ProductChild(ById(id), name)));
  };
  auto member = [this](const char16_t* id, const char16_t* name) { return ById(id)->FindChild(name, 0); };
  auto totals = [this](const char16_t* id) { return static_cast<GXML_BoQCtgy*>(ById(id))->Totals(); };
  const struct Case {
    const char16_t* row;
    int column;
    const char* typed;
    std::function<bool()> holds;
  } cases[] = {
      {u"I1", 12, "j", [&] { return product(u"I1", u"orvo:SubContractor") == u"Yes"; }},
      {u"I1", 12, "nein", [&] { return product(u"I1", u"orvo:SubContractor") == u"No"; }},
      {u"I3", 11, "abc", [&] { return std::u16string(core::Text(member(u"I3", u"QU"))) == u"abc"; }},
      {u"I1", 21, "Ja", [&] { return !member(u"I1", u"UP") && product(u"I1", u"orvo:UpIncluded") == u"Yes"; }},
      {u"I3", 13, "Nein", [&] { return !member(u"I3", u"UPBkdn") && !member(u"I3", u"UPComp1"); }},
      {u"I2", 27, "10", [&] { return core::Number(member(u"I2", u"DiscountPcnt")) == 10.0; }},
      {u"I5", 9, "7", [&] { return core::Number(member(u"I5", u"Qty")) == 7.0; }},
      {u"C1", 27, "5", [&] { return core::Number(totals(u"C1")->DiscountPcnt()) == 5.0 && !totals(u"C1")->DiscountAmt(); }},
      {u"C1", 28, "3", [&] { return core::Number(totals(u"C1")->DiscountAmt()) == 3.0 && !totals(u"C1")->DiscountPcnt(); }},
  };
  for (const Case& c : cases) {
    const int row = RowOf(ById(c.row));
    Focus(row, c.column);
    Type(c.typed);
    Press(Qt::Key_Return);
    EXPECT_TRUE(c.holds()) << platform::ToUtf8(c.row) << " column " << c.column << " typed " << c.typed;
  }
  EXPECT_EQ(Messages(kNoNumber), 0);
  // After the breakdown was switched off, the unit price can be typed again and the shares not.
  const int i3 = RowOf(ById(u"I3"));
  EXPECT_TRUE(Grid().IsCellEditable(i3, m_table->SlotOf(20)));
  EXPECT_FALSE(Grid().IsCellEditable(i3, m_table->SlotOf(14)));
  // The category discount reaches the bill: its net total follows the category's.
  ASSERT_NE(totals(u"C1")->TotAfterDisc(), nullptr);
  EXPECT_EQ(Cell(RowOf(ById(u"C1")), 29), Q(AmountOf(totals(u"C1")->TotAfterDisc())));
}

TEST_F(LVTabelleTest, TheInPlaceEditorPlacesTheCaretByTheFirstKeyAndEndsOnTheGridsKeys) {
  const int i1 = RowOf(ById(u"I1"));
  const int up = m_table->SlotOf(20);
  // Backspace as the first key takes the last character of the old text; a letter replaces it.
  Focus(i1, 20);
  Press(Qt::Key_Backspace);
  ASSERT_NE(Grid().InPlaceEditor(), nullptr);
  EXPECT_EQ(Grid().InPlaceEditor()->Text(), QStringLiteral("5,0"));
  Press(Qt::Key_Escape);
  EXPECT_EQ(Grid().InPlaceEditor(), nullptr);
  Focus(i1, 20);
  Type("7");
  EXPECT_EQ(Grid().InPlaceEditor()->Text(), QStringLiteral("7"));
  Press(Qt::Key_Escape);
  EXPECT_EQ(Number(ById(u"I1"), u"UP"), 5.0);

  // Opened by a click, Left and Right move the caret; with Ctrl they end the edit.
  ASSERT_TRUE(Grid().EditCell(i1, up, VK_LBUTTON));
  Press(Qt::Key_Left);
  ASSERT_NE(Grid().InPlaceEditor(), nullptr);
  Press(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Grid().InPlaceEditor(), nullptr);
  // Opened by a key, Left ends it at once.
  Focus(i1, 20);
  Type("8");
  Press(Qt::Key_Right);
  EXPECT_EQ(Number(ById(u"I1"), u"UP"), 8.0);

  // Typing past the right edge widens the editor up to the grid's edge and no further.
  Focus(i1, 20);
  Type("1");
  CInPlaceEdit* editor = Grid().InPlaceEditor();
  ASSERT_NE(editor, nullptr);
  const int narrow = editor->width();
  Type("234567890,123456789");  // as wide as the field holds, the rest decimals
  EXPECT_GT(editor->width(), narrow);
  for (int i = 0; i < 30; ++i) Type("1234567890");
  EXPECT_LE(editor->geometry().right(), Grid().viewport()->rect().right());
  Press(Qt::Key_Escape);

  // The word-wrapped short text of the bidder's own item gets a multi-line editor: Up and Down
  // stay inside, Page Down and Enter end it.
  App().alterBidPermitted = true;
  MarkAlterBidEditable(ById(u"I3"));
  m_table->Rebuild();
  const int i3 = RowOf(ById(u"I3"));
  ASSERT_TRUE(Grid().EditCell(i3, m_table->SlotOf(7), VK_LBUTTON));
  ASSERT_TRUE(Grid().InPlaceEditor()->IsMultiLine());
  Press(Qt::Key_Down);
  Press(Qt::Key_Up);
  ASSERT_NE(Grid().InPlaceEditor(), nullptr);
  Press(Qt::Key_PageDown);
  EXPECT_EQ(Grid().InPlaceEditor(), nullptr);
  ASSERT_TRUE(Grid().EditCell(i3, m_table->SlotOf(7), VK_LBUTTON));
  Type(" neu");
  Press(Qt::Key_Return);
  EXPECT_EQ(Grid().InPlaceEditor(), nullptr);
  EXPECT_EQ(GetOutlineText(ById(u"I3")), u"Fenster neu");
  EXPECT_EQ(Messages(kNoNumber), 0);
}

TEST_F(LVTabelleTest, TabEndsTheEditAndGoesOnEditingTheNextCell) {
  const int i3 = RowOf(ById(u"I3"));
  Focus(i3, 14);
  Type("10");
  Press(Qt::Key_Tab);
  ASSERT_NE(Grid().InPlaceEditor(), nullptr);
  EXPECT_EQ(Grid().InPlaceEditor()->Column(), m_table->SlotOf(15));
  Type("2,5");
  Press(Qt::Key_Return);
  GXML_Object* item = ById(u"I3");
  EXPECT_EQ(Number(item, u"UPComp1"), 10.0);
  EXPECT_EQ(Number(item, u"UPComp2"), 2.5);
  EXPECT_EQ(Number(item, u"UP"), 12.5);
  EXPECT_EQ(Cell(i3, 20), QStringLiteral("12,50"));
  EXPECT_EQ(Cell(i3, 29), QStringLiteral("25,00"));
}

TEST_F(LVTabelleTest, TheEditIsCommittedBeforeTheNextRowsLongTextIsShown) {
  const int i2 = RowOf(ById(u"I2"));
  Focus(i2, 20);
  std::optional<double> seen;
  m_editor.onShow = [&](GXML_Object* element) {
    if (element == ById(u"I3")) seen = Number(ById(u"I2"), u"UP");
  };
  Type("3");
  Press(Qt::Key_Down);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, 3.0);
  EXPECT_EQ(Grid().GetFocusCell().row, i2 + 1);

  // A changed long text goes into the previous row's Description when the row changes.
  m_editor.modified = true;
  m_editor.text = u"<DetailTxt><Text><p><span>Neuer Text</span></p></Text></DetailTxt>";
  Press(Qt::Key_Up);
  m_editor.modified = false;
  EXPECT_NE(GetDetailText(ById(u"I3")).find(u"Neuer Text"), std::u16string::npos);
}

// A price still in its cell editor is part of the document when Strg+N asks whether to save it:
// the question comes, and after "Abbrechen" the price stands in the model.
TEST_F(LVTabelleTest, APendingPriceIsAskedAboutBeforeANewDocument) {
  const int i2 = RowOf(ById(u"I2"));
  Focus(i2, 20);
  Type("7,25");
  ASSERT_NE(Grid().InPlaceEditor(), nullptr);
  m_ui.QueueAnswer(UiAnswer::Cancel);
  Press(Qt::Key_N, Qt::ControlModifier);
  bool asked = false;
  for (const auto& call : m_ui.Calls())
    asked = asked || call.text.find(u"Sollen die Änderungen") != std::u16string::npos;
  EXPECT_TRUE(asked);
  ASSERT_NE(ById(u"I2"), nullptr);  // the document stayed
  EXPECT_EQ(Number(ById(u"I2"), u"UP"), 7.25);
  EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LVTabelleTest, SearchesWrapOnceInTheOtherDirectionThenReport) {
  const std::u16string noPrice = u"Keinen weiteren leeren Einheitspreis gefunden.";
  const int last = m_table->RowCount();
  // From the last row F4 finds the missing second share above, through the wrap.
  Focus(last, 20);
  Press(Qt::Key_F4);
  const int i3 = RowOf(ById(u"I3"));
  ASSERT_TRUE(WaitUntil([&] { return Grid().GetFocusCell().row == i3; }));
  EXPECT_EQ(Grid().GetFocusCell().column, m_table->SlotOf(15));
  Press(Qt::Key_F4, Qt::ShiftModifier);  // upward: the unit price of I2
  const int i2 = RowOf(ById(u"I2"));
  ASSERT_TRUE(WaitUntil([&] { return Grid().GetFocusCell().row == i2; }));
  EXPECT_EQ(Grid().GetFocusCell().column, m_table->SlotOf(20));
  EXPECT_EQ(Messages(noPrice), 0);

  // With every price there, one pass each way and one message.
  CORE_SET_NUMBER(static_cast<GXML_Item*>(ById(u"I2")), UP, 1.0);
  CORE_SET_NUMBER(static_cast<GXML_Item*>(ById(u"I3")), UPComp2, 1.0);
  CORE_SET_NUMBER(static_cast<GXML_Item*>(ById(u"I3")), UP, 4.0);
  m_table->Rebuild();
  Focus(last, 20);
  Press(Qt::Key_F4);
  ASSERT_TRUE(WaitUntil([&] { return Messages(noPrice) > 0; }));
  QTest::qWait(50);
  EXPECT_EQ(Messages(noPrice), 1);
  EXPECT_EQ(Grid().GetFocusCell().row, 1);

  // F6 finds the empty bidder complement; the long-text editor gets the focus.
  Focus(1, 20);
  Press(Qt::Key_F6);
  ASSERT_TRUE(WaitUntil([&] { return m_editor.focused == 1; }));
  EXPECT_EQ(Grid().GetFocusCell().row, i2);
  EXPECT_EQ(m_editor.shown.back(), ById(u"I2"));
  // Below the second category there is none.
  Select(ById(u"C2"));
  Focus(1, 20);
  Press(Qt::Key_F6);
  const std::u16string noComplement = u"Keine weitere leere Textergänzung gefunden.";
  ASSERT_TRUE(WaitUntil([&] { return Messages(noComplement) > 0; }));
  QTest::qWait(50);
  EXPECT_EQ(Messages(noComplement), 1);
}

TEST_F(LVTabelleTest, AltDownMovesToTheNextRowThatIsNoCategory) {
  Focus(1, 20);
  Press(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return Grid().GetFocusCell().row == RowOf(ById(u"I1")); }));
  Press(Qt::Key_PageDown, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return Grid().GetFocusCell().row == RowOf(ById(u"C2")); }));
}

TEST_F(LVTabelleTest, PasteAndCutChangeOnlyEditableCellsThroughTheCheck) {
  const int i2 = RowOf(ById(u"I2"));
  // Unit price, hours per unit (editable with a time unit), hours (read-only).
  QGuiApplication::clipboard()->setText(QStringLiteral("abc\t1,5\t9\r\n"));
  Focus(i2, 20);
  m_table->OnEditPaste();
  GXML_Object* item = ById(u"I2");
  EXPECT_EQ(item->FindChild(u"UP", 0), nullptr);
  EXPECT_EQ(Number(item, u"TimeQu"), 1.5);
  EXPECT_EQ(Cell(i2, 23), QStringLiteral("6.00"));  // 4 x 1,5 hours, shown as stored; the 9 was not taken
  EXPECT_EQ(Messages(kNoNumber), 1);

  const int i1 = RowOf(ById(u"I1"));
  Focus(i1, 20);
  m_table->OnEditCut();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5,00\r\n"));
  EXPECT_EQ(ById(u"I1")->FindChild(u"UP", 0), nullptr);
  EXPECT_EQ(Cell(i1, 20), QString());
  Focus(i1, 7);  // read-only: nothing is cut
  m_table->OnEditCut();
  EXPECT_EQ(Cell(i1, 7), QStringLiteral("Mauerwerk"));
}

TEST_F(LVTabelleTest, TheColumnDialogsChoiceSurvivesARestart) {
  ASSERT_EQ(m_table->SlotOf(1), -1);  // "Typ" is hidden by default
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<CTabelleMembers*>(QApplication::activeModalWidget());
    if (!dialog) return;
    ran = true;
    CGridCtrl& grid = dialog->Grid();
    const QRect cell = grid.visualRect(grid.model()->index(0, 2));  // row "Typ", column "Sichtbar"
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  m_table->OnColumnDialog();
  ASSERT_TRUE(ran);
  EXPECT_EQ(m_table->SlotOf(1), 1);
  m_frame.reset();
  platform::RegistryReload();
  EXPECT_EQ(App().GetProfileString(kColumnSection, u"SlotToID", u"").rfind(u"1 2 3 6 7 8", 0), 0u);
  CLVTabelle restarted(m_document.get());
  restarted.Rebuild();
  EXPECT_EQ(restarted.SlotOf(1), 1);
  EXPECT_EQ(restarted.Grid().model()->headerData(0, Qt::Horizontal), QStringLiteral("Typ"));
}

TEST_F(LVTabelleTest, AClickOnTheOzOfANewItemOpensTheItemNumberDialog) {
  App().alterBidPermitted = true;
  GXML_Object* item = ById(u"I3");
  MarkAlterBidEditable(item);
  CORE_ENSURE(static_cast<GXML_Item*>(item), AlterBidStatus)->SetText(u"New");
  m_document->MarkModified(false);
  const int row = RowOf(item);
  ASSERT_GT(row, 0);
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TeilOZ*>(QApplication::activeModalWidget());
    if (!dialog) return;
    ran = true;
    dialog->PartField()->setText(QStringLiteral("0035"));
    dialog->accept();
  });
  // The grid counts rows and columns from 1, its model from 0.
  const QRect cell = Grid().visualRect(Grid().model()->index(row - 1, m_table->SlotOf(6) - 1));
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  ASSERT_TRUE(WaitUntil([&] { return ran; }));
  EXPECT_EQ(std::u16string(item->GetAttribute(u"RNoPart")), u"0035");
  // The tree moves the item to its new place and selects it there.
  CLeftView* tree = m_frame->LeftView();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetSelectedObject(), item);
  EXPECT_TRUE(tree->FindItemOfObject(item).data().toString().contains(QStringLiteral("0035")))
      << tree->FindItemOfObject(item).data().toString().toStdString();
  EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LVTabelleTest, TheColumnDialogMovesTogglesAndReturnsToTheDefaults) {
  CTabelleMembers dialog(m_table);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.Grid().GetItemText(0, 2), QStringLiteral("Reihenfolge"));
  EXPECT_EQ(dialog.Choice(5).id, 5);
  dialog.MoveRow(5, 1);
  EXPECT_EQ(dialog.Choice(1).id, 5);
  EXPECT_EQ(dialog.Choice(2).id, 1);
  EXPECT_EQ(dialog.Grid().GetItemText(1, 1), QStringLiteral("ZZA"));
  EXPECT_EQ(dialog.Grid().GetItemText(37, 2), QStringLiteral("37"));
  dialog.MoveRow(1, 99);  // beyond the end: the last position
  EXPECT_EQ(dialog.Choice(37).id, 5);
  // A typed position that is no number moves the column to the top.
  dialog.Grid().SetItemText(10, 2, QStringLiteral("x"));
  GridNotification end;
  end.code = kGridEndEdit;
  end.row = 10;
  end.column = 2;
  const int moved = dialog.Choice(10).id;
  dialog.OnGridNotify(end);
  EXPECT_EQ(dialog.Choice(1).id, moved);
  dialog.OnStandard();
  dialog.SaveChoices();
  EXPECT_EQ(App().GetProfileString(kColumnSection, u"SlotToID", u""), u"2 3 6 7 8 11 14 15 20 22 23 26 29 36");
  EXPECT_EQ(App().GetProfileInt(kColumnSection, u"Columns", 0), 14);
}

TEST_F(LVTabelleTest, APictureOfTheTableWithTheSample) {
  m_frame->setGeometry(0, 0, 1200, 700);
  ASSERT_TRUE(m_frame->OpenDocumentFile(Example("x83")));
  QTest::qWait(50);  // the tree shows the new bill and selects in it first
  Select(Root()->Award()->BoQ());
  // The picture is of the table: the pane's upper row shown open, whatever the switches of views
  // while the file opened left it at.
  CRightView* pane = m_frame->RightPane();
  m_table->show();
  pane->setSizes({pane->height() * 6 / 10, pane->height() * 4 / 10});
  ASSERT_TRUE(WaitUntil([&] { return m_table->width() > 100 && m_table->height() > 100; }));
  ASSERT_GT(m_table->RowCount(), 5);
  Grid().SizeVisibleRows();
  const QImage picture = m_table->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
  const QString file = QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/item-table.png");
  EXPECT_TRUE(picture.save(file, "PNG"));
  EXPECT_EQ(Grid().model()->headerData(m_table->SlotOf(7) - 1, Qt::Horizontal), QStringLiteral("Kurztext"));
}

}  // namespace
