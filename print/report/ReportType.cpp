/*
 * Reads and writes report type files through tables that pair child element names with members.
 * LoadReportType takes the file version from the root and passes it to the zones, and a zone
 * passes its own to its value holders, so one number picks the table at each level. The version
 * must therefore be set before a zone or value holder loads. Saving uses the current tables, so a
 * file read in the first layout is written back in the current one.
 */
#include "print/report/ReportType.h"

#include "print/report/OwnedList.h"
#include "print/report/ReportRecord.h"

using orvoreport::RecordField;
using orvoreport::RecordStep;
using orvoreport::RecordWalk;
using orvoreport::Written;
using orvoxmln::CXMLNode;

namespace orvoreport {

// Named arrays, because ValueHolders takes the element name as a template argument and a string
// literal cannot be one.
constexpr char16_t kCurrentValueHolder[] = u"VH";
constexpr char16_t kFirstValueHolder[] = u"ReportTypeZoneAvailableValueHolder";

template <>
struct RecordTable<CAvailableVH> {
  static const auto& Fields() {
    // The entries stand in the order in which the children are expected. If a file had "Name" in
    // front of "Key", Key would count as missing, Name would be read, and the walk would then stay
    // at Key, so Desc and Type would keep their old values.
    static const RecordField<CAvailableVH> fields[] = {
        {u"Key", &CAvailableVH::m_internalName},
        {u"Name", &CAvailableVH::m_externalName},
        {u"Desc", &CAvailableVH::m_externalDescription},
        {u"Type", &CAvailableVH::m_type},
    };
    return fields;
  }
  // Files below version 2; only read.
  static const auto& FirstLayoutFields() {
    static const RecordField<CAvailableVH> fields[] = {
        {u"InternalName", &CAvailableVH::m_internalName},
        {u"ExternalName", &CAvailableVH::m_externalName},
        {u"ExternalDescription", &CAvailableVH::m_externalDescription},
        {u"AvailableValueHolderType", &CAvailableVH::m_type},
    };
    return fields;
  }
};

template <>
struct RecordTable<CReportTypeZone> {
  // The value holders of a zone, one element `Name` each; every one is read in the zone's layout.
  template <const char16_t* Name>
  struct ValueHolders {
    static void Load(CReportTypeZone& zone, RecordWalk& walk, CIDManager&) {
      LoadVersionedList(walk, Name, zone.m_fileVersion, zone.m_valueHolders);
    }
    static void Save(CReportTypeZone& zone, CXMLNode* node, CIDManager&) {
      for (const auto& valueHolder : zone.m_valueHolders)
        valueHolder->Save(node->CreateChild(Name, nullptr));
    }
    static constexpr RecordStep<CReportTypeZone> Step() { return {Load, Save}; }
  };

  static void LoadEquivalentNames(CReportTypeZone& zone, RecordWalk& walk, CIDManager&) {
    // Takes an unbroken run of these children and stops at the first one with another name. An
    // empty element gives "" and not null, so it adds an empty name and the run goes on.
    while (const char16_t* name = walk.TakeText(u"EquivalentInternalName"))
      zone.m_equivalentNames.emplace_back(name);
  }
  static void SaveEquivalentNames(CReportTypeZone& zone, CXMLNode* node, CIDManager&) {
    for (const std::u16string& name : zone.m_equivalentNames)
      AddTextChild(node, u"EquivalentInternalName", name.c_str());
  }

  static const auto& Fields() {
    static const RecordField<CReportTypeZone> fields[] = {
        {u"InternalName", &CReportTypeZone::m_internalName},
        {u"EquivalentInternalName",
         RecordStep<CReportTypeZone>{LoadEquivalentNames, SaveEquivalentNames}},
        {u"ExternalName", &CReportTypeZone::m_externalName},
        {u"ExternalDescription", &CReportTypeZone::m_externalDescription},
        {u"FooterZone", &CReportTypeZone::m_footerZone, Written::AboveZero},
        {kCurrentValueHolder, ValueHolders<kCurrentValueHolder>::Step()},
    };
    return fields;
  }
  // Files below version 2, without equivalent names and footer flag; only read.
  static const auto& FirstLayoutFields() {
    static const RecordField<CReportTypeZone> fields[] = {
        {u"InternalReportTypeZoneName", &CReportTypeZone::m_internalName},
        {u"ExternalReportTypeZoneName", &CReportTypeZone::m_externalName},
        {u"ExternalReportTypeZoneDescription", &CReportTypeZone::m_externalDescription},
        {kFirstValueHolder, ValueHolders<kFirstValueHolder>::Step()},
    };
    return fields;
  }
};

}  // namespace orvoreport

