// Report descriptions: the catalogue of the report templates of one product family, each with its
// report type, the name shown to the user and its report file, and the configuration of the
// dynamic value holders that the family's print data may bring. It is stored in a report
// description file (root "ReportDescriptionRootElement"), read in both of its layouts and written
// in the current one. Programs outside use these classes; ours keep their own list of templates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"
#include "print/report/ValueHolderValues.h"

// One template of the catalogue.
class ORVOREPORT_API CReportDescription {
 public:
  CReportDescription() = default;
  CReportDescription(const CReportDescription&) = default;
  CReportDescription& operator=(const CReportDescription&) = default;
  virtual ~CReportDescription() = default;

  // The layout that the next Load reads: below 2 the first one.
  void SetVersionNr(int version) { m_fileVersion = version; }
  // Never null; a null text sets the empty one.
  const char16_t* GetReportType() const { return m_reportType.c_str(); }
  void SetReportType(const char16_t* type) { m_reportType = type ? type : u""; }
  const char16_t* GetReportName() const { return m_reportName.c_str(); }
  void SetReportName(const char16_t* name) { m_reportName = name ? name : u""; }
  const char16_t* GetFileName() const { return m_fileName.c_str(); }
  void SetFileName(const char16_t* name) { m_fileName = name ? name : u""; }

  // Load reads the children of the entry's element; Save adds "ReportType", "ReportName" and
  // "FileName" to the element given. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node);
  virtual bool Save(orvoxmln::CXMLNode* node);

 private:
  friend struct orvoreport::RecordTable<CReportDescription>;
  int m_fileVersion = -1;
  std::u16string m_reportType;
  std::u16string m_reportName;
  std::u16string m_fileName;
};

// A report description file: its entries and dynamic value-holder items, which it owns. Not
// copyable.
class ORVOREPORT_API CReportDescriptions {
 public:
  CReportDescriptions();
  CReportDescriptions(const CReportDescriptions&) = delete;
  CReportDescriptions& operator=(const CReportDescriptions&) = delete;
  virtual ~CReportDescriptions();

  // Reads the file and appends its entries and items to those held. A failure of the XML library
  // (file missing or not well-formed) raises CPFXMLException with its number and message; what was
  // held before stays.
  void LoadReportDescriptions(const char16_t* path);
  // Writes the file in the current layout (formatted, through a replacing write, so a failed save
  // leaves the previous file); a failure raises CPFXMLException as a load does.
  void SaveReportDescriptions(const char16_t* path);

  // Never null; a null text sets the empty one.
  const char16_t* GetProductFamily() const { return m_productFamily.c_str(); }
  void SetProductFamily(const char16_t* family) { m_productFamily = family ? family : u""; }
  int GetReportDescriptionVersionNr() const { return m_descriptionVersion; }

  int GetReportDescriptionsCount() const { return static_cast<int>(m_descriptions.size()); }
  // Null outside 0 to count - 1.
  CReportDescription* GetReportDescriptionAt(int index) const;
  // Appends the entry, which the collection owns from then on. Null is ignored.
  void AddReportDescription(CReportDescription* description);

  int GetDynamicVHItemCount() const { return static_cast<int>(m_items.size()); }
  // Null outside 0 to count - 1.
  CDynamicValueHolderItem* GetDynamicVHItemAt(int index) const;
  // Appends the item, which the collection owns from then on. Null is ignored.
  void AddDynamicVHItem(CDynamicValueHolderItem* item);

 private:
  std::vector<std::unique_ptr<CReportDescription>> m_descriptions;
  std::u16string m_path;
  std::u16string m_productFamily;
  int m_fileVersion = 2;
  int m_descriptionVersion = -1;
  std::vector<std::unique_ptr<CDynamicValueHolderItem>> m_items;
};
