// The tree of the bill of quantities on the sample tender: labels and icons, the view a selection
// shows, relabelling and moving to the OZ place, navigation and searches, the context menu with
// inserting and deleting in an alternative bid, and the OZ entry dialog.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <map>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "app/ui/Commands.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/OZEntry.h"
#include "app/ui/RightView.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

using Calls = ScriptedUserInterface::Call::Kind;

// Runs `action` on the next modal dialog or popup as soon as it shows, from inside its event loop.
QPointer<QTimer> WhenShown(std::function<void(QWidget*)> action) {
  // Polls every 10 ms. A modal dialog blocks the caller in its own event loop, but timers keep
  // firing there, so the watcher must be armed before the call that opens the dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    // A popup is looked for before a modal dialog, so a menu opened while a dialog is up is the
    // one handed to the action.
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = QApplication::activeModalWidget();
    if (!shown || !shown->isVisible()) return;
    // Stopped before the action runs, because the action may spin the event loop and a second tick
    // would run it again. deleteLater is needed since this code runs inside the timer's own
    // signal, and the lambda belongs to that connection.
    timer->stop();
    timer->deleteLater();
    action(shown);
  });
  timer->start();
  // The QPointer turns null once the timer has fired and deleted itself. A test that expects
  // nothing to open can therefore delete through it in either case.
  return timer;
}

// Enters the part into the OZ dialog and confirms, or cancels with an empty part.
void AnswerOZ(const QString& part, QString* proposed = nullptr) {
  // The answer is given later, from inside the dialog's loop, so the string behind `proposed` must
  // still exist when the dialog opens. Callers arm this first and then issue the command.
  WhenShown([part, proposed](QWidget* shown) {
    auto* dialog = dynamic_cast<TeilOZ*>(shown);
    ASSERT_NE(dialog, nullptr);
    // The proposal has to be read before setText overwrites it.
    if (proposed) *proposed = dialog->PartField()->text();
    if (part.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->PartField()->setText(part);
    dialog->accept();
  });
}

// Gives the tests a shown main frame with the sample tender loaded, plus helpers that address
// elements by their ID. Tests change the model directly through these helpers and then call the
// tree's own refresh or rebuild methods, since helpers such as SetPrice touch the model alone.
class LeftViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The base class has to run first, because the frame is built on its application object and
    // document.
    m_frame = std::make_unique<CMainFrame>(App(), *m_document);
    // Table mode would show "Tabelle" for items and categories, so it is switched off before the
    // document opens and selects something.
    App().tableView = false;
    m_frame->setGeometry(0, 0, 900, 650);
    ASSERT_NO_FATAL_FAILURE(ShowActive(*m_frame));
    ASSERT_TRUE(m_frame->OpenDocumentFile(Example("x83")));
    m_tree = m_frame->LeftView();
    ASSERT_NE(m_tree, nullptr);
  }
  void TearDown() override {
    // The frame refers to the application object and the document, so it goes before the base
    // class tears those down.
    m_frame.reset();
    WindowTest::TearDown();
  }

  GXML_GAEB* Root() { return App().GetModelRoot(); }
  // Uses EXPECT because a fatal gtest assertion needs a function that returns void. A missing ID
  // is thus reported here and null goes back to the caller.
  GXML_Object* Element(const char16_t* id) {
    GXML_Object* found = Root()->FindById(id);
    EXPECT_NE(found, nullptr) << platform::ToUtf8(id);
    return found;
  }
  CTreeNode* Node(const char16_t* id) { return m_tree->Model()->Find(Element(id)); }
  QString Label(const char16_t* id) { return m_tree->Model()->Label(Node(id)); }
  // Goes through the tree's current index, as keyboard movement would, and then checks that the
  // view took over the selection.
  void Select(const char16_t* id) {
    m_tree->Tree()->setCurrentIndex(m_tree->FindItemOfObject(Element(id)));
    ASSERT_EQ(m_tree->GetSelectedObject(), Element(id));
  }
  // Empty both without a selection and for a selected element without an ID. Where the root item
  // or no selection is expected, the tests compare GetSelectedObject instead.
  std::u16string SelectedId() {
    GXML_Object* selected = m_tree->GetSelectedObject();
    const char16_t* id = selected ? selected->GetAttribute(u"ID") : nullptr;
    return id ? id : u"";
  }
  QStringList ChildLabels(const CTreeNode* node) {
    QStringList labels;
    for (const auto& child : node->children) labels << m_tree->Model()->Label(child.get());
    return labels;
  }
  // Children without an ID are left out, so an order check sees just the elements that carry one.
  // A test that wants a new child in the list must give it an ID first.
  std::vector<std::u16string> ChildIds(GXML_Object* container) {
    std::vector<std::u16string> ids;
    for (int i = 0; i < core::ChildCount(container); ++i)
      if (const char16_t* id = core::ChildAt(container, i)->GetAttribute(u"ID")) ids.push_back(id);
    return ids;
  }
  // Writes the unit price text and nothing else: totals and the tree's icon stay as they are until
  // the caller recalculates or refreshes.
  void SetPrice(const char16_t* id) {
    auto* item = static_cast<GXML_Item*>(Element(id));
    CORE_ENSURE(item, UP)->SetText(u"12.50");
  }
  // The scripted interface records messages instead of opening boxes. The record keeps growing
  // during a test, so table-driven tests take the size before a case and compare with it
  // afterwards.
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& call : m_ui.Calls())
      if (call.kind == Calls::Message) texts.push_back(call.text);
    return texts;
  }
  // Right-clicks the element's item and answers the enabled state of every entry of the popup.
  std::map<int, bool> RightClick(const char16_t* id) {
    // Filled by reference from inside the menu's loop. The click further down returns after the
    // menu has closed, so the map is complete by then.
    std::map<int, bool> entries;
    WhenShown([&entries](QWidget* shown) {
      auto* menu = qobject_cast<QMenu*>(shown);
      ASSERT_NE(menu, nullptr);
      // The search is recursive and also finds the actions of submenus. Actions whose object name
      // is no number convert to 0 and are skipped.
      for (QAction* action : menu->findChildren<QAction*>()) {
        const int number = action->objectName().toInt();
        if (number) entries[number] = action->isEnabled();
      }
      // The child entries count as enabled only when their submenu is.
      for (QMenu* sub : menu->findChildren<QMenu*>())
        if (sub->objectName() == QStringLiteral("57684") && !sub->menuAction()->isEnabled())
          for (QAction* action : sub->findChildren<QAction*>()) entries[action->objectName().toInt()] = false;
      // Closing ends the menu's loop without triggering an entry. Tests call the command method
      // themselves afterwards.
      menu->close();
    });
    const QModelIndex at = m_tree->FindItemOfObject(Element(id));
    // An index that is scrolled out or lies in a closed branch has no usable rectangle. scrollTo
    // opens its parents and brings it into the viewport, so the centre can be clicked.
    m_tree->Tree()->scrollTo(at);
    QTest::mouseClick(m_tree->Tree()->viewport(), Qt::RightButton, {}, m_tree->Tree()->visualRect(at).center());
    // Drops the key 0 that unnamed submenu actions may have created, so that the map can be
    // compared as a whole.
    entries.erase(0);
    return entries;
  }

  std::unique_ptr<CMainFrame> m_frame;
  // Belongs to the frame and is not to be used after m_frame is reset.
  CLeftView* m_tree = nullptr;
};

