/*
 * A table view whose public coordinates count the headers as row 0 and column 0, laid over a Qt
 * model that counts data cells from 0, so positions shift by one at the border between them. Cells
 * live in m_rows and are filled on demand: CellAt goes through LoadedRow, which lets m_loader
 * write a data row on first use. One in-place editor at a time is tracked in m_editor and reports
 * back through OnInPlaceEditEnd, and the owner hears of checks, edits and clicks through Notify.
 * Row heights are measured late, for visible rows only, from a zero-delay timer.
 */
#include "app/ui/GridCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "app/core/Application.h"
#include "app/core/NumberTexts.h"
#include "app/ui/InPlaceEdit.h"
#include "app/ui/TabelleColumns.h"

// ---------------------------------------------------------------- model

int CGridModel::rowCount(const QModelIndex& parent) const {
  // Row 0 is the header, so five grid rows are four model rows, and an empty grid gives 0 instead
  // of -1. Cells have no children, hence 0 for a valid parent.
  return parent.isValid() ? 0 : std::max(0, m_grid.GetRowCount() - 1);
}

int CGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_grid.GetColumnCount() - 1);
}

QVariant CGridModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  // This may run the loader, so merely painting a cell can fill its whole row.
  const CGridCtrl::CellData* cell = m_grid.CellAt(index.row() + 1, index.column() + 1);
  if (!cell) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cell->text;
    // The right-aligned bit is tested first and wins if the centre bit is set too; with neither,
    // the text is left-aligned.
    case Qt::TextAlignmentRole: {
      const Qt::Alignment horizontal = (cell->format & DT_RIGHT)    ? Qt::AlignRight
                                       : (cell->format & DT_CENTER) ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
      return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    // An unset colour is returned as an empty value, which leaves the view's normal background in
    // place.
    case Qt::BackgroundRole: return cell->background.isValid() ? QVariant(cell->background) : QVariant();
    // Hands the raw format bits to the delegate, which reads the word-break bit from them.
    case kGridFormatRole: return cell->format;
  }
  return {};
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  // The header measures sections far out of view: a row not written yet stays so.
  if (orientation == Qt::Vertical && !m_grid.IsRowLoaded(section + 1)) return {};
  // Column captions come from grid row 0 and row captions from grid column 0; section 0 therefore
  // belongs to grid index 1.
  const CGridCtrl::CellData* cell =
      orientation == Qt::Horizontal ? m_grid.CellAt(0, section + 1) : m_grid.CellAt(section + 1, 0);
  return cell ? QVariant(cell->text) : QVariant();
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Asking for editability loads the row too, because the read-only bit is kept in the cell.
  if (m_grid.IsCellEditable(index.row() + 1, index.column() + 1)) flags |= Qt::ItemIsEditable;
  return flags;
}

// Takes grid coordinates of a data cell. Row 0 or column 0 has no model index, so callers filter
// those out first.
void CGridModel::CellChanged(int row, int column) {
  const QModelIndex at = index(row - 1, column - 1);
  emit dataChanged(at, at);
}

// Without data columns there is no last cell to name, so no signal is sent.
void CGridModel::RowChanged(int row) {
  if (columnCount() > 0) emit dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1));
}

void CGridModel::HeaderChanged(int column) { emit headerDataChanged(Qt::Horizontal, column - 1, column - 1); }

// Rows are added and removed at the end only. Growing from 5 to 8 grid rows announces model rows 4
// to 6 as inserted; going from 0 to 1 announces nothing, since that row is the header. Must be
// called before m_rows is resized.
void CGridModel::BeginRows(int oldRows, int newRows) {
  const int before = std::max(0, oldRows - 1), after = std::max(0, newRows - 1);
  if (after > before) beginInsertRows(QModelIndex(), before, after - 1);
  if (after < before) beginRemoveRows(QModelIndex(), after, before - 1);
}

// Repeats the arithmetic of BeginRows so that each begin call gets its matching end call, and none
// is sent when the number of model rows did not change.
void CGridModel::EndRows(int oldRows, int newRows) {
  const int before = std::max(0, oldRows - 1), after = std::max(0, newRows - 1);
  if (after > before) endInsertRows();
  if (after < before) endRemoveRows();
}

