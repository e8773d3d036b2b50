// A table: a grid of cell containers in header rows and body rows. The table owns no cell; it
// records the rows, gives every cell of a row the row's height and sums its own extent.
#pragma once

#include <vector>

#include "print/dom/DOMExport.h"
#include "print/dom/GraphicalElement.h"

class CGlobalFontHandler;

class ORVODOM_API IDOMTable : public IDOMGraphicalElement {
 public:
  IDOMTable();
  IDOMTable(const IDOMTable&) = delete;
  IDOMTable& operator=(const IDOMTable&) = delete;
  ~IDOMTable() override;

  // Empties the lists and clears the flags; header height and extent stay, so a table is filled
  // once.
  void BeginTable();
  void CleanUp() { BeginTable(); }
  void BeginHeader() { m_inHeader = true; }
  void EndHeader();
  // Only a container is taken as a cell; with a border it is first prepared by AdjustContainer
  // (distances must then be given).
  void AddTableCell(IDOMGraphicalElement* cell, const IDOMBorder* border, const IDOMTextDistances* distances);
  void AddNewLine();
  void EndTable();

  // Each throws std::out_of_range outside its list.
  int GetHeaderSize() const { return static_cast<int>(m_headerCells.size()); }
  IDOMGraphicalElement* GetHeaderElement(int index) const;
  int GetHeaderNewlineSize() const { return static_cast<int>(m_headerRowEnds.size()); }
  int GetHeaderNewline(int index) const;
  int GetTableSize() const { return static_cast<int>(m_bodyCells.size()); }
  IDOMGraphicalElement* GetTableElement(int index) const;
  int GetTableNewlineSize() const { return static_cast<int>(m_bodyRowEnds.size()); }
  int GetTableNewline(int index) const;
  float GetTableHeaderHeight() const { return m_headerHeight; }
  bool IsInHeader() const { return m_inHeader; }
  bool IsEnded() const { return m_ended; }

  // Gives the cells of the pending row of the active list (header or body) the row's height.
  void AdjustTableLine();
  // The base-line distances of the font from its bounding box, stored into `distances`; the
  // line height they make. 0, and `distances` untouched, when the handler lacks the font.
  static float CalculateOptimalTextDistances(CGlobalFontHandler* handler, IDOMTextDistances* distances,
                                             const char16_t* fontName, float fontSize, int weight, bool italic);
  // Sizes the cell from the base-line distances and hands it copies of border and distances.
  static void AdjustContainer(IDOMContainer* cell, const IDOMBorder* border, const IDOMTextDistances* distances);

 private:
  std::vector<IDOMGraphicalElement*> m_headerCells;
  std::vector<int> m_headerRowEnds;
  std::vector<IDOMGraphicalElement*> m_bodyCells;
  std::vector<int> m_bodyRowEnds;
  bool m_inHeader = false;
  bool m_ended = false;
  int m_firstUnadjustedHeader = 0;
  int m_firstUnadjustedBody = 0;
  float m_headerHeight = 0;
};
