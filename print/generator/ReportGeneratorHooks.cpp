// What the contents, the rich text, the pictures, colours and fonts of the data and the table cells
// answer while those parts of the generator are not there: no contents, no rich text, no picture,
// no stored cell size, cells unchanged.
#include "print/generator/ReportGenerator.h"
#include "print/dom/GraphicalElement.h"
#include "print/generator/ZoneWork.h"

void CReportGenerator::CreateToc() {}

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::HandleRTFText(const std::u16string& /*text*/,
                                                                      CValueHolder* /*holder*/,
                                                                      CText* /*textElement*/) {
  return nullptr;
}

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::HandleGraphicValueHolder(const std::u16string& /*text*/,
                                                                                 CValueHolder* /*holder*/,
                                                                                 const char16_t* /*data*/) {
  return nullptr;
}

void CReportGenerator::HandleColorref(const char16_t* /*colorref*/) {}

void CReportGenerator::RestoreColorref() {}

void CReportGenerator::HandleLogfont(const char16_t* /*logfont*/) {}

void CReportGenerator::RestoreLogfont() {}

const DOMDimension* CReportGenerator::FindTableCellDimension(const CTableCell* /*cell*/, bool /*header*/,
                                                             bool /*footer*/) const {
  return nullptr;
}

bool CReportGenerator::HandleTableCellParent(ZoneWork& /*work*/, IDOMGraphicalElement* /*pageElement*/,
                                             CPlaceable* /*element*/, bool /*header*/, bool /*footer*/,
                                             bool /*trial*/) {
  return true;
}

void CReportGenerator::HandleTableCellsBorder(ZoneWork& /*work*/, bool /*header*/, bool /*footer*/, bool /*trial*/) {}