TEST_F(LeftViewTest, TheSampleShowsItsLabelsAndIconsAndSelectsTheBill) {
  // Checks the model's consistency at once and again on its change signals, for as long as the
  // object lives, so it also covers the expanding and selecting below.
  QAbstractItemModelTester tester(m_tree->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  const CTreeNode* top = m_tree->Model()->Root();
  // The general entry and the bill are siblings at the top level; the bill is not a child of the
  // root element's item.
  ASSERT_EQ(top->children.size(), 2u);
  EXPECT_EQ(m_tree->Model()->Label(top->children[0].get()), QStringLiteral("Allgemein"));
  EXPECT_TRUE(top->children[0]->children.empty());
  EXPECT_EQ(m_tree->Model()->Label(top->children[1].get()), QStringLiteral("Rohbau Rohbauarbeiten Einfamilienhaus"));
  // The bill is selected, current and shown.
  EXPECT_EQ(m_tree->GetSelectedObject(), Root()->Award()->BoQ());
  EXPECT_EQ(m_document->GetCurrentObject(), Root()->Award()->BoQ());
  EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), "LV");

  struct LabelCase {
    const char16_t* id;
    const char* label;
    int image;
  };
  // A label begins with the element's own part, not the full number: C-0201 shows "01". An index
  // follows after a dot, as in "0020.A". Marks stand in brackets after one blank, and without
  // marks two blanks separate number and text. The icons are the incomplete ones because no price
  // or markup has been entered yet.
  const LabelCase cases[] = {
      {u"C-01", "01  Erdarbeiten", kImageCategory},
      {u"C-0201", "01  Außenwände", kImageCategory},
      {u"I-0101-0010", "0010  Baustelleneinrichtung", kImageItemIncomplete},
      {u"I-0101-0020-A", "0020.A [TB] Boden abfahren", kImageItemIncomplete},
      {u"M-0201-0030", "0030. Winterbauzuschlag", kImageMarkupIncomplete},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Label(c.id), QString::fromUtf8(c.label));
    EXPECT_EQ(m_tree->Model()->Image(Node(c.id)), c.image);
  }
  // Every element with an item is in the index: 2 top-level items, 4 categories, 6 items.
  EXPECT_EQ(m_tree->Model()->IndexedCount(), 12u);

  // A look at the window with the tree.
  m_tree->Tree()->expandAll();
  Select(u"I-0101-0020-A");
  const QImage picture = m_frame->grab().toImage();
  QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
  const QString file = QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/left-view.png");
  ASSERT_TRUE(picture.save(file, "PNG"));
  EXPECT_GT(QFileInfo(file).size(), 1000);
}

TEST_F(LeftViewTest, ANewDocumentShowsTheRootItemAloneAndClearingForgetsTheCurrentElement) {
  Select(u"I-0101-0010");
  // Called on its own, OnUpdate empties the tree: rows, index and the document's current element
  // are gone. The tree gets its content back with the next document, here through OnNewDocument.
  m_tree->OnUpdate();
  EXPECT_EQ(m_tree->Model()->rowCount(), 0);
  EXPECT_EQ(m_document->GetCurrentObject(), nullptr);
  EXPECT_EQ(m_tree->Model()->IndexedCount(), 0u);
  m_document->OnNewDocument();
  const CTreeNode* top = m_tree->Model()->Root();
  ASSERT_EQ(top->children.size(), 1u);
  EXPECT_EQ(m_tree->Model()->Label(top->children[0].get()), QStringLiteral("Allgemein"));
  EXPECT_TRUE(top->children[0]->children.empty());
  EXPECT_EQ(m_tree->GetSelectedObject(), nullptr);  // nothing selected until the user selects
}

