/*
 * Turns lines, rectangles and table cells into XML records and back, and keeps the list of
 * elements that a cell holds. A RecordTable specialization per kind pairs child element names with
 * members, and Load and Save both go through that one table, so reading and writing cannot drift
 * apart. The tables stand ahead of the Load and Save bodies because a specialization must be
 * declared before the first use that would instantiate it.
 */
#include "print/report/Shapes.h"

#include <algorithm>
#include <tuple>

#include "print/report/ReportRecord.h"

using orvoreport::OwnID;
using orvoreport::RecordField;
using orvoreport::Written;
using orvoxmln::CXMLNode;

template <>
struct orvoreport::RecordTable<CLine> {
  static const auto& Fields() {
    static const RecordField<CLine> fields[] = {
        {u"LineID", OwnID{}},
        {u"Placeable", BaseRecord<CLine, CPlaceable>()},
        {u"ExtendToReportZoneEnd", &CLine::m_extendToZoneEnd, Written::UnlessDefault},
        {u"ExtendToLayoutFooter", &CLine::m_extendToFooter, Written::UnlessDefault},
    };
    return fields;
  }
};

template <>
struct orvoreport::RecordTable<CRectangle> {
  static const auto& Fields() {
    static const RecordField<CRectangle> fields[] = {
        {u"RectID", OwnID{}},
        {u"Placeable", BaseRecord<CRectangle, CPlaceable>()},
    };
    return fields;
  }
};

template <>
struct orvoreport::RecordTable<CTableCell> {
  static const auto& Fields() {
    // m_elements and m_variableWidth have no entry here, so a cell's record alone does not restore
    // them; they have to be set again after loading.
    static const RecordField<CTableCell> fields[] = {
        {u"TableCellID", OwnID{}},
        {u"Placeable", BaseRecord<CTableCell, CPlaceable>()},
        {u"TableID", &CTableCell::m_tableID},
        {u"RowIndex", &CTableCell::m_row},
        {u"ColIndex", &CTableCell::m_column},
    };
    return fields;
  }
};

CLine::CLine() = default;

CLine::~CLine() = default;

bool CLine::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CLine::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"Line", *this, ids);
}

CRectangle::CRectangle() = default;

CRectangle::~CRectangle() = default;

bool CRectangle::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CRectangle::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"Rectangle", *this, ids);
}

CTableCell::CTableCell() = default;

CTableCell::~CTableCell() = default;

bool CTableCell::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CTableCell::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"TableCell", *this, ids);
}

CPlaceable* CTableCell::GetCellElementAt(int index) const {
  // Tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= GetCellElementCount()) return nullptr;
  return m_elements[static_cast<std::size_t>(index)];
}

void CTableCell::SetCellElementAt(int index, CPlaceable* element) {
  // With three elements, -5 becomes 0 and 9 becomes 3, where begin() + 3 is end(), a valid place
  // to insert. Later elements move up; none is replaced.
  const int at = std::clamp(index, 0, GetCellElementCount());
  m_elements.insert(m_elements.begin() + at, element);
}

bool CTableCell::operator<(const CTableCell& other) const {
  // Compares field by field, so (1, 2, 9) sorts before (1, 3, 0). Cells equal in all three are
  // equivalent, as a strict ordering for sorting requires.
  return std::tie(m_tableID, m_row, m_column) <
         std::tie(other.m_tableID, other.m_row, other.m_column);
}
