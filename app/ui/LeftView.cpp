/*
 * Shows the GAEB model as a tree and keeps single tree items in step with edits. CLeftView fills
 * the tree by walking the model with MyCallback, which appends nodes to CLeftTreeModel between
 * BeginRebuild and EndRebuild; the tree control then reads labels and icons back through data. A
 * change of the current index ends in OnSelChanged, which m_clearing and m_quiet hold back while
 * the view itself alters the tree. A new or renumbered element is first moved to its OZ place in
 * the GAEB model, and the predecessor found there gives the row of its tree item. Nodes hold plain
 * pointers to elements, so an element has to outlive its tree item.
 */
#include "app/ui/LeftView.h"
#include "app/ui/QtText.h"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/ui/FormHelpers.h"
#include "app/ui/MainFrame.h"
#include "gaeb/xml/GXML_Classes.h"

using core::As;
using core::IsType;

void CLeftTree::mousePressEvent(QMouseEvent* event) {
  // The return keeps QTreeView from handling this press as well, so the selection is left to
  // OnRButtonDown. Without the permission a right click is handled like any other press.
  if (event->button() == Qt::RightButton && TheApp().alterBidPermitted) {
    m_owner.OnRButtonDown(event->position().toPoint());
    return;
  }
  QTreeView::mousePressEvent(event);
}

using ui::Attribute;

