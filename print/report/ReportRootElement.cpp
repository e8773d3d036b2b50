/*
 * Reads a report template from its two XML files into a document and a layout, and writes them
 * back. A load makes the document first; later zone, element and relation records are then read
 * into objects found by ID in the manager that the document's load has filled, so the order of
 * records matters. A save writes the same order: document, zones, element groups, relations. The
 * layout has an ID manager of its own, so equal IDs in the two files don't meet. Placeables made
 * during a load go to the list of the root being loaded, through a global pointer set for that
 * time.
 */
#include "print/report/ReportRootElement.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "print/report/Conversions.h"
#include "print/report/ElementRecords.h"
#include "print/report/IDManager.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/Picture.h"
#include "print/report/Placeable.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportXML.h"
#include "print/report/ReportZone.h"
#include "print/report/SetLocaleSwitch.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/XMLManager.h"

using orvoreport::AddIntChild;
using orvoreport::AddTextChild;
using orvoreport::DocumentPtr;
using orvoreport::ElementKind;
using orvoreport::ElementRecordKind;
using orvoreport::RecordWalk;
using orvoxmln::CXMLException;
using orvoxmln::CXMLManager;
using orvoxmln::CXMLNode;

namespace {

// Objects made outside the load of a root element (a record loaded on its own).
std::vector<std::unique_ptr<CPlaceable>>& DeletableObjects() {
  // Made at the first call and destroyed at process end, which deletes what ClearDeletedObjects
  // has not.
  static std::vector<std::unique_ptr<CPlaceable>> objects;
  return objects;
}

// The list of the root element whose files are being read: what its load makes lives as long as
// the root, whatever other roots come and go meanwhile.
std::vector<std::unique_ptr<CPlaceable>>* g_loadingRootObjects = nullptr;

// Points the global at one root's list for the length of a scope. If root A's load starts a load
// of root B, objects go to B until that ends, then to A again, also when an exception ends it.
class LoadingRoot {
 public:
  explicit LoadingRoot(std::vector<std::unique_ptr<CPlaceable>>& objects) : m_outer(g_loadingRootObjects) {
    g_loadingRootObjects = &objects;
  }
  ~LoadingRoot() { g_loadingRootObjects = m_outer; }
  // A copy would set the global back a second time, at the end of its own scope.
  LoadingRoot(const LoadingRoot&) = delete;
  LoadingRoot& operator=(const LoadingRoot&) = delete;