// A column change resets the model as a whole, because SetColumnCount throws away the cells of the
// data rows.
void CGridModel::BeginColumns(int, int) { beginResetModel(); }
void CGridModel::EndColumns(int, int) { endResetModel(); }

// ---------------------------------------------------------------- delegate

QWidget* CGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row() + 1, column = index.column() + 1;
  const int format = m_grid.GetItemFormat(row, column);
  // m_firstKey and m_firstText must be set before the view asks for an editor; EditCell and edit
  // both do so right before they call the base class.
  auto* editor = new CInPlaceEdit(m_grid, parent, option.rect, format, row, column, m_grid.GetItemText(row, column),
                                  m_grid.m_firstKey, m_grid.m_firstText, (format & DT_WORDBREAK) != 0);
  // Recorded here because the view returns only a bool; the code that began the edit picks the
  // editor up from m_editor and calls Start on it.
  m_grid.m_editor = editor;
  return editor;
}

// The editor holds its own text from the start; a model change must not overwrite what is typed.
void CGridDelegate::setEditorData(QWidget*, const QModelIndex&) const {}
// The editor reports its end to the grid itself.
void CGridDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void CGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The cast relies on createEditor making no other kind of editor.
  static_cast<CInPlaceEdit*>(editor)->SetEditRect(option.rect);
}

// The editor handles Tab, Esc and the loss of focus itself; Qt's delegate would close it first.
bool CGridDelegate::eventFilter(QObject*, QEvent*) { return false; }

void CGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The base class takes wrapping from the view, where it is switched on for all cells, so the
  // flag has to be removed explicitly for cells without the word-break bit.
  if (index.data(kGridFormatRole).toInt() & DT_WORDBREAK)
    option->features |= QStyleOptionViewItem::WrapText;
  else
    option->features &= ~QStyleOptionViewItem::WrapText;
}

// ---------------------------------------------------------------- grid

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), m_model(*this) {
  setModel(&m_model);
  setItemDelegate(new CGridDelegate(*this));
  setEditTriggers(DoubleClicked | SelectedClicked | AnyKeyPressed | EditKeyPressed);
  setSelectionMode(ExtendedSelection);
  setSelectionBehavior(SelectItems);
  setWordWrap(true);
  setTextElideMode(Qt::ElideRight);
  // The lowest possible minimum, so that SetColumnWidth can make columns very narrow.
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setMinimumSectionSize(fontMetrics().height() / 2);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  // A single shot with no delay: scrolling, inserting and resetting in quick succession only
  // restart the timer, and the rows are measured once when control returns to the event loop.
  m_sizeTimer.setSingleShot(true);
  m_sizeTimer.setInterval(0);
  connect(&m_sizeTimer, &QTimer::timeout, this, &CGridCtrl::SizeVisibleRows);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CGridCtrl::ScheduleRowSizing);
  connect(&m_model, &QAbstractItemModel::rowsInserted, this, &CGridCtrl::ScheduleRowSizing);
  connect(&m_model, &QAbstractItemModel::modelReset, this, &CGridCtrl::ScheduleRowSizing);
}

CGridCtrl::~CGridCtrl() {
  // The view's teardown must not run edits into an owner that is going away.
  m_owner = nullptr;
}

bool CGridCtrl::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  const int old = GetRowCount();
  if (rows == old) return true;
  // An open edit is committed while its row still exists; growing the grid does not disturb it.
  if (rows < old) EndEditing();
  m_model.BeginRows(old, rows);
  // The resize has to lie between BeginRows and EndRows, so that the model's row count changes
  // exactly within the announced operation.
  m_rows.resize(static_cast<std::size_t>(rows));
  m_model.EndRows(old, rows);
  return true;
}

bool CGridCtrl::SetColumnCount(int columns) {
  columns = std::max(columns, 0);
  if (columns == m_columnCount) return true;
  // The cells of the data rows are discarded below, so an open edit is written first.
  EndEditing();
  m_model.BeginColumns(m_columnCount, columns);
  m_columnCount = columns;
  // Header rows that are loaded are cut or extended in place and keep their captions. Data rows
  // lose their cells and are loaded again at the new width on next access; their data pointer
  // stays.
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    Row& row = m_rows[r];
    if (r < static_cast<std::size_t>(m_fixedRows)) {
      if (row.loaded) row.cells.resize(static_cast<std::size_t>(columns));
    } else {
      row.loaded = false;
      row.sized = false;
      row.cells.clear();
    }
  }
  m_model.EndColumns(m_columnCount, columns);
  return true;
}