TEST_F(LeftViewTest, ItemLabelsCarryTheMarksOfTheirState) {
  auto* item = static_cast<GXML_Item*>(Element(u"I-0201-0020"));
  struct MarkCase {
    std::function<void()> change;
    const char* label;
  };
  // The cases build on each other, since all change the same item and nothing is reset, so their
  // order matters. Marks keep a fixed order whatever was set first: "#" comes last in time but
  // stands in front. Once the description is gone, the label ends with the bracket and has no
  // blank before it.
  const MarkCase cases[] = {
      {[] {}, "0020  Ringbalken"},
      {[&] { CORE_ENSURE(item, Provis)->SetText(u"WithTotal"); }, "0020 [Bm] Ringbalken"},
      {[&] { CORE_ENSURE(item, NotAppl)->SetText(u"yes"); }, "0020 [Bm,Entf] Ringbalken"},
      {[&] { MarkAlterBidEditable(item); }, "0020 [#,Bm,Entf] Ringbalken"},
      {[&] { core::Remove(item->Description()); }, "0020[#,Bm,Entf]"},
      {[&] { core::Remove(item->Provis()), core::Remove(item->NotAppl()); }, "0020[#]"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.label);
    c.change();
    m_tree->RefreshObjectItem(item);
    EXPECT_EQ(Label(u"I-0201-0020"), QString::fromUtf8(c.label));
  }
}

TEST_F(LeftViewTest, SelectingAnElementShowsTheViewOfItsKind) {
  struct ViewCase {
    const char16_t* id;  // null: the root item
    bool tableMode;
    const char* view;
  };
  // Neighbouring cases name different elements, so each click really changes the selection. In
  // table mode items and categories share the view "Tabelle", while the root item keeps
  // "Allgemein".
  const ViewCase cases[] = {
      {u"I-0101-0010", false, "Position"},  {u"C-01", false, "LVBereich"},  {u"M-0201-0030", false, "ZuschlPosition"},
      {u"BoQ-1", false, "LV"},             {nullptr, false, "Allgemein"}, {u"I-0101-0020", true, "Tabelle"},
      {nullptr, true, "Allgemein"},         {u"C-0201", true, "Tabelle"},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.view);
    // Set before the click because the view is chosen when the selection changes.
    App().tableView = c.tableMode;
    GXML_Object* element = c.id ? Element(c.id) : Root();
    // Selection goes through the control as a click would.
    const QModelIndex at = m_tree->FindItemOfObject(element);
    m_tree->Tree()->scrollTo(at);
    QTest::mouseClick(m_tree->Tree()->viewport(), Qt::LeftButton, {}, m_tree->Tree()->visualRect(at).center());
    EXPECT_EQ(m_tree->GetSelectedObject(), element);
    EXPECT_EQ(m_document->GetCurrentObject(), element);
    // The document remembers which view made the selection, and here that must be the tree.
    EXPECT_EQ(m_document->GetSelectingView(), m_tree);
    EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), c.view);
  }
}

TEST_F(LeftViewTest, EmptyPriceSearchesContinueOnceTheOtherWayAndNeverTestTheStart) {
  // Four items get a price and the markup item gets its percentage, which leaves I-0201-0010 as
  // the one empty price among the six.
  for (const char16_t* id : {u"I-0101-0010", u"I-0101-0020", u"I-0101-0020-A", u"I-0201-0020"}) SetPrice(id);
  CORE_ENSURE(static_cast<GXML_MarkupItem*>(Element(u"M-0201-0030")), Markup)->SetText(u"5.00");
  struct SearchCase {
    const char16_t* start;
    int command;
    const char16_t* found;  // null: the message and the selection stays
  };
  // In the third case nothing lies before the first item, so the backward search turns round and
  // finds I-0201-0010 going forwards. The last two start on the only empty price. The start itself
  // is not tested, so both directions run out and the message comes.
  const SearchCase cases[] = {
      {u"I-0101-0010", cmd::NextEmptyPrice, u"I-0201-0010"},
      {u"I-0201-0020", cmd::NextEmptyPrice, u"I-0201-0010"},  // nothing after: backwards from the start
      {u"I-0101-0010", cmd::KeyPreviousEmptyPrice, u"I-0201-0010"},
      {u"I-0201-0010", cmd::NextEmptyPrice, nullptr},
      {u"I-0201-0010", cmd::PreviousEmptyPrice, nullptr},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.start) + " " + std::to_string(c.command));
    Select(c.start);
    // The branch of the result is closed; the search opens it and it stays open.
    m_tree->Tree()->collapse(m_tree->FindItemOfObject(Element(u"C-0201")));
    // Taken right before the command so that messages of earlier cases do not count.
    const std::size_t before = Messages().size();
    EXPECT_TRUE(m_tree->OnCommand(c.command));
    EXPECT_EQ(SelectedId(), c.found ? c.found : c.start);
    const std::vector<std::u16string> messages = Messages();
    if (c.found) {
      EXPECT_EQ(messages.size(), before);
      EXPECT_TRUE(m_tree->Tree()->isExpanded(m_tree->FindItemOfObject(Element(u"C-0201"))));
    } else {
      ASSERT_EQ(messages.size(), before + 1);
      EXPECT_EQ(messages.back(), u"Keinen weiteren leeren Einheitspreis gefunden.");
    }
  }
}

