#include "app/core/TenderImport.h"

#include <new>
#include <span>
#include <vector>

#include "app/core/Application.h"
#include "app/core/ContractorAddress.h"
#include "app/core/Document.h"
#include "app/core/ExportChecks.h"
#include "app/core/ImportProtocol.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/DocumentName.h"
#include "app/core/OlderDocuments.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "app/core/Totals.h"
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_FileFormat.h"
#include "gaeb/model/GAEB_Prefetch.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Reader.h"

using namespace core;

namespace {

constexpr int kRecalcCode = 9000;

bool RecalcBelow(GXML_Object* element) {
  bool markupsChanged = false;
  const GAEB_ChildArray* array = element->GetChildArray();
  if (!array) return false;
  // What the walk does below a child changes that child's subtree, never the element's own
  // children: their slots stay where they are while the walk goes over them.
  const std::span<GAEB_ObjectBase* const> siblings = array->Items();
  const auto at = [siblings](std::size_t k) { return k < siblings.size() ? siblings[k] : nullptr; };
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    // The walk meets every item of a bill, which the caches no longer hold: the block of the
    // child six ahead is asked for, and the children of the one three ahead, whose block is in
    // by then, wherever they lie.
    // A node's member children are mostly made right after it, within a few hundred bytes.
    if (const GAEB_ObjectBase* ahead = at(i + 6)) GAEB_PrefetchBytes(ahead, 8 * kGAEB_CacheLine);
    if (const GAEB_ObjectBase* near = at(i + 3))
      if (const GAEB_ChildArray* children = near->GetChildArray())
        for (const GAEB_ObjectBase* grandchild : children->Items()) __builtin_prefetch(grandchild);
    GXML_Object* child = AsXml(siblings[i]);
    if (!child) continue;
    const int type = child->GetTypeId();
    // Most nodes are leaves of the texts: no call for them. A description holds no items, and
    // its texts are most of the tree.
    if (type != GXML_Description::kTypeId && ChildCount(child) > 0) RecalcBelow(child);
    if (type == GXML_Item::kTypeId) {
      auto* item = static_cast<GXML_Item*>(child);
      if (!Present(item->UP())) continue;
      CalcItemTotal(item);
      GXML_ReportWarning(item, kRecalcCode, -1, -1, GAEB_MESSAGE_LITERAL,
                         GAEB_String(FormatMessage(ResourceText(25041),
                                                   {FormatOZ(item)}).c_str()));
    } else if (type == GXML_MarkupItem::kTypeId) {
      auto* markup = static_cast<GXML_MarkupItem*>(child);
      if (!Present(markup->Markup())) continue;
      markupsChanged = true;
      GXML_ReportWarning(markup, kRecalcCode, -1, -1, GAEB_MESSAGE_LITERAL,
                         GAEB_String(FormatMessage(ResourceText(25042),
                                                   {FormatOZ(markup)}).c_str()));
    }
  }
  // Once per list, after its items are recalculated: each markup item sees the new totals of
  // the items and earlier markup items, and long lists do not recalculate their markups per
  // markup item.
  if (markupsChanged) RecalcMarkupItems(element);
  return markupsChanged;
}

}  // namespace

void ReadGaebFile(GXML_GAEB* root, const std::u16string& path, bool gaeb90, GAEB_Progress& progress, bool& read) {
  GAEB_GAEB source;
  source.ResetCharsetConversion();
  MyReaderCaptureVersion1999 hook;
  if (gaeb90) {
    source.SetOptions(u"enableGaeb90");
  } else {
    source.GetReaderHook().application = &hook;
    // An over-long project name is a hint in a tender, not an error.
    source.GetSeverityTable().SetSeverity(GAEB_SEVERITY_HINT, 100, GAEB_PrjInfo::kTypeId, 10009);
  }
  source.SetProgress(&progress);
  // A ".d8x" file whose first line is no record (empty, too long) is still read as GAEB 90: its
  // reader's messages say what is wrong, where another reader's would mislead.
  read = gaeb90 && !GAEB_IsGaeb90File(path.c_str()) ? source.ReadGaeb90(path.c_str(), &progress)
                                                     : source.ReadFile(path.c_str());
  // A file cut short is no bill: nothing of it is converted, only its messages are kept.
  root->readStop = source.readStop;
  if ((gaeb90 && !read) || root->readStop.IsSet()) {
    GXML_CopyMessages(*root, source);
    return;
  }
  MoveOldPreambles(source);
  if (gaeb90)
    CheckGaeb90Model(source);
  else
    source.Check(1);
  root->progress = &progress;
  GAEB2GXML_Convert(&source, root, u"3.1", true);  // the source goes with this scope
  root->progress = nullptr;
  SetProductSettingInt(root, gaeb90 ? u"GAEB90" : u"GAEB2000", 1);
}