 private:
  std::vector<std::unique_ptr<CPlaceable>>* m_outer;
};

// The result can be null, so callers test it before they ask for the root.
DocumentPtr LoadTree(const char16_t* path) {
  return DocumentPtr(CXMLManager::GetInstance().LoadDocument(path, true, false, nullptr, false, false));
}

DocumentPtr NewTree(const char16_t* rootName) {
  DocumentPtr document(CXMLManager::GetInstance().CreateDocument(nullptr, nullptr));
  document->CreateRoot(rootName);
  return document;
}

// The groups of element records that follow the zones in a report file, in their order; the
// records of one group may come in any mix.
enum class Group { ValueHolders, Texts, Shapes, TableCells };

// A kind with no case here counts as a value holder, so a new text or shape kind needs its own
// case or its records will be expected in the wrong place.
Group GroupOf(ElementKind kind) {
  switch (kind) {
    case ElementKind::Text:
      return Group::Texts;
    case ElementKind::Picture:
    case ElementKind::Rectangle:
    case ElementKind::Line:
      return Group::Shapes;
    case ElementKind::TableCell:
      return Group::TableCells;
    default:
      return Group::ValueHolders;
  }
}

// Empty slots are passed over, and a cell without elements answers false.
bool HasElementWithoutWidth(const CTableCell& cell) {
  for (int i = 0; i < cell.GetCellElementCount(); ++i) {
    const CPlaceable* element = cell.GetCellElementAt(i);
    if (element && element->GetWidth() == 0) return true;
  }
  return false;
}

// A record read into the element of the report file that its ID names; what the element needs
// after its record: the current text distances, the localized font, the copied key.
void LoadElementRecord(CXMLNode* record, const ElementRecordKind& kind, CReportDocument* document,
                       CIDManager& ids) {
  // An ID that can't be read or that names no object leaves the record unread; the caller's walk
  // has already moved past it.
  int id = 0;
  CPlaceable* element = orvoreport::ElementRecordID(record, kind, id) ? kind.find(ids, id) : nullptr;
  if (!element) return;
  element->Load(record, ids);
  // Cells are the last group, so the widths tested here come after the element records have been
  // loaded. The flag is set but not cleared here.
  if (kind.kind == ElementKind::TableCell) {
    auto* cell = static_cast<CTableCell*>(element);
    if (HasElementWithoutWidth(*cell)) cell->SetVariableWidthElements(true);
    return;
  }
  // Value holders are texts too and go on from here; pictures, rectangles and lines are done.
  if (!dynamic_cast<CText*>(element) || !document) return;
  // This needs the version the file was saved with, which is why LoadReport sets the current
  // version after the last record.
  if (kind.kind != ElementKind::CopyValueHolder && document->GetVersionNr() < 2)
    element->UpdateTextDistancesToVersion2();
  orvoreport::LocalizeFontName(*document->GetFontHandler(), element);
  // The zone and value holder IDs are known once the record is loaded, so the key can't be added
  // earlier.
  if (kind.kind == ElementKind::CopyValueHolder) {
    const auto* copy = static_cast<const CCopyValueHolder*>(element);
    document->AddCopyValueHolderKey(copy->GetRefZoneID(), copy->GetRefVHID());
  }
}

void LoadRelationRecords(RecordWalk& walk, CIDManager& ids) {
  while (CXMLNode* record = walk.Take(u"PlRel")) {
    // A separate walk reads the ID, so the relation's own Load still gets the whole record. A
    // missing or unknown ID passes the record over.
    RecordWalk relationWalk(record);
    const char16_t* id = relationWalk.TakeText(u"PlRelID");
    if (CPlaceableRelation* relation = id ? ids.FindObject<CPlaceableRelation>(StringToInt(id)) : nullptr)
      relation->Load(record, ids);
  }
}

}  // namespace

// Defined here because the header just declares CPlaceable, while the list of owned pointers needs
// the complete type.
CReportRootElement::CReportRootElement() = default;

// The document and layout go first because their zones can point at placeables in the list.
CReportRootElement::~CReportRootElement() {
  delete m_document;
  delete m_layout;
  // Only what this root's loads made: another root's zones still point at theirs.
  m_ownedObjects.clear();
}

// Ownership is taken before the list grows, so a failing push_back deletes the object. Adding the
// same object twice would delete it twice.
void CReportRootElement::AddDeletableObject(CPlaceable* object) {
  std::unique_ptr<CPlaceable> owned(object);
  if (!owned) return;
  (g_loadingRootObjects ? *g_loadingRootObjects : DeletableObjects()).push_back(std::move(owned));
}

void CReportRootElement::ClearDeletedObjects() {
  // Taken out first, so the list is empty while the objects go.
  std::vector<std::unique_ptr<CPlaceable>> objects;
  // The objects are deleted when this local list goes out of scope.
  objects.swap(DeletableObjects());
}

void CReportRootElement::SetPrintTemplatesPath(const char16_t* folder) {
  m_templatesPath = orvoreport::StoredFolder(folder);
}

// LoadReportDocument puts the file name straight behind this folder, so it relies on the trailing
// separator.
void CReportRootElement::SetLayoutPath(const char16_t* folder) { m_layoutPath = orvoreport::StoredFolder(folder); }