TEST_F(LeftViewTest, EmptyTextAdditionSearchesFindEmptyBidderComplements) {
  // The sample's empty bidder complements stand in 0020.A of the first title and 0010 of the second.
  Select(u"I-0201-0010");
  // Nothing empty follows I-0201-0010, so the search turns back and reaches 0020.A. The second
  // call finds I-0201-0010 again going forwards, and neither gives a message.
  m_tree->GoNextEmptyTextAddition();
  EXPECT_EQ(SelectedId(), u"I-0101-0020-A");
  m_tree->GoNextEmptyTextAddition();
  EXPECT_EQ(SelectedId(), u"I-0201-0010");
  EXPECT_TRUE(Messages().empty());
  // Without the other one only the start matches: the message.
  auto* other = static_cast<GXML_Item*>(Element(u"I-0101-0020-A"));
  // The bidder complement is part of the description, so removing the description takes this match
  // away.
  core::Remove(other->Description());
  m_tree->GoPreviousEmptyTextAddition();
  EXPECT_EQ(SelectedId(), u"I-0201-0010");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), u"Keine weitere leere Textergänzung gefunden.");
}

TEST_F(LeftViewTest, ItemAndGroupWalksFollowTheDocumentOrder) {
  Select(u"BoQ-1");
  m_tree->GoNextItem();
  EXPECT_EQ(SelectedId(), u"I-0101-0010");
  m_tree->GoNextItem();
  m_tree->GoNextItem();
  m_tree->GoNextItem();  // across the second title to its first item
  EXPECT_EQ(SelectedId(), u"I-0201-0010");
  // From an item, the previous group is the category that contains it.
  m_tree->GoPreviousGroup();
  EXPECT_EQ(SelectedId(), u"C-0201");
  m_tree->GoNextGroup();  // the last category: nothing follows, the selection stays
  EXPECT_EQ(SelectedId(), u"C-0201");
  // Backwards from the first item over the categories and the bill up to the root item.
  Select(u"I-0101-0010");
  // With no item in front the walk does not stay where it was but ends on the root item, unlike
  // GoNextGroup after the last category.
  m_tree->GoPreviousItem();
  EXPECT_EQ(m_tree->GetSelectedObject(), Root());
  EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), "Allgemein");
}

TEST_F(LeftViewTest, TheContextMenuOffersWhatFitsTheElement) {
  // Without this permission a right click opens no menu, as the later part of the test checks.
  App().alterBidPermitted = true;
  using E = std::map<int, bool>;
  const bool off = false, on = true;
  struct MenuCase {
    const char16_t* id;
    E entries;
  };
  // The maps are compared whole, so an entry that is missing or has been added fails the test just
  // like a wrong state.
  const MenuCase cases[] = {
      {u"I-0101-0010",
       E{{32828, on}, {32829, off}, {32826, on}, {32827, off}, {32820, off}, {32821, off}, {32822, off}, {32823, off}}},
      {u"C-0101",  // lowest level: items below it
       E{{32828, off}, {32829, on}, {32826, off}, {32827, on}, {32820, on}, {32821, off}, {32822, on}, {32823, off}}},
      {u"C-01",  // higher level: categories below it
       E{{32828, off}, {32829, on}, {32826, off}, {32827, on}, {32820, off}, {32821, on}, {32822, off}, {32823, on}}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.id));
    EXPECT_EQ(RightClick(c.id), c.entries);
    EXPECT_EQ(m_tree->ContextElement(), Element(c.id));
    EXPECT_EQ(m_tree->GetSelectedObject(), Element(c.id));  // the right click selected it
  }
  // Deleting is offered on what the bidder added.
  MarkAlterBidEditable(Element(u"I-0101-0010"));
  EXPECT_TRUE(RightClick(u"I-0101-0010").at(cmd::DeleteTreeElement));
  // Without permission of alternative bids no menu.
  App().alterBidPermitted = false;
  bool opened = false;
  // Should a menu open after all, the watcher records it and closes it, so the click cannot block
  // the test.
  QPointer<QTimer> watch = WhenShown([&opened](QWidget* shown) {
    opened = true;
    shown->close();
  });
  const QModelIndex at = m_tree->FindItemOfObject(Element(u"C-01"));
  QTest::mouseClick(m_tree->Tree()->viewport(), Qt::RightButton, {}, m_tree->Tree()->visualRect(at).center());
  // Gives the 10 ms timer several ticks, enough to notice a popup that opens with a delay.
  QTest::qWait(50);
  // The unfired watcher must go before the next check, otherwise it would react to a later popup.
  // If it did fire, the pointer is null and the delete does nothing.
  delete watch.data();
  EXPECT_FALSE(opened);
  // A right click beside every item removes the selection: the root item's view shows, no menu.
  App().alterBidPermitted = true;
  watch = WhenShown([&opened](QWidget* shown) {
    opened = true;
    shown->close();
  });
  // Five pixels above the lower edge of the viewport, which lies below the last row as long as the
  // tree is shorter than the view.
  QTest::mouseClick(m_tree->Tree()->viewport(), Qt::RightButton, {},
                    QPoint(5, m_tree->Tree()->viewport()->height() - 5));
  QTest::qWait(50);
  delete watch.data();
  EXPECT_FALSE(opened);
  EXPECT_EQ(m_tree->GetSelectedObject(), nullptr);
  EXPECT_EQ(m_tree->ContextElement(), nullptr);
  // No tree item is selected, yet the document falls back to the root element instead of having no
  // current element.
  EXPECT_EQ(m_document->GetCurrentObject(), Root());
  EXPECT_STREQ(m_frame->RightPane()->ActiveViewName(), "Allgemein");
}

