/*
 * Stores values under text keys or by index and hands out pointers that the stores keep owning.
 * Adding under a key that exists changes nothing, so the first value stays. Lookups answer null
 * for a null or unknown key and for an index out of range.
 */
#include "print/generator/ZoneData.h"

#include "print/dom/GraphicalElement.h"

namespace {

// The const_cast lets const getters share this lookup; the result points into the map and lasts as
// long as its entry.
template <class T>
T* ValueAt(const std::map<std::u16string, T>& map, const char16_t* key) {
  if (!key) return nullptr;
  auto it = map.find(key);
  return it == map.end() ? nullptr : const_cast<T*>(&it->second);
}

}  // namespace

void CopyDoubleMap(const CDoubleValueMap& source, CDoubleValueMap& target) {
  // Without this test, copying a map onto itself would clear it before anything is read. Elements
  // are duplicated, so the two maps share none, and null elements are left out.
  if (&source == &target) return;
  target.clear();
  for (const auto& [key, element] : source)
    if (element)
      target.emplace(
          key, std::make_unique<CDoubleElement>(element->GetDouble(), element->GetPrecision()));
}

void CReportZoneData::AddKeyValue(const char16_t* key, const char16_t* text) {
  // A null text is stored as an empty one, which lets GetValueAt tell a known key without text
  // from an unknown key.
  if (key) m_values.try_emplace(key, text ? text : u"");
}

const char16_t* CReportZoneData::GetValueAt(const char16_t* key) const {
  const std::u16string* value = ValueAt(m_values, key);
  return value ? value->c_str() : nullptr;
}

void CReportZoneData::AddKeyDouble(const char16_t* key, double value, int precision) {
  if (key && !m_doubles.count(key))
    m_doubles.emplace(key, std::make_unique<CDoubleElement>(value, precision));
}

CDoubleElement* CReportZoneData::GetDoubleAt(const char16_t* key) const {
  const auto* element = ValueAt(m_doubles, key);
  return element ? element->get() : nullptr;
}

CReportZoneData* CHeaderData::GetReportZoneData(int index) const {
  return index >= 0 && index < GetReportZoneDataCount() ? m_zones[index].get() : nullptr;
}

CReportZoneData* CHeaderData::GetReportZoneData(const char16_t* name) const {
  if (!name) return nullptr;
  // Compares the characters, not the pointers, and answers the first match; empty slots are
  // skipped.
  for (const auto& zone : m_zones)
    if (zone && zone->GetInternalKey() == std::u16string_view(name)) return zone.get();
  return nullptr;
}

void CTocEntry::AddEntry(const char16_t* key, const char16_t* value) {
  if (key && !m_entries.count(key))
    m_entries.emplace(key, std::make_unique<CTocValueHolder>(key, value));
}

CTocValueHolder* CTocEntry::FindEntry(const char16_t* key) const {
  const auto* entry = ValueAt(m_entries, key);
  return entry ? entry->get() : nullptr;
}

const char16_t* CHeaderList::GetHeaderAt(int index) const {
  return index >= 0 && index < GetHeaderCount() ? m_names[index].c_str() : nullptr;
}

CTableIdentifier::~CTableIdentifier() = default;

// Null also stands for a row inside the range to which no element was added.
CMinMaxIdentifier* CTableIdentifier::GetRowExtentAt(int row) const {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  return m_rows[static_cast<std::size_t>(row)].get();
}

void CTableIdentifier::AddElementToRow(int row, const IDOMGraphicalElement* element) {
  if (row < 0 || element == nullptr) return;
  const auto index = static_cast<std::size_t>(row);
  // Rows may arrive in any order. Adding to row 3 of an empty table makes four slots, of which 0
  // to 2 stay null until an element is added to them.
  if (index >= m_rows.size()) m_rows.resize(index + 1);
  if (!m_rows[index]) m_rows[index] = std::make_unique<CMinMaxIdentifier>();
  m_rows[index]->AddObject(element->GetPosition(), element->GetDirection());
}