void CheckGaeb90Model(GAEB_GAEB& source) {
  GAEB_Vergabe* award = source.Vergabe;
  std::vector<GAEB_Adresse*> placeholders;
  for (GAEB_Adresse* address : {award && award->AG ? award->AG->Adresse : nullptr,
                                award && award->AN ? award->AN->Adresse : nullptr}) {
    if (!address || !address->m_PLZ.IsEmpty()) continue;
    address->PLZ() = u"0";
    placeholders.push_back(address);
  }
  source.Check(1);
  for (GAEB_Adresse* address : placeholders) address->PLZ().ClearValue();
}

void RecalcPricedItems(GXML_Object* subtree) {
  if (!subtree) return;
  ReferenceIndexScope references(subtree->GetXmlRoot());
  RecalcBelow(subtree);
}

void RecalcPricedItemsOfModel(GXML_GAEB* root) { RecalcPricedItems(root); }

std::u16string UnsupportedXmlVersionMessage(GXML_GAEB* root) {
  const std::u16string version = GXML_UnreadableVersion(root);
  if (version.empty()) return {};
  return FormatMessage(u"GAEB DA XML %s wird nicht unterstützt; gelesen werden 3.0 und 3.1.", {version});
}

const char16_t* TenderFormatOf(const std::u16string& path) {
  const char16_t* detected = GAEB_DetectFileFormat(path.c_str());
  if (!GAEB_StrEqual(detected, GAEB_FORMAT_UNKNOWN)) return detected;
  const std::size_t dot = path.find_last_of(u'.');
  const std::size_t slash = path.find_last_of(u'/');
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash) || path.size() - dot != 4)
    return detected;
  const char16_t kind = path[dot + 1] | 0x20;  // ASCII lower case
  if (path[dot + 2] != u'8' || path[dot + 3] < u'0' || path[dot + 3] > u'9') return detected;
  if (kind == u'd') return GAEB_FORMAT_GAEB90;
  if (kind == u'p') return GAEB_FORMAT_GAEB2000;
  return detected;
}

std::u16string ReadStopMessage(const std::u16string& path, const GAEB_ReadStop& stop) {
  return FormatMessage(u"Die Datei \"%s\" ist unvollständig oder beschädigt und wird nicht übernommen: %s",
                       {path, stop.reason});
}

void ReportRefusedFile(CAngebotsAbgabeApp& app, const std::u16string& message) {
  app.Ui().MessageBox(message, ResourceText(21534), UiButtons::Ok, UiIcon::Error);
}

namespace {
std::u16string ProbeFile(const std::u16string& path, const char16_t* format);
}  // namespace

std::u16string ProbeTenderFile(const std::u16string& path, const char16_t* format) {
  try {
    return ProbeFile(path, format);
  } catch (const std::bad_alloc&) {
    return OutOfMemoryMessage(path);  // the bill on show stays
  }
}

namespace {

std::u16string ProbeFile(const std::u16string& path, const char16_t* format) {
  const bool gaeb90 = GAEB_StrEqual(format, GAEB_FORMAT_GAEB90);
  if (gaeb90 || GAEB_StrEqual(format, GAEB_FORMAT_GAEB2000)) {
    GAEB_GAEB source;
    if (gaeb90) source.SetOptions(u"enableGaeb90");
    source.ResetCharsetConversion();
    source.ReadFile(path.c_str());
    return source.readStop.IsSet() ? ReadStopMessage(path, source.readStop) : std::u16string();
  }
  auto scratch = std::make_unique<GXML_GAEB>();
  scratch->ReadFile(path.c_str(), u"");
  if (scratch->readStop.IsSet()) return ReadStopMessage(path, scratch->readStop);
  return UnsupportedXmlVersionMessage(scratch.get());
}

}  // namespace

