// The left pane of the main window: the tree of the bill of quantities. Each tree item points at
// the model element it stands for and never owns it. Selecting an item commits pending edits,
// makes its element the document's current element and switches the upper-right pane to the view
// of its kind. Single items follow the model after edits (relabelling), OZ changes (moving to the
// OZ place) and insertions; the navigation commands walk the tree in document order and the
// context menu lets the bidder add and delete items and categories in an alternative bid.
//
// The tree is a QTreeView over CLeftTreeModel. The model keeps an index from element to tree item,
// so relabelling and moving never walk the tree; labels and images are computed when first shown
// and again when an edit asks for it.
#pragma once

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ui/PaneViews.h"
#include "app/ui/TreeLabels.h"
#include "gaeb/xml/GXML_Object.h"

class CAngebotsAbgabeDoc;
class QMenu;
class CLeftView;

namespace cmd {
// The tree's context menu.
inline constexpr int InsertChildItem = 32820;
inline constexpr int InsertChildCategory = 32821;
inline constexpr int AppendChildItem = 32822;
inline constexpr int AppendChildCategory = 32823;
inline constexpr int AppendItemAfter = 32826;
inline constexpr int AppendCategoryAfter = 32827;
inline constexpr int InsertItemBefore = 32828;
inline constexpr int InsertCategoryBefore = 32829;
inline constexpr int DeleteTreeElement = 32834;
}  // namespace cmd

// One item of the tree. The label and image are filled on first use (-1: not yet).
struct CTreeNode {
  GXML_Object* element = nullptr;
  CTreeNode* parent = nullptr;
  std::vector<std::unique_ptr<CTreeNode>> children;
  int row = 0;
  mutable int image = -1;
  mutable bool labelValid = false;
  mutable QString label;
};

class CLeftTreeModel : public QAbstractItemModel {
 public:
  explicit CLeftTreeModel(QObject* parent = nullptr);
  ~CLeftTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The invisible node above the top-level items.
  CTreeNode* Root() { return &m_root; }
  CTreeNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const CTreeNode* node) const;
  // The tree item of the element, null when it has none.
  CTreeNode* Find(const GXML_Object* element) const;
  std::size_t IndexedCount() const { return m_index.size(); }
  QString Label(const CTreeNode* node) const;
  int Image(const CTreeNode* node) const;
  GXML_Object* Element(const QModelIndex& index) const;

  // A whole rebuild: Clear, then appends without notifications, then EndRebuild.
  void BeginRebuild();
  void EndRebuild();
  void Clear();
  // A new last child of `parent` for the element, filed in the index. Notifies nothing: for
  // rebuilds and for subtrees not yet in the model.
  CTreeNode* AppendChild(CTreeNode* parent, GXML_Object* element);
  // Puts a built subtree into the model at `row` of `parent`.
  CTreeNode* Insert(CTreeNode* parent, int row, std::unique_ptr<CTreeNode> node);
  // Takes the item with its subtree out of the model and the index.
  void Remove(CTreeNode* node);
  // The label (and with `image` the image) is computed again when next shown.
  void Invalidate(CTreeNode* node, bool image);

 private:
  void File(CTreeNode* node);
  void Unfile(CTreeNode* node);

  CTreeNode m_root;
  std::unordered_map<const GXML_Object*, CTreeNode*> m_index;
  TreeMarkTexts m_marks;
  bool m_rebuilding = false;
};

// The filler of the tree: called by the walk over the model (start of a node, its children,
// end of the node). Items are appended as last children of the stack's top; the stack grows as
// deep as the model nests.
class MyCallback : public GXML_Callback {
 public:
  // `base` is where the walk's items go (the invisible root for a rebuild); `skip` is a node the
  // walk passes without an item of its own (the element whose subtree is built again).
  MyCallback(CLeftTreeModel& model, CTreeNode* base, GXML_Object* skip = nullptr);
  int OnComment(GXML_Object* node, const char16_t* comment) override;
  int OnStart(GXML_Object* node, const char16_t* name) override;
  int OnEnd(GXML_Object* node, const char16_t* name) override;
  // The bill-of-quantities item the rebuild selects, null when the model has no bill.
  CTreeNode* BoQItem() const { return m_boqItem; }

 private:
  void Push(CTreeNode* node) { m_stack.push_back(node); }
  void Pop() {
    if (!m_stack.empty()) m_stack.pop_back();
  }
  CTreeNode* Top() const { return m_stack.empty() || !m_stack.back() ? m_base : m_stack.back(); }

  CLeftTreeModel& m_model;
  CTreeNode* m_base;
  GXML_Object* m_skip;
  std::vector<CTreeNode*> m_stack;
  CTreeNode* m_boqItem = nullptr;
};

// An item or a markup item of an item list, with steps to the neighbouring items and markup items
// of the same list (remarks and performance descriptions in between are passed over).
struct PositionRef {
  GXML_Object* item = nullptr;
  GXML_Object* markupItem = nullptr;
  void Assign(GXML_Object* element);
  GXML_Object* Next() const;
  GXML_Object* Previous() const;
};

