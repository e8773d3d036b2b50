// The tree's commands: navigation and searches in document order, the text-additions dialog, and
// the context menu through which the bidder inserts and deletes items and categories in an
// alternative bid.
#include <QMenu>
#include <QTreeView>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "app/core/Totals.h"
#include "app/ui/Commands.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/OZEntry.h"
#include "gaeb/xml/GXML_Classes.h"

using core::As;
using core::IsType;

namespace {

bool IsGroup(GXML_Object* element) {
  return IsType(element, GXML_BoQCtgy::kTypeId) || IsType(element, GXML_BoQ::kTypeId) ||
         IsType(element, GXML_Award::kTypeId);
}

bool HasEmptyPrice(GXML_Object* element) {
  if (IsType(element, GXML_Item::kTypeId)) return IsItemPriceMissing(element);
  if (IsType(element, GXML_SubDescr::kTypeId)) return IsSubDescrPriceMissing(element);
  return IsType(element, GXML_MarkupItem::kTypeId) && !HasMarkupValue(element);
}

bool HasEmptyTextAddition(GXML_Object* element) {
  if (!element) return false;
  switch (element->GetTypeId()) {
    case GXML_Description::kTypeId: return HasEmptyBidderTextComplement(element);
    case GXML_Remark::kTypeId: return HasEmptyBidderTextComplement(static_cast<GXML_Remark*>(element)->Description());
    case GXML_Item::kTypeId: return HasEmptyBidderTextComplement(static_cast<GXML_Item*>(element)->Description());
    case GXML_SubDescr::kTypeId:
      return HasEmptyBidderTextComplement(static_cast<GXML_SubDescr*>(element)->Description());
    case GXML_MarkupItem::kTypeId:
      return HasEmptyBidderTextComplement(static_cast<GXML_MarkupItem*>(element)->Description());
  }
  return false;
}

void DisableClipboardCommands() {
  if (CMainFrame* frame = MainFrame()) frame->DisableClipboardCommands();
}

void FocusActiveViewInput() {
  if (CMainFrame* frame = MainFrame()) frame->FocusActiveViewInput();
}

// The Type of the element's breakdown entry, and of the entry after it.
std::u16string EntryType(GXML_Object* entry) {
  auto* bkdn = static_cast<GXML_BoQBkdn*>(entry);
  return bkdn ? core::Text(bkdn->Type()) : u"";
}

GXML_Object* OwnEntry(GXML_Object* element) { return element ? element->FindBoQBkdn() : nullptr; }

GXML_Object* NextEntry(GXML_Object* element) {
  GXML_Object* entry = OwnEntry(element);
  return entry ? entry->NextSibling() : nullptr;
}

bool HasItemList(GXML_Object* element) {
  if (auto* category = As<GXML_BoQCtgy>(element)) return category->BoQBody() && category->BoQBody()->Itemlist();
  if (auto* body = As<GXML_BoQBody>(element)) return body->Itemlist();
  return false;
}

bool TypeIs(const std::u16string& type, const char16_t* keyword) { return GAEB_StrEqualNoCase(type.c_str(), keyword); }

struct MenuEntryText {
  int id;
  const char16_t* text;
};

}  // namespace

bool CLeftView::OnCommand(int id) {
  switch (cmd::MenuTwin(id)) {
    case cmd::NextItem: GoNextItem(); return true;
    case cmd::PreviousItem: GoPreviousItem(); return true;
    case cmd::NextGroupLevel: GoNextGroup(); return true;
    case cmd::PreviousGroupLevel: GoPreviousGroup(); return true;
    case cmd::NextEmptyPrice: GoNextEmptyPrice(); return true;
    case cmd::PreviousEmptyPrice: GoPreviousEmptyPrice(); return true;
    case cmd::NextEmptyTextAddition: GoNextEmptyTextAddition(); return true;
    case cmd::PreviousEmptyTextAddition: GoPreviousEmptyTextAddition(); return true;
    case cmd::TextAddition: EditTextAdditions(); return true;
    case cmd::InsertItemBefore: OnInsertItemBefore(); return true;
    case cmd::InsertCategoryBefore: OnInsertCategoryBefore(); return true;
    case cmd::AppendItemAfter: OnAppendItemAfter(); return true;
    case cmd::AppendCategoryAfter: OnAppendCategoryAfter(); return true;
    case cmd::InsertChildItem: OnInsertChildItem(); return true;
    case cmd::InsertChildCategory: OnInsertChildCategory(); return true;
    case cmd::AppendChildItem: OnAppendChildItem(); return true;
    case cmd::AppendChildCategory: OnAppendChildCategory(); return true;
    case cmd::DeleteTreeElement: DeleteSelected(); return true;
  }
  return false;
}

// ---------------------------------------------------------------- walks

