// Our grid of cells on Qt's model/view: the operations the item table and the column dialog call
// (row and column counts, cell texts, formats, read-only state, colours, user values, focus cell,
// widths, clipboard) and the notifications they answer. Grid coordinates count the fixed header
// row 0 and the fixed column 0, which Qt shows as the headers; model row r is grid row r + 1.
//
// Rows are filled lazily: the owner registers a row loader, and a row's cells are written by it
// the first time anything reads them, so a bill of 50,000 rows costs only the rows shown. Row
// heights follow the contents of the rows that come into view.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/ui/InPlaceEdit.h"

class CGridCtrl;

// Notification codes the grid and its editor send to the owner.
inline constexpr int kGridClick = -2;        // NM_CLICK
inline constexpr int kGridRightClick = -5;   // NM_RCLICK
inline constexpr int kGridCheckText = -101;  // check request of the editor; also: the focus cell changed
inline constexpr int kGridEndEdit = -176;    // end of an in-place edit

// Key codes of the editor's first and last key.
inline constexpr int VK_LBUTTON = 1;
inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_PRIOR = 33;
inline constexpr int VK_NEXT = 34;
inline constexpr int VK_END = 35;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;

// Cell states.
inline constexpr unsigned GVIS_READONLY = 0x40;
inline constexpr unsigned GVIS_MODIFIED = 0x80;

struct GridNotification {
  int code = 0;
  int row = -1;
  int column = -1;
  QString text;
  int lastKey = 0;
};

// The receiver of the grid's notifications (the view or dialog that owns the grid).
class CGridOwner {
 public:
  virtual ~CGridOwner() = default;
  virtual int OnGridNotify(const GridNotification& notification) = 0;
};

// The cells behind the grid, as Qt's table model.
class CGridModel : public QAbstractTableModel {
 public:
  explicit CGridModel(CGridCtrl& grid) : QAbstractTableModel(nullptr), m_grid(grid) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The Qt signals for changes the grid made.
  void CellChanged(int row, int column);
  void RowChanged(int row);
  void HeaderChanged(int column);
  void BeginRows(int oldRows, int newRows);
  void EndRows(int oldRows, int newRows);
  void BeginColumns(int oldColumns, int newColumns);
  void EndColumns(int oldColumns, int newColumns);

 private:
  CGridCtrl& m_grid;
};

class CGridCtrl : public QTableView {
 public:
  struct Cell {
    int row = -1;
    int column = -1;
    bool IsValid() const { return row >= 0 && column >= 0; }
  };

  explicit CGridCtrl(QWidget* parent = nullptr);
  ~CGridCtrl() override;

  void SetOwner(CGridOwner* owner) { m_owner = owner; }
  // Writes the cells of a row the first time they are read (row >= 1).
  void SetRowLoader(std::function<void(int row)> loader) { m_loader = std::move(loader); }