bool CGridCtrl::SetColumnWidth(int column, int width) {
  if (width < 0 || column < 0 || column >= m_columnCount) return false;
  // Column 0 is the view's vertical header, so its width is set there, and width 0 hides it. The
  // other columns are sections of the horizontal header, shifted by one.
  if (column == 0) {
    verticalHeader()->setVisible(width > 0);
    verticalHeader()->setFixedWidth(width);
  } else {
    horizontalHeader()->resizeSection(column - 1, width);
  }
  return true;
}

int CGridCtrl::GetColumnWidth(int column) const {
  // A hidden row header counts as width 0, matching what SetColumnWidth does with 0.
  if (column == 0) return verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
  if (column < 0 || column >= m_columnCount) return 0;
  return horizontalHeader()->sectionSize(column - 1);
}

// Widths come first because the height of wrapped text depends on them. All rows then lose their
// sized mark, but only those in view are measured now; the others follow when they are scrolled
// in.
void CGridCtrl::AutoSize() {
  resizeColumnsToContents();
  for (Row& row : m_rows) row.sized = false;
  SizeVisibleRows();
}

// Measures one data row at once, whether it is in view or not, and marks it so that
// SizeVisibleRows passes over it. Header rows and rows out of range are ignored.
void CGridCtrl::AutoSizeRow(int row) {
  if (row < m_fixedRows || row >= GetRowCount()) return;
  const int wanted = std::max(sizeHintForRow(row - 1), verticalHeader()->minimumSectionSize());
  if (wanted != rowHeight(row - 1)) setRowHeight(row - 1, wanted);
  m_rows[static_cast<std::size_t>(row)].sized = true;
}

void CGridCtrl::ScheduleRowSizing() { m_sizeTimer.start(); }

void CGridCtrl::SizeVisibleRows() {
  const int rows = m_model.rowCount();
  if (rows == 0 || m_columnCount <= 1) return;
  // Sizing changes what is in view; a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    // rowAt gives -1 when no row lies at that position, so the start is held at 0.
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    // Rows that do not fill the viewport leave nothing at its lower edge; the last row is then the
    // end.
    if (last < 0) last = rows - 1;
    bool changed = false;
    for (int r = first; r <= last; ++r) {
      // r is a model row, so its entry in m_rows is one further on.
      Row& row = m_rows[static_cast<std::size_t>(r + 1)];
      if (row.sized) continue;
      // Marked even if the height turns out to fit, so a row is measured once until AutoSize or a
      // column change clears the mark.
      row.sized = true;
      // Resizing a section makes the header recount every position; most rows keep their height.
      const int wanted = std::max(sizeHintForRow(r), verticalHeader()->minimumSectionSize());
      if (wanted == rowHeight(r)) continue;
      setRowHeight(r, wanted);
      changed = true;
    }
    if (!changed) break;
  }
}

// Returns the row with its cells in place, running the loader on first use. The row must be in
// range, which CellAt checks. Header rows, and all rows while no loader is set, start with blank
// cells.
CGridCtrl::Row& CGridCtrl::LoadedRow(int row) {
  Row& data = m_rows[static_cast<std::size_t>(row)];
  if (data.loaded) return data;
  // Set before the loader runs: the loader fills the row through setters such as SetItemText,
  // which come back here and would otherwise start loading again without end.
  data.loaded = true;
  data.cells.assign(static_cast<std::size_t>(m_columnCount), CellData());
  if (row >= m_fixedRows && m_loader) {
    // A loader may read another row and so load it in between. Saving the outer number restores
    // the right one afterwards, and m_loadingRow is what keeps the setters from sending change
    // signals for the row being filled.
    const int outer = m_loadingRow;
    m_loadingRow = row;
    m_loader(row);
    m_loadingRow = outer;
  }
  // Looked up again instead of returning data, because a loader that changes the row count could
  // have moved the rows in memory.
  return m_rows[static_cast<std::size_t>(row)];
}

