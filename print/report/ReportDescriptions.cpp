/*
 * Loads and saves a list of report descriptions together with the dynamic value holder items. The
 * file version, read first, decides which child names are expected, both for the product family
 * and for the fields of each description. Saving knows only the current layout, so a file read in
 * the older one is written back in the newer. Descriptions and items are owned by the list object.
 */
#include "print/report/ReportDescriptions.h"

#include "print/report/OwnedList.h"
#include "print/report/ReportRecord.h"

using orvoreport::PassedOver;
using orvoreport::RecordField;
using orvoreport::RecordWalk;
using orvoxmln::CXMLNode;

namespace orvoreport {

template <>
struct RecordTable<CReportDescription> {
  static const auto& Fields() {
    static const RecordField<CReportDescription> fields[] = {
        {u"ReportType", &CReportDescription::m_reportType},
        {u"ReportName", &CReportDescription::m_reportName},
        {u"FileName", &CReportDescription::m_fileName},
    };
    return fields;
  }
  // Files below version 2; only read. The sub-folder was never used.
  static const auto& FirstLayoutFields() {
    // Fills the same members as the current table, from the older child names.
    static const RecordField<CReportDescription> fields[] = {
        {u"ReportType", &CReportDescription::m_reportType},
        {u"ReportName", &CReportDescription::m_reportName},
        {u"ReportDescriptionSubDirectory", PassedOver{}},
        {u"ReportDescriptionFileName", &CReportDescription::m_fileName},
    };
    return fields;
  }
};

}  // namespace orvoreport

using orvoreport::IsFirstLayout;

bool CReportDescription::Load(CXMLNode* node) {
  return orvoreport::ReadVersionedRecord(node, *this, m_fileVersion);
}

bool CReportDescription::Save(CXMLNode* node) {
  return orvoreport::WriteFieldsWithoutIDs(node, *this);
}

CReportDescriptions::CReportDescriptions() = default;

CReportDescriptions::~CReportDescriptions() = default;

CReportDescription* CReportDescriptions::GetReportDescriptionAt(int index) const {
  return orvoreport::OwnedAt(m_descriptions, index);
}

void CReportDescriptions::AddReportDescription(CReportDescription* description) {
  orvoreport::AppendOwned(m_descriptions, description);
}

CDynamicValueHolderItem* CReportDescriptions::GetDynamicVHItemAt(int index) const {
  return orvoreport::OwnedAt(m_items, index);
}

void CReportDescriptions::AddDynamicVHItem(CDynamicValueHolderItem* item) {
  orvoreport::AppendOwned(m_items, item);
}

void CReportDescriptions::LoadReportDescriptions(const char16_t* path) {
  // The path is stored before the file is read, so it is kept even when reading fails.
  m_path = path ? path : u"";
  orvoreport::ReadReportModelFile(path, [this](CXMLNode* root) {
    RecordWalk walk(root);
    // The version has to be taken before the family name is chosen and the descriptions are
    // loaded, since both depend on it. Without the child, the version held so far applies.
    if (const char16_t* text = walk.TakeText(u"VersionNr")) m_fileVersion = StringToInt(text);
    if (const char16_t* text = walk.TakeText(u"ReportDescriptionVersionNr"))
      m_descriptionVersion = StringToInt(text);
    // Version 1 looks for "ReportProductFamily", version 2 for "ProductFamily"; if the child is
    // missing, the family stays as it was.
    const char16_t* familyName =
        IsFirstLayout(m_fileVersion) ? u"ReportProductFamily" : u"ProductFamily";
    if (const char16_t* text = walk.TakeText(familyName)) m_productFamily = text;
    orvoreport::LoadVersionedList(walk, u"ReportDescription", m_fileVersion, m_descriptions);
    if (CXMLNode* config = walk.Take(u"DynamicValueHolderConfig")) {
      RecordWalk items(config);
      while (CXMLNode* node = items.Take(u"DynamicValueHolderItem")) {
        auto item = std::make_unique<CDynamicValueHolderItem>();
        item->Load(node);
        // Items are appended behind those already held, in file order.
        m_items.push_back(std::move(item));
      }
    }
  });
}

void CReportDescriptions::SaveReportDescriptions(const char16_t* path) {
  m_path = path ? path : u"";
  orvoreport::WriteReportModelFile(path, u"ReportDescriptionRootElement", [this](CXMLNode* root) {
    // The number is fixed at 2 whatever version was loaded, because the names written below belong
    // to that layout.
    orvoreport::AddIntChild(root, u"VersionNr", 2);
    orvoreport::AddIntChild(root, u"ReportDescriptionVersionNr", m_descriptionVersion);
    orvoreport::AddTextChild(root, u"ProductFamily", m_productFamily.c_str());
    for (const auto& description : m_descriptions)
      description->Save(root->CreateChild(u"ReportDescription", nullptr));
    // This leaves only the lambda; without items, no configuration element is created.
    if (m_items.empty()) return;
    CXMLNode* config = root->CreateChild(u"DynamicValueHolderConfig", nullptr);
    for (const auto& item : m_items)
      item->Save(config->CreateChild(u"DynamicValueHolderItem", nullptr));
  });
}
