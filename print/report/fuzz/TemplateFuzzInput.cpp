#include "print/report/fuzz/TemplateFuzzInput.h"

#include <string>

#include "platform/codepage.h"
#include "print/report/PFException.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/fuzz/FuzzInputFile.h"

namespace orvoreport {

namespace {

// The files of one input in the folder of the process, which holds the font pool too.
struct Files {
  std::u16string folder = platform::FromUtf8(FuzzWorkFolder());
  std::string report = FuzzWorkFolder() + "/report.xml";
  std::string layout = FuzzWorkFolder() + "/layout.xml";
  std::u16string wideReport = platform::FromUtf8(report);
  std::u16string wideLayout = platform::FromUtf8(layout);
  std::u16string savedReport = platform::FromUtf8(FuzzWorkFolder() + "/saved-report.xml");
  std::u16string savedLayout = platform::FromUtf8(FuzzWorkFolder() + "/saved-layout.xml");
};

const Files& FilesOfProcess() {
  static const Files files;
  return files;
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
  const Files& files = FilesOfProcess();
  WriteFuzzFile(files.report, data, split);
  if (split < size)
    WriteFuzzFile(files.layout, data + split + 1, size - split - 1);
  else
    WriteFuzzFile(files.layout, data, size);
  CFontPool::GetInstance().SetFontPoolPath(files.folder.c_str());
  const std::u16string& report = files.wideReport;
  const std::u16string& layout = files.wideLayout;
  const std::u16string& savedReport = files.savedReport;
  const std::u16string& savedLayout = files.savedLayout;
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