// The bounds check for nearly all cell access; callers get null outside the grid. The pointer is
// good only until the rows or columns change, so it should not be kept.
CGridCtrl::CellData* CGridCtrl::CellAt(int row, int column) {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_columnCount) return nullptr;
  return &LoadedRow(row).cells[static_cast<std::size_t>(column)];
}

// A header position gives a negative model row or column and thus an invalid index, which
// SetFocusCell and EditCell test for.
QModelIndex CGridCtrl::IndexOf(int row, int column) const { return m_model.index(row - 1, column - 1); }

// Only looks at the mark and never runs the loader, so the header can ask about distant rows
// cheaply.
bool CGridCtrl::IsRowLoaded(int row) const {
  return row >= 0 && row < GetRowCount() && m_rows[static_cast<std::size_t>(row)].loaded;
}

// Does not set the modified bit; the paths for user input call SetModified themselves. An
// unchanged text counts as success and sends no signal.
bool CGridCtrl::SetItemText(int row, int column, const QString& text) {
  CellData* cell = CellAt(row, column);
  if (!cell) return false;
  if (cell->text == text) return true;
  cell->text = text;
  // A caption change goes to the header. A data cell is announced only if its row is not just
  // being loaded, and column 0 has no model cell to announce.
  if (row == 0)
    m_model.HeaderChanged(column);
  else if (row != m_loadingRow && column > 0)
    m_model.CellChanged(row, column);
  return true;
}

QString CGridCtrl::GetItemText(int row, int column) {
  const CellData* cell = CellAt(row, column);
  return cell ? cell->text : QString();
}

// Sends no change signal, so a cell already on screen needs RedrawCell or RedrawRow to show the
// new format.
void CGridCtrl::SetItemFormat(int row, int column, int format) {
  if (CellData* cell = CellAt(row, column)) cell->format = format;
}

int CGridCtrl::GetItemFormat(int row, int column) {
  const CellData* cell = CellAt(row, column);
  return cell ? cell->format : 0;
}

void CGridCtrl::SetItemState(int row, int column, unsigned state) {
  if (CellData* cell = CellAt(row, column)) cell->state = state;
}

unsigned CGridCtrl::GetItemState(int row, int column) {
  const CellData* cell = CellAt(row, column);
  return cell ? cell->state : 0;
}

void CGridCtrl::SetModified(int row, int column, bool modified) {
  // Touches only the modified bit, so a read-only mark on the cell survives, whereas SetItemState
  // replaces all bits.
  if (CellData* cell = CellAt(row, column)) cell->state = modified ? cell->state | GVIS_MODIFIED : cell->state & ~GVIS_MODIFIED;
}

void CGridCtrl::SetItemBkColour(int row, int column, QColor colour) {
  CellData* cell = CellAt(row, column);
  if (!cell || cell->background == colour) return;
  cell->background = colour;
  if (row != m_loadingRow && row >= m_fixedRows && column > 0) m_model.CellChanged(row, column);
}

QColor CGridCtrl::GetItemBkColour(int row, int column) {
  const CellData* cell = CellAt(row, column);
  return cell ? cell->background : QColor();
}

// The pointer belongs to the whole row, so the column is ignored. Storing it does not load the
// row, which lets a caller attach data before the loader needs it.
void CGridCtrl::SetItemData(int row, int, void* data) {
  if (row >= 0 && row < GetRowCount()) m_rows[static_cast<std::size_t>(row)].data = data;
}

void* CGridCtrl::GetItemData(int row, int column) const {
  // The column is checked here although the value is kept per row: a column outside the grid gives
  // null.
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_columnCount) return nullptr;
  return m_rows[static_cast<std::size_t>(row)].data;
}

// The grid's own switch and the headers are tested first, so CellAt, which may load the row, is
// reached only for data cells of an editable grid.
bool CGridCtrl::IsCellEditable(int row, int column) {
  if (!m_editable || row < m_fixedRows || column < m_fixedColumns) return false;
  const CellData* cell = CellAt(row, column);
  return cell && !(cell->state & GVIS_READONLY);
}

