// Report types: what a family of report templates may contain. A report type lists its zones (by
// internal name and further names the same zone is known under, with a name and a description for
// the user and whether it is a footer zone) and, per zone, the value holders that the print data of
// the type offers. It is stored in a report type file (root "ReportTypeRootElement"), read in both
// of its layouts and written in the current one. Programs outside use these classes; ours do not.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

// The texts of a zone or a value holder of a report type: its internal name (a zone name as report
// zones bear it, a value-holder key), and the name and description shown to the user.
class ORVOREPORT_API CReportTypeTexts {
 public:
  // Never null; a null text sets the empty one.
  const char16_t* GetInternalName() const { return m_internalName.c_str(); }
  void SetInternalName(const char16_t* name) { m_internalName = name ? name : u""; }
  const char16_t* GetExternalName() const { return m_externalName.c_str(); }
  void SetExternalName(const char16_t* name) { m_externalName = name ? name : u""; }
  const char16_t* GetExternalDescription() const { return m_externalDescription.c_str(); }
  void SetExternalDescription(const char16_t* description) {
    m_externalDescription = description ? description : u"";
  }

 protected:
  CReportTypeTexts() = default;
  CReportTypeTexts(const CReportTypeTexts&) = default;
  CReportTypeTexts& operator=(const CReportTypeTexts&) = default;
  ~CReportTypeTexts() = default;

  std::u16string m_internalName;
  std::u16string m_externalName;
  std::u16string m_externalDescription;
};

// A value holder that the print data of a report type offers in one zone.
class ORVOREPORT_API CAvailableVH : public CReportTypeTexts {
 public:
  // The values of CValueHolder::ValueHolderType. A file may carry any other integer, which is
  // kept as it is and written back.
  enum AvailableValueHolderType : int { Text = 1, Number = 2, YesNo = 4, Graphic = 8 };

  CAvailableVH() = default;
  CAvailableVH(const CAvailableVH&) = default;
  CAvailableVH& operator=(const CAvailableVH&) = default;
  virtual ~CAvailableVH() = default;

  AvailableValueHolderType GetValueHolderType() const {
    return static_cast<AvailableValueHolderType>(m_type);
  }
  void SetValueHolderType(AvailableValueHolderType type) { m_type = type; }
  // The layout that the next Load reads: below 2 the first one.
  void SetVersionNr(int version) { m_fileVersion = version; }

  // Load reads the children of the value holder's element; Save adds "Key", "Name", "Desc" and
  // "Type" to the element given. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node);
  virtual bool Save(orvoxmln::CXMLNode* node);

 private:
  friend struct orvoreport::RecordTable<CAvailableVH>;
  int m_type = Text;
  int m_fileVersion = -1;
};

// One zone of a report type with the value holders it offers, which it owns. Not copyable.
class ORVOREPORT_API CReportTypeZone : public CReportTypeTexts {
 public:
  CReportTypeZone();
  CReportTypeZone(const CReportTypeZone&) = delete;
  CReportTypeZone& operator=(const CReportTypeZone&) = delete;
  virtual ~CReportTypeZone();

  bool GetFooterZone() const { return m_footerZone; }
  void SetFooterZone(bool footer) { m_footerZone = footer; }
  // The layout that the next Load reads: below 2 the first one.
  void SetVersionNr(int version) { m_fileVersion = version; }

  int GetEquivalentInternalNameCount() const { return static_cast<int>(m_equivalentNames.size()); }
  // Null outside 0 to count - 1.
  const char16_t* GetEquivalentInternalNameAt(int index) const;
  // Appends a copy; null appends the empty name.
  void AddEquivalentInternalName(const char16_t* name);

  int GetAvailableValueHolderCount() const { return static_cast<int>(m_valueHolders.size()); }
  // Null outside 0 to count - 1.
  CAvailableVH* GetAvailableValueHolderAt(int index) const;
  // Appends the value holder, which the zone owns from then on. Null is ignored.
  void AddAvailableValueHolder(CAvailableVH* valueHolder);

  // Load reads the children of the zone's element in the layout of the zone's file version and
  // appends the value holders it finds; Save adds the children of the current layout to the
  // element given. Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node);
  virtual bool Save(orvoxmln::CXMLNode* node);

 private:
  friend struct orvoreport::RecordTable<CReportTypeZone>;
  std::vector<std::u16string> m_equivalentNames;
  std::vector<std::unique_ptr<CAvailableVH>> m_valueHolders;
  int m_fileVersion = -1;
  bool m_footerZone = false;
};

// A report type with its zones, which it owns. Not copyable.
class ORVOREPORT_API CReportType {
 public:
  CReportType();
  CReportType(const CReportType&) = delete;
  CReportType& operator=(const CReportType&) = delete;
  virtual ~CReportType();

  // Reads the report type file and appends its zones to those held. A failure of the XML library
  // (file missing or not well-formed) raises CPFXMLException with its number and message; what was
  // held before stays.
  void LoadReportType(const char16_t* path);
  // Writes the report type file in the current layout (formatted, through a replacing write, so a
  // failed save leaves the previous file); a failure raises CPFXMLException as a load does.
  void SaveReportType(const char16_t* path);

  // Never null; a null text sets the empty one.
  const char16_t* GetReportType() const { return m_name.c_str(); }
  void SetReportType(const char16_t* name) { m_name = name ? name : u""; }
  int GetReportVersionNr() const { return m_reportVersion; }

  int GetReportTypeZonesCount() const { return static_cast<int>(m_zones.size()); }
  // Null outside 0 to count - 1.
  CReportTypeZone* GetReportTypeZoneAt(int index) const;
  // Appends the zone, which the report type owns from then on. Null is ignored.
  void AddReportTypeZone(CReportTypeZone* zone);

 private:
  std::vector<std::unique_ptr<CReportTypeZone>> m_zones;
  std::u16string m_path;
  std::u16string m_name;
  int m_fileVersion = 2;
  int m_reportVersion = -1;
};
