/*
 * Lets the user choose which table columns are visible and in what order, in a grid with one row
 * per position. DoModal loads the stored layout into m_choices and the grid, and the grid's
 * notifications then change both together. Row i always shows entry i of m_choices, so a reordered
 * entry keeps its column id while its row number changes. The profile is written only after OK;
 * the table view's own column table is read here but not changed.
 */
#include "app/ui/TabelleMembers.h"
#include "app/ui/QtText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <vector>

#include "app/core/NumberTexts.h"
#include "app/ui/TabelleColumns.h"

namespace {

constexpr int kMembersGridId = 1170;

// Zero counts as not visible, as it does in SaveChoices.
std::u16string ShownText(int width) { return width > 0 ? LoadResString(21699, u"Ja") : LoadResString(21727, u"Nein"); }

}  // namespace

// The grid has both a parent widget and a unique_ptr. The member is destroyed before the QWidget
// base deletes its children, and the grid then leaves the parent's list, so it is deleted once.
CTabelleMembers::CTabelleMembers(QWidget* parent) : QDialog(parent), m_grid(std::make_unique<CGridCtrl>(this)) {
  setObjectName(QStringLiteral("CTabelleMembers"));
  setWindowTitle(QStringLiteral("Anzeigeeigenschaften der Tabellenspalten"));
  m_grid->setObjectName(QString::number(kMembersGridId));
  m_grid->SetOwner(this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("2"));
  auto* standard = new QPushButton(QStringLiteral("Standard"), this);
  standard->setObjectName(QStringLiteral("3"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(standard, &QPushButton::clicked, this, &CTabelleMembers::OnStandard);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(standard);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_grid.get());
  layout->addLayout(buttons);
  resize(420, 560);
}

// Withdraws the owner before the grid is destroyed, so the grid no longer refers to a dialog that
// is going away.
CTabelleMembers::~CTabelleMembers() { m_grid->SetOwner(nullptr); }

// Answers 1 for OK and 2 for every other way of closing. Calling exec directly would show an
// unfilled grid and save nothing.
int CTabelleMembers::DoModal() {
  OnInitDialog();
  const int result = exec() == QDialog::Accepted ? 1 : 2;
  if (result == 1) SaveChoices();
  return result;
}

void CTabelleMembers::SetGridCell(int row, int column, const std::u16string& text, bool editable) {
  static const std::pair<unsigned, const char16_t*> kHeaders[] = {
      {0, u""}, {21724, u"Spalte"}, {21725, u"Reihenfolge"}, {21726, u"Sichtbar"}};
  std::u16string shown = text;
  // In the header row the passed text is ignored and the fixed caption is used, so callers such as
  // OnStandard may run over row 0 without destroying it.
  if (row == 0 && column >= 0 && column < 4) {
    const auto& [id, fallback] = kHeaders[column];
    shown = id ? LoadResString(id, fallback) : fallback;
  }
  m_grid->SetItemText(row, column, Q(shown));
  const bool wrapped = row == 0 || (column >= 1 && column <= 3);
  m_grid->SetItemFormat(row, column,
                        wrapped ? DT_WORDBREAK : DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The whole grid is editable, so each data cell that must not be typed into is locked here; only
  // the position column is passed as editable.
  if (row >= 1 && column >= 1 && !editable) m_grid->SetItemState(row, column, m_grid->GetItemState(row, column) | GVIS_READONLY);
}

void CTabelleMembers::OnInitDialog() {
  m_grid->SetEditable(true);
  m_grid->SetRowCount(1);
  m_grid->SetColumnCount(4);
  m_grid->SetFixedRowCount(1);
  m_grid->SetFixedColumnCount(1);
  const StoredColumnLayout stored = ReadStoredColumnLayout();
  m_grid->SetRowCount(kPositions + 1);

  // Slots that are not filled keep -1 and are skipped when the widths are assigned. The limit of
  // 50 in both loops protects this array from a larger stored count.
  std::array<int, 50> ids;
  ids.fill(-1);
  std::u16string idText = stored.slotToId;
  for (int k = 0; k < std::min(stored.columns, 50) && !idText.empty(); ++k) idText = TakeFirstInt(idText, ids[static_cast<std::size_t>(k)]);
  const ColumnTable& table = TheColumnTable();
  for (int i = 0; i <= kPositions; ++i) {
    const TabelleColumnDef& def = table[static_cast<std::size_t>(i)];
    // Every entry starts hidden with its width kept as magnitude; a positive stored width then
    // makes it visible.
    m_choices[static_cast<std::size_t>(i)] = {i, def.header, -std::abs(def.width)};
  }
  std::u16string widthText = stored.sizes;
  for (int k = 0; k < std::min(stored.columns, 50) && !widthText.empty(); ++k) {
    int width = 0;
    widthText = TakeFirstInt(widthText, width);
    const int id = ids[static_cast<std::size_t>(k)];
    // Only the positions the dialog lists: a stored id beyond them would be a hidden entry.
    if (id >= 0 && id <= kPositions) m_choices[static_cast<std::size_t>(id)].width = std::min(width, kMaxColumnWidth);
  }
  for (int column = 0; column < 4; ++column) SetGridCell(0, column, {}, false);
  for (int i = 1; i <= kPositions; ++i) {
    SetGridCell(i, 0, IntToText(i), false);
    SetGridCell(i, 1, table[static_cast<std::size_t>(i)].header, false);
    SetGridCell(i, 2, IntToText(i), true);
    SetGridCell(i, 3, ShownText(m_choices[static_cast<std::size_t>(i)].width), false);
  }
  // The layout must run before the viewport is measured, as the dialog has not been shown yet and
  // the column widths are shares of that measure. Column 0 with the row numbers gets width 0.
  layout()->activate();
  const int width = m_grid->viewport()->width();
  m_grid->SetColumnWidth(0, 0);
  m_grid->SetColumnWidth(1, width / 2);
  m_grid->SetColumnWidth(2, width / 4);
  m_grid->SetColumnWidth(3, width / 4);
}

int CTabelleMembers::OnGridNotify(const GridNotification& notification) {
  const int row = notification.row, column = notification.column;
  const bool dataRow = row >= 1 && row <= kPositions;
  switch (notification.code) {
    case kGridCheckText: return 1;  // every position text is accepted
    case kGridClick:
      if (dataRow && column == 3) {
        ColumnChoice& choice = m_choices[static_cast<std::size_t>(row)];
        if (m_grid->GetItemText(row, column) == Q(LoadResString(21727, u"Nein"))) {
          // A width of 0 has no sign to turn, so it becomes 1; otherwise the entry could never be
          // switched to visible.
          choice.width = choice.width == 0 ? 1 : std::abs(choice.width);
        } else {
          choice.width = -std::abs(choice.width);
        }
        m_grid->SetItemText(row, column, Q(ShownText(choice.width)));
        m_grid->viewport()->update();
      }
      break;
    case kGridEndEdit:
      if (dataRow && column == 2) {
        // Text without leading digits reads as 0, which MoveRow clamps to the first position.
        MoveRow(row, TextToInt(m_grid->GetItemText(row, column).toStdU16String()));
        m_grid->viewport()->update();
      }
      break;
  }
  return 0;
}

// Removes the entry and inserts it at its final position, and the entries between move up or down
// by one. Moving 2 to 4 turns A B C D into A C D B. A target beyond the end is clamped, and
// WriteRows replaces the typed number even when the entry stays where it was.
void CTabelleMembers::MoveRow(int from, int to) {
  if (from == to) return;
  to = std::clamp(to, 1, kPositions);
  if (from < 1 || from > kPositions) return;
  const ColumnChoice moved = m_choices[static_cast<std::size_t>(from)];
  // Entry 0 belongs to the header row and stays out of the move, hence the offsets of one.
  std::vector<ColumnChoice> list(m_choices.begin() + 1, m_choices.begin() + kPositions + 1);
  list.erase(list.begin() + (from - 1));
  list.insert(list.begin() + (to - 1), moved);
  std::copy(list.begin(), list.end(), m_choices.begin() + 1);
  WriteRows();
}

void CTabelleMembers::WriteRows() {
  for (int i = 1; i <= kPositions; ++i) {
    const ColumnChoice& choice = m_choices[static_cast<std::size_t>(i)];
    m_grid->SetItemText(i, 1, Q(choice.text));
    m_grid->SetItemText(i, 2, Q(IntToText(i)));
    m_grid->SetItemText(i, 3, Q(ShownText(choice.width)));
  }
}

// Puts the entries back into id order with the shared column table's current widths, sign
// included. Nothing is stored until OK, so cancelling still drops it.
void CTabelleMembers::OnStandard() {
  const ColumnTable& table = TheColumnTable();
  for (int i = 0; i <= kPositions; ++i) {
    const TabelleColumnDef& def = table[static_cast<std::size_t>(i)];
    SetGridCell(i, 0, {}, false);
    SetGridCell(i, 1, def.header, false);
    SetGridCell(i, 2, IntToText(i), true);
    SetGridCell(i, 3, ShownText(def.width), false);
    m_choices[static_cast<std::size_t>(i)] = {i, def.header, def.width};
  }
  m_grid->viewport()->update();
}

// Writes the visible entries in row order, ids and widths in step as LayoutColumns expects them.
// With nothing visible the count is 0, which LayoutColumns takes as no stored layout and answers
// with the default columns.
void CTabelleMembers::SaveChoices() const {
  std::vector<int> ids, widths;
  for (int i = 1; i <= kPositions; ++i) {
    const ColumnChoice& choice = m_choices[static_cast<std::size_t>(i)];
    if (choice.width <= 0) continue;
    ids.push_back(choice.id);
    widths.push_back(choice.width);
  }
  WriteStoredColumnLayout({static_cast<int>(ids.size()), JoinInts(ids), JoinInts(widths)});
}
