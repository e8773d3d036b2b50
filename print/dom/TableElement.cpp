/*
 * Gathers cells into a header list and a body list, evens out the heights within a row and sums
 * the table's extent. The expected order is BeginTable, the header rows between BeginHeader and
 * EndHeader, the body rows, then EndTable, with AddNewLine after a row's cells. The header flag
 * alone decides which list a call works on. Cells are kept as plain pointers, so they must outlive
 * their use through the table.
 */
#include "print/dom/TableElement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"

IDOMTable::IDOMTable() = default;

IDOMTable::~IDOMTable() = default;

void IDOMTable::BeginTable() {
  m_headerCells.clear();
  m_headerRowEnds.clear();
  m_bodyCells.clear();
  m_bodyRowEnds.clear();
  m_inHeader = false;
  m_ended = false;
  // These go back with the lists; a stale start would skip the first cells added after the
  // restart.
  m_firstUnadjustedHeader = 0;
  m_firstUnadjustedBody = 0;
}

void IDOMTable::EndHeader() {
  // Must run before the flag drops, because AdjustTableLine picks its list by that flag and would
  // otherwise miss a pending header row.
  AdjustTableLine();
  m_inHeader = false;
}

void IDOMTable::AddTableCell(IDOMGraphicalElement* cell, const IDOMBorder* border,
                             const IDOMTextDistances* distances) {
  // Anything that is not a container, null included, is dropped silently.
  auto* container = dynamic_cast<IDOMContainer*>(cell);
  if (container == nullptr) {
    return;
  }
  if (border != nullptr) {
    AdjustContainer(container, border, distances);
  }
  (m_inHeader ? m_headerCells : m_bodyCells).push_back(cell);
}

void IDOMTable::AddNewLine() {
  if (m_inHeader) {
    // A row end is the cell count so far, one past the row's last cell: rows of 3 and 2 cells
    // store 3 and 5.
    m_headerRowEnds.push_back(GetHeaderSize());
  } else {
    m_bodyRowEnds.push_back(GetTableSize());
  }
  AdjustTableLine();
}

void IDOMTable::EndTable() {
  // Takes in a last row that AddNewLine did not close; with no cells pending it adds nothing.
  AdjustTableLine();
  m_ended = true;
}

IDOMGraphicalElement* IDOMTable::GetHeaderElement(int index) const {
  // A negative index turns into a huge unsigned one, so at() throws for it as well.
  return m_headerCells.at(static_cast<std::size_t>(index));
}

int IDOMTable::GetHeaderNewline(int index) const { return m_headerRowEnds.at(static_cast<std::size_t>(index)); }

IDOMGraphicalElement* IDOMTable::GetTableElement(int index) const {
  return m_bodyCells.at(static_cast<std::size_t>(index));
}

int IDOMTable::GetTableNewline(int index) const { return m_bodyRowEnds.at(static_cast<std::size_t>(index)); }

// The first pass finds the tallest cell and the summed width, the second gives that height to the
// whole row. Cells of 50 by 12 and 80 by 20 both become 20 high; the table grows by 20 and is at
// least 130 wide.
void IDOMTable::AdjustTableLine() {
  std::vector<IDOMGraphicalElement*>& cells = m_inHeader ? m_headerCells : m_bodyCells;
  int& first = m_inHeader ? m_firstUnadjustedHeader : m_firstUnadjustedBody;
  float rowHeight = 0;
  float rowWidth = 0;
  for (std::size_t i = static_cast<std::size_t>(first); i < cells.size(); ++i) {
    rowHeight = std::max(rowHeight, cells[i]->GetDirection().GetHeight());
    rowWidth += cells[i]->GetDirection().GetWidth();
  }
  for (std::size_t i = static_cast<std::size_t>(first); i < cells.size(); ++i) {
    cells[i]->GetDirection().SetHeight(rowHeight);
  }
  if (m_inHeader) {
    m_headerHeight += rowHeight;
  }
  // Moving the start past the handled cells keeps a second call from counting the same row again.
  first = static_cast<int>(cells.size());
  DOMDimension& extent = GetDirection();
  extent.SetHeight(extent.GetHeight() + rowHeight);
  extent.SetWidth(std::max(extent.GetWidth(), rowWidth));
}

float IDOMTable::CalculateOptimalTextDistances(CGlobalFontHandler* handler, IDOMTextDistances* distances,
                                               const char16_t* fontName, float fontSize, int weight, bool italic) {
  if (handler == nullptr || handler->GetFonts() == nullptr) {
    return 0;
  }
  const CFontInformation* font = handler->GetFonts()->FindFont(fontName, weight, italic);
  const CFontMetrics* metrics = font ? font->GetFontMetrics() : nullptr;
  if (metrics == nullptr) {
    return 0;
  }
  // The box is in thousandths of the font size, and its lower edge is usually negative, hence the
  // absolute value. With -200 and 900 at size 10, the distances are 2 and 9 and the line height is
  // 11.
  const float lower = metrics->GetBBoxLLY();
  const float upper = metrics->GetBBoxURY();
  if (distances != nullptr) {
    distances->SetBaseLineToLowerDistance(std::fabs(lower / 1000 * fontSize));
    distances->SetBaseLineToUpperDistance(fontSize * upper / 1000);
  }
  return fontSize * (std::fabs(lower) + upper) / 1000;
}

void IDOMTable::AdjustContainer(IDOMContainer* cell, const IDOMBorder* border, const IDOMTextDistances* distances) {
  if (cell == nullptr) {
    return;
  }
  // Each child counts as one text line.
  const int children = cell->GetCount();
  if (distances != nullptr && distances->GetBaseLineToUpperDistance() > 0 &&
      distances->GetBaseLineToLowerDistance() > 0) {
    const float upper = distances->GetBaseLineToUpperDistance();
    const float lower = distances->GetBaseLineToLowerDistance();
    // Distances of 9 and 2 with 3 children make the cell 33 high, replacing its former height.
    cell->GetDirection().SetHeight((upper + lower) * static_cast<float>(children));
    cell->SetUpperDistToBaseLine(upper);
    cell->SetLowerDistToBaseLine(lower);
  } else {
    // A cell without children has no line to share its height with.
    cell->SetUpperDistToBaseLine(children > 0 ? cell->GetDirection().GetHeight() / static_cast<float>(children) : 0);
    cell->SetLowerDistToBaseLine(0);
  }
  cell->SetBorderWidths(border);
  cell->SetTextDistances(distances);
}
