/*
 * Answers questions about a loaded report template by zone and index. LoadReport builds the root
 * element, takes the document from it and has the zones work out their formula keys; the queries
 * then go through Zone and mostly ValueHolderAt, which turn a missing document or a bad index into
 * null. The kind-specific queries add a cast on top, so a value holder of another kind gives the
 * same answer as no value holder. The ordered-element queries also make the zone calculate its
 * placement order.
 */
#include "print/report/ReportValueHolders.h"

#include "print/report/PFExceptionHandler.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/report/fonts/FontPool.h"

void CReportOrderedElement::SetValueHolderKey(const char16_t* key) {
  if (!key) return;
  m_valueHolderKey = key;
  m_kind = Kind::ValueHolder;
}

void CReportOrderedElement::SetTextContent(const char16_t* text) {
  if (!text) return;
  m_textContent = text;
  m_kind = Kind::Text;
}

CReportValueHolders::CReportValueHolders() = default;
CReportValueHolders::~CReportValueHolders() = default;

void CReportValueHolders::LoadReport(const char16_t* reportFile, const char16_t* fontPoolFolder,
                                     const char16_t* messageFolder) {
  // The document belongs to the root element, so its pointer is cleared first and is set again
  // only after a load that did not throw. The two folders go to process-wide objects and so change
  // for other users of them too.
  m_document = nullptr;
  m_root.reset();
  CFontPool::GetInstance().SetFontPoolPath(fontPoolFolder);
  CPFExceptionHandler::GetInstance().SetExceptionPathName(messageFolder);
  // Kept even when the load below throws: GetRootElement then answers this root while the zone
  // queries find no document.
  m_root = std::make_unique<CReportRootElement>();
  m_root->LoadReport(reportFile, nullptr);
  // Only a complete load gives zones: the document of a failed one may be half read.
  m_document = m_root->GetReportDocument();
  if (!m_document) return;
  // Fills the lists behind the formula key queries. It relies on the lists of value holders in
  // table cells that the zone's own load has built.
  for (int i = 0; i < m_document->GetReportZoneCount(); ++i) {
    if (CReportZone* zone = m_document->GetReportZoneAt(i)) zone->IdentifyFormulaValueHolderKeys();
  }
}

CReportZone* CReportValueHolders::Zone(int zone) const {
  return m_document ? m_document->GetReportZoneAt(zone) : nullptr;
}

int CReportValueHolders::GetReportZoneCount() const {
  return m_document ? m_document->GetReportZoneCount() : 0;
}

const char16_t* CReportValueHolders::GetReportZoneInternalName(int zone) const {
  const CReportZone* found = Zone(zone);
  return found ? found->GetInternalReportZoneName() : nullptr;
}

int CReportValueHolders::GetReportZoneNr(const char16_t* name) const {
  if (!name) return -1;
  const std::u16string_view wanted(name);
  for (int i = 0; i < GetReportZoneCount(); ++i) {
    const CReportZone* zone = Zone(i);
    if (zone && wanted == zone->GetInternalReportZoneName()) return i;
  }
  return -1;
}

int CReportValueHolders::GetReportZoneValueHolderCount(int zone) const {
  const CReportZone* found = Zone(zone);
  if (!found) return 0;
  // The three lists must be the ones that ValueHolderAt walks, or the count and the valid indexes
  // drift apart.
  return found->GetValueHolderCount() + found->GetValueHoldersInTableCellsCount() +
         found->GetFormulaValueHoldersInTableCellsCount();
}

// Subtracts the length of each list passed. With 3 value holders, 2 in cells and 1 formula in
// cells, index 4 becomes 1 and is the second one in cells; index 5 becomes 2, then 0, and is the
// formula; index 6 ends as 1, outside the last list, and gives null.
CValueHolder* CReportValueHolders::ValueHolderAt(int zone, int index) const {
  const CReportZone* found = Zone(zone);
  if (!found || index < 0) return nullptr;
  if (index < found->GetValueHolderCount()) return found->GetValueHolderAt(index);
  index -= found->GetValueHolderCount();
  if (index < found->GetValueHoldersInTableCellsCount())
    return found->GetValueHoldersInTableCellsAt(index);
  index -= found->GetValueHoldersInTableCellsCount();
  return found->GetFormulaValueHoldersInTableCellsAt(index);
}

// A cast of null gives null, so callers need one test for both a bad index and a value holder of
// another kind.
template <class T>
const T* CReportValueHolders::ValueHolderAs(int zone, int index) const {
  return dynamic_cast<const T*>(ValueHolderAt(zone, index));
}

const char16_t* CReportValueHolders::GetReportZoneValueHolderInternalNameAt(int zone,
                                                                            int index) const {
  const CValueHolder* valueHolder = ValueHolderAt(zone, index);
  return valueHolder ? valueHolder->GetInternalKey() : nullptr;
}