namespace {

// ---------------------------------------------------------------- image strip

// Pictures of the 22 slots, 16 x 15 pixels: the even slot as shown, the odd one when selected.
struct ImageLook {
  QColor paper;
  QColor mark;
  enum Shape { Book, Folder, Page, Percent, Note, Lines, None } shape;
};

ImageLook LookOf(int slot) {
  // Both slots of a pair share one look: slots 4 and 5 both give case 2. Pair 8 (slots 16 and 17)
  // has no case and falls through to None, which DrawImage answers with a fully transparent
  // picture.
  switch (slot / 2) {
    case 0: return {QColor(40, 90, 170), QColor(255, 255, 255), ImageLook::Book};
    case 1: return {QColor(240, 200, 80), QColor(170, 130, 30), ImageLook::Folder};
    case 2: return {QColor(255, 255, 255), QColor(30, 150, 60), ImageLook::Page};
    case 3: return {QColor(255, 255, 255), QColor(30, 150, 60), ImageLook::Percent};
    case 4: return {QColor(255, 240, 150), QColor(60, 60, 160), ImageLook::Note};
    case 5: return {QColor(230, 240, 255), QColor(40, 90, 170), ImageLook::Lines};
    case 6: return {QColor(255, 255, 255), QColor(120, 120, 120), ImageLook::Lines};
    case 7: return {QColor(245, 245, 245), QColor(120, 80, 160), ImageLook::Lines};
    case 9: return {QColor(255, 255, 255), QColor(200, 40, 40), ImageLook::Note};
    case 10: return {QColor(255, 255, 255), QColor(200, 40, 40), ImageLook::Percent};
  }
  return {QColor(), QColor(), ImageLook::None};
}

QPixmap DrawImage(int slot) {
  QPixmap pixmap(16, 15);
  pixmap.fill(Qt::transparent);
  const ImageLook look = LookOf(slot);
  if (look.shape == ImageLook::None) return pixmap;
  const bool selected = slot % 2 == 1;
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor outline = selected ? QColor(0, 0, 0) : QColor(90, 90, 90);
  switch (look.shape) {
    case ImageLook::Book:
      p.fillRect(2, 1, 12, 13, selected ? look.paper.darker(130) : look.paper);
      p.setPen(outline);
      // With a one-pixel pen drawRect covers one pixel more than the given width and height, so 11
      // by 12 here frames the 12 by 13 filled above. The other shapes follow the same rule.
      p.drawRect(2, 1, 11, 12);
      p.setPen(look.mark);
      for (int y = 4; y <= 10; y += 3) p.drawLine(5, y, 11, y);
      break;
    case ImageLook::Folder:
      p.fillRect(1, 4, 14, 10, selected ? look.paper.lighter(115) : look.paper);
      p.fillRect(1, 2, 6, 2, look.mark);
      p.setPen(outline);
      p.drawRect(1, 4, 13, 9);
      break;
    default:
      p.fillRect(3, 0, 10, 15, selected ? QColor(200, 220, 255) : look.paper);
      p.setPen(outline);
      p.drawRect(3, 0, 9, 14);
      p.setPen(QPen(look.mark, 2));
      if (look.shape == ImageLook::Page) {
        p.drawLine(5, 8, 7, 11);
        p.drawLine(7, 11, 11, 4);
      } else if (look.shape == ImageLook::Percent) {
        p.drawLine(5, 12, 11, 3);
        p.drawPoint(5, 4);
        p.drawPoint(11, 11);
      } else if (look.shape == ImageLook::Note) {
        p.drawLine(8, 3, 8, 8);
        p.drawPoint(8, 11);
      } else {
        p.setPen(QPen(look.mark, 1));
        // Rows 3, 7 and 11 leave remainder 3 and run to x = 10; rows 5 and 9 stop at x = 8, which
        // gives the ragged look of text.
        for (int y = 3; y <= 11; y += 2) p.drawLine(5, y, y % 4 == 3 ? 10 : 8, y);
      }
      break;
  }
  return pixmap;
}

// One strip for the whole process, made on first use.
const QIcon& TreeIcon(int image) {
  // A QPixmap needs an existing QGuiApplication, so this must stay a local static and not become a
  // constant built before main.
  static const std::array<QIcon, kTreeImageCount / 2> icons = [] {
    std::array<QIcon, kTreeImageCount / 2> made;
    for (int pair = 0; pair < kTreeImageCount / 2; ++pair) {
      made[pair].addPixmap(DrawImage(2 * pair), QIcon::Normal);
      made[pair].addPixmap(DrawImage(2 * pair + 1), QIcon::Selected);
    }
    return made;
  }();
  // Either slot of a pair may be passed: 4 and 5 both give icon 2, and the selection state picks
  // the picture inside it. Numbers out of range are clamped to the first or last slot, so the
  // array access stays within bounds.
  return icons[static_cast<std::size_t>(std::clamp(image, 0, kTreeImageCount - 1) / 2)];
}

bool IsItemOrMarkup(GXML_Object* node) {
  return IsType(node, GXML_Item::kTypeId) || IsType(node, GXML_MarkupItem::kTypeId);
}

// ---------------------------------------------------------------- OZ keys

// Cut or filled with blanks at the end to exactly `length` characters.
std::u16string PadText(std::u16string text, int length) {
  // A negative length counts as 0 and gives an empty text; cast directly to size_t it would ask
  // for an enormous string.
  text.resize(static_cast<std::size_t>(std::max(length, 0)), u' ');
  return text;
}

struct OZKey {
  std::u16string part;
  std::u16string index;
};

// Order of siblings by OZ. The field lengths and the numeric flag come once from the element being
// placed and are applied to its siblings too, so the keys compared have equal widths. For anything
// but an item or markup item the index length is -1, the index stays empty, and the part alone
// decides.
class OZOrder {
 public:
  explicit OZOrder(GXML_Object* placed)
      : m_partLength(GetOZLevelLength(placed)),
        m_indexLength(IsItemOrMarkup(placed) ? GetOZIndexLength(placed) : -1),
        m_numeric(IsOZLevelNumeric(placed)) {}
  OZKey KeyOf(GXML_Object* element) const {
    OZKey key{PadText(Attribute(element, u"RNoPart"), m_partLength), {}};
    if (m_indexLength >= 0) key.index = PadText(Attribute(element, u"RNoIndex"), m_indexLength);
    return key;
  }
  // <0, 0, >0 as a stands before, with or after b.
  int Compare(const OZKey& a, const OZKey& b) const {
    // As numbers 9 stands before 10; as padded text "10" would stand before "9 ". When the parts
    // are equal, in either mode, the index text decides.
    if (m_numeric) {
      const double x = GAEB_ToDouble(a.part.c_str());
      const double y = GAEB_ToDouble(b.part.c_str());
      if (x != y) return x < y ? -1 : 1;
    } else if (const int c = a.part.compare(b.part); c != 0) {
      return c;
    }
    return a.index.compare(b.index);
  }

