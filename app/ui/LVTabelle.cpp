/*
 * Shows the elements below the document's current object as grid rows and writes cell edits back
 * into the GXML model. Rebuild settles the columns, Refill walks the model and registers one
 * element per row, and LoadRow fills in the texts when the grid first needs a row. An edit returns
 * through OnGridNotify, is checked, stored by the commit function for the element's type, and
 * followed by a recalculation and a rewrite of the dependent rows. A column has a fixed id, used
 * by the logic here, and a slot, its present place in the grid; a hidden column has slot -1. The
 * long text of the current row sits in an editor outside the grid and is tracked by m_longTextRow.
 */
#include "app/ui/LVTabelle.h"
#include "app/ui/QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/Totals.h"
#include "app/ui/Commands.h"
#include "app/ui/LVTabelleRows.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/OZEntry.h"
#include "app/ui/TabelleMembers.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"

using core::As;
using core::IsType;
using core::Present;

namespace {

constexpr int kTableGridId = 1169;
const QColor kReadOnlyBackground(226, 225, 222);

// The order in which a row's cells are written.
constexpr int kCellOrder[] = {1,  2,  3,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                              22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 4,  5,  32, 33, 34, 35, 36, 37};

// Passes each element that the model walk starts to the view; AppendRow decides which of them
// become rows.
class TableCallBack : public GXML_Callback {
 public:
  explicit TableCallBack(CLVTabelle& view) : m_view(view) {}
  int OnComment(GXML_Object*, const char16_t*) override { return 0; }
  int OnStart(GXML_Object* node, const char16_t*) override { return Start(node); }
  int OnEnd(GXML_Object*, const char16_t*) override { return 0; }
  int Start(GXML_Object* node) {
    m_view.AppendRow(node);
    return 1;
  }

 private:
  CLVTabelle& m_view;
};

// Every text that begins with the first letter of "Ja" counts as yes.
bool IsYesText(const QString& text) {
  // The word comes from the string resources, so the accepted first letter follows the loaded
  // text. With "Ja", the entries "j", "JA" and "jawohl" count as yes; "nein" and an empty cell
  // count as no.
  const QString yes = Q(LoadResString(21699, u"Ja"));
  if (text.isEmpty()) return false;
  return text.compare(yes, Qt::CaseInsensitive) == 0 || text.left(1).compare(yes.left(1), Qt::CaseInsensitive) == 0;
}

// CORE_SET_NUMBER needs the member's name in the source, hence the switch. k must be 1 to 6: any
// other value would land in the sixth share.
template <class T>
void SetShare(T* owner, int k, double value) {
  switch (k) {
    case 1: CORE_SET_NUMBER(owner, UPComp1, value); break;
    case 2: CORE_SET_NUMBER(owner, UPComp2, value); break;
    case 3: CORE_SET_NUMBER(owner, UPComp3, value); break;
    case 4: CORE_SET_NUMBER(owner, UPComp4, value); break;
    case 5: CORE_SET_NUMBER(owner, UPComp5, value); break;
    default: CORE_SET_NUMBER(owner, UPComp6, value); break;
  }
}

// UP := the sum of the shares, a missing share counting 0.
template <class T>
void SumUPComps(T* owner) {
  double sum = 0;
  for (int k = 1; k <= 6; ++k) sum += core::Number(PriceShare(owner, k));
  CORE_SET_NUMBER(owner, UP, sum);
}

// Null while there is no main frame, so callers test the result before using it.
CLeftView* Tree() {
  CMainFrame* frame = MainFrame();
  return frame ? frame->LeftView() : nullptr;
}

// The parent the refresh climbs to: item lists and bodies are passed over.
GXML_Object* RowParent(GXML_Object* node) {
  GXML_Object* parent = core::Parent(node);
  while (parent && (IsType(parent, GXML_Itemlist::kTypeId) || IsType(parent, GXML_BoQBody::kTypeId)))
    parent = core::Parent(parent);
  return parent;
}

}  // namespace

// One shared set of dialog functions, made on the first call and handed out by reference, so an
// entry can be replaced. The second entry starts empty; callers test an entry before they call it.
TableDialogs& TheTableDialogs() {
  static TableDialogs dialogs{[](GXML_Object* element) -> GXML_Object* {
                                TeilOZ dialog(QApplication::activeWindow());
                                return dialog.EditOZ(element, 0);
                              },
                              {}};
  return dialogs;
}