// m_fileVersion starts at -1, so a value holder loaded without an earlier SetVersionNr is read in
// the first layout. The same holds for a zone.
bool CAvailableVH::Load(CXMLNode* node) {
  return orvoreport::ReadVersionedRecord(node, *this, m_fileVersion);
}

bool CAvailableVH::Save(CXMLNode* node) { return orvoreport::WriteFieldsWithoutIDs(node, *this); }

CReportTypeZone::CReportTypeZone() = default;

CReportTypeZone::~CReportTypeZone() = default;

const char16_t* CReportTypeZone::GetEquivalentInternalNameAt(int index) const {
  if (index < 0 || index >= GetEquivalentInternalNameCount()) return nullptr;
  return m_equivalentNames[static_cast<std::size_t>(index)].c_str();
}

void CReportTypeZone::AddEquivalentInternalName(const char16_t* name) {
  // A string cannot be built from a null pointer, hence the empty text; the count grows by one
  // either way.
  m_equivalentNames.emplace_back(name ? name : u"");
}

CAvailableVH* CReportTypeZone::GetAvailableValueHolderAt(int index) const {
  return orvoreport::OwnedAt(m_valueHolders, index);
}

void CReportTypeZone::AddAvailableValueHolder(CAvailableVH* valueHolder) {
  orvoreport::AppendOwned(m_valueHolders, valueHolder);
}

bool CReportTypeZone::Load(CXMLNode* node) {
  return orvoreport::ReadVersionedRecord(node, *this, m_fileVersion);
}

bool CReportTypeZone::Save(CXMLNode* node) {
  return orvoreport::WriteFieldsWithoutIDs(node, *this);
}

CReportType::CReportType() = default;

CReportType::~CReportType() = default;

CReportTypeZone* CReportType::GetReportTypeZoneAt(int index) const {
  return orvoreport::OwnedAt(m_zones, index);
}

void CReportType::AddReportTypeZone(CReportTypeZone* zone) {
  orvoreport::AppendOwned(m_zones, zone);
}

void CReportType::LoadReportType(const char16_t* path) {
  m_path = path ? path : u"";
  orvoreport::ReadReportModelFile(path, [this](CXMLNode* root) {
    RecordWalk walk(root);
    // Must come before the zones, which are read in this version. Without the child the member
    // keeps its value: 2 in a new object, or the version of an earlier load.
    if (const char16_t* text = walk.TakeText(u"VersionNr")) m_fileVersion = StringToInt(text);
    if (const char16_t* text = walk.TakeText(u"ReportVersionNr"))
      m_reportVersion = StringToInt(text);
    if (const char16_t* text = walk.TakeText(u"ReportType")) m_name = text;
    orvoreport::LoadVersionedList(walk, u"ReportTypeZone", m_fileVersion, m_zones);
  });
}

void CReportType::SaveReportType(const char16_t* path) {
  m_path = path ? path : u"";
  orvoreport::WriteReportModelFile(path, u"ReportTypeRootElement", [this](CXMLNode* root) {
    // The constant 2 and not m_fileVersion: the zones below are written in the current layout, so
    // a type loaded from a version 1 file must announce 2 or its next load would look for the old
    // names. The children follow the order in which LoadReportType takes them.
    orvoreport::AddIntChild(root, u"VersionNr", 2);
    orvoreport::AddIntChild(root, u"ReportVersionNr", m_reportVersion);
    orvoreport::AddTextChild(root, u"ReportType", m_name.c_str());
    for (const auto& zone : m_zones) zone->Save(root->CreateChild(u"ReportTypeZone", nullptr));
  });
}
