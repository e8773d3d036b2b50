/*
 * Holds the run's one application object and the services reached through it. The object is made
 * on the first call of TheApp and owns the model root and the text converter, while editors,
 * document and user interface are only borrowed. ReadProfileSettings turns registry values into
 * the flags other code reads, after the command line has had its chance to set the service
 * address. LoadTextConverter looks at the model root's options once, so root and options have to
 * be in place before its first call. The long-text methods pass each call on to the editor that
 * editorKind selects.
 */
#include "app/core/Application.h"

#include "app/core/BatchModes.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/registry.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORE_FREE_AT_PROCESS_END 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define CORE_FREE_AT_PROCESS_END 1
#endif
#endif

namespace {

// The application object; at the end of the process a batch run keeps its model (see
// KeepUntilProcessEnd), its files being written and closed by then.
struct TheAppHolder {
  std::unique_ptr<CAngebotsAbgabeApp> app = std::make_unique<CAngebotsAbgabeApp>();
#ifndef CORE_FREE_AT_PROCESS_END
  ~TheAppHolder() {
    // This body runs before the member app is destroyed, so the application's destructor then
    // finds no model root and frees only the rest.
    if (app && IsBatchRun(*app) && app->GetModelRoot()) KeepUntilProcessEnd(app->TakeModelRoot());
  }
#endif
};

// Hands out the pointer itself, not the object, so that ResetTheApp can put another one in its
// place.
std::unique_ptr<CAngebotsAbgabeApp>& Instance() {
  static TheAppHolder holder;
  return holder.app;
}

// Each kind of model has one place; what it holds stays reachable until the process ends.
template <class Model>
void KeepModel(std::unique_ptr<Model> model) {
#ifdef CORE_FREE_AT_PROCESS_END
  model.reset();
#else
  // A raw pointer, because a static unique_ptr would free the model at exit after all. Passing
  // null just frees the model kept before.
  static Model* kept = nullptr;
  delete kept;
  kept = model.release();
#endif
}

constexpr auto kProfileRoot = platform::RegistryRoot::CurrentUser;

}  // namespace

CAngebotsAbgabeApp& TheApp() { return *Instance(); }

// The new object is complete before the old one is destroyed; references taken from TheApp earlier
// dangle afterwards.
void ResetTheApp() { Instance() = std::make_unique<CAngebotsAbgabeApp>(); }

// Defined here because the header only forward-declares the classes its unique_ptr members own.
CAngebotsAbgabeApp::CAngebotsAbgabeApp() = default;

// The converter goes first: it may still point at nodes of the model it reported on.
CAngebotsAbgabeApp::~CAngebotsAbgabeApp() {
  m_converter.reset();
  m_root.reset();
}

GXML_GAEB* CAngebotsAbgabeApp::CreateModelRoot() {
  // A second call destroys the previous root, and with it every pointer into that model.
  m_root = std::make_unique<GXML_GAEB>();
  return m_root.get();
}

std::unique_ptr<GXML_GAEB> CAngebotsAbgabeApp::TakeModelRoot() { return std::move(m_root); }

void KeepUntilProcessEnd(std::unique_ptr<GXML_GAEB> model) { KeepModel(std::move(model)); }

void KeepUntilProcessEnd(std::unique_ptr<GAEB_GAEB> bid) { KeepModel(std::move(bid)); }

std::u16string CAngebotsAbgabeApp::ProfileKey(const std::u16string& section) const {
  return u"Software\\" + m_registryKey + u"\\" + m_applicationName + u"\\" + section;
}

int CAngebotsAbgabeApp::GetProfileInt(const std::u16string& section, const std::u16string& entry,
                                      int defaultValue) const {
  const auto value = platform::RegistryGetValue(kProfileRoot, ProfileKey(section), entry);
  // A number stored as text is not converted; it gives the default, as a missing entry does.
  if (!value || value->type != platform::RegistryType::Integer) return defaultValue;
  // Undoes the cast in WriteProfileInt: -1 is stored as 4294967295 and comes back as -1.
  return static_cast<int>(value->number);
}