// The next item in document order: stepping forward opens the current item first.
CTreeNode* CLeftView::Below(CTreeNode* node) {
  if (!node) return nullptr;
  Expand(node);
  if (!node->children.empty()) return node->children.front().get();
  for (CTreeNode* up = node; up && up->parent; up = up->parent)
    if (up->row + 1 < static_cast<int>(up->parent->children.size()))
      return up->parent->children[static_cast<std::size_t>(up->row + 1)].get();
  return nullptr;
}

// The previous item in document order: a collapsed branch above is opened and entered from its
// last descendant.
CTreeNode* CLeftView::Above(CTreeNode* node) {
  if (!node || !node->parent) return nullptr;
  if (node->row == 0) return node->parent == m_model->Root() ? nullptr : node->parent;
  CTreeNode* above = node->parent->children[static_cast<std::size_t>(node->row - 1)].get();
  while (!above->children.empty()) {
    Expand(above);
    above = above->children.back().get();
  }
  return above;
}

CTreeNode* CLeftView::Step(CTreeNode* node, Direction direction) {
  return direction == Direction::Next ? Below(node) : Above(node);
}

void CLeftView::WalkItems(Direction direction) {
  DisableClipboardCommands();
  m_tree->DeferLayout();
  for (CTreeNode* node = SelectedNode(); (node = Step(node, direction)) != nullptr;) {
    Select(node);
    if (!IsGroup(node->element)) break;
  }
  FocusActiveViewInput();
}

void CLeftView::WalkGroups(Direction direction) {
  DisableClipboardCommands();
  m_tree->DeferLayout();
  for (CTreeNode* node = SelectedNode(); (node = Step(node, direction)) != nullptr;) {
    if (IsGroup(node->element)) {
      Select(node);
      break;
    }
  }
  FocusActiveViewInput();
}

void CLeftView::GoNextItem() { WalkItems(Direction::Next); }
void CLeftView::GoPreviousItem() { WalkItems(Direction::Previous); }
void CLeftView::GoNextGroup() { WalkGroups(Direction::Next); }
void CLeftView::GoPreviousGroup() { WalkGroups(Direction::Previous); }

// The start item itself is never tested. Nothing found: the same search once in the opposite
// direction from the same item, and only when that fails too the message.
void CLeftView::Search(Direction direction, unsigned char& wrapFlag, Match match, unsigned message,
                       const char16_t* fallback) {
  DisableClipboardCommands();
  m_tree->DeferLayout();
  CTreeNode* found = nullptr;
  for (CTreeNode* node = SelectedNode(); !found && (node = Step(node, direction)) != nullptr;)
    if (match(node->element)) found = node;
  if (found) {
    Select(found);
  } else if (!wrapFlag) {
    wrapFlag = 1;
    Search(direction == Direction::Next ? Direction::Previous : Direction::Next, wrapFlag, match, message, fallback);
    wrapFlag = 0;
  } else {
    TheApp().Ui().MessageBox(LoadResString(message, fallback), ResourceText(57344), UiButtons::Ok,
                             UiIcon::Information);
    wrapFlag = 0;
  }
  FocusActiveViewInput();
}

void CLeftView::GoNextEmptyPrice() {
  Search(Direction::Next, m_emptyPriceWrap, HasEmptyPrice, 21808, u"Keine weitere leere Einheitspreise gefunden.");
}

void CLeftView::GoPreviousEmptyPrice() {
  Search(Direction::Previous, m_emptyPriceWrap, HasEmptyPrice, 21808,
         u"Keine weitere leere Einheitspreise gefunden.");
}

void CLeftView::GoNextEmptyTextAddition() {
  Search(Direction::Next, m_emptyTextWrap, HasEmptyTextAddition, 21807, u"Keine weitere leere Textergänzung gefunden.");
}

void CLeftView::GoPreviousEmptyTextAddition() {
  Search(Direction::Previous, m_emptyTextWrap, HasEmptyTextAddition, 21807,
         u"Keine weitere leere Textergänzung gefunden.");
}

void CLeftView::EditTextAdditions() {
  ::CommitPendingEdits();
  DisableClipboardCommands();
  GXML_Object* element = GetSelectedObject();
  if (m_textAdditions && element && m_textAdditions(element) == 1)
    if (CMainFrame* frame = MainFrame()) frame->RefreshRightView();
}

// ---------------------------------------------------------------- context menu

bool CLeftView::IsCategoryOrBody(GXML_Object* element) {
  return IsType(element, GXML_BoQCtgy::kTypeId) || IsType(element, GXML_BoQBody::kTypeId);
}

bool CLeftView::IsInItemList(GXML_Object* element) {
  return element && !IsCategoryOrBody(element) && IsType(core::Parent(element), GXML_Itemlist::kTypeId);
}