 private:
  int m_partLength;
  int m_indexLength;
  bool m_numeric;
};

// Moves `element` behind the last of `siblings` whose key is lower than its own, to the front of
// the container when there is none.
template <class Next>
void MoveToOZPlace(GXML_Object* container, GXML_Object* element, GXML_Object* first, Next next) {
  // The order is built from the element itself, and its key is taken once before the loop, since
  // it is compared with sibling after sibling.
  const OZOrder order(element);
  const OZKey own = order.KeyOf(element);
  GXML_Object* lastLower = nullptr;
  for (GXML_Object* sibling = first; sibling; sibling = next(sibling)) {
    // The element is already a child of the container, so the scan can meet it and must not
    // compare it with itself.
    if (sibling == element) continue;
    // Stops at the first sibling that is not lower, which relies on the siblings already being in
    // order. With 010, 020, 030 and another 020 to place, 010 is the last lower one, so the
    // newcomer lands before the existing 020.
    if (order.Compare(order.KeyOf(sibling), own) >= 0) break;
    lastLower = sibling;
  }
  if (lastLower)
    container->MoveChildAfter(element, lastLower);
  else
    container->MoveChildBefore(element, nullptr);
}

}  // namespace

// ---------------------------------------------------------------- model

CLeftTreeModel::CLeftTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

CLeftTreeModel::~CLeftTreeModel() = default;

// An invalid index gives null, not the root. Callers for which an invalid parent means the top
// level have to choose m_root themselves.
CTreeNode* CLeftTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<CTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CLeftTreeModel::IndexOf(const CTreeNode* node) const {
  // The root has no index of its own: Qt expects an invalid index as the parent of top-level
  // items, and parent() relies on getting one here.
  if (!node || node == &m_root) return {};
  // The index is built from the stored row without a search, so Insert and Remove must renumber
  // the siblings behind the place they change.
  return createIndex(node->row, 0, const_cast<CTreeNode*>(node));
}

QModelIndex CLeftTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const CTreeNode* owner = parent.isValid() ? NodeOf(parent) : &m_root;
  if (column != 0 || row < 0 || row >= static_cast<int>(owner->children.size())) return {};
  return createIndex(row, 0, owner->children[static_cast<std::size_t>(row)].get());
}

QModelIndex CLeftTreeModel::parent(const QModelIndex& child) const {
  const CTreeNode* node = NodeOf(child);
  return node ? IndexOf(node->parent) : QModelIndex();
}

int CLeftTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children.
  if (parent.column() > 0) return 0;
  const CTreeNode* owner = parent.isValid() ? NodeOf(parent) : &m_root;
  return static_cast<int>(owner->children.size());
}

int CLeftTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool CLeftTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QString CLeftTreeModel::Label(const CTreeNode* node) const {
  if (!node) return {};
  // The text is made on the first request and kept until Invalidate resets the flag. It depends on
  // m_marks, which BeginRebuild reads anew, so changed mark texts show only after a rebuild.
  if (!node->labelValid) {
    node->label = Q(TreeItemLabel(node->element, m_marks));
    node->labelValid = true;
  }
  return node->label;
}

int CLeftTreeModel::Image(const CTreeNode* node) const {
  if (!node) return kImageRoot;
  // A negative number means not yet determined; Invalidate sets it back to -1.
  if (node->image < 0) node->image = TreeItemImage(node->element);
  return node->image;
}

GXML_Object* CLeftTreeModel::Element(const QModelIndex& index) const {
  const CTreeNode* node = NodeOf(index);
  return node ? node->element : nullptr;
}

QVariant CLeftTreeModel::data(const QModelIndex& index, int role) const {
  const CTreeNode* node = NodeOf(index);
  if (!node) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return Label(node);
    case Qt::DecorationRole: return TreeIcon(Image(node));
  }
  return {};
}