// The paths are remembered before anything is read, so they stay even when the load fails.
void CReportRootElement::LoadReport(const char16_t* reportFile, const char16_t* layoutFile) {
  if (reportFile) m_reportFile = reportFile;
  if (layoutFile) m_layoutFile = layoutFile;
  if (!reportFile && !layoutFile) return;
  CSetLocaleSwitch locale;
  // Repeated loads append to the list; what an earlier load made stays there until the root is
  // destroyed, even if its document has been replaced.
  const LoadingRoot loading(m_ownedObjects);
  try {
    CIDManager reportIDs;
    // Declared after the manager and within the scope of the loading root, so it ends while both
    // still exist, also on an exception.
    const orvoreport::UnownedHandOver handOver(reportIDs);
    // Held outside the block below because the walk goes on through this tree after the layout has
    // been read.
    DocumentPtr report;
    RecordWalk* walk = nullptr;
    std::unique_ptr<RecordWalk> reportWalk;
    if (reportFile) {
      report = LoadTree(reportFile);
      CXMLNode* root = report ? report->GetRoot() : nullptr;
      if (root) {
        reportWalk = std::make_unique<RecordWalk>(root);
        walk = reportWalk.get();
        // A missing version or type keeps the value held.
        if (const char16_t* version = walk->TakeText(u"VersionNr")) m_reportVersion = StringToInt(version);
        if (const char16_t* type = walk->TakeText(u"ReportType")) m_reportType = type;
        if (CXMLNode* record = walk->Take(u"ReportDocument")) {
          // The old document is deleted after the new one has loaded, so a load that throws leaves
          // it in place. Pointers to the old one are invalid from then on.
          auto document = std::make_unique<CReportDocument>();
          document->Load(record, reportIDs);
          delete m_document;
          m_document = document.release();
        }
      }
    }
    if (layoutFile) LoadLayoutFile(layoutFile);
    if (walk) {
      // Zones that the document's load did not register are passed over.
      while (CXMLNode* record = walk->Take(u"ReportZone")) {
        RecordWalk zoneWalk(record);
        const char16_t* id = zoneWalk.TakeText(u"ZoneID");
        if (CReportZone* zone = id ? reportIDs.FindObject<CReportZone>(StringToInt(id)) : nullptr)
          zone->Load(record, reportIDs);
      }
      // Each group takes records until one of another group comes; a group with no records ends at
      // once. With Text, Rectangle, Line, Text, the texts take the first, the shapes the next two,
      // and the last Text stays unread because its group is over.
      for (Group group : {Group::ValueHolders, Group::Texts, Group::Shapes, Group::TableCells}) {
        for (;;) {
          CXMLNode* record = walk->Current();
          const ElementRecordKind* kind = orvoreport::FindElementRecordKind(record);
          if (!kind || GroupOf(kind->kind) != group) break;
          // Moving on before the load keeps the loop going when the record's element is unknown.
          walk->Skip();
          LoadElementRecord(record, *kind, m_document, reportIDs);
        }
      }
      LoadRelationRecords(*walk, reportIDs);
    }
  } catch (const CXMLException& e) {
    orvoreport::ThrowAsPFXMLException(e);
  }
  // Must follow the element loop, whose conversion of text distances depends on the file's
  // version.
  if (m_document) m_document->SetCurrentVersionNr();
  if (m_layout) m_layout->SetCurrentVersionNr();
}

// A file without "ReportLayoutID" gives no layout, and the one held stays.
void CReportRootElement::LoadLayoutFile(const char16_t* layoutFile) {
  DocumentPtr tree = LoadTree(layoutFile);
  CXMLNode* root = tree ? tree->GetRoot() : nullptr;
  if (!root) return;
  RecordWalk walk(root);
  // Taken just to move the walk to the next child; the value isn't used.
  walk.Take(u"VersionNr");
  if (!walk.Take(u"ReportLayoutID")) return;
  CIDManager ids;
  auto layout = std::make_unique<CReportLayout>();
  // The layout gets the root itself, not the walk, so it reads its children from the start.
  layout->Load(root, ids);
  delete m_layout;
  m_layout = layout.release();
}

void CReportRootElement::LoadReportDocument(const char16_t* reportFile, bool withLayout) {
  LoadReport(reportFile, nullptr);
  if (!withLayout) return;
  // The name comes from the document held after the first load; without a document the path is the
  // folder alone.
  const std::u16string layoutFile = m_layoutPath + (m_document ? m_document->GetReportLayoutName() : u"");
  LoadReport(nullptr, layoutFile.c_str());
}

void CReportRootElement::LoadReportLayout(const char16_t* layoutFile) {
  // With a document held, the old layout goes before the load, so a failed load leaves none.
  // Without one, it stays until a new layout has loaded.
  if (m_document && m_layout) {
    delete m_layout;
    // LoadLayoutFile deletes this pointer again, so it must not keep the old address.
    m_layout = nullptr;
  }
  LoadReport(nullptr, layoutFile);
}

namespace {

// One file of a save: its bytes go whole into a temporary file beside it first, and the file is
// replaced only when every file of the save got that far.
class PendingFile {
 public:
  PendingFile(const char16_t* path, std::string bytes) : m_path(path), m_bytes(std::move(bytes)) {}