  // ---- size; counts include the fixed row and column
  bool SetRowCount(int rows);
  bool SetColumnCount(int columns);
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return m_columnCount; }
  void SetFixedRowCount(int rows) { m_fixedRows = rows; }
  void SetFixedColumnCount(int columns) { m_fixedColumns = columns; }
  void SetEditable(bool editable) { m_editable = editable; }
  bool IsEditable() const { return m_editable; }
  // A negative width is refused and leaves the column as it is.
  bool SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;
  // Columns to their contents; the rows follow as they come into view.
  void AutoSize();
  void AutoSizeRow(int row);
  // Sizes the rows in view that were not sized yet (also called from the event loop).
  void SizeVisibleRows();

  // ---- cells
  bool SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column);
  void SetItemFormat(int row, int column, int format);
  int GetItemFormat(int row, int column);
  void SetItemState(int row, int column, unsigned state);
  unsigned GetItemState(int row, int column);
  void SetItemBkColour(int row, int column, QColor colour);  // invalid: the grid's default
  QColor GetItemBkColour(int row, int column);
  // The user value is kept per row: every cell of a row carries the same.
  void SetItemData(int row, int column, void* data);
  void* GetItemData(int row, int column) const;
  bool GetModified(int row, int column) { return GetItemState(row, column) & GVIS_MODIFIED; }
  void SetModified(int row, int column, bool modified);
  bool IsCellEditable(int row, int column);
  bool IsRowLoaded(int row) const;
  void RedrawRow(int row);
  void RedrawCell(int row, int column);

  // ---- focus cell and selection
  Cell GetFocusCell() const;
  void SetFocusCell(int row, int column);
  // With the Shift-key handling off, Shift does not extend the selection while keys move the focus.
  void SetShiftKeyHandling(bool on) { m_shiftHandling = on; }

  // ---- clipboard: tab-separated cells, rows ended by CR LF
  bool CanCopy() const;
  bool CanPaste() const;
  void OnEditCopy();
  // Copy, then every editable cell of the selection emptied through the owner's check and commit.
  void OnEditCut();
  // From the focus cell on; only editable cells change, each through the owner's check and commit.
  void OnEditPaste();

  // ---- in-place editing
  CInPlaceEdit* InPlaceEditor() const { return m_editor; }
  // Ends an open in-place edit as a loss of focus would.
  void EndEditing();
  // Starts editing the cell as if `firstKey` (with its character text) had been pressed.
  bool EditCell(int row, int column, int firstKey, const QString& firstText = QString());

  // Called by the editor: the check request (answered by the owner) and the end of editing.
  int SendCheckRequest(CInPlaceEdit& editor, const QString& text, int lastKey);
  void OnInPlaceEditEnd(CInPlaceEdit& editor, const QString& text, int lastKey);
  // After the end of an edit by Tab, a page or an arrow key: the focus cell moves as the key does
  // and editing goes on there with that key as the first key.
  void ContinueAfterEdit(int key, bool backwards);

  // Sends a notification to the owner; 0 without one.
  int Notify(int code, int row, int column, const QString& text = QString(), int lastKey = 0);

  CGridModel& Model() { return m_model; }

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;

 private:
  friend class CGridModel;
  friend class CGridDelegate;
  struct CellData {
    QString text;
    int format = 0;
    unsigned state = 0;
    QColor background;
  };
  struct Row {
    void* data = nullptr;
    bool loaded = false;
    bool sized = false;
    std::vector<CellData> cells;
  };

  Row& LoadedRow(int row);
  CellData* CellAt(int row, int column);  // null outside the grid
  QModelIndex IndexOf(int row, int column) const;
  void ScheduleRowSizing();
  void MoveByKey(int key, bool backwards);
  void SetCellFromOutside(int row, int column, const QString& text, bool& refused);

  CGridModel m_model;
  CGridOwner* m_owner = nullptr;
  std::function<void(int)> m_loader;
  std::vector<Row> m_rows;
  int m_columnCount = 0;
  int m_fixedRows = 1;
  int m_fixedColumns = 1;
  bool m_editable = false;
  bool m_shiftHandling = true;
  int m_loadingRow = -1;
  QTimer m_sizeTimer;
  // The first key of the edit being opened.
  int m_firstKey = 0;
  QString m_firstText;
  QPointer<CInPlaceEdit> m_editor;
  int m_pressedRow = -1;
};

// Creates the in-place editor for a cell and keeps Qt's own editor handling out of the way: the
// editor ends itself and reports to the grid.
class CGridDelegate : public QStyledItemDelegate {
 public:
  explicit CGridDelegate(CGridCtrl& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void Close(QWidget* editor) { emit closeEditor(editor, QAbstractItemDelegate::NoHint); }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  CGridCtrl& m_grid;
};

// Roles of the model beyond Qt's.
inline constexpr int kGridFormatRole = Qt::UserRole + 1;
