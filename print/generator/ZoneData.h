// Records that carry print data between the print-data reader and the report generator: zones of
// header and footer groups, the groups, the zone record of each hand-over, snapshots of zones held
// back for a page decision and the contents levels. Lookups by key or name are exact.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/generator/GeneratorExport.h"
#include "print/layouter/MinMaxIdentifier.h"
#include "print/report/ValueHolderValues.h"

class IDOMGraphicalElement;

using CTextValueMap = std::map<std::u16string, std::u16string>;
using CDoubleValueMap = std::map<std::u16string, std::unique_ptr<CDoubleElement>>;

// Fills `target` with new copies of the elements of `source`; entries without an element are
// passed over. What `target` held before is deleted.
ORVOGENERATOR_API void CopyDoubleMap(const CDoubleValueMap& source, CDoubleValueMap& target);

// Values of one zone of a header, footer, contents-header or contents-title group.
class ORVOGENERATOR_API CReportZoneData {
 public:
  CReportZoneData() = default;
  CReportZoneData(const CReportZoneData&) = delete;
  CReportZoneData& operator=(const CReportZoneData&) = delete;
  virtual ~CReportZoneData() = default;

  const char16_t* GetInternalKey() const { return m_internalKey.c_str(); }
  void SetInternalKey(const char16_t* name) { m_internalKey = name ? name : u""; }

  // The first value of a key stays.
  void AddKeyValue(const char16_t* key, const char16_t* text);
  const char16_t* GetValueAt(const char16_t* key) const;
  int GetKeyValueCount() const { return static_cast<int>(m_values.size()); }
  void ClearMap() { m_values.clear(); }

  void AddKeyDouble(const char16_t* key, double value, int precision);
  // Still owned by the record; null for an unknown key.
  CDoubleElement* GetDoubleAt(const char16_t* key) const;
  int GetKeyDoubleCount() const { return static_cast<int>(m_doubles.size()); }
  void ClearDoubleMap() { m_doubles.clear(); }

 private:
  std::u16string m_internalKey;
  CTextValueMap m_values;
  CDoubleValueMap m_doubles;
};

// A report header, report footer, contents header or contents title group; owns its zones.
class ORVOGENERATOR_API CHeaderData {
 public:
  CHeaderData() = default;
  CHeaderData(const CHeaderData&) = delete;
  CHeaderData& operator=(const CHeaderData&) = delete;
  virtual ~CHeaderData() = default;

  const char16_t* GetInternalKey() const { return m_internalKey.c_str(); }
  void SetInternalKey(const char16_t* name) { m_internalKey = name ? name : u""; }

  void AddReportZoneData(CReportZoneData* zone) { m_zones.emplace_back(zone); }
  int GetReportZoneDataCount() const { return static_cast<int>(m_zones.size()); }
  // Null outside the list.
  CReportZoneData* GetReportZoneData(int index) const;
  // The first zone of that name, or null.
  CReportZoneData* GetReportZoneData(const char16_t* name) const;

 private:
  std::u16string m_internalKey;
  std::vector<std::unique_ptr<CReportZoneData>> m_zones;
};

// The zone record of one hand-over to the generator: a zone, a page break or the contents start.
class ORVOGENERATOR_API CNextZoneData {
 public:
  CNextZoneData() = default;
  CNextZoneData(const CNextZoneData&) = default;
  CNextZoneData& operator=(const CNextZoneData&) = default;
  virtual ~CNextZoneData() = default;

  const char16_t* GetZoneName() const { return m_zoneName.c_str(); }
  void SetZoneName(const char16_t* name) { m_zoneName = name ? name : u""; }
  bool GetPageBreak() const { return m_pageBreak; }
  void SetPageBreak(bool pageBreak) { m_pageBreak = pageBreak; }
  bool GetStartToc() const { return m_startToc; }
  void SetStartToc(bool startToc) { m_startToc = startToc; }
  bool GetHeader() const { return m_header; }
  void SetHeader(bool header) { m_header = header; }

 private:
  std::u16string m_zoneName;
  bool m_pageBreak = false;
  bool m_startToc = false;
  bool m_header = false;
};