  // Must succeed before Replace is called. The read-only test comes first so that no temporary
  // file is opened in vain, and a short write, as on a full disk, counts as a failure.
  void Write() {
    // A read-only file stays as it is.
    if (platform::IsReadOnlyFile(m_path) || !m_file.Open(platform::PathFromUtf16(m_path)) ||
        std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_file.Stream()) != m_bytes.size() || !m_file.Finish())
      Fail();
  }
  void Replace() {
    if (!m_file.Commit()) Fail();
  }

 private:
  [[noreturn]] void Fail() { throw CXMLException(1, orvoxmln::XMLTEXT_SAVE_FAILED, m_path.c_str()); }

  std::u16string m_path;
  std::string m_bytes;
  platform::ReplacingFile m_file;
};

std::string FormattedBytes(const orvoxmln::CXMLDocument& tree) {
  std::ostringstream bytes;
  tree.Save(bytes, true);
  return std::move(bytes).str();
}

}  // namespace

// The layout path must be stored before the bytes are made, because ReportFileBytes writes it into
// the document as the layout's name.
void CReportRootElement::SaveReport(const char16_t* reportFile, const char16_t* layoutFile) {
  if (reportFile) m_reportFile = reportFile;
  if (layoutFile) m_layoutFile = layoutFile;
  CSetLocaleSwitch locale;
  try {
    // Both files are made and written before either is replaced: a report that cannot be saved
    // leaves the layout it belongs with.
    std::vector<std::unique_ptr<PendingFile>> files;
    if (layoutFile) files.push_back(std::make_unique<PendingFile>(layoutFile, LayoutFileBytes()));
    if (reportFile) files.push_back(std::make_unique<PendingFile>(reportFile, ReportFileBytes()));
    // Two loops on purpose: one loop would replace the layout before the report had been written.
    for (const auto& file : files) file->Write();
    for (const auto& file : files) file->Replace();
  } catch (const CXMLException& e) {
    // Tested after any XML failure of the save, so the user gets the clearer message.
    if (reportFile && platform::IsReadOnlyFile(reportFile))
      CPFExceptionHandler::GetInstance().ThrowException(PFKey::FileReadOnly);
    orvoreport::ThrowAsPFXMLException(e);
  }
}

std::string CReportRootElement::LayoutFileBytes() {
  DocumentPtr tree = NewTree(u"ReportLayout");
  CIDManager ids;
  // Without a layout the file has an empty root, which LoadLayoutFile passes over for want of a
  // "ReportLayoutID".
  if (m_layout) m_layout->Save(tree->GetRoot(), ids);
  return FormattedBytes(*tree);
}

namespace {

// The records of the report file behind the zones, in their order, and the relations of the
// elements they wrote.
class ElementWriter {
 public:
  // The manager must be the one the document and zones were saved with, so that the IDs in their
  // records match.
  ElementWriter(CXMLNode* root, CGlobalFontHandler* fonts, CIDManager& ids) : m_root(root), m_fonts(fonts), m_ids(ids) {}

  void Write(CPlaceable* element) {
    if (!element) return;
    // Done before the save, so that the record is written after the font name has been settled.
    if (m_fonts) orvoreport::UniqueFontName(*m_fonts, element);
    element->Save(m_root, m_ids);
    m_written.push_back(element);
  }
  // Defined formula value holders keep their font and bring no relation.
  void WriteDefined(CPlaceable* element) {
    if (element) element->Save(m_root, m_ids);
  }
  // Call it after the last Write: the loader looks for relations behind all element records.
  void WriteRelations() {
    for (CPlaceable* element : m_written) {
      if (CPlaceableRelation* relation = element->GetPlaceableRelation()) relation->Save(m_root, m_ids);
    }
  }

 private:
  CXMLNode* m_root;
  CGlobalFontHandler* m_fonts;
  CIDManager& m_ids;
  std::vector<CPlaceable*> m_written;
};

// Run once per kind, since the file keeps value holders and texts apart. Value holders are also
// texts, so the text pass must exclude them or they would be written twice. Other elements, such
// as pictures, and empty slots match neither pass.
template <class Element>
void WriteCellElements(ElementWriter& writer, CReportZone& zone) {
  for (int i = 0; i < zone.GetTableCellCount(); ++i) {
    const CTableCell* cell = zone.GetTableCellAt(i);
    for (int j = 0; cell && j < cell->GetCellElementCount(); ++j) {
      CPlaceable* element = cell->GetCellElementAt(j);
      const bool isValueHolder = dynamic_cast<CValueHolder*>(element) != nullptr;
      if (std::is_same_v<Element, CValueHolder> ? isValueHolder : (!isValueHolder && dynamic_cast<CText*>(element)))
        writer.Write(element);
    }
  }
}

}  // namespace