Qt::ItemFlags CLeftTreeModel::flags(const QModelIndex& index) const {
  const CTreeNode* node = NodeOf(index);
  if (!node) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

CTreeNode* CLeftTreeModel::Find(const GXML_Object* element) const {
  const auto found = m_index.find(element);
  return found == m_index.end() ? nullptr : found->second;
}

void CLeftTreeModel::File(CTreeNode* node) {
  // An explicit stack replaces recursion, so a deeply nested subtree cannot exhaust the call
  // stack.
  std::vector<CTreeNode*> pending{node};
  while (!pending.empty()) {
    CTreeNode* next = pending.back();
    pending.pop_back();
    // A later node for the same element replaces the earlier entry, so Find answers the node filed
    // last.
    if (next->element) m_index[next->element] = next;
    for (const auto& child : next->children) pending.push_back(child.get());
  }
}

void CLeftTreeModel::Unfile(CTreeNode* node) {
  std::vector<CTreeNode*> pending{node};
  while (!pending.empty()) {
    CTreeNode* next = pending.back();
    pending.pop_back();
    // The entry goes only if it still points to this node. If another node has since been filed
    // for the same element, its entry survives.
    if (const auto found = m_index.find(next->element); found != m_index.end() && found->second == next)
      m_index.erase(found);
    for (const auto& child : next->children) pending.push_back(child.get());
  }
}

void CLeftTreeModel::BeginRebuild() {
  // The reset has to be announced before the first node is destroyed, and EndRebuild must follow,
  // or the view stays in the middle of a reset.
  beginResetModel();
  m_rebuilding = true;
  m_root.children.clear();
  m_index.clear();
  m_marks = TreeMarkTexts();
}

void CLeftTreeModel::EndRebuild() {
  m_rebuilding = false;
  endResetModel();
}

void CLeftTreeModel::Clear() {
  // An empty tree would announce the removal of rows 0 to -1, which is no valid range for
  // beginRemoveRows.
  if (m_root.children.empty()) return;
  beginRemoveRows(QModelIndex(), 0, static_cast<int>(m_root.children.size()) - 1);
  m_index.clear();
  // Nodes go after the view forgot them: its persistent indexes point into them until then.
  std::vector<std::unique_ptr<CTreeNode>> gone = std::move(m_root.children);
  m_root.children.clear();
  endRemoveRows();
}

CTreeNode* CLeftTreeModel::AppendChild(CTreeNode* parent, GXML_Object* element) {
  auto node = std::make_unique<CTreeNode>();
  node->element = element;
  node->parent = parent;
  // The row is the child count before the append, so children are numbered from 0 without a second
  // pass.
  node->row = static_cast<int>(parent->children.size());
  CTreeNode* made = node.get();
  parent->children.push_back(std::move(node));
  // Only a rebuild files nodes right away. Nodes of a detached subtree stay out of the index until
  // Insert files the whole subtree.
  if (element && m_rebuilding) m_index[element] = made;
  return made;
}

CTreeNode* CLeftTreeModel::Insert(CTreeNode* parent, int row, std::unique_ptr<CTreeNode> node) {
  row = std::clamp(row, 0, static_cast<int>(parent->children.size()));
  // The announcement carries the clamped row and must come before the children change.
  beginInsertRows(IndexOf(parent), row, row);
  node->parent = parent;
  CTreeNode* made = node.get();
  parent->children.insert(parent->children.begin() + row, std::move(node));
  // Inserting at row 1 among three children gives the new node row 1 and moves the old rows 1 and
  // 2 to 2 and 3. Stale rows would make IndexOf point at the wrong sibling.
  for (std::size_t i = static_cast<std::size_t>(row); i < parent->children.size(); ++i)
    parent->children[i]->row = static_cast<int>(i);
  // Filed before endInsertRows, so code reacting to that notification can already find the new
  // elements.
  File(made);
  endInsertRows();
  return made;
}

void CLeftTreeModel::Remove(CTreeNode* node) {
  CTreeNode* parent = node ? node->parent : nullptr;
  // A null node and the root, which has no parent, are ignored.
  if (!parent) return;
  const int row = node->row;
  beginRemoveRows(IndexOf(parent), row, row);
  // Runs while the subtree is still complete, because it reaches the descendants through their
  // parents' child lists.
  Unfile(node);
  // Holding the node here delays its destruction until the function returns, after endRemoveRows.
  // The caller's pointer to it is dead from then on.
  std::unique_ptr<CTreeNode> gone = std::move(parent->children[static_cast<std::size_t>(row)]);
  parent->children.erase(parent->children.begin() + row);
  for (std::size_t i = static_cast<std::size_t>(row); i < parent->children.size(); ++i)
    parent->children[i]->row = static_cast<int>(i);
  endRemoveRows();
}

void CLeftTreeModel::Invalidate(CTreeNode* node, bool image) {
  if (!node) return;
  node->labelValid = false;
  if (image) node->image = -1;
  const QModelIndex at = IndexOf(node);
  // Nothing is computed here: the signal makes the view ask data again if the row is visible, and
  // that call fills the cleared fields.
  emit dataChanged(at, at, {Qt::DisplayRole, Qt::DecorationRole});
}

// ---------------------------------------------------------------- filler

MyCallback::MyCallback(CLeftTreeModel& model, CTreeNode* base, GXML_Object* skip)
    : m_model(model), m_base(base), m_skip(skip) {}

// Comments get no tree item and leave the stack untouched.
int MyCallback::OnComment(GXML_Object*, const char16_t*) { return 1; }

int MyCallback::OnStart(GXML_Object* node, const char16_t*) {
  // The skipped node is neither pushed here nor popped in OnEnd, so its children are appended
  // directly to the base.
  if (node == m_skip) return 1;
  if (IsType(node, GXML_TYPE_GAEB)) {
    auto* root = static_cast<GXML_GAEB*>(node);
    Push(m_model.AppendChild(Top(), root));
    if (root->Award() && root->Award()->BoQ()) {
      // Everything else hangs below the bill of quantities.
      Pop();
      // The root item is popped before the bill's item is pushed, so both become children of the
      // base, side by side, and the stack still holds one entry for the single Pop in OnEnd.
      Push(m_model.AppendChild(m_base, root->Award()->BoQ()));
    }
    return 1;
  }
  // OnEnd makes the same test, so each push has its pop. Changing only one of the two would hang
  // later items under the wrong parent.
  if (IsTreeElement(node)) Push(m_model.AppendChild(Top(), node));
  return 1;
}

int MyCallback::OnEnd(GXML_Object* node, const char16_t*) {
  if (node == m_skip) return 1;
  if (IsType(node, GXML_TYPE_GAEB)) {
    auto* root = static_cast<GXML_GAEB*>(node);
    // Must be read before the Pop: by now the inner nodes have left the stack, and its top is the
    // bill's item pushed in OnStart.
    if (root->Award() && root->Award()->BoQ() && !m_stack.empty()) m_boqItem = m_stack.back();
    Pop();
    return 1;
  }
  if (IsTreeElement(node)) Pop();
  return 1;
}

// ---------------------------------------------------------------- PositionRef

void PositionRef::Assign(GXML_Object* element) {
  // At most one of the two pointers is set; an element of another type leaves both null.
  item = IsType(element, GXML_Item::kTypeId) ? element : nullptr;
  markupItem = IsType(element, GXML_MarkupItem::kTypeId) ? element : nullptr;
}

GXML_Object* PositionRef::Next() const {
  GXML_Object* from = markupItem ? markupItem : item;
  GXML_Object* parent = core::Parent(from);
  if (!parent) return nullptr;
  // In a list of item, remark, markup item, the step from index 0 passes index 1 and answers the
  // node at index 2.
  for (int i = from->GetIndexInParent() + 1; i < core::ChildCount(parent); ++i)
    if (GXML_Object* node = core::ChildAt(parent, i); IsItemOrMarkup(node)) return node;
  return nullptr;
}

GXML_Object* PositionRef::Previous() const {
  GXML_Object* from = markupItem ? markupItem : item;
  GXML_Object* parent = core::Parent(from);
  if (!parent) return nullptr;
  for (int i = from->GetIndexInParent() - 1; i >= 0; --i)
    if (GXML_Object* node = core::ChildAt(parent, i); IsItemOrMarkup(node)) return node;
  return nullptr;
}

// ---------------------------------------------------------------- OZ placement

GXML_Object* CLeftView::PlaceItemByOZ(GXML_Object* list, GXML_Object* element) {
  // The element must already be a child of this list; it is moved only within it. A null answer
  // therefore means either that nothing was placed or that the element now stands first.
  if (!list || !IsItemOrMarkup(element) || core::Parent(element) != list) return nullptr;
  GXML_Object* first = nullptr;
  for (int i = 0; i < core::ChildCount(list) && !first; ++i)
    if (GXML_Object* node = core::ChildAt(list, i); IsType(node, GXML_Item::kTypeId)) first = node;
  MoveToOZPlace(list, element, first, [](GXML_Object* sibling) {
    PositionRef ref;
    ref.Assign(sibling);
    return ref.Next();
  });
  // Asked only after the move, so the answer is the neighbour at the new place, which
  // InsertTreeNode turns into a row.
  PositionRef placed;
  placed.Assign(element);
  return placed.Previous();
}

GXML_Object* CLeftView::PlaceCategoryByOZ(GXML_Object* body, GXML_Object* element) {
  // The same precondition as for items: the category must already belong to this body, otherwise
  // nothing moves and the answer is null.
  if (!body || !IsType(element, GXML_BoQCtgy::kTypeId) || core::Parent(element) != body) return nullptr;
  GXML_Object* first = nullptr;
  for (int i = 0; i < core::ChildCount(body) && !first; ++i)
    if (GXML_Object* node = core::ChildAt(body, i); IsType(node, GXML_BoQCtgy::kTypeId)) first = node;
  MoveToOZPlace(body, element, first, [](GXML_Object* sibling) { return sibling->NextSibling(); });
  return element->PrevSibling();
}

// ---------------------------------------------------------------- view

CLeftView::CLeftView(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPaneView(parent), m_document(document), m_model(new CLeftTreeModel(this)), m_tree(new CLeftTree(*this, this)) {
  setObjectName(QStringLiteral("CLeftView"));
  m_tree->setObjectName(QStringLiteral("SysTreeView32"));
  m_tree->setModel(m_model);
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);  // no lines at the root
  m_tree->setItemsExpandable(true);
  // The view takes one row's height for the rest, so it need not fetch the labels of hidden rows
  // just to measure them.
  m_tree->setUniformRowHeights(true);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setIconSize(QSize(16, 15));
  m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last section would override ResizeToContents. Without it the only column grows to
  // its text, and the horizontal scroll bar appears for long labels.
  m_tree->header()->setStretchLastSection(false);
  m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree);
  setFocusProxy(m_tree);
  // Connected after setModel, because setModel gives the tree a new selection model; setting a
  // model again would silently lose this connection.
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnSelChanged(); });
}