void UpdateAlterBidPermission(GXML_GAEB* root) {
  CAngebotsAbgabeApp& app = TheApp();
  if (root && root->PrjInfo() && Is(root->PrjInfo()->AlterBidPerm(), u"Yes")) {
    app.alterBidPermitted = true;
  } else if (root && root->Award() && root->Award()->AwardInfo()) {
    GXML_AwardInfo* info = root->Award()->AwardInfo();
    GXML_Object* perm = info->FindQualifiedChild(u"orvo:AlterBidPerm", 0);
    if (!perm) perm = info->FindQualifiedChild(u"orvo:AlterBidPermm", 0);
    app.alterBidPermitted = Is(perm, u"Yes");
  } else {
    app.alterBidPermitted = false;
  }
  QueryAlterBidPermission(false);
}

bool CAngebotsAbgabeApp::ImportTender(const std::u16string& path, bool setPath) {
  try {
    return ImportTenderFile(path, setPath);
  } catch (const std::bad_alloc&) {
    // Nothing of a file the memory could not hold is kept: an empty document, and the reason.
    if (CAngebotsAbgabeDoc* document = GetDocument()) document->SetCurrentObject(nullptr, nullptr);
    if (m_root) m_root->Reset();
    if (CAngebotsAbgabeDoc* document = GetDocument()) {
      document->Views().RebuildTree();
      document->MarkModified(false);
    }
    ReportRefusedFile(*this, OutOfMemoryMessage(path));
    return false;
  }
}

std::u16string OutOfMemoryMessage(const std::u16string& path) {
  return FormatMessage(u"Der Arbeitsspeicher reicht für die Datei \"%s\" nicht aus; sie wird nicht übernommen.", {path});
}

bool CAngebotsAbgabeApp::ImportTenderFile(const std::u16string& path, bool setPath) {
  CAngebotsAbgabeDoc* document = GetDocument();
  const std::u16string documentPath = UniqueDocumentPath(path);
  GXML_GAEB* root = m_root ? m_root.get() : CreateModelRoot();
  const char16_t* format = TenderFormatOf(path);
  // A bill on show is given up only for a file that reads to its end: a damaged one is refused
  // before the model is touched.
  if (root->Award()) {
    if (const std::u16string refused = ProbeTenderFile(path, format); !refused.empty()) {
      ReportRefusedFile(*this, refused);
      return false;
    }
  }
  if (document) document->SetCurrentObject(nullptr, nullptr);
  root->Reset();
  if (document) document->Views().UpdateAllViews();
  alterBidChosen = false;
  alterBidPermitted = false;
  auto progress = std::make_unique<MyProgress>(Ui(), ResourceText(21526));

  enum class Source { Xml, Gaeb2000, Gaeb90 } source = Source::Xml;
  if (GAEB_StrEqual(format, GAEB_FORMAT_GAEB2000)) {
    bool read = false;
    ReadGaebFile(root, path, false, *progress, read);
    source = Source::Gaeb2000;
  } else if (GAEB_StrEqual(format, GAEB_FORMAT_GAEB90)) {
    bool read = false;
    ReadGaebFile(root, path, true, *progress, read);
    source = Source::Gaeb90;  // also an unreadable one: its protocol is that of GAEB 90
  } else {
    root->progress = progress.get();
    root->ReadFile(path.c_str(), u"");
    root->progress = nullptr;
    if (root->readStop.IsSet()) {
      // Refused below, before anything of it is checked or shown.
    } else if (const std::u16string refused = UnsupportedXmlVersionMessage(root); !refused.empty()) {
      Ui().MessageBox(refused, ResourceText(21534), UiButtons::Ok, UiIcon::Error);
      root->Reset();
      if (document) {
        document->Views().RebuildTree();
        document->MarkModified(false);
        document->SetPathName(ResourceText(21535), false);
      }
      return false;
    }
    if (!root->readStop.IsSet()) {
      root->Check(1);
      SetProductSettingInt(root, u"GAEBDAXML", 1);
    }
  }

  if (root->readStop.IsSet()) {
    // What was read before the stop is no bill: the document stays empty, as it was.
    const std::u16string refused = ReadStopMessage(path, root->readStop);
    progress.reset();
    root->Reset();
    root->readStop.Clear();
    if (document) {
      document->Views().RebuildTree();
      document->MarkModified(false);
    }
    ReportRefusedFile(*this, refused);
    return false;
  }
  if (document && setPath) document->SetPathName(documentPath, false);

  if (!root->Award()) {
    Ui().MessageBox(ResourceText(21533),
                    ResourceText(21534), UiButtons::Ok, UiIcon::Error);
    root->Reset();
  }
  RecalcPricedItemsOfModel(root);
  if (root->Award()) {
    CORE_ENSURE(root->Award(), OWN);
    GXML_CTR* ctr = CORE_ENSURE(root->Award(), CTR);
    if (TakeOverContractorAddress(ctr, document ? document->GetPathName() : documentPath) && document)
      document->MarkModified(true);
  }
  if (root->GetMessages()) {
    CFehlerMeldungen protocol(Ui());
    switch (source) {
      case Source::Gaeb90: protocol.ShowGaeb90ImportProtocol(root, path); break;
      case Source::Gaeb2000: protocol.ShowGaeb2000ImportProtocol(root, path); break;
      case Source::Xml: protocol.ShowGaebXmlImportProtocol(root, path); break;
    }
  }
  UpdateAlterBidPermission(root);
  if (document) {
    document->Views().ShowView(u"Allgemein");
    document->Views().RebuildTree();
  }
  if (!root->Award()) {
    if (document) {
      document->MarkModified(false);
      document->SetPathName(ResourceText(21535), false);
    }
    return false;
  }
  if (document && !batch.readOnly) document->MarkModified(true);
  ReadUnitPriceDecimals(root);
  return true;
}