std::string CReportRootElement::ReportFileBytes() {
  DocumentPtr tree = NewTree(u"ReportRootElement");
  CXMLNode* root = tree->GetRoot();
  CIDManager ids;
  // Without a layout held, the document keeps the layout name it has.
  if (m_document && m_layout) m_document->SetReportLayoutName(m_layoutFile.c_str());
  AddIntChild(root, u"VersionNr", m_reportVersion);
  AddTextChild(root, u"ReportType", m_reportType.c_str());
  if (m_document) {
    CReportDocument& document = *m_document;
    document.Save(root, ids);
    std::vector<CReportZone*> zones;
    for (int i = 0; i < document.GetReportZoneCount(); ++i) {
      if (CReportZone* zone = document.GetReportZoneAt(i)) zones.push_back(zone);
    }
    for (CReportZone* zone : zones) zone->Save(root, ids);
    ElementWriter writer(root, document.GetFontHandler(), ids);
    // One pass over the zones per kind, to match the loader's groups. Zones A and B with a value
    // holder and a text each give holder A, holder B, text A, text B; written zone by zone, holder
    // B would follow text A and not be read.
    for (CReportZone* zone : zones) {
      for (int i = 0; i < zone->GetValueHolderCount(); ++i) writer.Write(zone->GetValueHolderAt(i));
      for (int i = 0; i < zone->GetDefinedFormulaValueHoldersCount(); ++i)
        writer.WriteDefined(zone->GetDefinedFormulaValueHolderAt(i));
      WriteCellElements<CValueHolder>(writer, *zone);
    }
    for (CReportZone* zone : zones) {
      for (int i = 0; i < zone->GetTextElementCount(); ++i) writer.Write(zone->GetTextElementAt(i));
      WriteCellElements<CText>(writer, *zone);
    }
    for (CReportZone* zone : zones) {
      for (int i = 0; i < zone->GetPictureElementCount(); ++i) writer.Write(zone->GetPictureElementAt(i));
    }
    for (CReportZone* zone : zones) {
      for (int i = 0; i < zone->GetRectangleElementCount(); ++i) writer.Write(zone->GetRectangleElementAt(i));
    }
    for (CReportZone* zone : zones) {
      for (int i = 0; i < zone->GetLineElementCount(); ++i) writer.Write(zone->GetLineElementAt(i));
    }
    // Cells come after their elements, because the loader tests the elements' widths once a cell
    // is read.
    for (CReportZone* zone : zones) {
      for (int i = 0; i < zone->GetTableCellCount(); ++i) writer.Write(zone->GetTableCellAt(i));
    }
    writer.WriteRelations();
  }
  return FormattedBytes(*tree);
}

void CReportRootElement::SaveValueHolders(const char16_t* file) {
  CSetLocaleSwitch locale;
  try {
    DocumentPtr tree = NewTree(u"ValueHolderData");
    CXMLNode* root = tree->GetRoot();
    AddIntChild(root, u"VersionNr", m_valueHolderVersion);
    // Without a document the file holds just the version. A zone without value holders still gets
    // its record.
    for (int i = 0; m_document && i < m_document->GetReportZoneCount(); ++i) {
      CReportZone* zone = m_document->GetReportZoneAt(i);
      if (!zone) continue;
      CXMLNode* record = root->CreateChild(u"ReportZone", nullptr);
      AddTextChild(record, u"InternalKey", zone->GetInternalReportZoneName());
      for (int j = 0; j < zone->GetValueHolderCount(); ++j) {
        if (const CValueHolder* valueHolder = zone->GetValueHolderAt(j))
          AddTextChild(record, u"ValueHolderKey", valueHolder->GetInternalKey());
      }
    }
    tree->Save(file, true);
  } catch (const CXMLException& e) {
    orvoreport::ThrowAsPFXMLException(e);
  }
}