CLeftView::~CLeftView() {
  // Clearing the model can still change the current index. The null document and the raised
  // counter make OnSelChanged return without touching the document or the panes.
  m_document = nullptr;
  ++m_clearing;
  m_model->Clear();
}

QTreeView* CLeftView::Tree() const { return m_tree; }

void CLeftView::FocusInput() { m_tree->setFocus(); }

void CLeftView::OnUpdate() {
  // While the counter is above zero, OnSelChanged only reports that no object is current; it
  // neither commits edits nor switches the view.
  ++m_clearing;
  // Deleting the items takes the selection away, which only clears the current element.
  if (m_tree->currentIndex().isValid()) m_tree->setCurrentIndex(QModelIndex());
  m_model->Clear();
  --m_clearing;
}

void CLeftView::OnInitialUpdate() {
  // The old items go first, then the new ones are appended inside a model reset. Without a model
  // root the tree simply stays empty.
  OnUpdate();
  GXML_GAEB* root = TheApp().GetModelRoot();
  ++m_clearing;
  m_model->BeginRebuild();
  MyCallback callback(*m_model, m_model->Root());
  if (root) root->Walk(&callback);
  m_model->EndRebuild();
  --m_clearing;
  // Expanding has to wait until after EndRebuild, since a reset discards the view's expansion
  // state.
  if (!m_model->Root()->children.empty()) Expand(m_model->Root()->children.front().get());
  if (CTreeNode* boq = callback.BoQItem()) {
    Expand(boq);
    // The counter is back down here, so this selection takes the normal path and brings up the
    // view for the bill.
    Select(boq);
  }
}