void CAngebotsAbgabeDoc::OnImportTender() {
  m_views->CommitPendingEdits();
  UiFileChoice choice;
  if (m_app.onlyOstrelExchange) {
    choice.filter = ResourceText(21796);
    choice.title = ResourceText(21797);
  } else {
    choice.filter = ResourceText(21536);
    choice.title = ResourceText(21537);
  }
  choice.defaultExtension = u"x83;d83;p83";
  const auto path = m_app.Ui().ChooseFile(choice);
  if (!path || path->empty() || !SaveModified()) return;
  m_app.ImportTender(*path, true);
}

void CAngebotsAbgabeDoc::OnImportGaebXml() {
  m_views->CommitPendingEdits();
  UiFileChoice choice;
  choice.filter = ResourceText(21755);
  choice.title = ResourceText(21753);
  choice.defaultExtension = u"x8*";
  const auto path = m_app.Ui().ChooseFile(choice);
  if (path && !path->empty() && SaveModified()) {
    GXML_GAEB* root = m_app.GetModelRoot() ? m_app.GetModelRoot() : m_app.CreateModelRoot();
    if (root->Award()) {
      if (const std::u16string refused = ProbeTenderFile(*path, GAEB_FORMAT_GAEBDAXML); !refused.empty()) {
        ReportRefusedFile(m_app, refused);
        return;
      }
    }
    SetPathName(*path);
    SetCurrentObject(nullptr, nullptr);
    root->Reset();
    m_views->UpdateAllViews();
    MyProgress progress(m_app.Ui(), ResourceText(21526));
    root->SetOptions(u"disableGaeb2000");
    root->SetOptions(u"disableGaeb90");
    root->progress = &progress;
    root->ReadFile(path->c_str(), u"");
    root->progress = nullptr;
    if (root->readStop.IsSet()) {
      const std::u16string refused = ReadStopMessage(*path, root->readStop);
      root->Reset();
      root->readStop.Clear();
      MarkModified(false);
      SetPathName(ResourceText(21535), false);
      m_views->RebuildTree();
      ReportRefusedFile(m_app, refused);
      return;
    }
    if (root->GetMessages()) CFehlerMeldungen(m_app.Ui()).ShowGaebXmlImportProtocol(root, *path);
    m_views->ShowView(u"Allgemein");
    m_views->RebuildTree();
  }
  m_app.alterBidChosen = false;
  m_app.alterBidPermitted = false;
}