bool CReportValueHolders::GetReportZoneValueHolderNumberToText(int zone, int index) const {
  const CValueHolder* valueHolder = ValueHolderAt(zone, index);
  return valueHolder && valueHolder->GetNumberToText();
}

const char16_t* CReportValueHolders::GetReportZoneValueHolderFormulaNameAt(int zone,
                                                                           int index) const {
  const auto* formula = ValueHolderAs<CFormulaValueHolder>(zone, index);
  return formula ? formula->GetName() : nullptr;
}

const char16_t* CReportValueHolders::GetReportZoneValueHolderFormulaAt(int zone, int index) const {
  const auto* formula = ValueHolderAs<CFormulaValueHolder>(zone, index);
  return formula ? formula->GetFormula() : nullptr;
}

int CReportValueHolders::GetReportZoneValueHolderFormulaOptionsAt(int zone, int index) const {
  const auto* formula = ValueHolderAs<CFormulaValueHolder>(zone, index);
  if (!formula) return 0;
  // Adds up as bits: a formula that is empty on an empty value and has a truth value as its result
  // gives 1 + 4 = 5. A formula with none of the options gives 0, as a value holder of another kind
  // does.
  return (formula->GetResultIsEmptyIfVHEmpty() ? 1 : 0) |
         (formula->GetResultIsEmptyIfNull() ? 2 : 0) | (formula->GetResultIsBool() ? 4 : 0);
}

const char16_t* CReportValueHolders::GetReportZoneValueHolderSumNameAt(int zone, int index) const {
  const auto* sum = ValueHolderAs<CSumValueHolder>(zone, index);
  return sum ? sum->GetName() : nullptr;
}

const char16_t* CReportValueHolders::GetReportZoneValueHolderDynNameAt(int zone, int index) const {
  const auto* dynamic = ValueHolderAs<CDynamicValueHolder>(zone, index);
  return dynamic ? dynamic->GetName() : nullptr;
}

int CReportValueHolders::GetReportZoneFormulaValueHolderKeyCount(int zone) const {
  const CReportZone* found = Zone(zone);
  return found ? found->GetFormulaValueHolderKeyCount() : 0;
}

const char16_t* CReportValueHolders::GetReportZoneFormulaValueHolderKeyAt(int zone,
                                                                          int index) const {
  const CReportZone* found = Zone(zone);
  return found ? found->GetFormulaValueHolderKeyAt(index) : nullptr;
}

int CReportValueHolders::GetReportZoneTextCount(int zone) const {
  const CReportZone* found = Zone(zone);
  return found ? found->GetTextElementCount() : 0;
}

const char16_t* CReportValueHolders::GetReportZoneTextAt(int zone, int index) const {
  const CReportZone* found = Zone(zone);
  const CText* text = found ? found->GetTextElementAt(index) : nullptr;
  return text ? text->GetTextContent() : nullptr;
}

int CReportValueHolders::GetReportZoneOrderedElementCount(int zone) {
  CReportZone* found = Zone(zone);
  if (!found) return 0;
  found->CalculateOrderedElements(true);
  return found->GetOrderedElementCount();
}

// Without a zone the last answer comes back unchanged. The reference is to one shared object, so a
// caller that needs two elements at once must copy the first. The text of the other kind may be
// left from an earlier call, so the kind has to be asked before a text is read.
CReportOrderedElement& CReportValueHolders::GetReportZoneOrderedElementAt(int zone, int index) {
  CReportZone* found = Zone(zone);
  if (!found) return m_orderedElement;
  found->CalculateOrderedElements(true);
  const CPlaceable* element = found->GetOrderedElementAt(index);
  if (const auto* valueHolder = dynamic_cast<const CValueHolder*>(element)) {
    m_orderedElement.SetValueHolderKey(valueHolder->GetInternalKey());
  } else if (const auto* text = dynamic_cast<const CText*>(element)) {
    m_orderedElement.SetTextContent(text->GetTextContent());
  } else if (element) {
    m_orderedElement.SetOtherElement();
  }
  return m_orderedElement;
}

bool CReportValueHolders::GetGraphicValueHolderDimensions(int zone, const char16_t* key,
                                                          float& width, float& height) const {
  const CReportZone* found = Zone(zone);
  if (!found || !key) return false;
  const std::u16string_view wanted(key);
  // Another value holder with the same key but a different type does not end the search.
  for (int i = 0; i < found->GetValueHolderCount(); ++i) {
    const CValueHolder* valueHolder = found->GetValueHolderAt(i);
    if (!valueHolder || valueHolder->GetValueHolderType() != CValueHolder::Graphic ||
        wanted != valueHolder->GetInternalKey())
      continue;
    width = valueHolder->GetWidth();
    height = valueHolder->GetHeight();
    return true;
  }
  return false;
}
