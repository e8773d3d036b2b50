/*
 * Takes the single document through creating, opening, saving and closing, while its data stays in
 * the application's shared model root. Opening sends foreign files to the import; an own file is
 * read straight into the emptied root, or through a second model and a converter when it has an
 * older format. The root's readStop then decides whether the result is kept. Views must commit
 * their edits before the root is emptied or written, and the current object must be dropped before
 * a reset, since it points into that tree.
 */
#include "app/core/Document.h"

#include <new>

#include "app/core/Application.h"
#include "app/core/ContractorAddress.h"
#include "app/core/DocumentName.h"
#include "app/core/ExportChecks.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/OlderDocuments.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "app/core/TenderImport.h"
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_FileFormat.h"

using namespace core;

namespace {

constexpr const char16_t* kAppName = u"Tendiro_L";

// Creates the root on first use, so callers here need no null test; MarkModified asks the
// application directly and has to allow for a missing root.
GXML_GAEB* ModelRoot(CAngebotsAbgabeApp& app) {
  return app.GetModelRoot() ? app.GetModelRoot() : app.CreateModelRoot();
}

std::u16string FileNameOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CAngebotsAbgabeDoc::CAngebotsAbgabeDoc(CAngebotsAbgabeApp& app) : m_app(app) {
  m_title = ResourceText(21535);
  if (!m_app.GetDocument()) m_app.SetDocument(this);
}

CAngebotsAbgabeDoc::~CAngebotsAbgabeDoc() {
  // Only the registered document signs off: a second one, which the constructor did not register,
  // leaves the first in place when it goes.
  if (m_app.GetDocument() == this) m_app.SetDocument(nullptr);
}

void CAngebotsAbgabeDoc::SetTitle(const std::u16string& title) {
  m_title = title;
  m_views->TitleChanged(m_title);
}

bool CAngebotsAbgabeDoc::OnNewDocument() {
  m_path.clear();
  m_modified = false;
  SetTitle(ResourceText(21535));
  m_views->CommitPendingEdits();
  m_app.alterBidChosen = false;
  // The selection points to an element of the tree that the next step empties, so it is dropped
  // first.
  SetCurrentObject(nullptr, nullptr);
  ModelRoot(m_app)->Reset();
  m_views->ShowView(u"Allgemein");
  m_views->UpdateAllViews();
  return true;
}

bool CAngebotsAbgabeDoc::OnOpenDocument(const std::u16string& path) {
  try {
    return OpenDocument(path);
  } catch (const std::bad_alloc&) {
    // What was read of it goes: an empty document, and the reason.
    SetCurrentObject(nullptr, nullptr);
    ModelRoot(m_app)->Reset();
    m_views->RebuildTree();
    m_views->UpdateAllViews();
    MarkModified(false);
    ReportRefusedFile(m_app, OutOfMemoryMessage(path));
    return false;
  }
}

bool CAngebotsAbgabeDoc::OpenDocument(const std::u16string& path) {
  if (!FileExists(path)) {
    m_app.Ui().MessageBox(FormatMessage(u"Die Datei \"%s\" kann nicht geöffnet werden.", {path}),
                          ResourceText(21534), UiButtons::Ok, UiIcon::Error);
    return false;
  }
  m_views->CommitPendingEdits();
  // The extension alone decides: "Los.TDX" is read here, "Los.x83" goes to the import, whatever
  // either contains.
  if (!HasOwnExtension(path)) return m_app.ImportTender(path, true);

  GXML_GAEB* root = ModelRoot(m_app);
  const char16_t* format = GAEB_DetectFileFormat(path.c_str());
  // A bill on show is given up only for a file that reads to its end.
  if (root->Award()) {
    if (const std::u16string refused = ProbeTenderFile(path, format); !refused.empty()) {
      ReportRefusedFile(m_app, refused);
      return false;
    }
  }
  // Both flags belong to the bill being replaced. The permission is worked out again from the new
  // root near the end, so an open that stops earlier leaves it false.
  m_app.alterBidChosen = false;
  m_app.alterBidPermitted = false;
  SetCurrentObject(nullptr, nullptr);
  root->Reset();
  m_views->UpdateAllViews();
  auto progress = std::make_unique<MyProgress>(m_app.Ui(), ResourceText(21526));

  if (GAEB_StrEqual(format, GAEB_FORMAT_GAEB2000) || GAEB_StrEqual(format, GAEB_FORMAT_GAEB90)) {
    ReadOlderDocument(path, GAEB_StrEqual(format, GAEB_FORMAT_GAEB90), *progress);
  } else {
    root->progress = progress.get();
    root->ReadFile(path.c_str(), u"");
    // The root holds a bare pointer to the progress object, so it is cleared before that object is
    // destroyed.
    root->progress = nullptr;
  }
  if (root->readStop.IsSet()) {
    // Part of a document is no document: saving it would destroy the rest for good.
    const std::u16string refused = ReadStopMessage(path, root->readStop);
    // The refusal text had to be built before this point, because the stop record it is made from
    // is cleared below.
    progress.reset();
    root->Reset();
    root->readStop.Clear();
    m_views->RebuildTree();
    m_views->UpdateAllViews();
    ReportRefusedFile(m_app, refused);
    return false;
  }

  GXML_Object* settings = FindProductSettings(root);
  // A batch run gets missing product settings created, where an interactive open refuses the file.
  // The lookup above comes first, so it still shows whether the file brought its own.
  if (m_app.batch.any) {
    EnsureProductSettings(root);
    if (root->Award()) {
      GXML_CTR* ctr = CORE_ENSURE(root->Award(), CTR);
      if (TakeOverContractorAddress(ctr, m_title)) MarkModified(true);
    }
  } else if (!settings) {
    m_app.Ui().MessageBox(
        FormatMessage(ResourceText(21527),
                      {path}),
        kAppName, UiButtons::Ok, UiIcon::Error);
    root->Reset();
    progress.reset();
    SetPathName(path);
    return true;
  }

  UpdateAlterBidPermission(root);
  // With the flag still set from the previous document, this gives "Los.tdx*"; for a model with a
  // bill, MarkModified(false) then takes the star off again.
  SetPathName(path);
  if (!m_app.batch.readOnly) MarkModified(false);
  ReadUnitPriceDecimals(root);
  SetCurrentObject(root, nullptr);
  m_views->ShowView(u"Allgemein");
  m_views->UpdateAllViews();
  return true;
}

// Reads the file into a model of the older format, adjusts it there and converts it into the root.
// The caller learns of a failure only through the root's readStop.
void CAngebotsAbgabeDoc::ReadOlderDocument(const std::u16string& path, bool gaeb90, GAEB_Progress& progress) {
  GXML_GAEB* root = ModelRoot(m_app);
  GAEB_GAEB source;
  if (gaeb90) source.SetOptions(u"enableGaeb90");
  MyReaderCaptureVersion1999 hook;
  source.SetProgress(&progress);
  source.GetReaderHook().application = &hook;
  source.ResetCharsetConversion();
  source.ReadFile(path.c_str());
  root->readStop = source.readStop;
  // Leaving before the conversion keeps a partly read source out of the root.
  if (root->readStop.IsSet()) return;
  source.Check(1);
  // The rename has to come before the conversion, which carries the source over into the root.
  if (source.GAEBInfo)
    if (GAEB_ObjectBase* settings = source.GAEBInfo->GetUnknownObject(u"_Tendiro", 0))
      settings->SetName(u"_ORVO_Tendiro");
  MoveOldPreambles(source);
  root->progress = &progress;
  GAEB2GXML_Convert(&source, root, u"3.1", true);  // the source goes with this scope
  root->progress = nullptr;
  SetProductSettingInt(root, gaeb90 ? u"GAEB90" : u"GAEB2000", 1);
}

bool CAngebotsAbgabeDoc::WriteCopy(const std::u16string& path) {
  GXML_GAEB* root = ModelRoot(m_app);
  // Without this element, opening the written file interactively would end in message 21527 and an
  // empty model.
  EnsureProductSettings(root);
  MyProgress progress(m_app.Ui(), ResourceText(21528));
  root->progress = &progress;
  // The own document is GAEB DA XML 3.1 with every schema's elements, whatever an export left
  // switched on.
  for (const char16_t* option : {u"disableGaeb90", u"disableGaeb2000", u"disableGaebXml30", u"xmlAllSchemaOut"})
    root->SetOptions(option);
  const bool written = root->WriteFile(path.c_str());
  root->progress = nullptr;
  return written;
}

// The modified flag is cleared only after a successful write, so a failed save is offered again on
// closing.
bool CAngebotsAbgabeDoc::OnSaveDocument(const std::u16string& path) {
  m_views->CommitPendingEdits();
  if (!WriteCopy(path)) {
    m_app.Ui().MessageBox(
        FormatMessage(ResourceText(21529),
                      {path}),
        kAppName, UiButtons::Ok, UiIcon::Error);
    return false;
  }
  if (!m_app.batch.readOnly) MarkModified(false);
  return true;
}

// True means the caller may go on: the document was unmodified, was saved, or its changes are to
// be dropped. In the last case the flag stays set.
bool CAngebotsAbgabeDoc::SaveModified() {
  if (!m_modified) return true;
  std::u16string name = m_title;
  if (!name.empty() && name.back() == u'*') name.pop_back();
  const UiAnswer answer = m_app.Ui().MessageBox(
      FormatMessage(u"Sollen die Änderungen in %s gespeichert werden?", {name}), kAppName, UiButtons::YesNoCancel,
      UiIcon::Question);
  if (answer == UiAnswer::Cancel) return false;
  if (answer != UiAnswer::Yes) return true;
  if (m_path.empty()) {
    UiFileChoice choice;
    choice.save = true;
    choice.title = u"Speichern unter";
    choice.filter = u"Tendiro_L Dateien (*.tdx)|*.tdx||";
    choice.defaultExtension = u"tdx";
    choice.initialPath = name;
    const auto chosen = m_app.Ui().ChooseFile(choice);
    if (!chosen || chosen->empty()) return false;
    // Set before writing so that the extension is forced: a chosen "Los.xml" is saved as
    // "Los.tdx".
    SetPathName(*chosen);
  }
  return OnSaveDocument(m_path);
}

bool CAngebotsAbgabeDoc::CanCloseFrame() {
  // An edit still held in a view may be the only change, so it must reach the model before the
  // modified flag is tested.
  m_views->CommitPendingEdits();
  return SaveModified();
}

void CAngebotsAbgabeDoc::SetPathName(const std::u16string& path, bool addToRecentFiles) {
  const std::size_t slash = path.find_last_of(u'/');
  const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // Only the last extension goes, and dots in the folder do not count: "/a.b/Los.1.x83" becomes
  // "/a.b/Los.1.tdx".
  if (const std::size_t dot = name.find_last_of(u'.'); dot != std::u16string::npos) name.erase(dot);
  if (name.empty()) name = ResourceText(21525);
  m_path = folder + name + u".tdx";
  SetTitle(FileNameOf(m_path) + (m_modified ? u"*" : u""));
  if (addToRecentFiles) m_views->AddToRecentFiles(m_path);
}

void CAngebotsAbgabeDoc::MarkModified(bool modified) {
  GXML_GAEB* root = m_app.GetModelRoot();
  if (!root || !root->Award() || !root->Award()->BoQ() || m_app.batch.readOnly) {
    m_modified = false;
    return;
  }
  // Acts only on a change of state, so repeated calls cannot add a second star.
  if (modified && !m_modified) {
    m_modified = true;
    SetTitle(m_title + u"*");
  } else if (!modified && m_modified) {
    m_modified = false;
    std::u16string title = m_title;
    if (!title.empty() && title.back() == u'*') title.pop_back();
    SetTitle(title);
  }
}

// Both pointers are borrowed; whoever empties the model has to clear them through this method.
void CAngebotsAbgabeDoc::SetCurrentObject(GXML_Object* element, void* view) {
  m_current = element;
  m_view = view;
}

void CAngebotsAbgabeDoc::SetProductSetting(const std::u16string& key, const std::u16string& value) {
  ::SetProductSetting(ModelRoot(m_app), key, value);
}

bool CAngebotsAbgabeDoc::ImportTender(const std::u16string& path) { return m_app.ImportTender(path, false); }