// A body zone held back until the reader knows whether its group fits on the page.
class ORVOGENERATOR_API CZoneMapData {
 public:
  CZoneMapData() = default;
  CZoneMapData(const CZoneMapData&) = delete;
  CZoneMapData& operator=(const CZoneMapData&) = delete;

  const char16_t* GetZoneName() const { return m_zoneName.c_str(); }
  void SetZoneName(const char16_t* name) { m_zoneName = name ? name : u""; }

  void SetValueMapData(const CTextValueMap& values) { m_values = values; }
  void SetValueDoubleData(const CDoubleValueMap& doubles) { CopyDoubleMap(doubles, m_doubles); }
  void GetValueMapData(CTextValueMap& values) const { values = m_values; }
  // The caller's elements are deleted; it owns the copies.
  void GetValueDoubleData(CDoubleValueMap& doubles) const { CopyDoubleMap(m_doubles, doubles); }

  void CopyKeepZones(const std::vector<std::u16string>& names) {
    m_keepZones = {names.begin(), names.end()};
  }
  bool FindZoneName(const char16_t* name) const { return name && m_keepZones.count(name) > 0; }

 private:
  std::u16string m_zoneName;
  CTextValueMap m_values;
  CDoubleValueMap m_doubles;
  std::set<std::u16string> m_keepZones;
};

// The key under which a contents entry holds its page number.
inline constexpr const char16_t* kTocPageNrKey = u"PL.TocPageNrKey";

// One key/value pair of a contents level.
class ORVOGENERATOR_API CTocValueHolder {
 public:
  CTocValueHolder() = default;
  CTocValueHolder(const char16_t* key, const char16_t* value) { SetKeyValue(key, value); }
  virtual ~CTocValueHolder() = default;

  void SetKeyValue(const char16_t* key, const char16_t* value) {
    m_key = key ? key : u"";
    m_value = value ? value : u"";
  }
  const char16_t* GetKey() const { return m_key.c_str(); }
  const char16_t* GetValue() const { return m_value.c_str(); }

 private:
  std::u16string m_key;
  std::u16string m_value;
};

// A contents level as the print data defines it, or one entry the generator collects.
class ORVOGENERATOR_API CTocEntry {
 public:
  CTocEntry() = default;
  CTocEntry(const CTocEntry&) = delete;
  CTocEntry& operator=(const CTocEntry&) = delete;
  virtual ~CTocEntry() = default;

  const char16_t* GetInternalKey() const { return m_internalKey.c_str(); }
  void SetInternalKey(const char16_t* name) { m_internalKey = name ? name : u""; }

  // A second pair of one key is not added.
  void AddEntry(const char16_t* key, const char16_t* value);
  CTocValueHolder* FindEntry(const char16_t* key) const;

  int GetDepth() const { return m_depth; }
  // The first positive depth stays.
  void SetDepth(int depth) {
    if (m_depth <= 0 || depth == m_depth) m_depth = depth;
  }

 private:
  std::u16string m_internalKey;
  int m_depth = 0;
  std::map<std::u16string, std::unique_ptr<CTocValueHolder>> m_entries;
};

// Template zone names that the generator prints as one header or footer.
class ORVOGENERATOR_API CHeaderList {
 public:
  virtual ~CHeaderList() = default;

  void AddHeader(const char16_t* name) { m_names.emplace_back(name ? name : u""); }
  int GetHeaderCount() const { return static_cast<int>(m_names.size()); }
  // Null outside the list.
  const char16_t* GetHeaderAt(int index) const;
  void ClearList() { m_names.clear(); }

 private:
  std::vector<std::u16string> m_names;
};

// The extents of a table's rows, collected while its cells are placed; a row without a cell yet
// has an empty slot. Internal to the generator.
class CTableIdentifier {
 public:
  CTableIdentifier() = default;
  CTableIdentifier(const CTableIdentifier&) = delete;
  CTableIdentifier& operator=(const CTableIdentifier&) = delete;
  virtual ~CTableIdentifier();

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  // Null for an empty slot or an index outside the list.
  CMinMaxIdentifier* GetRowExtentAt(int row) const;
  // Grows the list up to the row when needed; a negative row or a null element is ignored.
  void AddElementToRow(int row, const IDOMGraphicalElement* element);

 private:
  std::vector<std::unique_ptr<CMinMaxIdentifier>> m_rows;
};
