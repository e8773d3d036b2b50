// The program's single document without windows. It does not own the model: the working data is
// the application's one GAEB DA XML root, which the document empties and refills when a document
// is created, opened or imported, and writes when it is saved. Its own file (".tdx") is GAEB DA
// XML 3.1 with the product settings element "orvo:Tendiro" below GAEBInfo; older versions of the
// program wrote GAEB 2000 or GAEB 90 files under that extension, and those still open.
#pragma once

#include <string>

#include "app/core/TenderDownload.h"

class CAngebotsAbgabeApp;
class GAEB_Progress;
class GXML_Object;

// What the document asks of the window code; every operation does nothing until the window code
// installs its own.
class DocumentViews {
 public:
  virtual ~DocumentViews() = default;
  // Writes the pending edits of the views into the model.
  virtual void CommitPendingEdits() {}
  // Switches the upper-right pane to the view of that name ("Allgemein").
  virtual void ShowView(const std::u16string& name) { (void)name; }
  virtual void UpdateAllViews() {}
  virtual void RebuildTree() {}
  virtual void TitleChanged(const std::u16string& title) { (void)title; }
  virtual void AddToRecentFiles(const std::u16string& path) { (void)path; }
};

class CAngebotsAbgabeDoc : public TenderImportTarget {
 public:
  explicit CAngebotsAbgabeDoc(CAngebotsAbgabeApp& app);
  ~CAngebotsAbgabeDoc() override;
  CAngebotsAbgabeDoc(const CAngebotsAbgabeDoc&) = delete;
  CAngebotsAbgabeDoc& operator=(const CAngebotsAbgabeDoc&) = delete;

  void SetViews(DocumentViews* views) { m_views = views ? views : &m_noViews; }
  DocumentViews& Views() { return *m_views; }

  // A new, empty document.
  bool OnNewDocument();
  // Opens an own document, or hands any other file to the import. False when the file cannot be
  // opened, is damaged (a bill on show then stays as it was) or gave no bill.
  bool OnOpenDocument(const std::u16string& path);
  // Writes the model as the own document; false (and message 21529) when that failed, the old
  // file then being left as it was.
  bool OnSaveDocument(const std::u16string& path);
  // Writes the model as an own document to another file (a copy to send by mail); the document's
  // path, title and modified flag stay as they are. False when writing failed (not shown).
  bool WriteCopy(const std::u16string& path);
  // Offers to save a modified document: false when the user cancels or the save failed.
  bool SaveModified();
  // Commits the views' edits, then offers to save.
  bool CanCloseFrame();

  // The path with the extension ".tdx" (an empty file name becomes "unbekannt").
  void SetPathName(const std::u16string& path, bool addToRecentFiles = true);
  const std::u16string& GetPathName() const { return m_path; }
  const std::u16string& GetTitle() const { return m_title; }

  // Sets or clears the modified flag and the "*" of the title; only a model with an Award and a
  // BoQ counts as modified, and nothing does in read-only mode.
  void MarkModified(bool modified);
  bool IsModified() const { return m_modified; }

  // The element selected in the tree and the view that selected it.
  void SetCurrentObject(GXML_Object* element, void* view);
  GXML_Object* GetCurrentObject() const { return m_current; }
  void* GetSelectingView() const { return m_view; }

  // Command 32778: choose a tender file and import it.
  void OnImportTender();
  // Command 32811: read any GAEB DA XML file without the import's steps.
  void OnImportGaebXml();
  // Commands 32779, 32831 and 32810: the bid, the alternative bid and the GAEB DA XML export of
  // any phase (BidExport.cpp).
  void OnExportBid();
  void OnExportAlternativeBid();
  void OnExportGaebXml();

  // TenderImportTarget
  bool ImportTender(const std::u16string& path) override;
  bool HasDocument() override { return true; }
  void SetDocumentPathName(const std::u16string& path) override { SetPathName(path, false); }
  void SetProductSetting(const std::u16string& key, const std::u16string& value) override;

 private:
  void SetTitle(const std::u16string& title);
  // OnOpenDocument without its guard against running out of memory.
  bool OpenDocument(const std::u16string& path);
  void ReadOlderDocument(const std::u16string& path, bool gaeb90, GAEB_Progress& progress);

  CAngebotsAbgabeApp& m_app;
  DocumentViews m_noViews;
  DocumentViews* m_views = &m_noViews;
  std::u16string m_path;
  std::u16string m_title;
  bool m_modified = false;
  GXML_Object* m_current = nullptr;
  void* m_view = nullptr;
};