TEST_F(LeftViewTest, InsertingAndDeletingInAnAlternativeBidKeepModelTotalsAndTreeTogether) {
  App().alterBidPermitted = true;
  // 0010 and 0030 in the first list, 0010 priced; the bill's total is stale on purpose.
  GXML_Object* list = core::Parent(Element(u"I-0101-0010"));
  Element(u"I-0101-0020")->SetAttribute(u"RNoPart", u"0030");
  Element(u"I-0101-0020-A")->RemoveFromParent();
  SetPrice(u"I-0101-0010");
  // Item and category totals are brought up to date before the bill's totals are taken from them.
  // The resulting text is copied, as the element is overwritten just below.
  RecalcAllTotals(Root());
  UpdateBoQTotals(Root());
  GXML_BoQInfo* info = Root()->Award()->BoQ()->BoQInfo();
  ASSERT_NE(info->Totals(), nullptr);
  const std::u16string total = core::Text(info->Totals()->Total());
  // With a wrong total in place, the later comparison with `total` shows that inserting
  // recalculated the bill. The new item has no price yet and so adds nothing.
  info->Totals()->Total()->SetText(u"1.00");
  // The model was changed behind the tree's back, so the tree is rebuilt before it is used.
  m_tree->OnInitialUpdate();
  // Cleared so that the flag checked after the insertion can come from the insertion alone.
  m_document->MarkModified(false);

  // Makes 0010 the context element and the selection, from which the append command starts.
  RightClick(u"I-0101-0010");
  // Both answers are prepared beforehand, because OnAppendItemAfter asks the question and runs the
  // OZ dialog before it returns.
  m_ui.QueueChoice(1);  // the bidder hands in an alternative bid
  QString proposed;
  AnswerOZ(QStringLiteral("0020"), &proposed);
  m_tree->OnAppendItemAfter();
  EXPECT_EQ(proposed, QStringLiteral("0020"));

  // New elements get their ID from the counter stored as XML_ID. The first one here takes 100, and
  // the counter then stands at 101.
  GXML_Object* added = Root()->FindById(u"TDXID100");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(ChildIds(list), (std::vector<std::u16string>{u"I-0101-0010", u"TDXID100", u"I-0101-0020"}));
  // The new item has no description, so its mark follows the number directly. It stands between
  // 0010 and 0030 in the tree as it does in the model.
  EXPECT_EQ(ChildLabels(Node(u"C-0101")),
            (QStringList{QStringLiteral("0010  Baustelleneinrichtung"), QStringLiteral("0020[*]"),
                         QStringLiteral("0030  Baugrube ausheben")}));
  EXPECT_EQ(m_tree->GetSelectedObject(), added);
  EXPECT_TRUE(IsAlterBidNew(added));
  EXPECT_EQ(core::Text(info->Totals()->Total()), total);
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_EQ(GetProductSettingInt(u"XML_ID", 0), 101);

  // A price for the new item, then the bidder deletes it again: the total returns.
  auto* item = static_cast<GXML_Item*>(added);
  // 2.000 at 12.50 makes 25.00, which must change the bill's total. The item's total is calculated
  // first, since the bill's totals are built from it.
  CORE_ENSURE(item, Qty)->SetText(u"2.000");
  SetPrice(u"TDXID100");
  CalcItemTotal(item);
  UpdateBoQTotals(Root());
  EXPECT_NE(core::Text(info->Totals()->Total()), total);
  m_document->MarkModified(false);
  // Deleting asks for confirmation, so the answer is queued before the call.
  m_ui.QueueAnswer(UiAnswer::Yes);
  m_tree->DeleteSelected();
  EXPECT_EQ(Root()->FindById(u"TDXID100"), nullptr);
  EXPECT_EQ(m_tree->Model()->Find(item), nullptr);
  EXPECT_EQ(SelectedId(), u"I-0101-0010");  // the previous sibling was shown first
  EXPECT_EQ(ChildIds(list), (std::vector<std::u16string>{u"I-0101-0010", u"I-0101-0020"}));
  EXPECT_EQ(core::Text(info->Totals()->Total()), total);
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_EQ(Messages().back(), u"Soll die Position gelöscht werden?");
}

