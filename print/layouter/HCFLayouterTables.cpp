// Tables: rows of cells laid out one below the other, each row's cells stacked to the right of its
// first cell; a row that does not fit goes to a new page, where the header rows are repeated.
#include "print/layouter/HCFLayouter.h"

#include "print/dom/GraphicalElement.h"
#include "print/dom/TableElement.h"

namespace {

// Walks a cell list cut into rows by its row-break indexes.
class RowWalk {
 public:
  RowWalk(int breakCount, int (IDOMTable::*breakAt)(int) const, const IDOMTable& table)
      : m_table(table), m_breakAt(breakAt), m_breakCount(breakCount) {
    ReadNext();
  }
  // True when cell `index` starts a row after the first.
  bool StartsRow(int index) {
    if (index != m_next) {
      return false;
    }
    ReadNext();
    return true;
  }

 private:
  void ReadNext() { m_next = m_read < m_breakCount ? (m_table.*m_breakAt)(m_read++) : -1; }

  const IDOMTable& m_table;
  int (IDOMTable::*m_breakAt)(int) const;
  int m_breakCount;
  int m_read = 0;
  int m_next = -1;
};

}  // namespace

void CHCFLayouter::AddTable(IDOMTable* table, bool measureOnly) {
  if (table == nullptr) {
    return;
  }
  float startX = m_position.GetWidth();
  if (!m_bHeadAndFootLinesPlaced) {
    AddHeadAndFootLineToPage(false);
    m_bHeadAndFootLinesPlaced = true;
  }
  // The header and the first row start together.
  if (table->GetTableSize() > 0) {
    const float needed = table->GetTableHeaderHeight() + table->GetTableElement(0)->GetDirection().GetHeight();
    if (Current().lower + BottomReserve() > m_position.GetHeight() - needed) {
      BreakTable(startX, measureOnly);
    }
  }
  AddTableHeader(table, measureOnly);

  RowWalk rows(table->GetTableNewlineSize(), &IDOMTable::GetTableNewline, *table);
  IDOMGraphicalElement* first = nullptr;
  for (int i = 0; i < table->GetTableSize(); ++i) {
    IDOMGraphicalElement* cell = table->GetTableElement(i);
    if (rows.StartsRow(i)) {
      m_position.SetWidth(startX);
      first = nullptr;
    }
    if (first == nullptr) {
      first = cell;
      if (Current().lower + BottomReserve() > m_position.GetHeight() - cell->GetDirection().GetHeight()) {
        BreakTable(startX, measureOnly);
        AddTableHeader(table, measureOnly);
      }
      PlaceFirstCell(cell, false, measureOnly);
    } else {
      AddBoxAdjusted(first, cell, ADJUST_RIGHT, !measureOnly, START_AT_REFERENCE, false, DOMDimension(0, 0),
                     NoFixedPoint, NoFixedPoint, 0, 0, 0, 0, 0, false);
    }
  }
}

void CHCFLayouter::AddTableHeader(IDOMTable* table, bool measureOnly) {
  if (table == nullptr || table->GetHeaderSize() == 0) {
    return;
  }
  const float startX = m_position.GetWidth();
  RowWalk rows(table->GetHeaderNewlineSize(), &IDOMTable::GetHeaderNewline, *table);
  // Stacking widens a row's first cell to the row; each gets its own width back afterwards, so the
  // header lands the same way every time it is repeated.
  IDOMGraphicalElement* first = nullptr;
  float firstWidth = 0;
  const auto restoreFirst = [&] {
    if (first != nullptr) {
      first->GetDirection().SetWidth(firstWidth);
    }
  };
  for (int i = 0; i < table->GetHeaderSize(); ++i) {
    IDOMGraphicalElement* cell = table->GetHeaderElement(i);
    if (rows.StartsRow(i)) {
      m_position.SetWidth(startX);
      restoreFirst();
      first = nullptr;
    }
    cell->SetPosition(DOMDimension(0, 0));
    if (first == nullptr) {
      first = cell;
      firstWidth = cell->GetDirection().GetWidth();
      PlaceFirstCell(cell, true, measureOnly);
    } else {
      AddBoxAdjusted(first, cell, ADJUST_RIGHT, !measureOnly, START_AT_REFERENCE, true, DOMDimension(0, 0),
                     NoFixedPoint, NoFixedPoint, 0, 0, 0, 0, 0, false);
    }
  }
  restoreFirst();
}

void CHCFLayouter::PlaceFirstCell(IDOMGraphicalElement* cell, bool copyImage, bool measureOnly) {
  if (!measureOnly) {
    AddBox(cell, copyImage);
    return;
  }
  // Measuring adds nothing to the page; cells are containers.
  if (auto* container = dynamic_cast<IDOMContainer*>(cell)) {
    container->SetPageNr(m_nPageNr);
    PlaceContainerItems(container, m_position, copyImage, false, nullptr, false, 0, 0, 0, false, false);
  }
}

void CHCFLayouter::BreakTable(float& startX, bool measureOnly) {
  const float leftBefore = Current().left;
  NewPageMovingBookmark(!measureOnly);
  startX += Current().left - leftBefore;
  m_position.SetWidth(startX);
}

IDOMTable* CTableFormatter::CreateTable() { return new IDOMTable(); }