// The grid is both a Qt child of this view and held by a unique_ptr. The member is destroyed
// before the QWidget base deletes its children, and the grid then leaves the child list, so it is
// deleted once.
CLVTabelle::CLVTabelle(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPaneView(parent), m_document(document), m_grid(std::make_unique<CGridCtrl>(this)) {
  setObjectName(QStringLiteral("Tabelle"));
  // In both maps -1 means that there is no such column; BuildColumns fills in the shown ones.
  m_slotToId.fill(-1);
  m_idToSlot.fill(-1);
  m_grid->setObjectName(QString::number(kTableGridId));
  m_grid->SetOwner(this);
  m_grid->SetRowLoader([this](int row) { LoadRow(row); });
  m_grid->installEventFilter(this);
  setFocusProxy(m_grid.get());
}

// The column widths are read from the grid, so the layout is saved here, while the member still
// exists.
CLVTabelle::~CLVTabelle() {
  m_grid->SetOwner(nullptr);
  SaveColumnLayout();
}

// ---------------------------------------------------------------- layout and filling

bool CLVTabelle::RowsValid() const {
  // Rows hold plain pointers into the model. They may be used only while the document's current
  // object is the one the rows were filled from.
  return m_filledFrom && m_document && m_document->GetCurrentObject() == m_filledFrom;
}

// Starts again for a new or changed document. The order matters: the column table and the share
// count must be known before BuildColumns, and the column count before SetupGrid and Refill.
void CLVTabelle::Rebuild() {
  // Without this reset, a later CommitLongText could write the editor's text into a row of the new
  // model.
  m_longTextRow = -1;
  // The old rows may point into a model that is gone.
  m_filledFrom = nullptr;
  m_rowCount = 0;
  m_markupRows.clear();
  // Keeps at most the header row and adds none when the grid is still empty.
  m_grid->SetRowCount(std::min(m_grid->GetRowCount(), 1));
  GXML_Object* current = m_document ? m_document->GetCurrentObject() : nullptr;
  InitColumnTable(TheColumnTable(), current);
  m_showTimeColumns = false;
  if (current) UpdateBoQTotals(current->GetXmlRoot());
  if (GXML_BoQInfo* info = current ? core::FirstBoQInfo(current) : nullptr) {
    // NoUPComps is outside input: the table has six share columns.
    m_priceShareCount = Present(info->NoUPComps()) ? std::clamp(core::IntegerOf(info->NoUPComps()), 0, 6) : 0;
    if (m_priceShareCount > 0) SetPriceShareHeaders(TheColumnTable(), info);
    if (Present(info->LblTime())) m_showTimeColumns = true;
  }
  BuildColumns();
  SetupGrid();
  Refill();
  ShowRowLongText(1, 1, true, true);
}

// Rebuilds both maps between column ids and grid slots. Slot 0 is the fixed column at the left, so
// the ids start at slot 1: for the ids 6, 7, 20, id 7 gets slot 2 and slot 3 leads back to id 20.
void CLVTabelle::BuildColumns() {
  m_slotToId.fill(-1);
  m_idToSlot.fill(-1);
  ColumnTable& table = TheColumnTable();
  StoredColumnLayout stored = ReadStoredColumnLayout();
  std::vector<int> ids = LayoutColumns(table, stored, m_priceShareCount, m_showTimeColumns);
  // A stored layout without one showable column would leave an empty table: the defaults instead.
  if (ids.empty() && stored.columns > 0) ids = LayoutColumns(table, StoredColumnLayout(), m_priceShareCount, m_showTimeColumns);
  m_columnCount = static_cast<int>(ids.size());
  for (int slot = 1; slot <= m_columnCount; ++slot) {
    const int id = ids[static_cast<std::size_t>(slot - 1)];
    m_slotToId[static_cast<std::size_t>(slot)] = id;
    m_idToSlot[static_cast<std::size_t>(id)] = slot;
  }
  m_grid->SetColumnCount(m_columnCount + 1);
  for (int slot = 1; slot <= m_columnCount; ++slot) {
    const int width = table[static_cast<std::size_t>(IdOf(slot))].width;
    // A width the grid refuses, for example from the stored layout, is replaced by the header's
    // default width.
    if (!m_grid->SetColumnWidth(slot, width)) m_grid->SetColumnWidth(slot, m_grid->horizontalHeader()->defaultSectionSize());
  }
  m_grid->SetColumnWidth(0, 15);
}

void CLVTabelle::SetupGrid() {
  m_grid->SetEditable(true);
  m_grid->SetRowCount(1);
  m_grid->SetColumnCount(m_columnCount + 1);
  m_grid->SetFixedRowCount(1);
  m_grid->SetFixedColumnCount(1);
  for (int id = 0; id <= kLastColumnId; ++id) SetCell(0, id, {}, nullptr, false);
}

// Rebuilds the rows for the existing columns. The walk only collects elements and brings their
// figures up to date; no row text is computed here.
void CLVTabelle::Refill() {
  // Row 0 takes its text from the column table, so the empty text passed here is not used.
  for (int id = 0; id <= kLastColumnId; ++id) SetCell(0, id, {}, nullptr, false);
  GXML_Object* current = m_document ? m_document->GetCurrentObject() : nullptr;
  m_filledFrom = current;
  if (!current) {
    m_rowCount = 0;
    m_markupRows.clear();
    m_grid->SetRowCount(std::min(m_grid->GetRowCount(), 1));
  } else {
    m_rowCount = 0;
    m_rowElements.clear();
    m_markupRows.clear();
    m_fillChangedFigures = false;
    TableCallBack callback(*this);
    // Calls AppendRow for the elements in document order. RefreshElementRows relies on that order,
    // with parents above their children.
    current->Walk(&callback);
    // Items whose totals the fill recomputed: the categories and the bill follow them, so that
    // every edit starts from figures that agree.
    if (m_fillChangedFigures) UpdateBoQTotals(current->GetXmlRoot());
    // The rows are registered at once and written when first read.
    m_grid->SetRowCount(1);
    // The row count went down to the header first, so that old rows are dropped and not kept with
    // their former texts and states.
    m_grid->SetRowCount(m_rowCount + 1);
    // Grid rows count from 1 and the collected elements from 0: row 3 gets element 2. LoadRow
    // finds the element of a row through this pointer.
    for (int row = 1; row <= m_rowCount; ++row) m_grid->SetItemData(row, 1, m_rowElements[static_cast<std::size_t>(row - 1)]);
    m_rowElements.clear();
  }
  RefreshColumnWidths();
}

void CLVTabelle::AppendRow(GXML_Object* node) {
  if (!IsTableRowNode(node)) return;
  // PrepareTableRow stands on the left of the || on purpose: it must run for each row, and on the
  // right it would be skipped once the flag is true.
  m_fillChangedFigures = PrepareTableRow(node) || m_fillChangedFigures;
  m_rowElements.push_back(node);
  ++m_rowCount;
  // The row number has just been raised, so it already is the grid row of this element.
  // RefreshElementRows uses the list to reach the markup rows without a search.
  if (IsType(node, GXML_MarkupItem::kTypeId)) m_markupRows.push_back(m_rowCount);
}

// Called by the grid through the row loader. It uses SetItemText by way of SetCell, not
// SetCellText, so filling a row does not mark its cells as modified.
void CLVTabelle::LoadRow(int row) {
  GXML_Object* element = RowElement(row);
  if (!element) return;
  const TableRowTexts texts = ComputeTableRow(element, m_priceShareCount, m_showTimeColumns);
  for (int id : kCellOrder)
    SetCell(row, id, texts.text[static_cast<std::size_t>(id)], element, texts.editable[static_cast<std::size_t>(id)]);
}

// Writes one cell at fill time, addressed by column id; a hidden column is skipped. Row 0 gets the
// header text and no element pointer.
void CLVTabelle::SetCell(int row, int id, const std::u16string& text, GXML_Object* element, bool editable) {
  const int column = SlotOf(id);
  if (column == -1) return;
  const TabelleColumnDef& def = TheColumnTable()[static_cast<std::size_t>(id)];
  if (row < 1) {
    m_grid->SetItemText(row, column, Q(def.header));
    m_grid->SetItemFormat(row, column, 0);
  } else {
    m_grid->SetItemText(row, column, Q(text));
    m_grid->SetItemFormat(row, column, def.format);
    // The read-only state is only set here, not cleared. A change of state after an edit goes
    // straight to SetCellReadOnly.
    if (!editable && column >= 1) SetCellReadOnly(row, column, true);
  }
  if (row >= 1) m_grid->SetItemData(row, column, element);
}

void CLVTabelle::SaveColumnLayout() {
  // Before the columns are built there is nothing to save, and writing would replace the stored
  // layout with an empty one.
  if (m_columnCount == 0) return;
  std::vector<int> ids, widths;
  for (int slot = 1; slot <= m_columnCount; ++slot) {
    ids.push_back(IdOf(slot));
    widths.push_back(m_grid->GetColumnWidth(slot));
  }
  WriteStoredColumnLayout({m_columnCount, JoinInts(ids), JoinInts(widths)});
}

// A single column of width 0 or 1 is enough to size the whole grid anew, since such a column could
// not be seen.
void CLVTabelle::RefreshColumnWidths() {
  bool autoSize = false;
  for (int slot = 1; slot <= m_columnCount; ++slot) autoSize = autoSize || m_grid->GetColumnWidth(slot) <= 1;
  if (autoSize) m_grid->AutoSize();
}

void CLVTabelle::resizeEvent(QResizeEvent* event) {
  const QSize size = event->size();
  // At 10 pixels or less in either direction the grid keeps its last geometry.
  if (size.width() > 10 && size.height() > 10) m_grid->setGeometry(0, 0, size.width(), size.height());
  CPaneView::resizeEvent(event);
}

void CLVTabelle::FocusInput() { m_grid->setFocus(); }

// Ends all open input of the view. The cell edit is closed before the long text is written, and
// both need the rows to be still valid.
void CLVTabelle::CommitEdits() {
  SaveColumnLayout();
  // An open cell edit is written as the loss of focus would write it.
  m_grid->EndEditing();
  CommitLongText();
  // The grid is the focus proxy, so the focus goes to the grid.
  setFocus();
}

// ---------------------------------------------------------------- notifications

int CLVTabelle::OnGridNotify(const GridNotification& notification) {
  // Each notification first brings the editor to the row concerned. For the row already shown this
  // does nothing, so text being typed there is not disturbed.
  ShowRowLongText(notification.row, notification.column, true, true);
  switch (notification.code) {
    case kGridEndEdit:
      CommitCellEdit(notification.row, notification.column);
      m_grid->viewport()->update();
      return 0;
    // 1 accepts the typed text, 0 refuses it.
    case kGridCheckText: return ValidateCellText(notification.row, notification.column, notification.text) ? 1 : 0;
    case kGridRightClick: OnColumnDialog(); return 0;
    case kGridClick: EditItemNumber(notification.row, notification.column); return 0;
  }
  return 0;
}

namespace {

// The digits before the decimal point of the field a numeric column stores into: a longer value
// would be stored with other digits than typed, or its total could not be formed.
int IntegerDigitsOfColumn(int id) {
  switch (id) {
    case 8:
    case 9:
    case 10: return GXML_DecimalIntegerDigits(GXML_Decimal_11_3::kTypeId);  // quantities
    case 22:
    case 23:
    case 26:
    case 28:
    case 29: return GXML_DecimalIntegerDigits(GXML_Decimal_13_2::kTypeId);  // hours and amounts
    case 27: return GXML_DecimalIntegerDigits(GXML_Decimal_5_2::kTypeId);   // percentages
    default: return GXML_DecimalIntegerDigits(GXML_Decimal_13_3::kTypeId);  // prices and shares
  }
}

}  // namespace

// The listed columns hold texts or yes/no entries and take any input. In the others the number
// must fit the digits of its model field. The grid asks this for a typed text, and CommitCellEdit
// asks again before storing.
bool CLVTabelle::ValidateCellText(int, int column, const QString& text) {
  const int id = IdOf(column);
  switch (id) {
    case 6:
    case 7:
    case 11:
    case 12:
    case 13:
    case 21: return true;
  }
  return FitsNumberField(text.toStdU16String(), IntegerDigitsOfColumn(id));
}

// Tells an empty cell from a zero: "0" gives true with value 0 and is stored, while blanks give
// false, on which callers remove the model element. The column must be shown, which holds for the
// cell being edited.
bool CLVTabelle::ReadCellNumber(int row, int id, double& value) {
  const QString text = m_grid->GetItemText(row, SlotOf(id)).trimmed();
  value = 0;
  if (text.isEmpty()) return false;
  value = GAEB_ToDouble(LocaleToPlainNumber(text.toStdU16String()).c_str());
  return true;
}

// Changes only the read-only bit and keeps the other state bits; the background colour goes with
// it.
void CLVTabelle::SetCellReadOnly(int row, int column, bool readOnly) {
  const unsigned state = m_grid->GetItemState(row, column);
  m_grid->SetItemState(row, column, readOnly ? state | GVIS_READONLY : state & ~GVIS_READONLY);
  m_grid->SetItemBkColour(row, column, readOnly ? kReadOnlyBackground : QColor());
}

// Updates a cell from the model after an edit. Hidden columns are skipped, so callers need not
// check. The cell is marked as modified, which lets it pass the first test in CommitCellEdit at
// its next end of edit.
void CLVTabelle::SetCellText(int row, int id, const std::u16string& text) {
  const int column = SlotOf(id);
  if (column == -1) return;
  m_grid->SetItemText(row, column, Q(text));
  m_grid->SetModified(row, column, true);
}

// Stores one edited cell, choosing the function by the type of the row's element, because the same
// column id means different members for different types.
void CLVTabelle::CommitCellEdit(int row, int column) {
  // Leaving a cell without a change neither stores anything nor marks the document as modified.
  if (!m_grid->GetModified(row, column)) return;
  const int id = IdOf(column);
  GXML_Object* element = RowElement(row);
  // A refused text is not stored: the cell shows the model's value again.
  if (!ValidateCellText(row, column, m_grid->GetItemText(row, column))) {
    if (element)
      m_grid->SetItemText(row, column,
                          Q(ComputeTableRow(element, m_priceShareCount, m_showTimeColumns).text[static_cast<std::size_t>(id)]));
    m_grid->SetModified(row, column, false);
    return;
  }
  if (m_document) m_document->MarkModified(true);
  if (!element) return;
  switch (element->GetTypeId()) {
    case GXML_Item::kTypeId: CommitItem(row, column, id, element); break;
    case GXML_MarkupItem::kTypeId: CommitMarkupItem(row, id, element); break;
    case GXML_SubDescr::kTypeId: CommitSubDescr(row, column, id, element); break;
    case GXML_BoQCtgy::kTypeId: {
      auto* category = static_cast<GXML_BoQCtgy*>(element);
      // CommitDiscounts needs a Totals to write into. If it is still empty after the edit, it is
      // removed again below, so that no empty element stays in the model.
      CORE_ENSURE(category, Totals);
      if (id == 7) {
        // The typed plain text is turned into span markup, because the label is filled by parsing
        // XML.
        const GAEB_String markup = GAEB_String(m_grid->GetItemText(row, column).toStdU16String().c_str()).ToSpanMarkup();
        GXML_MLText* label = CORE_ENSURE(category, LblTx);
        label->Reset();
        label->ParseInnerXml(markup);
        m_grid->AutoSizeRow(row);
        RefreshTree(element);
      } else if (id == 27 || id == 28) {
        CommitDiscounts(row, id, element, category->Totals());
      }
      if (category->Totals() && core::ChildCount(category->Totals()) == 0) core::Remove(category->Totals());
      break;
    }
    case GXML_BoQ::kTypeId: {
      auto* boq = static_cast<GXML_BoQ*>(element);
      // The bill keeps its discount in the BoQInfo; without one there is no place to store it.
      if (!boq->BoQInfo()) break;
      GXML_Totals* totals = CORE_ENSURE(boq->BoQInfo(), Totals);
      if (id == 27 || id == 28) CommitDiscounts(row, id, element, totals);
      if (boq->BoQInfo()->Totals() && core::ChildCount(boq->BoQInfo()->Totals()) == 0) core::Remove(boq->BoQInfo()->Totals());
      break;
    }
  }
}

// One discount kind of a category or the bill replaces the other.
void CLVTabelle::CommitDiscounts(int row, int id, GXML_Object* element, GXML_Object* totalsOwner) {
  // With an amount of 50 stored, typing 3 in column 27 stores 3 percent and removes the amount.
  // Emptying column 27 removes only the percentage and leaves an amount as it is.
  auto* totals = As<GXML_Totals>(totalsOwner);
  if (!totals) return;
  double value = 0;
  const bool present = ReadCellNumber(row, id, value);
  if (id == 27) {
    if (present) {
      CORE_SET_NUMBER(totals, DiscountPcnt, value);
      core::Remove(totals->DiscountAmt());
    } else {
      core::Remove(totals->DiscountPcnt());
    }
  } else {
    if (present) {
      CORE_SET_NUMBER(totals, DiscountAmt, value);
      core::Remove(totals->DiscountPcnt());
    } else {
      core::Remove(totals->DiscountAmt());
    }
  }
  // The category's own net total must be right before the totals that depend on it are formed.
  if (IsType(element, GXML_BoQCtgy::kTypeId)) CalcCategoryNetTotal(element);
  UpdateTotalsAfterEdit(element);
  RefreshElementRows(element, row);
}

// The item's total, then only what depends on it: its categories, the markup items that list it
// and the bill (the same figures as a recalculation of the whole bill, at a cost that does not grow
// with the bill).
void CLVTabelle::RecalculateAfterEdit(GXML_Object* element) {
  // An element outside the counted categories adds nothing to the totals, so neither its own total
  // nor the others are touched.
  if (!IsInCountedCategories(element)) return;
  // The item's total comes first, since the totals above are built from it.
  CalcItemTotal(element);
  UpdateTotalsAfterEdit(element);
}

// A price share or the unit price of an item or a sub-description. A share's sum passes through
// the unit-price text, so UP keeps the unit-price decimals; it is read from that text, not from
// the cell, which may be hidden.
template <class T>
void CLVTabelle::CommitPrices(int row, int id, T* owner) {
  double value = 0;
  if (id != kUnitPriceId) {
    // Column 14 is share 1, so id 16 gives k = 3.
    const int k = id - 13;
    if (ReadCellNumber(row, id, value))
      SetShare(owner, k, value);
    else
      core::Remove(PriceShare(owner, k));
    // With shares of 10.5 and 2.25 and the others missing, UP becomes 12.75. It is then formatted
    // as a unit price and read back, so the model holds the figure that is shown.
    SumUPComps(owner);
    const std::u16string upText = UnitPriceOf(owner->UP());
    SetCellText(row, kUnitPriceId, upText);
    if (upText.empty())
      core::Remove(owner->UP());
    else
      CORE_SET_NUMBER(owner, UP, GAEB_ToDouble(LocaleToPlainNumber(upText).c_str()));
  } else if (ReadCellNumber(row, id, value)) {
    // A unit price typed directly is stored as it is; the shares are not changed here.
    CORE_SET_NUMBER(owner, UP, value);
  } else {
    core::Remove(owner->UP());
  }
}

// Cases that end with break go on to RefreshElementRows; the texts that affect no figure return at
// once.
void CLVTabelle::CommitItem(int row, int column, int id, GXML_Object* element) {
  auto* item = static_cast<GXML_Item*>(element);
  const QString text = m_grid->GetItemText(row, column);
  double value = 0;
  // The setter is passed as a lambda because the macro needs the member's name. It runs after
  // ReadCellNumber has filled value, which it captures by reference.
  auto storeOrRemove = [&](auto* member, auto set) {
    if (ReadCellNumber(row, id, value))
      set();
    else
      core::Remove(member);
  };
  switch (id) {
    case 7:
      SetItemShortText(item, text.toStdU16String());
      m_grid->AutoSizeRow(row);
      RefreshTree(item);
      return;
    case 8:
    case 9:
      // Columns 8 and 9 both write the one Qty of the item.
      storeOrRemove(item->Qty(), [&] { CORE_SET_NUMBER(item, Qty, value); });
      RecalculateAfterEdit(item);
      break;
    case 11: CORE_ENSURE(item, QU)->SetText(text.toStdU16String().c_str()); return;
    case 12: SetSubContractor(item, IsYesText(text)); break;
    case 13: {
      // Yes means that the price is made up of shares: the share cells open, the unit price is
      // locked and its old value removed. No reverses this and removes the shares.
      const bool yes = IsYesText(text);
      if (yes)
        CORE_ENSURE(item, UPBkdn)->SetText(u"Yes");
      else
        core::Remove(item->UPBkdn());
      // Only the shares in use have cells to lock or open, while the removal below goes over all
      // six, so that no share without a column is left behind.
      for (int k = 1; k <= m_priceShareCount; ++k)
        if (const int slot = SlotOf(13 + k); slot != -1) SetCellReadOnly(row, slot, !yes);
      if (yes) {
        core::Remove(item->UP());
      } else {
        for (int k = 1; k <= 6; ++k) core::Remove(PriceShare(item, k));
      }
      if (const int slot = SlotOf(kUnitPriceId); slot != -1) SetCellReadOnly(row, slot, yes);
      break;
    }
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: {
      CommitPrices(row, id, item);
      RecalculateAfterEdit(item);
      // Typing a price or a share ends the state in which the item's price counts as included
      // elsewhere.
      SetUpIncluded(item, false);
      break;
    }
    case 21:
      if (IsYesText(text)) {
        // An item marked in column 21 keeps no price of its own, so the unit price and all six
        // shares go.
        core::Remove(item->UP());
        for (int k = 1; k <= 6; ++k) core::Remove(PriceShare(item, k));
        SetUpIncluded(item, true);
      } else {
        SetUpIncluded(item, false);
      }
      break;
    case 22:
      storeOrRemove(item->TimeQu(), [&] { CORE_SET_NUMBER(item, TimeQu, value); });
      RecalculateAfterEdit(item);
      break;
    case 27:
      storeOrRemove(item->DiscountPcnt(), [&] { CORE_SET_NUMBER(item, DiscountPcnt, value); });
      RecalculateAfterEdit(item);
      break;
    default: return;
  }
  RefreshElementRows(item, row);
}

// In a markup item's row the unit-price column holds its Markup value, so typing 5 there stores a
// Markup of 5, not a UP. Other columns except 12 are not stored.
void CLVTabelle::CommitMarkupItem(int row, int id, GXML_Object* element) {
  auto* markup = static_cast<GXML_MarkupItem*>(element);
  if (id == 12) {
    SetSubContractor(markup, IsYesText(m_grid->GetItemText(row, SlotOf(id))));
  } else if (id == kUnitPriceId) {
    double value = 0;
    if (ReadCellNumber(row, id, value))
      CORE_SET_NUMBER(markup, Markup, value);
    else
      core::Remove(markup->Markup());
    if (IsInCountedCategories(markup)) UpdateTotalsAfterEdit(markup);
  } else {
    return;
  }
  RefreshElementRows(markup, row);
}

// Handles the quantity, the shares and the unit price of a sub-description. An edit in another
// column returns before any recalculation.
void CLVTabelle::CommitSubDescr(int row, int, int id, GXML_Object* element) {
  auto* sub = static_cast<GXML_SubDescr*>(element);
  double value = 0;
  if (id == 8) {
    if (ReadCellNumber(row, id, value))
      CORE_SET_NUMBER(sub, Qty, value);
    else
      core::Remove(sub->Qty());
  } else if (id >= kFirstPriceShareId && id <= kUnitPriceId) {
    CommitPrices(row, id, sub);
  } else {
    return;
  }
  // The item's price and total follow its sub-descriptions, and the bill's totals the item.
  if (GXML_Object* item = RowParent(sub); IsType(item, GXML_Item::kTypeId)) RecalculateAfterEdit(item);
  RefreshElementRows(sub, row);
}

void CLVTabelle::RefreshTree(GXML_Object* element) {
  if (CLeftView* tree = Tree()) tree->RefreshObjectItem(element);
}

// Rewrites the edited row and its ancestors in one pass upward. With an item in row 7, its
// category in row 4 and the bill in row 1, the loop refreshes 7, then 4, then 1. This works
// because a parent's row lies above its children's.
void CLVTabelle::RefreshElementRows(GXML_Object* element, int row) {
  RefreshTree(element);
  // The markup items are recalculated before any cell is written, as the loop over m_markupRows
  // below only copies their figures.
  RecalcMarkupItemsOfParent(element);
  GXML_Object* p = element;
  for (int a = std::min(row, m_rowCount); a >= 1 && p; --a) {
    if (RowElement(a) != p) continue;
    RefreshRow(a, p);
    // An ancestor without a row would never match and would end the climb, which is why RowParent
    // passes over lists and bodies.
    p = RowParent(p);
  }
  // Rows not written yet show the model's figures when they come into view.
  for (int a : m_markupRows) {
    if (!m_grid->IsRowLoaded(a)) continue;
    auto* markup = As<GXML_MarkupItem>(RowElement(a));
    if (!markup) continue;
    // For a markup item, column 8 shows the amount the markup is applied to instead of a quantity.
    SetCellText(a, 8, LoadResString(21692, u"Auf:") + u" " + FormatUnitPriceText(FormatXmlDecimal(core::Number(markup->ITMarkup()))));
    SetCellText(a, kUnitPriceId, UnitPriceOf(markup->Markup()));
    if (IsInCountedCategories(markup)) {
      SetCellText(a, 26, AmountOf(markup->IT()));
      SetCellText(a, 29, AmountOf(markup->IT()));
    }
  }
}

// Rewrites the cells that an edit can change, from the model. Hidden columns are skipped by
// SetCellText.
void CLVTabelle::RefreshRow(int row, GXML_Object* element) {
  if (auto* item = As<GXML_Item>(element)) {
    // This comes before the test for a loaded row: the model's figures must be right even when the
    // row has not been shown yet.
    if (SyncSubDescrUPBkdn(item)) {
      SumSubDescrPrices(item);
      CalcItemTotal(item);
    }
  }
  if (!m_grid->IsRowLoaded(row)) return;
  // Shared by categories and the bill. Without a Totals the cells are written from null members;
  // for a category that is not counted, the two total cells stay as they are.
  auto totalsColumns = [this, row](GXML_Totals* totals, bool counted) {
    if (counted) {
      SetCellText(row, 26, AmountOf(totals ? totals->Total() : nullptr));
      SetCellText(row, 29, AmountOf(totals ? totals->TotAfterDisc() : nullptr));
    }
    SetCellText(row, 27, AmountOf(totals ? totals->DiscountPcnt() : nullptr));
    SetCellText(row, 28, AmountOf(totals ? totals->DiscountAmt() : nullptr));
  };
  if (auto* item = As<GXML_Item>(element)) {
    // An original quantity has priority in column 8. If the quantity is to be determined by the
    // bidder, column 9 shows the current Qty beside it.
    SetCellText(row, 8,
                HasOriginalQuantity(item) ? FormatQuantityText(LocaleToPlainNumber(GetOriginalQuantityText(item)))
                                          : QuantityOf(item->Qty()));
    if (core::Is(item->QtyTBD(), u"Yes")) SetCellText(row, 9, QuantityOf(item->Qty()));
    SetCellText(row, 12, YesNoText(IsSubContractor(item)));
    SetCellText(row, 13, YesNoText(core::Is(item->UPBkdn(), u"Yes")));
    SetCellText(row, kUnitPriceId, UnitPriceOf(item->UP()));
    for (int k = 1; k <= 6; ++k) SetCellText(row, 13 + k, UnitPriceOf(PriceShare(item, k)));
    SetCellText(row, 21, YesNoText(IsUpIncluded(item)));
    SetCellText(row, 22, AmountOf(item->TimeQu()));
    SetCellText(row, 23, core::Text(core::ProductChild(item, kHours)));
    SetCellText(row, 27, AmountOf(item->DiscountPcnt()));
    if (IsInCountedCategories(item) && IsItemCounted(item)) {
      SetCellText(row, 26, AmountOf(core::ProductChild(item, kTotalBeforeDiscount)));
      SetCellText(row, 29, AmountOf(item->IT()));
    }
  } else if (auto* markup = As<GXML_MarkupItem>(element)) {
    SetCellText(row, 12, YesNoText(IsSubContractor(markup)));
  } else if (auto* sub = As<GXML_SubDescr>(element)) {
    SetCellText(row, 8, QuantityOf(sub->Qty()));
    SetCellText(row, 13, YesNoText(core::Is(sub->UPBkdn(), u"Yes")));
    SetCellText(row, kUnitPriceId, UnitPriceOf(sub->UP()));
    for (int k = 1; k <= 6; ++k) SetCellText(row, 13 + k, UnitPriceOf(PriceShare(sub, k)));
  } else if (auto* category = As<GXML_BoQCtgy>(element)) {
    totalsColumns(category->Totals(), IsInCountedCategories(category) != 0);
  } else if (auto* boq = As<GXML_BoQ>(element)) {
    totalsColumns(boq->BoQInfo() ? boq->BoQInfo()->Totals() : nullptr, true);
  }
}

// ---------------------------------------------------------------- long text

GXML_Object* CLVTabelle::LongTextTarget(GXML_Object* element, bool create) {
  // With create false this only looks, so a search adds no Description to the model. Types that
  // have no long text to write give null.
  if (IsType(element, GXML_Description::kTypeId)) return element;
  if (auto* remark = As<GXML_Remark>(element)) return create ? CORE_ENSURE(remark, Description) : remark->Description();
  if (auto* item = As<GXML_Item>(element)) return create ? CORE_ENSURE(item, Description) : item->Description();
  if (auto* sub = As<GXML_SubDescr>(element)) return create ? CORE_ENSURE(sub, Description) : sub->Description();
  if (auto* markup = As<GXML_MarkupItem>(element)) return create ? CORE_ENSURE(markup, Description) : markup->Description();
  return nullptr;
}

// Moves the long-text editor to a row. skipSameRow leaves an unchanged row alone; callers pass
// false when the text must be loaded again.
void CLVTabelle::ShowRowLongText(int row, int column, bool commitFirst, bool skipSameRow) {
  (void)column;
  if (skipSameRow && row == m_longTextRow) return;
  // Must run while m_longTextRow still names the old row, otherwise the edited text would go to
  // the new one.
  if (commitFirst) CommitLongText();
  if (m_searching) {
    // A search shows only the row it ends on.
    m_longTextRow = -1;
    return;
  }
  if (GXML_Object* element = row >= 1 ? RowElement(row) : nullptr) {
    const bool editable = IsAlterBidEditable(element);
    const std::u16string text = GetDetailTextXml(element);
    if (IsType(element, GXML_AddText::kTypeId))
      TheApp().SetDetailText(element, text, false);
    else
      TheApp().SetLongText(element, text, editable);
  }
  m_longTextRow = row;
}

void CLVTabelle::CommitLongText() {
  if (m_longTextRow == -1) return;
  GXML_Object* element = RowElement(m_longTextRow);
  // An unmodified text is not written back, so merely visiting rows does not change the document.
  if (!element || !TheApp().IsLongTextModified()) return;
  // The Description is made only when there is a text to write into it.
  if (GXML_Object* target = LongTextTarget(element, true)) {
    SetDescriptionDetailText(target, TheApp().GetLongText());
    if (m_document) m_document->MarkModified(true);
  }
}

// Offers the number dialog only for a click in column 6, and only for elements that are editable
// and new in the alternative bid. When the dialog is cancelled, nothing changes.
void CLVTabelle::EditItemNumber(int row, int column) {
  if (IdOf(column) != 6) return;
  GXML_Object* element = RowElement(row);
  if (!element || !IsAlterBidEditable(element) || !IsAlterBidNew(element)) return;
  const auto& dialog = TheTableDialogs().editItemNumber;
  if (!dialog || !dialog(element)) return;
  if (CLeftView* tree = Tree()) {
    // The new number can change the element's place among its siblings, so its tree node is
    // inserted anew and not just relabelled.
    if (IsType(element, GXML_Item::kTypeId)) tree->ReinsertItemNode(element);
    if (IsType(element, GXML_BoQCtgy::kTypeId)) tree->ReinsertCategoryNode(element);
  }
  SetCellText(row, 6, FormatOZ(element));
  m_grid->RedrawRow(row);
  if (m_document) m_document->MarkModified(true);
}

void CLVTabelle::OnColumnDialog() {
  // BuildColumns reads the stored layout, so widths the user has dragged would be lost if they
  // were not saved first.
  SaveColumnLayout();
  CTabelleMembers dialog(this);
  if (dialog.DoModal() != 1) return;
  BuildColumns();
  // Cells belong to slots, so after a change of columns the rows must be registered again as well.
  Refill();
  m_grid->viewport()->update();
}

// ---------------------------------------------------------------- navigation

int CLVTabelle::Step(int direction) {
  // Moves by sending the grid real arrow keys, so its own key handling applies. sendEvent returns
  // after the key is handled, so the focus row read below is the new one.
  const int key = direction > 0 ? Qt::Key_Down : Qt::Key_Up;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(m_grid.get(), &press);
  QCoreApplication::sendEvent(m_grid.get(), &release);
  return m_grid->GetFocusCell().row;
}

void CLVTabelle::FocusColumn(int id) {
  const CGridCtrl::Cell focus = m_grid->GetFocusCell();
  // If the column is hidden or no row has the focus, the focus cell stays and only the keyboard
  // focus moves.
  if (focus.row >= 1 && SlotOf(id) != -1) m_grid->SetFocusCell(focus.row, SlotOf(id));
  m_grid->setFocus();
}

// 0 stands for the unit price and 1 to 6 for a share, as IsEmptyPriceRow reports them; another
// value only gives the grid the focus.
void CLVTabelle::FocusPriceColumn(int kind) {
  if (kind == 0)
    FocusColumn(kUnitPriceId);
  else if (kind >= 1 && kind <= 6)
    FocusColumn(13 + kind);
  else
    m_grid->setFocus();
}

namespace {
bool IsCategoryRow(GXML_Object* element) { return IsType(element, GXML_BoQCtgy::kTypeId); }
}  // namespace

// Steps in the direction until `found` holds for a row: true when it did, or the focus left the
// rows; false when the last (first) row was reached without a find. Upward the search never steps
// above row 1.
bool CLVTabelle::StepUntil(int direction, const std::function<bool(int row)>& found) {
  for (int row = m_grid->GetFocusCell().row; direction > 0 ? row < m_rowCount : row > 1;) {
    const int next = Step(direction);
    if (next == -1) return true;
    // The focus did not move, so a further step would not either; without this test the loop would
    // not end.
    if (next == row) return false;
    row = next;
    if (found(row)) return true;
  }
  return false;
}

// The four moves by items and by categories: the focus column stays.
void CLVTabelle::MoveToRow(int direction, bool category) {
  m_grid->setFocus();
  StepUntil(direction, [this, direction, category](int row) {
    GXML_Object* element = RowElement(row);
    // An upward move ends at row 1 even if that row is not of the wanted kind.
    if (direction < 0 && row <= 1) return true;
    // The move by items stops at every row with an element that is not a category, not only at
    // items.
    return category ? IsCategoryRow(element) : element && !IsCategoryRow(element);
  });
}

void CLVTabelle::OnNextItem() { MoveToRow(+1, false); }
void CLVTabelle::OnPrevItem() { MoveToRow(-1, false); }
void CLVTabelle::OnNextGroupLevel() { MoveToRow(+1, true); }
void CLVTabelle::OnPrevGroupLevel() { MoveToRow(-1, true); }

// priceKind is set only when the result is true: 0 for the unit price or a missing markup,
// otherwise what the search for the missing price returns.
bool CLVTabelle::IsEmptyPriceRow(GXML_Object* element, int& priceKind) const {
  if (IsType(element, GXML_Item::kTypeId) && IsItemPriceMissing(element)) {
    priceKind = FindMissingItemPrice(element);
    return true;
  }
  if (IsType(element, GXML_SubDescr::kTypeId) && IsSubDescrPriceMissing(element)) {
    priceKind = FindMissingSubDescrPrice(element);
    return true;
  }
  if (auto* markup = As<GXML_MarkupItem>(element); markup && !Present(markup->Markup())) {
    priceKind = 0;
    return true;
  }
  return false;
}

bool CLVTabelle::SearchEmptyPrice(int direction) {
  return StepUntil(direction, [this](int row) {
    int kind = 0;
    if (!IsEmptyPriceRow(RowElement(row), kind)) return false;
    FocusPriceColumn(kind);
    return true;
  });
}

bool CLVTabelle::SearchEmptyTextAddition(int direction) {
  return StepUntil(direction, [this](int row) {
    GXML_Object* description = LongTextTarget(RowElement(row), false);
    if (!description || !HasEmptyBidderTextComplement(description)) return false;
    // ShowRowLongText shows nothing during a search, so the flag is dropped before the found row
    // is displayed. RunSearch sets it back afterwards.
    m_searching = false;
    ShowRowLongText(row, 1, false, false);
    TheApp().FocusLongTextEditor();
    return true;
  });
}

// A search from the unit-price column in its direction; without a find once more the other way
// (`wrapped` marks that pass), and then the message. Upward the Shift key does not select.
void CLVTabelle::RunSearch(int direction, bool& wrapped, bool (CLVTabelle::*search)(int), const std::u16string& message) {
  // Without a find downward, wrapped becomes true and a second pass runs upward from the last row,
  // which also covers the rows above the start. If that fails too, the message appears. wrapped
  // refers to a member, so both passes see the same flag.
  FocusColumn(kUnitPriceId);
  const bool outer = m_searching;
  m_searching = true;
  if (direction < 0) m_grid->SetShiftKeyHandling(false);
  const bool ended = (this->*search)(direction);
  if (direction < 0) m_grid->SetShiftKeyHandling(true);
  // Restores the former value instead of false, so an enclosing search stays marked as running.
  m_searching = outer;
  // The texts were held back during the steps; now the end row's text is shown. If the search has
  // already shown it, the call does nothing.
  if (!outer) ShowRowLongText(m_grid->GetFocusCell().row, 1, false, true);
  if (ended) return;
  if (wrapped) {
    TheApp().Ui().MessageBox(message, LoadResString(57344, u"Tendiro_L"), UiButtons::Ok, UiIcon::None);
  } else {
    wrapped = true;
    RunSearch(-direction, wrapped, search, message);
  }
  // Clears the mark for the next search, also when the second pass found something and returned
  // early.
  wrapped = false;
}

void CLVTabelle::RunPriceSearch(int direction) {
  RunSearch(direction, m_inPriceSearch, &CLVTabelle::SearchEmptyPrice,
            LoadResString(21808, u"Keine weitere leere Einheitspreise gefunden."));
}

void CLVTabelle::RunTextSearch(int direction) {
  RunSearch(direction, m_inTextSearch, &CLVTabelle::SearchEmptyTextAddition,
            LoadResString(21807, u"Keine weitere leere Textergänzung gefunden."));
}

void CLVTabelle::OnNextEmptyPrice() { RunPriceSearch(+1); }
void CLVTabelle::OnPrevEmptyPrice() { RunPriceSearch(-1); }
void CLVTabelle::OnNextEmptyTextAddition() { RunTextSearch(+1); }
void CLVTabelle::OnPrevEmptyTextAddition() { RunTextSearch(-1); }

void CLVTabelle::OnTextAdditions() {
  ::CommitPendingEdits();
  CGridCtrl::Cell focus = m_grid->GetFocusCell();
  GXML_Object* element = focus.row >= 1 ? RowElement(focus.row) : nullptr;
  // Without a focused row, a table of one row still has a clear target. With more rows the command
  // goes to the tree.
  if (!element && m_rowCount == 1) {
    element = RowElement(1);
    focus = {1, 1};
  }
  if (!element) {
    if (CLeftView* tree = Tree()) tree->OnCommand(cmd::TextAddition);
    return;
  }
  if (const auto& dialog = TheTableDialogs().editTextAdditions) dialog(element);
  // The dialog may have changed the text of this row, so it is loaded again although the row is
  // the same, and the editor's older text is not committed over it.
  ShowRowLongText(focus.row, focus.column, false, false);
}

// MenuTwin first brings related command ids to one value. False tells the caller that the command
// is not handled here.
bool CLVTabelle::OnCommand(int id) {
  switch (cmd::MenuTwin(id)) {
    case cmd::NextItem: OnNextItem(); return true;
    case cmd::PreviousItem: OnPrevItem(); return true;
    case cmd::NextGroupLevel: OnNextGroupLevel(); return true;
    case cmd::PreviousGroupLevel: OnPrevGroupLevel(); return true;
    case cmd::NextEmptyPrice: OnNextEmptyPrice(); return true;
    case cmd::PreviousEmptyPrice: OnPrevEmptyPrice(); return true;
    case cmd::NextEmptyTextAddition: OnNextEmptyTextAddition(); return true;
    case cmd::PreviousEmptyTextAddition: OnPrevEmptyTextAddition(); return true;
    case cmd::TextAddition: OnTextAdditions(); return true;
    case cmd::EditCopy: OnEditCopy(); return true;
    case cmd::EditCut: OnEditCut(); return true;
    case cmd::EditPaste: OnEditPaste(); return true;
  }
  return false;
}

// Alt with an arrow or page key moves by items and categories here, before any shortcut of the
// main window sees the key.
bool CLVTabelle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grid.get() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Other modifier bits, such as the keypad bit that arrow keys can carry, are masked out so
    // that they do not spoil the comparison with Alt alone.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    if (modifiers == Qt::AltModifier) {
      int command = 0;
      switch (key->key()) {
        case Qt::Key_Down: command = cmd::NextItem; break;
        case Qt::Key_Up: command = cmd::PreviousItem; break;
        case Qt::Key_PageDown: command = cmd::NextGroupLevel; break;
        case Qt::Key_PageUp: command = cmd::PreviousGroupLevel; break;
      }
      if (command != 0) {
        // An accepted ShortcutOverride makes Qt deliver the key as a normal key press instead of
        // running a shortcut.
        event->accept();
        // Only the key press runs the command, otherwise it would run twice. It is queued because
        // the move itself sends arrow keys to the grid, which should not happen inside this event;
        // those keys carry no Alt and pass this filter.
        if (event->type() == QEvent::KeyPress)
          QMetaObject::invokeMethod(this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
        return true;
      }
    }
  }
  return CPaneView::eventFilter(watched, event);
}
