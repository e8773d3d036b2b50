// What the formulas and sums, the rich text, the pictures, colours and fonts of the data and the
// table cells answer while those parts of the generator are not there: the element prints, no
// formula text, no sum, no rich text, no picture, no stored cell size, cells unchanged.
#include "print/generator/ReportGenerator.h"
#include "print/dom/GraphicalElement.h"
#include "print/generator/ZoneWork.h"

bool CReportGenerator::ConditionCheck(CPlaceable* /*element*/, CReportZone* /*zone*/, bool /*header*/,
                                      bool /*footer*/, ZoneWork& /*work*/, bool /*commit*/) {
  return true;
}

std::u16string CReportGenerator::GetFormulaResult(CValueHolder* /*holder*/, CReportZone* /*zone*/, bool /*header*/,
                                                  bool /*footer*/, ZoneWork& /*work*/, bool /*commit*/) {
  return {};
}

void CReportGenerator::AddFormulaValueToSum(const char16_t* /*name*/, double /*value*/, int /*level*/) {}

std::u16string CReportGenerator::GetSumResult(CValueHolder* /*holder*/, int /*level*/, int /*decimals*/,
                                              bool /*commit*/, ZoneWork& /*work*/) {
  return {};
}

bool CReportGenerator::FindSumKey(const char16_t* /*key*/) const { return false; }

void CReportGenerator::AddSumKey(const char16_t* /*key*/, double /*value*/) {}

double CReportGenerator::GetSumKeyValue(const char16_t* /*key*/) const { return 0; }

void CReportGenerator::FillSumKeys() {}

void CReportGenerator::ResetSumKeysInFooter() {}

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::HandleRTFText(const std::u16string& /*text*/,
                                                                      CValueHolder* /*holder*/,
                                                                      CText* /*textElement*/) {
  return nullptr;
}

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