// The tree control: hands the right button to the view before the control's own handling.
class CLeftTree : public QTreeView {
 public:
  CLeftTree(CLeftView& owner, QWidget* parent) : QTreeView(parent), m_owner(owner) {}
  // Expansions until the next layout only note the index: a walk that opens many branches pays
  // for one layout instead of one per branch.
  void DeferLayout() { scheduleDelayedItemsLayout(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CLeftView& m_owner;
};

class CLeftView : public CPaneView {
  Q_OBJECT

 public:
  explicit CLeftView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CLeftView() override;

  // CPaneView: the tree's commands; a reload rebuilds the tree from the model.
  bool OnCommand(int id) override;
  void Reload() override { OnInitialUpdate(); }
  void FocusInput() override;
  void InitialUpdate() { OnInitialUpdate(); }

  // ---- the tree and its selection
  void OnInitialUpdate();
  void OnUpdate();
  void ShowSelectedObject();
  GXML_Object* GetSelectedObject() const;
  // Rewrites the label (and for items and markup items the image) of the element's tree item.
  void RefreshObjectItem(GXML_Object* element);
  // Rewrites the label of a category's or an item's tree item.
  void RelabelItem(const QModelIndex& item);
  // After an OZ change: moves the element to its OZ place in the model and its tree item there.
  void ReinsertItemNode(GXML_Object* item);
  void ReinsertCategoryNode(GXML_Object* category);
  // A new element: placed by its OZ, given a tree item below (as child) or beside the selection.
  void InsertItemNode(bool asChild, GXML_Object* item);
  void InsertCategoryNode(bool asChild, GXML_Object* category);
  // Hit test at a point of the tree's viewport: selects the hit item, or removes the selection
  // when nothing is hit. Answers the element of the selected item.
  GXML_Object* SelectItemAt(const QPoint& point);
  QModelIndex FindItemOfObject(GXML_Object* element) const;
  QModelIndex FindSiblingItemOfObject(const QModelIndex& parent, GXML_Object* element) const;
  // Moves the element within its container to its OZ place; answers the sibling of its kind that
  // then stands before it, null when none.
  static GXML_Object* PlaceItemByOZ(GXML_Object* itemList, GXML_Object* element);
  static GXML_Object* PlaceCategoryByOZ(GXML_Object* body, GXML_Object* element);

  // ---- navigation and searches
  void GoNextItem();
  void GoPreviousItem();
  void GoNextGroup();
  void GoPreviousGroup();
  void GoNextEmptyPrice();
  void GoPreviousEmptyPrice();
  void GoNextEmptyTextAddition();
  void GoPreviousEmptyTextAddition();
  void EditTextAdditions();
  // The text-additions dialog for an element: 1 when the bidder confirmed. Without one the
  // command only commits pending edits.
  void SetTextAdditionsDialog(std::function<int(GXML_Object*)> dialog) { m_textAdditions = std::move(dialog); }

  // ---- context menu: inserting, appending and deleting in an alternative bid
  void OnRButtonDown(const QPoint& point);
  // The popup for the context element with the entries greyed that do not fit it.
  std::unique_ptr<QMenu> BuildContextMenu();
  GXML_Object* ContextElement() const { return m_contextElement; }
  void OnInsertItemBefore();
  void OnInsertCategoryBefore();
  void OnAppendItemAfter();
  void OnAppendCategoryAfter();
  void OnInsertChildItem();
  void OnInsertChildCategory();
  void OnAppendChildItem();
  void OnAppendChildCategory();
  void DeleteSelected();
  // "TDXID" and the document's counter "XML_ID" (from 100), which it advances.
  static std::u16string NewElementId();
  static bool IsInItemList(GXML_Object* element);
  static bool IsCategoryOrBody(GXML_Object* element);
  static bool CanHoldItems(GXML_Object* element);
  static bool CanHoldSubCategories(GXML_Object* element);

  QTreeView* Tree() const;
  CAngebotsAbgabeDoc* Document() const { return m_document; }
  CLeftTreeModel* Model() const { return m_model; }
  bool IsClearing() const { return m_clearing != 0; }

 private:
  enum class Direction { Next, Previous };
  using Match = bool (*)(GXML_Object*);

  void OnSelChanged();
  void Select(CTreeNode* node);
  void Expand(CTreeNode* node);
  CTreeNode* SelectedNode() const;
  CTreeNode* Below(CTreeNode* node);
  CTreeNode* Above(CTreeNode* node);
  CTreeNode* Step(CTreeNode* node, Direction direction);
  void WalkItems(Direction direction);
  void WalkGroups(Direction direction);
  void Search(Direction direction, unsigned char& wrapFlag, Match match, unsigned message, const char16_t* fallback);
  void ReinsertNode(GXML_Object* element, bool category);
  void InsertTreeNode(CTreeNode* parent, GXML_Object* predecessor, GXML_Object* element);
  void InsertNewElement(int command);
  void AfterStructureChange(GXML_Object* container);

  CAngebotsAbgabeDoc* m_document;
  CLeftTreeModel* m_model;
  CLeftTree* m_tree;
  int m_clearing = 0;                // selection changes only clear the current element
  bool m_quiet = false;              // an item is being moved: no view switch for the interim selection
  unsigned char m_emptyPriceWrap = 0;
  unsigned char m_emptyTextWrap = 0;
  GXML_Object* m_contextElement = nullptr;
  std::function<int(GXML_Object*)> m_textAdditions;
};