CTreeNode* CLeftView::SelectedNode() const { return m_model->NodeOf(m_tree->currentIndex()); }

GXML_Object* CLeftView::GetSelectedObject() const {
  const CTreeNode* node = SelectedNode();
  return node ? node->element : nullptr;
}

void CLeftView::Expand(CTreeNode* node) {
  if (!node || node->children.empty()) return;
  const QModelIndex at = m_model->IndexOf(node);
  if (!m_tree->isExpanded(at)) m_tree->expand(at);
}

void CLeftView::Select(CTreeNode* node) {
  if (!node) return;
  // Opens the ancestors so the item can be seen. The loop stops below the invisible root, which
  // has no index to expand.
  for (CTreeNode* up = node->parent; up && up != m_model->Root(); up = up->parent) Expand(up);
  m_tree->setCurrentIndex(m_model->IndexOf(node));
}

void CLeftView::OnSelChanged() {
  if (m_clearing) {
    if (m_document) m_document->SetCurrentObject(nullptr, nullptr);
    return;
  }
  // Unlike m_clearing, m_quiet leaves the document's current object as it is.
  if (!m_quiet) ShowSelectedObject();
}

void CLeftView::ShowSelectedObject() {
  ::CommitPendingEdits();
  // Read after the commit, so that a tree change caused by the commit cannot leave an outdated
  // pointer here.
  CTreeNode* node = SelectedNode();
  // With nothing selected, the first top-level item is shown in its place, but it does not become
  // selected in the tree.
  if (!node && !m_model->Root()->children.empty()) node = m_model->Root()->children.front().get();
  if (!node) return;
  GXML_Object* element = node->element;
  if (m_document) m_document->SetCurrentObject(element, this);
  const char* view = nullptr;
  // The label is tested before the table mode, so the item bearing this text keeps its own view
  // even when the table is switched on.
  if (m_model->Label(node).compare(Q(LoadResString(21564, u"Allgemein")), Qt::CaseInsensitive) == 0)
    view = "Allgemein";
  else if (TheApp().tableView)
    view = "Tabelle";
  else
    view = ViewNameOfElement(element);
  if (CMainFrame* frame = MainFrame()) {
    frame->ShowRightView(view);
    frame->RefreshRightView();
  }
  // Comes after the pane switch, so the keyboard stays with the tree even if the new view took the
  // focus.
  m_tree->setFocus();
}

