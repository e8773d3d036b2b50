/*
 * Holds the content side of a template and moves it to and from one XML record. Zones are written
 * by ID alone: Load resolves each ID through the ID manager it is given, registers an empty zone
 * for an unknown one and claims the zone, because the destructor deletes what the list holds. Load
 * walks the record's children forwards in the order in which Save writes them, so the two must
 * change together. The copy keys take no part in this and live only in memory.
 */
#include "print/report/ReportDocument.h"

#include <unordered_set>

#include "print/report/Conversions.h"
#include "print/report/ElementRecords.h"
#include "print/report/IDManager.h"
#include "print/report/ReportXML.h"
#include "print/report/ReportZone.h"
#include "print/report/ValueHolderValues.h"
#include "print/report/fonts/GlobalFontHandler.h"

using orvoreport::AddIntChild;
using orvoreport::AddTextChild;
using orvoreport::RecordWalk;
using orvoxmln::CXMLNode;

CReportDocument::CReportDocument() : m_fonts(std::make_unique<CGlobalFontHandler>()) {}

// Every zone goes once, even one handed to two places.
CReportDocument::~CReportDocument() {
  std::unordered_set<CReportZone*> deleted;
  for (CReportZone* zone : m_zones) {
    // A replace can leave the same pointer at two indexes; the insert succeeds only for its first
    // occurrence. Null entries, which an append accepts, are skipped.
    if (zone && deleted.insert(zone).second) delete zone;
  }
}

CReportZone* CReportDocument::GetReportZoneAt(int index) const {
  if (index < 0 || index >= GetReportZoneCount()) return nullptr;
  return m_zones[static_cast<std::size_t>(index)];
}

void CReportDocument::SetReportZoneAt(CReportZone* zone, int index) {
  if (index < 0 || index >= GetReportZoneCount()) return;
  m_zones[static_cast<std::size_t>(index)] = zone;
}

void CReportDocument::AddReportZone(CReportZone* zone) { m_zones.push_back(zone); }

CReportZone* CReportDocument::FindReportZone(const char16_t* name) const {
  if (!name) return nullptr;
  const std::u16string_view wanted = name;
  for (CReportZone* zone : m_zones) {
    if (zone && wanted == zone->GetInternalReportZoneName()) return zone;
  }
  return nullptr;
}

void CReportDocument::SetReportLayoutName(const char16_t* path) {
  const std::u16string text = path ? path : u"";
  // "forms\2/page.xml" gives "page.xml", a text without a separator stays whole, and one that ends
  // in a separator gives the empty name.
  const std::size_t slash = text.find_last_of(u"\\/");
  m_layoutName = slash == std::u16string::npos ? text : text.substr(slash + 1);
}

CDefinedDynVH* CReportDocument::GetDefinedDynVHAt(int index) const {
  if (index < 0 || index >= GetDefinedDynVHCount()) return nullptr;
  return m_definedDynVHs[static_cast<std::size_t>(index)].get();
}

void CReportDocument::AddDefinedDynVH(const char16_t* name, const char16_t* type) {
  auto definition = std::make_unique<CDefinedDynVH>();
  definition->SetDynVHName(name);
  definition->SetType(type);
  m_definedDynVHs.push_back(std::move(definition));
}

void CReportDocument::AddDefinedDynVH(CDefinedDynVH* definition) {
  if (definition) m_definedDynVHs.emplace_back(definition);
}

void CReportDocument::AddCopyValueHolderKey(const char16_t* zoneName, const char16_t* valueHolderKey) {
  m_copyKeys.push_back(std::make_unique<CCopyValueHolderKey>(zoneName, valueHolderKey));
}

bool CReportDocument::FindCopyValueHolderKey(const char16_t* zoneName, const char16_t* valueHolderKey) const {
  for (const auto& key : m_copyKeys) {
    if (key->CompareKey(zoneName, valueHolderKey)) return true;
  }
  return false;
}

bool CReportDocument::Load(CXMLNode* node, CIDManager& ids) {
  RecordWalk walk(node);
  if (const char16_t* version = walk.TakeText(u"VersionNr")) m_version = StringToInt(version);
  // The ID is registered only while it is free, so an object already known under it keeps it.
  if (const char16_t* id = walk.TakeText(u"ReportDocumentID")) {
    const int documentID = StringToInt(id);
    if (!ids.GetObjectFromID(documentID)) ids.SetObjectWithID(documentID, this);
  }
  while (const char16_t* id = walk.TakeText(u"ZoneID")) {
    const int zoneID = StringToInt(id);
    // The typed lookup answers null for an unknown ID and for an object of another kind; the
    // untyped one below tells them apart, so that a new zone never displaces a registered object.
    // If ID 7 comes twice, the second pass finds the zone made by the first, fails to claim it and
    // lists nothing.
    CReportZone* zone = ids.FindObject<CReportZone>(zoneID);
    if (!zone) {
      if (ids.GetObjectFromID(zoneID)) continue;
      zone = new CReportZone();
      ids.SetObjectWithID(zoneID, zone);
    }
    // A zone listed twice would have two owners.
    if (ids.ClaimOwnership(CIDManager::Identity(zone))) m_zones.push_back(zone);
  }
  orvoreport::LoadFontRecords(walk, *m_fonts, ids);
  // The layout is read from the layout folder: a folder in the name must not lead out of it.
  if (const char16_t* name = walk.TakeText(u"ReportLayoutName")) SetReportLayoutName(name);
  while (CXMLNode* record = walk.Take(u"DefinedDynVH")) {
    auto definition = std::make_unique<CDefinedDynVH>();
    definition->Load(record, ids);
    m_definedDynVHs.push_back(std::move(definition));
  }
  return true;
}

bool CReportDocument::Save(CXMLNode* node, CIDManager& ids) {
  CXMLNode* record = node->CreateChild(u"ReportDocument", nullptr);
  AddIntChild(record, u"VersionNr", m_version);
  char16_t id[16];
  ids.GetIDStringFromObject(CIDManager::Identity(this), id);
  AddTextChild(record, u"ReportDocumentID", id);
  // Null entries get no record, so zones behind them move up by one index after a save and a load.
  for (CReportZone* zone : m_zones) {
    if (!zone) continue;
    ids.GetIDStringFromObject(CIDManager::Identity(zone), id);
    AddTextChild(record, u"ZoneID", id);
  }
  orvoreport::SaveFontRecords(record, *m_fonts, ids);
  AddTextChild(record, u"ReportLayoutName", m_layoutName.c_str());
  for (const auto& definition : m_definedDynVHs) definition->Save(record, ids);
  return true;
}