void CGridCtrl::RedrawRow(int row) {
  if (row >= m_fixedRows && row < GetRowCount()) m_model.RowChanged(row);
}

void CGridCtrl::RedrawCell(int row, int column) {
  if (row >= m_fixedRows && row < GetRowCount() && column >= 1 && column < m_columnCount) m_model.CellChanged(row, column);
}

CGridCtrl::Cell CGridCtrl::GetFocusCell() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return {};
  return {current.row() + 1, current.column() + 1};
}

void CGridCtrl::SetFocusCell(int row, int column) {
  const QModelIndex index = IndexOf(row, column);
  if (!index.isValid()) return;
  // Changing the current cell runs currentChanged, which commits an open edit and notifies the
  // owner.
  setCurrentIndex(index);
  scrollTo(index);
}

QItemSelectionModel::SelectionFlags CGridCtrl::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  // With shift handling off, a key press always reduces the selection to the new cell, so the
  // keyboard cannot extend it.
  if (!m_shiftHandling && event && event->type() == QEvent::KeyPress)
    return QItemSelectionModel::ClearAndSelect;
  return QTableView::selectionCommand(index, event);
}

// ---------------------------------------------------------------- notifications and keys

int CGridCtrl::Notify(int code, int row, int column, const QString& text, int lastKey) {
  // Without an owner the result is 0, the same value as a refusal. Callers asking for permission
  // therefore have to look at m_owner as well.
  if (!m_owner) return 0;
  GridNotification notification;
  notification.code = code;
  notification.row = row;
  notification.column = column;
  notification.text = text;
  notification.lastKey = lastKey;
  return m_owner->OnGridNotify(notification);
}

int CGridCtrl::SendCheckRequest(CInPlaceEdit& editor, const QString& text, int lastKey) {
  // Without an owner nobody refuses.
  if (!m_owner) return 1;
  return Notify(kGridCheckText, editor.Row(), editor.Column(), text, lastKey);
}

void CGridCtrl::OnInPlaceEditEnd(CInPlaceEdit& editor, const QString& text, int lastKey) {
  // Copied first, because the editor is handed over to be closed before its position is used.
  const int row = editor.Row(), column = editor.Column();
  if (m_editor == &editor) {
    // Cleared before the cell is written and the owner is told, so code reacting to those steps no
    // longer finds an open editor and may start a new edit.
    m_editor = nullptr;
    static_cast<CGridDelegate*>(itemDelegate())->Close(&editor);
  }
  // Only a text that differs is stored and marked as modified; leaving a cell unchanged leaves its
  // state alone.
  if (CellData* cell = CellAt(row, column); cell && cell->text != text) {
    SetItemText(row, column, text);
    SetModified(row, column, true);
  }
  // Sent for an unchanged text too, so the owner hears of the end of each edit.
  Notify(kGridEndEdit, row, column, QString(), lastKey);
}

// Moves on after an edit that was ended by Tab or a cursor key and goes on editing in the new
// cell. Any other key, Return for example, leaves the focus where it is.
void CGridCtrl::ContinueAfterEdit(int key, bool backwards) {
  switch (key) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: break;
    default: return;
  }
  MoveByKey(key, backwards);
  const Cell focus = GetFocusCell();
  // A cell that may not be edited keeps the focus but gets no editor, so editing stops there.
  if (focus.IsValid() && IsCellEditable(focus.row, focus.column)) EditCell(focus.row, focus.column, key);
}

void CGridCtrl::MoveByKey(int key, bool backwards) {
  CursorAction action = MoveNext;
  switch (key) {
    case VK_TAB: action = backwards ? MovePrevious : MoveNext; break;
    case VK_PRIOR: action = MovePageUp; break;
    case VK_NEXT: action = MovePageDown; break;
    case VK_LEFT: action = MoveLeft; break;
    case VK_UP: action = MoveUp; break;
    case VK_RIGHT: action = MoveRight; break;
    case VK_DOWN: action = MoveDown; break;
  }
  // The view works out the target, page steps included; an invalid index means there is nowhere to
  // go and the focus stays.
  const QModelIndex next = moveCursor(action, Qt::NoModifier);
  if (next.isValid()) setCurrentIndex(next);
}

