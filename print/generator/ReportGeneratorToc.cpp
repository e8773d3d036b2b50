// The contents pages: laid out in a document of their own, once to count them and once with the
// report's page numbers shifted by that count, then handed to the main document as reserved pages
// at the contents position.
#include <algorithm>
#include <string>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/generator/ReportData.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"

namespace {

constexpr const char16_t* kTocChapterKey = u"PL.TocChapterKey";
constexpr const char16_t* kTocTextKey = u"PL.TocTextKey";

// The zone data the values are read from while it lives.
class ValuesOf {
 public:
  ValuesOf(const CReportZoneData*& slot, const CReportZoneData* data) : m_slot(slot) { m_slot = data; }
  ValuesOf(const ValuesOf&) = delete;
  ValuesOf& operator=(const ValuesOf&) = delete;
  ~ValuesOf() { m_slot = nullptr; }

 private:
  const CReportZoneData*& m_slot;
};

}  // namespace

void CReportGenerator::SetUpTocPair() {
  m_bTocMode = true;
  // The main document's pages still to be written use the shared text pools: they stay.
  BuildPagePair(false, false, m_pTocDocument, m_pTocLayouter);
  CreateLayoutContents();
}

void CReportGenerator::PrintTocZone(const char16_t* key) {
  // On a page with nothing on it yet a zone too tall for it starts there and runs on.
  const CHCFLayouter* layouter = ActiveLayouter();
  if (!PrintDataZone(key, false, false, true, 0) && !(layouter && layouter->IsAtBodyTop())) CreateNextPage(true);
  PrintDataZone(key, false, false, false, 0);
}

void CReportGenerator::PrintTocPass(int shift) {
  CHeaderData* header = m_pReportData->GetTocHeader();
  if (header) PrintHeaderXML(header);
  if (const CHeaderData* title = m_pReportData->GetTocTitle()) {
    for (int i = 0; i < title->GetReportZoneDataCount(); ++i) {
      const CReportZoneData* zone = title->GetReportZoneData(i);
      if (!zone) continue;
      // A title zone shows its own values, not those the report's last zone left behind.
      const ValuesOf values(m_pTocZoneData, zone);
      PrintTocZone(zone->GetInternalKey());
    }
  }

  for (const std::unique_ptr<CTocEntry>& entry : m_vecTocEntries) {
    const CTocEntry* level = m_pReportData->GetTocLevelAt(entry->GetDepth() - 1);
    if (!level) continue;
    m_pReportData->ClearMap();
    m_pReportData->ClearDoubleMap();
    for (const char16_t* reserved : {kTocChapterKey, kTocTextKey}) {
      const CTocValueHolder* key = level->FindEntry(reserved);
      if (!key) continue;
      if (const CTocValueHolder* value = entry->FindEntry(key->GetValue()))
        m_pReportData->AddKeyValue(key->GetValue(), value->GetValue());
    }
    const CTocValueHolder* pageKey = level->FindEntry(kTocPageNrKey);
    const CTocValueHolder* page = entry->FindEntry(kTocPageNrKey);
    if (pageKey && page) {
      int number = StringToInt(page->GetValue());
      if (number >= m_nTocStartPage) number += shift;
      char16_t text[16];
      IntToString(number, text);
      m_pReportData->AddKeyValue(pageKey->GetValue(), text);
    }
    PrintTocZone(level->GetInternalKey());
  }

  // Independent even and odd pages: the contents take an even number of pages.
  const CReportLayout* layout = m_pRootElement ? m_pRootElement->GetReportLayout() : nullptr;
  if (layout && layout->GetEvenOddPagesIndependent() && m_pDocument->GetPagesCount() >= m_nTocStartPage &&
      m_pTocDocument->GetPagesCount() % 2 == 1) {
    CreateNextPage(true);
    if (header) PrintHeaderXML(header);
  }
}

void CReportGenerator::CreateToc() {
  if (m_nTocStartPage <= 0 || m_vecTocEntries.empty() || !m_pDocument || !m_pReportData || m_bFOMode) return;
  SetUpTocPair();
  PrintTocPass(0);
  const int count = m_pTocDocument->GetPagesCount();
  m_pDocument->SetTocOffset(static_cast<unsigned short>(count));
  if (count == 1 && m_pTocDocument->GetPage(0)->GetContainer()->GetCount() == 0) {
    m_pTocLayouter.reset();
    m_pTocDocument.reset();
    m_pDocument->SetTocOffset(0);
    m_bTocMode = false;
    return;
  }
  SetUpTocPair();
  PrintTocPass(count);

  // An index past the last page puts the contents after it: the page model and the PDF writer take
  // reserved pages only up to their own page count.
  int index = std::min(m_nTocStartPage - 1, m_pDocument->GetPagesCount());
  m_pDocument->SetReservedPagesIndex(static_cast<unsigned short>(index));
  const int pages = m_pTocDocument->GetPagesCount();
  for (int i = 0; i < pages; ++i) m_pDocument->InsertPageAt(index++, m_pTocDocument->GetPage(i), true);
  m_pTocDocument->RemoveAllPages();
}