TEST_F(LeftViewTest, ACancelledOZEntryRemovesTheNewElementButKeepsTheCounter) {
  App().alterBidPermitted = true;
  // With the choice already made, no question about the alternative bid comes up, and no choice
  // has to be queued as in the test before.
  App().alterBidChosen = true;
  GXML_Object* category = Element(u"C-0201");
  RightClick(u"C-0201");
  // Counted before the command, to show that cancelling leaves no element behind.
  const std::size_t children = core::ChildCount(core::Parent(category));
  // An empty part makes the helper cancel the dialog.
  AnswerOZ(QString());
  m_tree->OnAppendCategoryAfter();
  EXPECT_EQ(core::ChildCount(core::Parent(category)), children);
  EXPECT_EQ(Root()->FindById(u"TDXID100"), nullptr);
  // The ID is drawn before the dialog opens and is not given back on cancelling, so 100 stays
  // unused and the next element becomes TDXID101.
  EXPECT_EQ(GetProductSettingInt(u"XML_ID", 0), 101);
  // The next one takes the next number and lands by its OZ, whatever command placed it first.
  AnswerOZ(QStringLiteral("00"));
  m_tree->OnAppendCategoryAfter();
  GXML_Object* added = Root()->FindById(u"TDXID101");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(ChildIds(core::Parent(category)), (std::vector<std::u16string>{u"TDXID101", u"C-0201"}));
  EXPECT_EQ(m_tree->Model()->Find(added)->row, 0);
  // A category created by the command comes with its body.
  EXPECT_NE(static_cast<GXML_BoQCtgy*>(added)->BoQBody(), nullptr);
}

TEST_F(LeftViewTest, AChildItemOfACategoryWithoutBodyMakesBodyAndListWhichStayWhenCancelled) {
  App().alterBidPermitted = true;
  App().alterBidChosen = true;
  auto* body = static_cast<GXML_BoQBody*>(core::Parent(Element(u"C-0201")));
  // Built directly in the model and without a body, a state in which the command has to create the
  // containers first. The tree learns of the category through the rebuild below.
  GXML_BoQCtgy* category = body->AddBoQCtgy();
  category->SetAttribute(u"ID", u"C-0202");
  category->SetAttribute(u"RNoPart", u"02");
  m_tree->OnInitialUpdate();
  EXPECT_TRUE(RightClick(u"C-0202").at(cmd::AppendChildItem));
  AnswerOZ(QString());
  m_tree->OnAppendChildItem();
  // Cancelling takes back the new item but not the body and the list made for it. The empty list
  // adds no tree node, and the second attempt finds both in place.
  ASSERT_NE(category->BoQBody(), nullptr);
  ASSERT_NE(category->BoQBody()->Itemlist(), nullptr);
  EXPECT_EQ(core::ChildCount(category->BoQBody()->Itemlist()), 0);
  EXPECT_TRUE(Node(u"C-0202")->children.empty());
  AnswerOZ(QStringLiteral("0010"));
  m_tree->OnAppendChildItem();
  EXPECT_EQ(ChildLabels(Node(u"C-0202")), QStringList{QStringLiteral("0010[*]")});
  // The cancelled attempt used up TDXID100.
  EXPECT_EQ(SelectedId(), u"TDXID101");
}

TEST_F(LeftViewTest, AChangedOZMovesTheTreeItemWithItsChildren) {
  // An item to the end of its list.
  Element(u"I-0101-0010")->SetAttribute(u"RNoPart", u"0025");
  m_tree->ReinsertItemNode(Element(u"I-0101-0010"));
  EXPECT_EQ(ChildIds(core::Parent(Element(u"I-0101-0010"))),
            (std::vector<std::u16string>{u"I-0101-0020", u"I-0101-0020-A", u"I-0101-0010"}));
  EXPECT_EQ(ChildLabels(Node(u"C-0101")).back(), QStringLiteral("0025  Baustelleneinrichtung"));
  EXPECT_EQ(SelectedId(), u"I-0101-0010");
  // A category behind the other one keeps its content in the tree.
  Element(u"C-01")->SetAttribute(u"RNoPart", u"03");
  m_tree->ReinsertCategoryNode(Element(u"C-01"));
  const CTreeNode* bill = Node(u"BoQ-1");
  EXPECT_EQ(ChildLabels(bill), (QStringList{QStringLiteral("02  Mauerarbeiten"), QStringLiteral("03  Erdarbeiten")}));
  EXPECT_EQ(ChildLabels(Node(u"C-0101")).size(), 3);
  // The item's node must still hang below its category's node after the branch has moved.
  EXPECT_EQ(Node(u"I-0101-0020")->parent, Node(u"C-0101"));
  EXPECT_EQ(SelectedId(), u"C-01");
  // Created after both moves, so its initial check runs over the rearranged tree.
  QAbstractItemModelTester tester(m_tree->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

TEST_F(LeftViewTest, ARefreshRewritesOnlyTheElementsItem) {
  QSignalSpy changed(m_tree->Model(), &QAbstractItemModel::dataChanged);
  EXPECT_EQ(m_tree->Model()->Image(Node(u"I-0101-0010")), kImageItemIncomplete);
  SetPrice(u"I-0101-0010");
  m_tree->RefreshObjectItem(Element(u"I-0101-0010"));
  // Exactly one signal, so the refresh did not rewrite parents or neighbours. Its first argument
  // is the index of the changed item.
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), m_tree->FindItemOfObject(Element(u"I-0101-0010")));
  EXPECT_EQ(m_tree->Model()->Image(Node(u"I-0101-0010")), kImageItemComplete);
  // An element without tree item changes nothing.
  m_tree->RefreshObjectItem(Root()->Award());
  EXPECT_EQ(changed.size(), 1);
}