bool CLeftView::CanHoldItems(GXML_Object* element) {
  return IsCategoryOrBody(element) && (HasItemList(element) || TypeIs(EntryType(NextEntry(element)), u"Item"));
}

bool CLeftView::CanHoldSubCategories(GXML_Object* element) {
  return IsCategoryOrBody(element) && !HasItemList(element) && TypeIs(EntryType(NextEntry(element)), u"BoQLevel");
}

std::unique_ptr<QMenu> CLeftView::BuildContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  GXML_Object* element = m_contextElement;
  auto addEntries = [](QMenu* into, int itemId, int categoryId) {
    const MenuEntryText entries[] = {{itemId, u"Position"}, {categoryId, u"Gruppenstufe"}};
    for (const MenuEntryText& entry : entries)
      into->addAction(QString::fromUtf16(entry.text))->setObjectName(QString::number(entry.id));
  };
  auto addSubmenu = [](QMenu* into, unsigned textId, const char16_t* fallback) {
    QMenu* sub = into->addMenu(QString::fromStdU16String(LoadResString(textId, fallback)));
    sub->setObjectName(QString::number(textId));
    return sub;
  };
  addEntries(addSubmenu(menu.get(), 57682, u"Einfügen"), cmd::InsertItemBefore, cmd::InsertCategoryBefore);
  addEntries(addSubmenu(menu.get(), 57683, u"Anfügen"), cmd::AppendItemAfter, cmd::AppendCategoryAfter);
  QMenu* child = addSubmenu(menu.get(), 57684, u"Unterelement");
  QMenu* childInsert = child->addMenu(QStringLiteral("Einfügen"));
  addEntries(childInsert, cmd::InsertChildItem, cmd::InsertChildCategory);
  QMenu* childAppend = child->addMenu(QStringLiteral("Anfügen"));
  addEntries(childAppend, cmd::AppendChildItem, cmd::AppendChildCategory);
  if (IsAlterBidEditable(element))
    menu->addAction(QString::fromStdU16String(LoadResString(21766, u"Löschen")))
        ->setObjectName(QString::number(cmd::DeleteTreeElement));

  auto grey = [&menu](std::initializer_list<int> ids) {
    for (int id : ids)
      if (auto* action = menu->findChild<QAction*>(QString::number(id))) action->setEnabled(false);
  };
  if (IsInItemList(element)) {
    child->menuAction()->setEnabled(false);
  } else {
    grey({cmd::InsertItemBefore, cmd::AppendItemAfter});
    if (CanHoldItems(element))
      grey({cmd::InsertChildCategory, cmd::AppendChildCategory});
    else
      grey({cmd::InsertChildItem, cmd::AppendChildItem});
  }
  if (!IsCategoryOrBody(element))
    grey({cmd::InsertCategoryBefore, cmd::AppendCategoryAfter, cmd::InsertChildCategory, cmd::AppendChildCategory});
  if (TypeIs(EntryType(OwnEntry(element)), u"BoQLevel") && !IsType(element, GXML_BoQCtgy::kTypeId))
    child->menuAction()->setEnabled(false);
  return menu;
}

void CLeftView::OnRButtonDown(const QPoint& point) {
  if (!TheApp().alterBidPermitted) return;
  m_contextElement = nullptr;
  GXML_Object* element = SelectItemAt(point);
  if (!element) return;
  if (!IsType(element, GXML_BoQ::kTypeId) && !IsType(element, GXML_Award::kTypeId)) {
    m_contextElement = element;
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    QAction* chosen = menu->exec(m_tree->viewport()->mapToGlobal(point));
    const int id = chosen ? chosen->objectName().toInt() : 0;
    menu.reset();
    if (id) OnCommand(id);
  }
  PumpMessages();
}

std::u16string CLeftView::NewElementId() {
  const int number = GetProductSettingInt(u"XML_ID", 100);
  SetProductSettingInt(u"XML_ID", number + 1);
  return u"TDXID" + FormatIntText(number);
}