void CGridCtrl::EndEditing() {
  if (m_editor) m_editor->EndEdit();
}

// Starts an edit from code and returns whether an editor is open at the end. It refuses positions
// outside the data cells, cells that may not be edited, and any start while another edit is open.
bool CGridCtrl::EditCell(int row, int column, int firstKey, const QString& firstText) {
  const QModelIndex index = IndexOf(row, column);
  if (!index.isValid() || !IsCellEditable(row, column) || m_editor) return false;
  // Done before the editor exists, since currentChanged ends any open edit and would close the new
  // one at once.
  if (currentIndex() != index) setCurrentIndex(index);
  m_firstKey = firstKey;
  m_firstText = firstText;
  // Calls the base class directly: the override below would replace the first key and text just
  // set.
  const bool started = QTableView::edit(index, AllEditTriggers, nullptr);
  if (started && m_editor) m_editor->Start();
  // m_editor is tested again because the edit may already be over when Start returns.
  return started && m_editor;
}

namespace {

// Translates the starting key for the editor. Return and F2 count alike as VK_RETURN; a key with
// text gives its character code, so "5" gives 53, and a key without text gives Qt's own key code.
int FirstKeyOf(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2: return VK_RETURN;
    case Qt::Key_Space: return VK_SPACE;
  }
  const QString text = key.text();
  return text.isEmpty() ? key.key() : text[0].unicode();
}

}  // namespace

bool CGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (m_editor) return QTableView::edit(index, trigger, event);
  if (!m_editable) return false;
  // Qt would forward the starting key to the editor; the editor applies it itself.
  m_firstKey = VK_LBUTTON;
  // A start without a key press is treated as a mouse click that brings no text along.
  m_firstText.clear();
  if (event && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    m_firstKey = FirstKeyOf(*key);
    m_firstText = key->text();
  }
  const bool started = QTableView::edit(index, trigger, nullptr);
  if (started && m_editor) m_editor->Start();
  return started;
}

void CGridCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The old cell's edit is committed before anything looks at the new cell.
  EndEditing();
  QTableView::currentChanged(current, previous);
  // A mere change of focus sends the check code too, with the text left at its default. The result
  // is ignored, so the owner cannot hold the focus back here.
  if (current.isValid()) Notify(kGridCheckText, current.row() + 1, current.column() + 1);
}

bool CGridCtrl::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste)) {
      // Accepting the override makes Qt deliver the keys to this widget as a normal key press,
      // where keyPressEvent handles them, instead of triggering a window shortcut for the same
      // keys.
      event->accept();
      return true;
    }
  }
  return QTableView::event(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return OnEditCopy();
  if (event->matches(QKeySequence::Cut)) return OnEditCut();
  if (event->matches(QKeySequence::Paste)) return OnEditPaste();
  const Cell focus = GetFocusCell();
  // Backspace and Return would not start an edit in the base class, so they are handled here, and
  // only without modifiers.
  if (focus.IsValid() && event->modifiers() == Qt::NoModifier &&
      (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    EditCell(focus.row, focus.column, FirstKeyOf(*event));
    return;
  }
  if (!m_shiftHandling && (event->modifiers() & Qt::ShiftModifier)) {
    // Passes on a copy of the event without Shift, so Shift+Down moves like Down. The text is
    // kept, so a typed capital letter still begins the edit as a capital.
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text());
    QTableView::keyPressEvent(&plain);
    return;
  }
  QTableView::keyPressEvent(event);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  // A model row counted from 0, or -1 beside the rows; noted for either button before the right
  // click returns.
  m_pressedRow = at.isValid() ? at.row() : -1;
  if (event->button() == Qt::RightButton) return;  // the right click does not move the focus cell
  QTableView::mousePressEvent(event);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // The base class finishes the selection first, so the owner finds it complete when it gets the
  // click. The position is that of the release, in grid coordinates, with -1 for both outside the
  // cells.
  QTableView::mouseReleaseEvent(event);
  const QModelIndex at = indexAt(event->position().toPoint());
  const int row = at.isValid() ? at.row() + 1 : -1, column = at.isValid() ? at.column() + 1 : -1;
  if (event->button() == Qt::LeftButton) Notify(kGridClick, row, column);
  if (event->button() == Qt::RightButton) Notify(kGridRightClick, row, column);
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // A larger viewport can uncover rows that have not been measured yet.
  ScheduleRowSizing();
}

