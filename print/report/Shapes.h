// The element kinds that print no text of their own besides pictures: a line drawn along its box,
// a rectangle printed with its border and background, and a table cell, a box at a row and column
// of a table that holds other elements.
#pragma once

#include <vector>

#include "print/report/Placeable.h"
#include "print/report/ReportExport.h"

// A line drawn with the element's width and height, its left border width as the thickness.
class ORVOREPORT_API CLine : public CPlaceable {
 public:
  CLine();
  ~CLine() override;

  // `node` is the "Line" element; Save creates "Line" under `node`. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;

  bool GetExtendToReportZoneEnd() const { return m_extendToZoneEnd; }
  void SetExtendToReportZoneEnd(bool extend) { m_extendToZoneEnd = extend; }
  bool GetExtendToLayoutFooter() const { return m_extendToFooter; }
  void SetExtendToLayoutFooter(bool extend) { m_extendToFooter = extend; }

 private:
  friend struct orvoreport::RecordTable<CLine>;
  bool m_extendToZoneEnd = false;
  bool m_extendToFooter = false;
};

class ORVOREPORT_API CRectangle : public CPlaceable {
 public:
  CRectangle();
  ~CRectangle() override;

  // `node` is the "Rectangle" element; Save creates "Rectangle" under `node`. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;
};

// One cell of a table. The cells of a table share the table ID and differ in row and column; the
// cell lists its elements but does not own them (the zone or page that owns the cell does), and
// its record does not write them (the zone or page record lists them).
class ORVOREPORT_API CTableCell : public CPlaceable {
 public:
  CTableCell();
  ~CTableCell() override;

  // `node` is the "TableCell" element; Save creates "TableCell" under `node`. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;

  int GetTableID() const { return m_tableID; }
  void SetTableID(int id) { m_tableID = id; }
  int GetRowIndex() const { return m_row; }
  void SetRowIndex(int row) { m_row = row; }
  int GetColIndex() const { return m_column; }
  void SetColIndex(int column) { m_column = column; }

  int GetCellElementCount() const { return static_cast<int>(m_elements.size()); }
  // Null outside 0 to count - 1.
  CPlaceable* GetCellElementAt(int index) const;
  void AddCellElement(CPlaceable* element) { m_elements.push_back(element); }
  // Inserts the element before the one at `index`; the count appends. An index outside that
  // range is taken as the nearer end.
  void SetCellElementAt(int index, CPlaceable* element);

  // Set while loading when any element of the cell has width 0.
  bool HasVariableWidthElements() const { return m_variableWidth; }
  void SetVariableWidthElements(bool variable) { m_variableWidth = variable; }

  // By table ID, then row, then column: the order in which a zone sorts its cells.
  bool operator<(const CTableCell& other) const;

 private:
  friend struct orvoreport::RecordTable<CTableCell>;
  int m_tableID = -1;
  int m_row = -1;
  int m_column = -1;
  std::vector<CPlaceable*> m_elements;
  bool m_variableWidth = false;
};