QModelIndex CLeftView::FindItemOfObject(GXML_Object* element) const { return m_model->IndexOf(m_model->Find(element)); }

QModelIndex CLeftView::FindSiblingItemOfObject(const QModelIndex& parent, GXML_Object* element) const {
  const CTreeNode* node = m_model->Find(element);
  const CTreeNode* owner = parent.isValid() ? m_model->NodeOf(parent) : m_model->Root();
  // Answers only a direct child of the given parent, an invalid parent meaning the top level. The
  // element index makes a scan of the siblings unnecessary.
  return node && node->parent == owner ? m_model->IndexOf(node) : QModelIndex();
}

void CLeftView::RelabelItem(const QModelIndex& item) {
  CTreeNode* node = m_model->NodeOf(item);
  if (node && (IsType(node->element, GXML_BoQCtgy::kTypeId) || IsType(node->element, GXML_Item::kTypeId)))
    m_model->Invalidate(node, false);
}

void CLeftView::RefreshObjectItem(GXML_Object* element) {
  CTreeNode* node = m_model->Find(element);
  if (!node) return;
  // A category keeps its image and only gets a new label; items and markup items have both
  // determined again. Other kinds are left unchanged.
  if (IsType(element, GXML_BoQCtgy::kTypeId))
    m_model->Invalidate(node, false);
  else if (IsItemOrMarkup(element))
    m_model->Invalidate(node, true);
}