TEST_F(LeftViewTest, PlacementByOZFollowsTheNumbersNotTheCommand) {
  GXML_Object* list = core::Parent(Element(u"I-0101-0010"));
  auto* remark = static_cast<GXML_Itemlist*>(list)->AddRemark();
  remark->SetAttribute(u"ID", u"R");
  // A null reference puts the remark at the front of the list, ahead of the first item.
  list->MoveChildBefore(remark, nullptr);
  struct PlaceCase {
    const char16_t* part;
    std::vector<std::u16string> order;
    const char16_t* predecessor;
  };
  // The new item goes directly behind the last one with a smaller OZ. 0020 therefore stands before
  // the existing 0020 and after 0010, while 0021 passes 0020.A too. The returned element is the
  // item in front, or null if there is none.
  const PlaceCase cases[] = {
      {u"0005", {u"N", u"R", u"I-0101-0010", u"I-0101-0020", u"I-0101-0020-A"}, nullptr},  // before the remark
      {u"0020", {u"R", u"I-0101-0010", u"N", u"I-0101-0020", u"I-0101-0020-A"}, u"I-0101-0010"},
      {u"0021", {u"R", u"I-0101-0010", u"I-0101-0020", u"I-0101-0020-A", u"N"}, u"I-0101-0020-A"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.part));
    GXML_Item* item = static_cast<GXML_Itemlist*>(list)->AddItem();
    item->SetAttribute(u"ID", u"N");
    item->SetAttribute(u"RNoPart", c.part);
    GXML_Object* predecessor = CLeftView::PlaceItemByOZ(list, item);
    EXPECT_EQ(ChildIds(list), c.order);
    EXPECT_EQ(predecessor, c.predecessor ? Element(c.predecessor) : nullptr);
    // Walks from the list's first item meet the new one.
    EXPECT_EQ(static_cast<GXML_Itemlist*>(list)->Item(), core::As<GXML_Item>(Element(c.order[0] == u"N" ? u"N" : u"I-0101-0010")));
    // Restores the list for the next case, which again adds an item with the ID "N".
    item->RemoveFromParent();
  }
}

// ---------------------------------------------------------------- OZ entry

class OZEntryTest : public LeftViewTest {
 protected:
  // A new item in the first list between the parts given (none: no neighbour of its kind).
  GXML_Object* NewItemBetween(const char16_t* before, const char16_t* after) {
    GXML_Object* list = core::Parent(Element(u"I-0101-0010"));
    // Removed so that the new item has one neighbour on either side at most.
    Element(u"I-0101-0020-A")->RemoveFromParent();
    GXML_Object* first = Element(u"I-0101-0010");
    GXML_Object* second = Element(u"I-0101-0020");
    GXML_Item* item = static_cast<GXML_Itemlist*>(list)->AddItem();
    // AddItem alone does not fix the place, so the item is moved behind the first one. This
    // happens while both neighbours are still in the list; they are renumbered or removed
    // afterwards.
    list->MoveChildAfter(item, first);
    if (before)
      first->SetAttribute(u"RNoPart", before);
    else
      first->RemoveFromParent();
    if (after)
      second->SetAttribute(u"RNoPart", after);
    else
      second->RemoveFromParent();
    // The item has neither an ID nor a part yet; tests that look it up or show it add them.
    return item;
  }
};

TEST_F(OZEntryTest, TheProposalLiesBetweenTheNeighbours) {
  struct ProposalCase {
    const char16_t* before;
    const char16_t* after;
    const char16_t* proposal;
    bool numeric = true;
  };
  // Numeric proposals keep leading zeros: 0010 and 0030 give 0020, but 10 and 30 give 20. Without
  // a follower ten is added, 0040 to 0050, and without neighbours the proposal is 10. On a level
  // that is not numeric the last character is counted up, A1 to A2 or AB to AC; with no
  // predecessor there is nothing to count from and the proposal stays empty.
  const ProposalCase cases[] = {
      {u"0010", u"0030", u"0020"}, {u"10", u"30", u"20"},      {nullptr, u"0010", u"0"},
      {nullptr, nullptr, u"10"},   {u"0040", nullptr, u"0050"}, {u"A1", u"B7", u"A2", false},
      {u"AB", nullptr, u"AC", false}, {nullptr, u"A1", u"", false},
  };
  for (const ProposalCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.proposal));
    // NewItemBetween removes and renumbers elements of the sample, so each case starts with a
    // freshly loaded document. The last one is torn down by the test framework.
    TearDown();
    SetUp();
    GXML_Object* item = NewItemBetween(c.before, c.after);
    if (!c.numeric) {
      // The item level of the breakdown is its third entry.
      GXML_Object* entry = Root()->Award()->BoQ()->BoQInfo()->BoQBkdn()->NextSibling()->NextSibling();
      static_cast<GXML_BoQBkdn*>(entry)->Num()->SetText(u"No");
    }
    EXPECT_EQ(TeilOZ::ProposePart(item), c.proposal);
  }
}

