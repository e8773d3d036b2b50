// The application's own state without any window: the one GAEB DA XML model root of the run, the
// text converter, the registry profile and the flags that the document, the checks and the
// exports read. The window code fills in what only it knows (editor, views).
#pragma once

#include <memory>
#include <string>

#include "app/core/UserInterface.h"

class CAngebotsAbgabeDoc;
class GAEB_GAEB;
class GXML_GAEB;
class GXML_Object;
class GXML_TextConverter;

// A long-text editor the window installs: the host of the text editor control (editor kind 0)
// or the rich-edit view (kind 1).
class LongTextEditor {
 public:
  virtual ~LongTextEditor() = default;
  virtual void SetLongText(GXML_Object* element, const std::u16string& text, bool editable) = 0;
  // A detail text, loaded as not fully editable.
  virtual void SetDetailText(GXML_Object* element, const std::u16string& text) = 0;
  virtual bool IsTextModified() const = 0;
  virtual void SetEditMode(bool editable) = 0;
  // True when the editor is shown afterwards as asked.
  virtual bool ShowEditor(bool show) = 0;
  virtual void FocusEditor() = 0;
  virtual std::u16string GetLongText() const = 0;
};

class CAngebotsAbgabeApp {
 public:
  CAngebotsAbgabeApp();
  ~CAngebotsAbgabeApp();
  CAngebotsAbgabeApp(const CAngebotsAbgabeApp&) = delete;
  CAngebotsAbgabeApp& operator=(const CAngebotsAbgabeApp&) = delete;

  // The model root, made by CreateModelRoot at start; null before.
  GXML_GAEB* GetModelRoot() const { return m_root.get(); }
  GXML_GAEB* CreateModelRoot();
  // Hands the model root over; the application has none afterwards.
  std::unique_ptr<GXML_GAEB> TakeModelRoot();

  // Creates the text converter once per run and opens it for GAEB DA XML 3.1; a failed load is
  // not repeated. Answers the converter, null when the kit cannot be loaded.
  GXML_TextConverter* LoadTextConverter();
  GXML_TextConverter* GetTextConverter() const { return m_converter.get(); }

  // The phase-84 bid export (BidExport.cpp): `path` is the document's path, in a batch export
  // the output file. True unless writing failed (also when the user or the checks stopped it).
  bool ExportBid(const std::u16string& path);
  // Writes the bid in the format of the dialog's filter entry; false after a write error.
  bool WriteBid(const std::u16string& path, int format);

  // Registry profile: HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>.
  void SetRegistryKey(const std::u16string& key) { m_registryKey = key; }
  std::u16string ProfileKey(const std::u16string& section) const;
  int GetProfileInt(const std::u16string& section, const std::u16string& entry, int defaultValue) const;
  std::u16string GetProfileString(const std::u16string& section, const std::u16string& entry,
                                  const std::u16string& defaultValue) const;
  bool WriteProfileInt(const std::u16string& section, const std::u16string& entry, int value);
  bool WriteProfileString(const std::u16string& section, const std::u16string& entry, const std::u16string& value);

  // Start-up settings from the profile: signing ("Signatur"), the VAT check, the Ostrel-only
  // exchange ("ExImportOnlyXWQ") and the service address ("Online_Service") unless the command
  // line gave one.
  void ReadProfileSettings();
  // The VAT check: "UmsatzsteuerCheck" of "Defaults", its default on unless string 21449 begins
  // with something other than '1'.
  void InitVatCheckOption();

  // The one document (not owned); null before the window code or a test makes it.
  CAngebotsAbgabeDoc* GetDocument() const { return m_document; }
  void SetDocument(CAngebotsAbgabeDoc* document) { m_document = document; }
  // Reads a tender (D83, P83, X83, the Ostrel export) into the model as a new, unsaved
  // document; with `setPath` the document takes a ".tdx" name no file has yet. True when the
  // model holds a tender with award data afterwards. A file the memory cannot hold is refused
  // with a message; a damaged one leaves a bill on show as it was.
  bool ImportTender(const std::u16string& path, bool setPath);

  // Where messages, questions, file choice, protocols and progress go; a batch interface until
  // the window code or a test installs its own (not owned).
  CoreUserInterface& Ui() { return m_ui ? *m_ui : m_batchUi; }
  void SetUserInterface(CoreUserInterface* ui) { m_ui = ui; }
  // The interface of batch runs, whose policy the run mode sets.
  BatchUserInterface& BatchUi() { return m_batchUi; }

  // The long-text editors the window installs for the editor kinds 0 and 1 (not owned; null
  // removes one).
  void SetLongTextEditor(int kind, LongTextEditor* editor);
  // The facade that views and pages call without knowing which editor is active: each goes to the
  // editor of the current kind and answers neutrally (nothing, false, empty) without one.
  void SetLongText(GXML_Object* element, const std::u16string& text, bool editable);
  void SetDetailText(GXML_Object* element, const std::u16string& text, bool editable);
  bool IsLongTextModified() const;
  void SetLongTextEditMode(bool editable);  // the editor control only
  bool ShowLongTextEditor(bool show);       // the editor control only
  void FocusLongTextEditor();
  std::u16string GetLongText() const;

  // Settings and choices that the document, the checks and the export read.
  bool alterBidChosen = false;     // the bidder hands in an alternative bid
  bool alterBidPermitted = false;  // the tender permits alternative bids
  bool signExports = false;
  bool checkVat = true;
  bool onlyOstrelExchange = false;
  bool nonNtWindows = false;
  int editorKind = 0;  // 0 editor control, 1 rich-edit view
  bool tableView = false;
  // Command line and URL.
  bool onlineSwitch = false;
  bool urlSwitch = false;
  std::u16string serviceAddress;
  std::u16string submission;
  std::u16string tenderAddress;
  struct BatchSwitches {
    bool bc = false;
    bool any = false;
    bool exportBid = false;
    bool validate = false;
    bool readOnly = false;
    bool noExportButton = false;
  } batch;
  std::u16string batchFileName;

 private:
  // ImportTender without its guard against running out of memory.
  bool ImportTenderFile(const std::u16string& path, bool setPath);
  std::unique_ptr<GXML_GAEB> m_root;
  bool m_converterTried = false;
  std::unique_ptr<GXML_TextConverter> m_converter;
  std::u16string m_registryKey = u"Orvo";
  std::u16string m_applicationName = u"Tendiro_L";
  BatchUserInterface m_batchUi;
  CoreUserInterface* m_ui = nullptr;
  CAngebotsAbgabeDoc* m_document = nullptr;
  LongTextEditor* m_editors[2] = {nullptr, nullptr};

  LongTextEditor* ActiveEditor() const { return editorKind == 0 || editorKind == 1 ? m_editors[editorKind] : nullptr; }
};

// The one application object of the run.
CAngebotsAbgabeApp& TheApp();
// A fresh application object (tests).
void ResetTheApp();

// For a model whose last output has been written and closed and which the process ends with: its
// memory goes back with the process instead of being freed node by node, which costs a batch run
// about a tenth of its time. Each call frees the model kept before. Builds with AddressSanitizer
// free the model at once, so that the leak check at the end finds nothing left.
void KeepUntilProcessEnd(std::unique_ptr<GXML_GAEB> model);
// The same for a bid model once its file is written (GAEB 2000 bids).
void KeepUntilProcessEnd(std::unique_ptr<GAEB_GAEB> bid);
