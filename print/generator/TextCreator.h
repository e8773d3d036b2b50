// Rich texts become page-model elements: the RTF reader reports a text as runs, and CTextCreator
// turns each run into paragraphs of the paragraph formatter, cells of an RTF table or an image, all
// collected in one text container that the report generator places like any other element. On the
// way every face the text names is made known to the font handler: installed TrueType faces are
// loaded in their four styles, other faces print in "Helvetica". CSimpleTextCollector only keeps
// the plain text of the runs.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/generator/GeneratorExport.h"
#include "print/report/rtf/RTFRecords.h"

class CGlobalFontHandler;
class CParagraphDescription;
class IDOMContainer;
class IDOMTextDistances;

class ORVOGENERATOR_API CTextCreator : public CContextChangedHandler {
 public:
  // Creates the empty text container.
  CTextCreator();
  CTextCreator(const CTextCreator&) = delete;
  CTextCreator& operator=(const CTextCreator&) = delete;
  // Deletes the run description, and the container and an open table when the container was never
  // handed out.
  ~CTextCreator() override;

  // The value holder's settings (not owned); the run description works with its font handler.
  // Called once before the reader starts.
  void SetParagraphDescription(CParagraphDescription* description);

  void NewContext(const char16_t* text, const CContextChangedOptions* options) override;
  // The character's byte in the ANSI code page (Windows-1252), 0 when it has none.
  char ConvertUnicodeToChar(char16_t ch) override;

  // Hands the container to the caller, who owns it from then on; a table the text left open is
  // ended and added first. Later calls answer the same container.
  IDOMContainer* GetTextContainer();

  // Stores the font's base-line distances into `distances` and answers their sum, the leading:
  // from the "OS/2" and "hhea" tables of a TrueType font, else from the font's bounding box. 0, and
  // `distances` untouched, when the handler does not hold the font.
  static float CalculateOptimalTextDistances(IDOMTextDistances* distances, CGlobalFontHandler* handler,
                                             const char16_t* fontName, float fontSize, int weight, bool italic);

  // Face names of rich texts whose installed face was loaded under another base-font name, for the
  // whole process: later runs of the face find the loaded font directly.
  static std::map<std::u16string, std::u16string> m_mapFontMapper;

  // A face found not installed prints in "Helvetica" without asking the system again until the
  // next print starts, which calls this: a face installed meanwhile is then found.
  static void ForgetFacesNotInstalled() { m_setFacesNotInstalled.clear(); }

  // For the benchmarks: creators made (one per rich text read) and faces asked of or read from the
  // installed fonts, over the whole process.
  static long GetCreatedCount() { return m_nCreated; }
  static long GetInstalledFontLookupCount() { return m_nInstalledFontLookups; }

 private:
  class CRichTextTable;

  // The face the run prints in once the handler holds it (loaded now when installed), or
  // "Helvetica" for a face that is not installed.
  std::u16string ProvideFont(const std::u16string& face, int weight, bool italic);
  // Loads the installed face in its four styles into the handler's fonts.
  void LoadInstalledFace(const std::u16string& face);
  // The name under which the handler finds the face in the run's style.
  std::u16string StyleFontName(const std::u16string& face, int weight, bool italic) const;
  void SetRunFormat(const std::u16string& face, int weight, bool italic, const CContextChangedOptions& options);
  void AddTableCell(const std::u16string& text, int weight, bool italic, const CContextChangedOptions& options);
  void AddParagraph(const std::u16string& text, int weight, bool italic);
  void CloseTable();
  CGlobalFontHandler* FontHandler() const;

  CParagraphDescription* m_pBaseDescription = nullptr;
  std::unique_ptr<IDOMContainer> m_pOwnedContainer;
  IDOMContainer* m_pTextContainer = nullptr;
  std::unique_ptr<CParagraphDescription> m_pRunDescription;
  bool m_bNewParagraph = false;
  bool m_bNewLine = false;
  int m_nLastCellIndex = -1;
  // Row of the last cell made: a row of one cell starts again at cell index 0.
  int m_nLastRowIndex = -1;
  std::unique_ptr<CRichTextTable> m_pOpenTable;
  // The run's tab stops, null-terminated for the description; kept until the run is handled.
  std::vector<std::unique_ptr<CTabStop>> m_tabStops;
  std::vector<CTabStop*> m_tabStopList;

  static std::set<std::u16string> m_setFacesNotInstalled;
  static long m_nCreated;
  static long m_nInstalledFontLookups;
};

class ORVOGENERATOR_API CSimpleTextCollector : public CContextChangedHandler {
 public:
  // Appends the text, then "\r\n" when the run ends a line or a paragraph.
  void NewContext(const char16_t* text, const CContextChangedOptions* options) override;
  char ConvertUnicodeToChar(char16_t ch) override;
  const std::u16string& GetText() const { return m_strText; }

 private:
  std::u16string m_strText;
};