// A new item or category for the context element: made in its container, placed beside the
// context element for the OZ proposal, numbered by the bidder, then put at its OZ place.
void CLeftView::InsertNewElement(int command) {
  GXML_Object* context = m_contextElement;
  if (!context || !QueryAlterBidPermission(true)) return;
  const bool item = command == cmd::InsertItemBefore || command == cmd::AppendItemAfter ||
                    command == cmd::InsertChildItem || command == cmd::AppendChildItem;
  const bool asChild = command == cmd::InsertChildItem || command == cmd::InsertChildCategory ||
                       command == cmd::AppendChildItem || command == cmd::AppendChildCategory;
  GXML_Object* container = nullptr;
  GXML_Object* created = nullptr;
  if (!asChild) {
    if (item) {
      if (auto* list = As<GXML_Itemlist>(core::Parent(context))) created = list->AddItem(), container = list;
    } else if (auto* body = As<GXML_BoQBody>(core::Parent(context))) {
      created = body->AddBoQCtgy(), container = body;
    }
  } else if (auto* category = As<GXML_BoQCtgy>(context)) {
    GXML_BoQBody* body = CORE_ENSURE(category, BoQBody);
    if (item)
      container = CORE_ENSURE(body, Itemlist), created = static_cast<GXML_Itemlist*>(container)->AddItem();
    else
      container = body, created = body->AddBoQCtgy();
  }
  if (!created) return;
  created->SetAttribute(u"ID", NewElementId().c_str());
  if (command == cmd::InsertItemBefore || command == cmd::InsertCategoryBefore)
    container->MoveChildBefore(created, context);
  else if (command == cmd::AppendItemAfter || command == cmd::AppendCategoryAfter)
    container->MoveChildAfter(created, context);
  else if (command == cmd::InsertChildItem || command == cmd::InsertChildCategory)
    container->MoveChildBefore(created, nullptr);
  MarkAlterBidEditable(created);

  TeilOZ dialog(this);
  const bool after = command == cmd::AppendItemAfter || command == cmd::AppendCategoryAfter;
  if (!dialog.EditOZ(created, after ? 1 : 0)) {
    created->RemoveFromParent();
    return;
  }
  if (auto* newItem = As<GXML_Item>(created)) {
    CORE_ENSURE(newItem, AlterBidStatus)->SetText(u"New");
    InsertItemNode(asChild, newItem);
  } else if (auto* newCategory = As<GXML_BoQCtgy>(created)) {
    CORE_ENSURE(newCategory, AlterBidStatus)->SetText(u"New");
    newCategory->AddBoQBody();
    InsertCategoryNode(asChild, newCategory);
  }
  AfterStructureChange(container);
}

// The bill's figures follow the change at once: markup items of the list and every total.
void CLeftView::AfterStructureChange(GXML_Object* container) {
  if (IsType(container, GXML_Itemlist::kTypeId) || IsType(container, GXML_BoQ::kTypeId) ||
      IsType(container, GXML_BoQCtgy::kTypeId))
    RecalcMarkupItems(container);
  if (GXML_GAEB* root = TheApp().GetModelRoot()) UpdateBoQTotals(root);
  if (m_document) m_document->MarkModified(true);
  if (CMainFrame* frame = MainFrame()) frame->RefreshRightView();
}

void CLeftView::OnInsertItemBefore() { InsertNewElement(cmd::InsertItemBefore); }
void CLeftView::OnInsertCategoryBefore() { InsertNewElement(cmd::InsertCategoryBefore); }
void CLeftView::OnAppendItemAfter() { InsertNewElement(cmd::AppendItemAfter); }
void CLeftView::OnAppendCategoryAfter() { InsertNewElement(cmd::AppendCategoryAfter); }
void CLeftView::OnInsertChildItem() { InsertNewElement(cmd::InsertChildItem); }
void CLeftView::OnInsertChildCategory() { InsertNewElement(cmd::InsertChildCategory); }
void CLeftView::OnAppendChildItem() { InsertNewElement(cmd::AppendChildItem); }
void CLeftView::OnAppendChildCategory() { InsertNewElement(cmd::AppendChildCategory); }

// Only what the bidder added may go: the command checks the mark again, whoever calls it.
void CLeftView::DeleteSelected() {
  CTreeNode* node = SelectedNode();
  GXML_Object* element = node ? node->element : nullptr;
  if (!element || !IsAlterBidEditable(element)) return;
  const bool category = IsType(element, GXML_BoQCtgy::kTypeId);
  const std::u16string question = category ? LoadResString(21774, u"Bereich wirklich löschen?")
                                           : LoadResString(21773, u"Position wirklich löschen?");
  if (TheApp().Ui().MessageBox(question, ResourceText(57344), UiButtons::YesNo, UiIcon::Question) != UiAnswer::Yes)
    return;
  CTreeNode* parent = node->parent;
  CTreeNode* neighbour = nullptr;
  if (node->row > 0)
    neighbour = parent->children[static_cast<std::size_t>(node->row - 1)].get();
  else if (node->row + 1 < static_cast<int>(parent->children.size()))
    neighbour = parent->children[static_cast<std::size_t>(node->row + 1)].get();
  else if (parent != m_model->Root())
    neighbour = parent;
  Select(neighbour);
  if (!neighbour && m_document) m_document->SetCurrentObject(nullptr, nullptr);
  GXML_Object* container = core::Parent(element);
  m_quiet = true;
  m_model->Remove(node);
  m_quiet = false;
  element->RemoveFromParent();
  AfterStructureChange(container);
}
