#include "print/report/fuzz/TemplateFuzzInput.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "print/report/PFException.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/fonts/FontPool.h"

namespace orvoreport {

namespace {

// A folder of the process for the two files, made once; the font pool lives there too.
const std::string& WorkFolder() {
  static const std::string folder = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/template-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return std::string(made ? made : ".");
  }();
  return folder;
}

std::u16string WriteInput(const std::string& name, const uint8_t* data, std::size_t size) {
  const std::string path = WorkFolder() + "/" + name;
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return platform::FromUtf8(path);
}

// Every order is worked out in both modes a zone knows; a conflict raises, and nothing else may.
void Order(CReportRootElement& root) {
  if (CReportDocument* document = root.GetReportDocument()) {
    for (int i = 0; i < document->GetReportZoneCount(); ++i) {
      CReportZone* zone = document->GetReportZoneAt(i);
      zone->IdentifyFormulaValueHolderKeys();
      try {
        zone->CalculateOrderedElements(true);
      } catch (const CPFException&) {
        zone->CalculateOrderedElements(false);
      }
      for (int j = 0; j < zone->GetOrderedElementCount(); ++j) zone->GetMaxHeightOfElement(zone->GetOrderedElementAt(j));
    }
  }
  if (CReportLayout* layout = root.GetReportLayout()) {
    for (int i = 0; i < layout->GetPageCount(); ++i) {
      CLayoutPage* page = layout->GetPageAt(i);
      try {
        page->CalculateOrderedElements();
      } catch (const CPFException&) {
        continue;
      }
      for (int j = 0; j < page->GetOrderedElementCount(); ++j) page->GetPredecessorsAt(page->GetOrderedElementAt(j));
    }
  }
}

}  // namespace

void RunTemplateFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 18)) return;
  std::size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  const std::u16string report = WriteInput("report.xml", data, split);
  const std::u16string layout =
      split < size ? WriteInput("layout.xml", data + split + 1, size - split - 1) : WriteInput("layout.xml", data, size);
  CFontPool::GetInstance().SetFontPoolPath(platform::FromUtf8(WorkFolder()).c_str());
  const std::u16string savedReport = platform::FromUtf8(WorkFolder() + "/saved-report.xml");
  const std::u16string savedLayout = platform::FromUtf8(WorkFolder() + "/saved-layout.xml");
  {
    CReportRootElement root;
    try {
      root.LoadReport(report.c_str(), layout.c_str());
    } catch (const CPFException&) {
      return;  // a file the XML library rejects, a font that cannot be read
    }
    Order(root);
    try {
      root.SaveReport(savedReport.c_str(), savedLayout.c_str());
    } catch (const CPFException&) {
      return;  // a text XML cannot carry
    }
  }
  // What the template wrote, it reads again as XML; a font entry may name a font that neither the
  // pool nor the system holds, which its record raises.
  CReportRootElement again;
  try {
    again.LoadReport(savedReport.c_str(), savedLayout.c_str());
  } catch (const CPFXMLException&) {
    throw;
  } catch (const CPFException&) {
  }
  Order(again);
  CFontPool::GetInstance().DeleteFontPool();
}

}  // namespace orvoreport