std::u16string CAngebotsAbgabeApp::GetProfileString(const std::u16string& section, const std::u16string& entry,
                                                    const std::u16string& defaultValue) const {
  const auto value = platform::RegistryGetValue(kProfileRoot, ProfileKey(section), entry);
  // A stored empty text is returned as it is and does not give the default.
  if (!value || value->type == platform::RegistryType::Integer) return defaultValue;
  return value->text;
}

bool CAngebotsAbgabeApp::WriteProfileInt(const std::u16string& section, const std::u16string& entry, int value) {
  return platform::RegistrySetValue(kProfileRoot, ProfileKey(section), entry,
                                    platform::RegistryValue::Integer(static_cast<uint32_t>(value)));
}

bool CAngebotsAbgabeApp::WriteProfileString(const std::u16string& section, const std::u16string& entry,
                                            const std::u16string& value) {
  return platform::RegistrySetValue(kProfileRoot, ProfileKey(section), entry, platform::RegistryValue::String(value));
}

void CAngebotsAbgabeApp::ReadProfileSettings() {
  signExports = GetProfileInt(u"Defaults", u"Signatur", 0) == 1;
  InitVatCheckOption();
  onlyOstrelExchange = GetProfileInt(u"Defaults", u"ExImportOnlyXWQ", 0) == 1;
  if (serviceAddress.empty()) serviceAddress = GetProfileString(u"Defaults", u"Online_Service", u"");
}

void CAngebotsAbgabeApp::InitVatCheckOption() {
  const std::u16string preset = ResourceText(21449);
  // A text beginning with "0" and no registry entry give 0, so the check is off; a stored 1 still
  // turns it on.
  const int defaultValue = preset.empty() || preset[0] == u'1' ? 1 : 0;
  checkVat = GetProfileInt(u"Defaults", u"UmsatzsteuerCheck", defaultValue) == 1;
}

GXML_TextConverter* CAngebotsAbgabeApp::LoadTextConverter() {
  if (m_converterTried) return m_converter.get();
  // Set before the attempt, so a failure counts as tried and later calls answer null at once.
  m_converterTried = true;
  // Without a model root the converter gets 0; changing the option after the first call has no
  // effect.
  const bool wmf = m_root && m_root->GetOptions().rtfImagesWithWmf;
  m_converter = std::make_unique<GXML_TextConverter>(wmf ? 1 : 0);
  if (!m_converter->Open(nullptr, u"3.1")) m_converter.reset();
  return m_converter.get();
}

void CAngebotsAbgabeApp::SetLongTextEditor(int kind, LongTextEditor* editor) {
  if (kind == 0 || kind == 1) m_editors[kind] = editor;
}

void CAngebotsAbgabeApp::SetLongText(GXML_Object* element, const std::u16string& text, bool editable) {
  if (LongTextEditor* editor = ActiveEditor()) editor->SetLongText(element, text, editable);
}

// The editor control loads a detail text as not fully editable; the rich-edit view takes it as a
// long text with the flag given.
void CAngebotsAbgabeApp::SetDetailText(GXML_Object* element, const std::u16string& text, bool editable) {
  LongTextEditor* editor = ActiveEditor();
  if (!editor) return;
  if (editorKind == 0)
    editor->SetDetailText(element, text);
  else
    editor->SetLongText(element, text, editable);
}

bool CAngebotsAbgabeApp::IsLongTextModified() const {
  const LongTextEditor* editor = ActiveEditor();
  return editor && editor->IsTextModified();
}

void CAngebotsAbgabeApp::SetLongTextEditMode(bool editable) {
  // Asks for slot 0 directly, so the rich-edit view never receives this call.
  if (editorKind == 0 && m_editors[0]) m_editors[0]->SetEditMode(editable);
}

bool CAngebotsAbgabeApp::ShowLongTextEditor(bool show) {
  // False also when no control is installed, even if hiding was asked for.
  return editorKind == 0 && m_editors[0] && m_editors[0]->ShowEditor(show);
}

void CAngebotsAbgabeApp::FocusLongTextEditor() {
  if (LongTextEditor* editor = ActiveEditor()) editor->FocusEditor();
}

std::u16string CAngebotsAbgabeApp::GetLongText() const {
  const LongTextEditor* editor = ActiveEditor();
  // An empty answer may mean an empty text or no editor.
  return editor ? editor->GetLongText() : std::u16string();
}
