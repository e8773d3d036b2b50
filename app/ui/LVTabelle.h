// The item table: the selected node of the bill and everything below it, one grid row per node,
// with the columns the user chose. Cells are edited in place and committed into the model with
// the recalculation of the totals, the refresh of the rows concerned and of the tree; the table
// keeps the long-text editor on the row the user is in and answers the navigation, search and
// clipboard commands while it is the active upper-right view.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/ui/GridCtrl.h"
#include "app/ui/PaneViews.h"
#include "app/ui/TabelleColumns.h"

class CAngebotsAbgabeDoc;
class GXML_Object;

// The dialogs the table opens that other parts of the program supply: the item-number dialog
// (answers the element when the user took a new number) and the bidder text-addition dialog
// (answers 1 when confirmed). Without one the table opens nothing.
struct TableDialogs {
  std::function<GXML_Object*(GXML_Object*)> editItemNumber;
  std::function<int(GXML_Object*)> editTextAdditions;
};
TableDialogs& TheTableDialogs();

class CLVTabelle : public CPaneView, public CGridOwner {
 public:
  explicit CLVTabelle(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CLVTabelle() override;

  // CPaneView
  bool OnCommand(int id) override;
  void Reload() override { UpdateTable(); }
  void CommitEdits() override;
  void FocusInput() override;
  // The grid is placed by hand (see resizeEvent): its sizes are the view's.
  QSize sizeHint() const override { return m_grid->sizeHint(); }
  QSize minimumSizeHint() const override { return m_grid->minimumSizeHint(); }

  // Layout and filling.
  void UpdateTable() { Rebuild(); }
  void Rebuild();
  void BuildColumns();
  void SetupGrid();
  void Refill();
  void SaveColumnLayout();
  void RefreshColumnWidths();
  void SetCell(int row, int id, const std::u16string& text, GXML_Object* element, bool editable);
  // Appends the node's row when it is a kind the table lists (the fill's callback).
  void AppendRow(GXML_Object* node);

  // Editing.
  int OnGridNotify(const GridNotification& notification) override;
  bool ValidateCellText(int row, int column, const QString& text);
  bool ReadCellNumber(int row, int id, double& value);
  void CommitCellEdit(int row, int column);
  void RefreshElementRows(GXML_Object* element, int row);
  void SetCellReadOnly(int row, int column, bool readOnly);
  void ShowRowLongText(int row, int column, bool commitFirst, bool skipSameRow);
  void CommitLongText();
  void EditItemNumber(int row, int column);
  void OnColumnDialog();

  // Navigation, searches, commands.
  void FocusPriceColumn(int kind);
  void OnNextItem();
  void OnPrevItem();
  void OnNextGroupLevel();
  void OnPrevGroupLevel();
  void OnNextEmptyPrice();
  void OnPrevEmptyPrice();
  void OnNextEmptyTextAddition();
  void OnPrevEmptyTextAddition();
  void OnTextAdditions();
  void OnEditCopy() { m_grid->OnEditCopy(); }
  void OnEditCut() { m_grid->OnEditCut(); }
  void OnEditPaste() { m_grid->OnEditPaste(); }

  // State, for the frame and the tests.
  CGridCtrl& Grid() const { return *m_grid; }
  int ColumnCount() const { return m_columnCount; }
  int RowCount() const { return m_rowCount; }
  int PriceShareCount() const { return m_priceShareCount; }
  bool ShowsTimeColumns() const { return m_showTimeColumns; }
  int LongTextRow() const { return m_longTextRow; }
  int SlotOf(int id) const { return id >= 0 && id < kColumnTableSize ? m_idToSlot[static_cast<std::size_t>(id)] : -1; }
  int IdOf(int slot) const { return slot >= 0 && slot < kColumnTableSize ? m_slotToId[static_cast<std::size_t>(slot)] : -1; }
  // The row's element; null once the document's current element is no longer the one the rows
  // were filled from (the model may be gone: every reset of the model clears it first).
  GXML_Object* RowElement(int row) const {
    return RowsValid() ? static_cast<GXML_Object*>(m_grid->GetItemData(row, 1)) : nullptr;
  }
  bool RowsValid() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Steps the focus row down (+1) or up (-1) as the arrow key does; answers the new focus row.
  int Step(int direction);
  // Moves the focus cell of the current row to the column of the id and focuses the grid.
  void FocusColumn(int id);
  // One empty-field search in a direction; true when a row was found.
  bool SearchEmptyPrice(int direction);
  bool SearchEmptyTextAddition(int direction);
  bool IsEmptyPriceRow(GXML_Object* element, int& priceKind) const;
  void RunPriceSearch(int direction);
  void RunTextSearch(int direction);
  void RunSearch(int direction, bool& wrapped, bool (CLVTabelle::*search)(int), const std::u16string& message);
  bool StepUntil(int direction, const std::function<bool(int row)>& found);
  void MoveToRow(int direction, bool category);
  void LoadRow(int row);
  void SetCellText(int row, int id, const std::u16string& text);  // a rewrite after an edit
  void RefreshRow(int row, GXML_Object* element);
  void RecalculateAfterEdit(GXML_Object* element);
  void RefreshTree(GXML_Object* element);
  void CommitItem(int row, int column, int id, GXML_Object* element);
  void CommitMarkupItem(int row, int id, GXML_Object* element);
  template <class T>
  void CommitPrices(int row, int id, T* owner);
  void CommitSubDescr(int row, int column, int id, GXML_Object* element);
  void CommitDiscounts(int row, int id, GXML_Object* element, GXML_Object* totalsOwner);
  GXML_Object* LongTextTarget(GXML_Object* element, bool create);

  CAngebotsAbgabeDoc* m_document;
  std::unique_ptr<CGridCtrl> m_grid;
  std::array<int, kColumnTableSize> m_slotToId;
  std::array<int, kColumnTableSize> m_idToSlot;
  int m_columnCount = 0;
  int m_priceShareCount = 0;
  bool m_showTimeColumns = false;
  int m_rowCount = 0;
  int m_longTextRow = -1;
  bool m_inPriceSearch = false;
  bool m_inTextSearch = false;
  GXML_Object* m_filledFrom = nullptr;  // the current element the rows show
  bool m_searching = false;
  bool m_fillChangedFigures = false;  // the fill recomputed an item total that was not up to date  // a search steps: the long text follows only the row it ends on
  std::vector<int> m_markupRows;  // rows of markup items, for the refresh after an edit
  std::vector<GXML_Object*> m_rowElements;  // the fill's rows until the grid has them
};