GXML_Object* CLeftView::SelectItemAt(const QPoint& point) {
  // A click on empty space clears the current index. OnSelChanged then shows the first top-level
  // item, while this function answers null because nothing is selected.
  const QModelIndex hit = m_tree->indexAt(point);
  if (!hit.isValid())
    m_tree->setCurrentIndex(QModelIndex());
  else if (hit != m_tree->currentIndex())
    Select(m_model->NodeOf(hit));
  return GetSelectedObject();
}

// The element's subtree is built detached from the model and put in at once, so a moved item
// keeps its sub-descriptions and a moved category its content.
void CLeftView::InsertTreeNode(CTreeNode* parent, GXML_Object* predecessor, GXML_Object* element) {
  if (!parent) parent = m_model->Root();
  const CTreeNode* before = m_model->Find(predecessor);
  // A predecessor at row 4 of the same parent gives row 5. Without one, or with one that hangs
  // elsewhere, the item becomes the first child.
  const int row = before && before->parent == parent ? before->row + 1 : 0;
  CTreeNode detached;
  // The element itself is skipped, so its descendants gather under the temporary node, and the
  // real node for the element is made afterwards.
  MyCallback callback(*m_model, &detached, element);
  element->Walk(&callback);
  auto node = std::make_unique<CTreeNode>();
  node->element = element;
  node->children = std::move(detached.children);
  // The children still point to the temporary node, which dies at the end of this function. Their
  // rows stay right, because their order does not change.
  for (auto& child : node->children) child->parent = node.get();
  CTreeNode* made = m_model->Insert(parent, row, std::move(node));
  // Selecting runs the usual path: pending edits are committed, the element becomes current and
  // the right pane follows.
  Select(made);
  RelabelItem(m_model->IndexOf(made));
}

void CLeftView::InsertItemNode(bool asChild, GXML_Object* item) {
  if (!IsItemOrMarkup(item)) return;
  // The element must already be in its container. The model order is settled first because the
  // tree row is derived from the predecessor.
  GXML_Object* predecessor = PlaceItemByOZ(core::Parent(item), item);
  CTreeNode* selected = SelectedNode();
  // As a child the item goes below the selection, otherwise beside it under the same parent.
  // Without a selection the parent is null, which InsertTreeNode takes as the top level.
  InsertTreeNode(asChild ? selected : (selected ? selected->parent : nullptr), predecessor, item);
}

void CLeftView::InsertCategoryNode(bool asChild, GXML_Object* category) {
  if (!IsType(category, GXML_BoQCtgy::kTypeId)) return;
  GXML_Object* predecessor = PlaceCategoryByOZ(core::Parent(category), category);
  CTreeNode* selected = SelectedNode();
  // The parent is chosen as for items: the selection itself, the selection's parent, or the top
  // level.
  InsertTreeNode(asChild ? selected : (selected ? selected->parent : nullptr), predecessor, category);
}

void CLeftView::ReinsertNode(GXML_Object* element, bool category) {
  CTreeNode* node = m_model->Find(element);
  // Taken before Remove destroys the node. An element that had no tree item yet is put at the top
  // level.
  CTreeNode* parent = node ? node->parent : m_model->Root();
  if (node) {
    // The interim selection Qt makes when the selected item goes must not switch the view.
    m_quiet = true;
    // Removing first renumbers the siblings, so the row found later is right. With A, B, C at rows
    // 0 to 2 and A moving behind C, C is at row 1 by then and A goes in at row 2.
    m_model->Remove(node);
    m_quiet = false;
  }
  GXML_Object* container = core::Parent(element);
  GXML_Object* predecessor = category ? PlaceCategoryByOZ(container, element) : PlaceItemByOZ(container, element);
  // The subtree is built anew from the model, and the element ends up selected even if another
  // item was selected before.
  InsertTreeNode(parent, predecessor, element);
}

void CLeftView::ReinsertItemNode(GXML_Object* item) {
  if (IsItemOrMarkup(item)) ReinsertNode(item, false);
}

void CLeftView::ReinsertCategoryNode(GXML_Object* category) {
  if (IsType(category, GXML_BoQCtgy::kTypeId)) ReinsertNode(category, true);
}
