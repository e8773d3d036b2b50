// The entry point of the report model: one object holds one report template, made of a report
// file (root "ReportRootElement": the report document with its zones and their elements) and a
// layout file (root "ReportLayout": the layout pages). It reads and writes both files and a small
// file that lists the value-holder keys of each zone.
//
// Here too: the deletable objects, the zone objects that placement relations create while they
// load (plain placeables standing for a zone as reference element) and elements a load made for
// references that no list took over. What the load of a root element makes belongs to that root
// and goes with it; what a record loaded on its own makes goes to one process-wide list. Neither is
// locked: the report model is used from one thread at a time. Root elements are not copyable.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"

class CPlaceable;
class CReportDocument;
class CReportLayout;

class ORVOREPORT_API CReportRootElement {
 public:
  CReportRootElement();
  CReportRootElement(const CReportRootElement&) = delete;
  CReportRootElement& operator=(const CReportRootElement&) = delete;
  // Deletes the document and the layout, then the deletable objects its loads made.
  virtual ~CReportRootElement();

  // Reads either file or both (null skips one); a document or layout read replaces and frees the
  // one held. A failure of the XML library raises the framework's XML exception.
  void LoadReport(const char16_t* reportFile, const char16_t* layoutFile);
  // The report file, then, when asked, the layout file its document names, from the layout path.
  void LoadReportDocument(const char16_t* reportFile, bool withLayout);
  // The layout file alone, replacing the layout held.
  void LoadReportLayout(const char16_t* layoutFile);
  // Writes either file or both (null skips one); neither file is replaced unless both could be
  // written, and a file that cannot be written keeps its previous content. A read-only report
  // file raises "FileReadOnly".
  void SaveReport(const char16_t* reportFile, const char16_t* layoutFile);
  void SaveReportDocument(const char16_t* reportFile) { SaveReport(reportFile, nullptr); }
  void SaveReportLayout(const char16_t* layoutFile) { SaveReport(nullptr, layoutFile); }
  // The value-holder data file: each zone's internal name and the keys of its value holders.
  void SaveValueHolders(const char16_t* file);

  CReportDocument* GetReportDocument() const { return m_document; }
  CReportLayout* GetReportLayout() const { return m_layout; }
  // The root takes the object over; the one held before is neither deleted nor returned.
  void SetReportDocument(CReportDocument* document) { m_document = document; }
  void SetReportLayout(CReportLayout* layout) { m_layout = layout; }

  const char16_t* GetReportFile() const { return m_reportFile.c_str(); }
  const char16_t* GetLayoutFile() const { return m_layoutFile.c_str(); }
  const char16_t* GetReportType() const { return m_reportType.c_str(); }
  void SetReportType(const char16_t* type) { m_reportType = type ? type : u""; }
  // Folders, stored with a trailing separator.
  const char16_t* GetPrintTemplatesPath() const { return m_templatesPath.c_str(); }
  void SetPrintTemplatesPath(const char16_t* folder);
  const char16_t* GetLayoutPath() const { return m_layoutPath.c_str(); }
  void SetLayoutPath(const char16_t* folder);
  int GetReportVersionNr() const { return m_reportVersion; }

  // Appends the object to the list of the root element being loaded, else to the process-wide
  // list; the list owns it from then on. Null is ignored.
  static void AddDeletableObject(CPlaceable* object);
  // Deletes every object of the process-wide list and empties it; the roots keep theirs.
  static void ClearDeletedObjects();

 private:
  void LoadReportFile(const char16_t* reportFile);
  void LoadLayoutFile(const char16_t* layoutFile);
  // The files' formatted bytes, each from its own ID manager.
  std::string ReportFileBytes();
  std::string LayoutFileBytes();

  CReportDocument* m_document = nullptr;
  CReportLayout* m_layout = nullptr;
  std::u16string m_reportFile;
  std::u16string m_layoutFile;
  std::u16string m_reportType;
  std::u16string m_templatesPath;
  std::u16string m_layoutPath;
  int m_reportVersion = 1;
  // The deletable objects this root's loads made.
  std::vector<std::unique_ptr<CPlaceable>> m_ownedObjects;
  int m_valueHolderVersion = 1;
};
