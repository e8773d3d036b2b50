// What the contents and the pictures, colours and fonts of the data answer while those parts of
// the generator are not there: no contents, no picture, settings unchanged.
#include "print/generator/ReportGenerator.h"
#include "print/dom/GraphicalElement.h"
#include "print/generator/ZoneWork.h"

void CReportGenerator::CreateToc() {}

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::HandleGraphicValueHolder(const std::u16string& /*text*/,
                                                                                 CValueHolder* /*holder*/,
                                                                                 const char16_t* /*data*/) {
  return nullptr;
}

void CReportGenerator::HandleColorref(const char16_t* /*colorref*/) {}

void CReportGenerator::RestoreColorref() {}

void CReportGenerator::HandleLogfont(const char16_t* /*logfont*/) {}

void CReportGenerator::RestoreLogfont() {}