TEST_F(OZEntryTest, KeystrokeChecksRefuseWhatTheBreakdownForbids) {
  GXML_Object* item = NewItemBetween(u"0010", u"0030");
  struct KeyCase {
    const char* typed;
    const char* index;
    const char16_t* message;  // null: none
    const char* partAfter;
    const char* indexAfter;
  };
  // The item level takes four characters and the index one. Input that is too long is cut, 00100
  // to 0010 and AB to A, whereas a letter in a numeric part brings the message but stays in the
  // field. A leading blank is accepted.
  const KeyCase cases[] = {
      {"1a", "", u"Die OZ ist nicht numerisch. ", "1a", ""},
      {" 12", "", nullptr, " 12", ""},
      {"00100", "", u"Die OZ ist zu lang.", "0010", ""},
      {"0015", "AB", u"Der Index ist zu lang.", "0015", "A"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t before = Messages().size();
    WhenShown([&c](QWidget* shown) {
      auto* dialog = static_cast<TeilOZ*>(shown);
      EXPECT_TRUE(dialog->NumericBox()->isChecked());
      // Setting the text runs the same checks as typing. One of the two texts at most breaks a
      // rule, so a case yields no more than one message.
      dialog->IndexField()->setText(QString::fromUtf8(c.index));
      dialog->PartField()->setText(QString::fromUtf8(c.typed));
      EXPECT_EQ(dialog->PartField()->text(), QString::fromUtf8(c.partAfter));
      EXPECT_EQ(dialog->IndexField()->text(), QString::fromUtf8(c.indexAfter));
      dialog->reject();
    });
    TeilOZ dialog(m_frame.get());
    // Runs the dialog until the prepared action rejects it; null is the result of a cancelled
    // entry.
    EXPECT_EQ(dialog.EditOZ(item, 1), nullptr);
    const std::vector<std::u16string> messages = Messages();
    if (c.message) {
      ASSERT_EQ(messages.size(), before + 1);
      EXPECT_EQ(messages.back(), c.message);
    } else {
      EXPECT_EQ(messages.size(), before);
    }
  }
  EXPECT_FALSE(item->HasAttribute(u"RNoPart"));  // cancelled: unchanged
}

TEST_F(OZEntryTest, OkRefusesAPartAndIndexASiblingHas) {
  GXML_Object* item = NewItemBetween(u"0010", u"0030");
  // With this, 0010 with index A is taken while 0010 without an index is free.
  Element(u"I-0101-0010")->SetAttribute(u"RNoIndex", u"A");
  struct OkCase {
    const char* part;
    const char* index;
    bool accepted;
  };
  // " A " is refused because blanks around the index do not count. The accepted pair comes last,
  // since it writes the part into the item.
  const OkCase cases[] = {{"0010", "A", false}, {"0030", "", false}, {"0010", " A ", false}, {"0010", "", true}};
  for (const OkCase& c : cases) {
    SCOPED_TRACE(std::string(c.part) + "/" + c.index);
    bool stayedOpen = false;
    WhenShown([&c, &stayedOpen](QWidget* shown) {
      auto* dialog = static_cast<TeilOZ*>(shown);
      dialog->PartField()->setText(QString::fromUtf8(c.part));
      dialog->IndexField()->setText(QString::fromUtf8(c.index));
      // The OK button is found by its object name. The click is handled at once, so the next line
      // already sees whether the dialog closed.
      dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
      stayedOpen = dialog->isVisible();
      // A refused entry leaves the dialog open, and EditOZ would not return without this.
      if (stayedOpen) dialog->reject();
    });
    TeilOZ dialog(m_frame.get());
    EXPECT_EQ(dialog.EditOZ(item, 0) != nullptr, c.accepted);
    EXPECT_EQ(stayedOpen, !c.accepted);
  }
  EXPECT_EQ(std::u16string(item->GetAttribute(u"RNoPart")), u"0010");
  EXPECT_FALSE(item->HasAttribute(u"RNoIndex"));  // an empty index leaves it unset
  EXPECT_EQ(Messages().back(), u"Die OZ ist schon vorhanden.");
}

TEST_F(OZEntryTest, AClickIntoTheOZFieldEditsTheOZOfAnElementTheBidderAdded) {
  GXML_Object* item = NewItemBetween(u"0010", u"0030");
  item->SetAttribute(u"ID", u"N");
  item->SetAttribute(u"RNoPart", u"0040");
  // Marks the item as added by the bidder, the state in which its OZ may be edited from the field.
  // The tree is then rebuilt to contain it.
  MarkAlterBidEditable(item);
  CORE_ENSURE(static_cast<GXML_Item*>(item), AlterBidStatus)->SetText(u"New");
  m_tree->OnInitialUpdate();
  Select(u"N");
  m_document->MarkModified(false);
  COZEdit field(m_frame.get());
  field.show();
  // The click opens the dialog and returns after it has closed, so the answer is prepared first.
  // 0005 sorts before 0010, which moves the item to the front of the list and to row 0 in the
  // tree.
  AnswerOZ(QStringLiteral("0005"));
  QTest::mouseClick(&field, Qt::LeftButton);
  EXPECT_EQ(ChildIds(core::Parent(item)).front(), u"N");
  EXPECT_EQ(m_tree->Model()->Find(item)->row, 0);
  EXPECT_EQ(SelectedId(), u"N");
  EXPECT_TRUE(m_document->IsModified());
}

}  // namespace
