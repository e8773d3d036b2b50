// The content half of a report template: its report zones in template order, the fonts and
// encodings its texts use, the name of the layout file that belongs to it, the dynamic value
// holders it defines and the keys of the value holders that copy value holders repeat.
//
// Documents are not copyable: they own their zones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

class CCopyValueHolderKey;
class CDefinedDynVH;
class CGlobalFontHandler;
class CReportZone;

class ORVOREPORT_API CReportDocument {
 public:
  static constexpr int kCurrentVersion = 2;

  CReportDocument();
  CReportDocument(const CReportDocument&) = delete;
  CReportDocument& operator=(const CReportDocument&) = delete;
  virtual ~CReportDocument();

  // Load is given the "ReportDocument" element, Save creates one under `node`. Both answer true.
  // A zone ID takes the zone registered under it, or a new empty one; an ID of another kind of
  // object, or of a zone the document lists already, is passed over.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

  // Zones: the getter answers null outside its range; a replace puts the pointer at the index and
  // neither deletes nor takes the old one; an append hands the zone to the document.
  int GetReportZoneCount() const { return static_cast<int>(m_zones.size()); }
  CReportZone* GetReportZoneAt(int index) const;
  void SetReportZoneAt(CReportZone* zone, int index);
  void AddReportZone(CReportZone* zone);
  // The first zone whose internal name equals the text exactly; null when none does.
  CReportZone* FindReportZone(const char16_t* name) const;

  CGlobalFontHandler* GetFontHandler() const { return m_fonts.get(); }
  int GetVersionNr() const { return m_version; }
  void SetCurrentVersionNr() { m_version = kCurrentVersion; }

  // The layout file's name without its folder: what follows the last "\" or "/".
  const char16_t* GetReportLayoutName() const { return m_layoutName.c_str(); }
  void SetReportLayoutName(const char16_t* path);

  int GetDefinedDynVHCount() const { return static_cast<int>(m_definedDynVHs.size()); }
  // Null outside 0 to count - 1.
  CDefinedDynVH* GetDefinedDynVHAt(int index) const;
  void AddDefinedDynVH(const char16_t* name, const char16_t* type);
  // The document takes the definition over; null is ignored.
  void AddDefinedDynVH(CDefinedDynVH* definition);

  // The pairs of zone name and value-holder key whose values copy value holders repeat; a pair
  // added twice is listed twice.
  void AddCopyValueHolderKey(const char16_t* zoneName, const char16_t* valueHolderKey);
  bool FindCopyValueHolderKey(const char16_t* zoneName, const char16_t* valueHolderKey) const;

 private:
  std::vector<CReportZone*> m_zones;
  std::unique_ptr<CGlobalFontHandler> m_fonts;
  int m_version = kCurrentVersion;
  std::u16string m_layoutName;
  std::vector<std::unique_ptr<CDefinedDynVH>> m_definedDynVHs;
  std::vector<std::unique_ptr<CCopyValueHolderKey>> m_copyKeys;
};
