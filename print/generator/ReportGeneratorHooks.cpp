// What the formulas and sums answer while that part of the generator is not there: the element
// prints, no formula text, no sum.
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