// ---------------------------------------------------------------- clipboard

bool CGridCtrl::CanCopy() const { return GetFocusCell().IsValid() || selectionModel()->hasSelection(); }

bool CGridCtrl::CanPaste() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // Pasting starts at the focus cell, so without one there is no target.
  return m_editable && GetFocusCell().IsValid() && clipboard && !clipboard->text().isEmpty();
}

void CGridCtrl::OnEditCopy() {
  // Copies the rectangle around the selection, unselected cells inside it included: with cells
  // (2,1) and (4,3) selected, rows 2 to 4 of columns 1 to 3 are copied, nine cells in all.
  int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    top = std::min(top, index.row() + 1);
    bottom = std::max(bottom, index.row() + 1);
    left = std::min(left, index.column() + 1);
    right = std::max(right, index.column() + 1);
  }
  // bottom is still -1 if nothing was selected; the focus cell is copied then.
  if (bottom < 0) {
    const Cell focus = GetFocusCell();
    if (!focus.IsValid()) return;
    top = bottom = focus.row;
    left = right = focus.column;
  }
  QString text;
  // Cells are separated by tabs and every row ends with CR LF, the last one too, which is the form
  // OnEditPaste takes apart again.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (column > left) text += QLatin1Char('\t');
      text += GetItemText(row, column);
    }
    text += QStringLiteral("\r\n");
  }
  QGuiApplication::clipboard()->setText(text);
}

// Takes a text that was not typed through the same steps as an edit: check, write, mark, report
// the end. refused is only ever set, so a caller can pass one flag through many cells and look at
// it once.
void CGridCtrl::SetCellFromOutside(int row, int column, const QString& text, bool& refused) {
  // A cell that may not be edited is skipped silently and does not count as a refusal.
  if (!IsCellEditable(row, column)) return;
  // Without an owner the 0 means only that nobody was asked, so the text is accepted.
  if (Notify(kGridCheckText, row, column, text) == 0 && m_owner) {
    refused = true;
    return;
  }
  if (GetItemText(row, column) == text) return;
  SetItemText(row, column, text);
  SetModified(row, column, true);
  Notify(kGridEndEdit, row, column);
}

void CGridCtrl::OnEditCut() {
  // Commits the open edit first, so the clipboard gets the text just typed.
  EndEditing();
  OnEditCopy();
  // The cells are collected before the first one is cleared, because clearing notifies the owner,
  // whose reaction could change the selection.
  std::vector<Cell> cells;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) cells.push_back({index.row() + 1, index.column() + 1});
  if (cells.empty() && GetFocusCell().IsValid()) cells.push_back(GetFocusCell());
  bool refused = false;
  for (const Cell& cell : cells) SetCellFromOutside(cell.row, cell.column, QString(), refused);
}

void CGridCtrl::OnEditPaste() {
  EndEditing();
  const Cell focus = GetFocusCell();
  if (!focus.IsValid() || !m_editable) return;
  QString text = QGuiApplication::clipboard()->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A final line break leaves an empty last entry: "1\t2\r\n3\t4\r\n" splits into two lines and an
  // empty one, which would clear a third row. Only that one is dropped, so empty lines in between
  // do clear their cell.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  bool refused = false;
  // The block is laid down from the focus cell to the right and downwards; whatever passes the
  // last row or column is cut off.
  for (int i = 0; i < lines.size() && focus.row + i < GetRowCount(); ++i) {
    const QStringList cells = lines[i].split(QLatin1Char('\t'));
    for (int j = 0; j < cells.size() && focus.column + j < m_columnCount; ++j)
      SetCellFromOutside(focus.row + i, focus.column + j, cells[j], refused);
  }
  // One message covers the whole paste; the cells that were accepted keep their new texts.
  if (refused)
    TheApp().Ui().MessageBox(LoadResString(21584, u"Die Eingabe ergibt keine gültige Zahl."),
                             LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::Error);
}
