// The report generator: turns one loaded report template and one print-data file into one PDF
// file (or, in the XSL-FO mode, one XSL-FO file). It builds the page model and the layouter from
// the template's layout, opens the output, lets the print-data reader parse the file and receives
// every zone, page break and contents marker the reader hands over; at the end the layouter
// finishes (page counts filled in late) and the document writes what is left. All state of a print
// run lives in its members.
//
// Output is written through a temporary file beside the target, so a failed or interrupted print
// leaves an earlier file of that name as it was; a file that cannot be created or completed raises
// "WriteFileFailure" with its path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "print/dom/DOMTypes.h"
#include "print/generator/FormulaSums.h"
#include "print/generator/GeneratorExport.h"
#include "print/generator/ReportDataGenerator.h"
#include "print/layouter/MinMaxIdentifier.h"

class CDoubleElement;
class CFileOutputStream;
class CFormulaValueHolder;
class CGlobalFontHandler;
class CHCFLayouter;
class CPlaceable;
class CReportZone;
class CTableCell;
class IDOMGraphicalElement;
struct ZoneWork;
class CHeaderList;
class CHyphenator;
class CMetadata;
class CParagraphDescription;
class CPlaceableRelation;
class CPictureConvertHandler;
class CReportData;
class CReportDocument;
class CReportRootElement;
class CReportZoneData;
class CTableIdentifier;
class CText;
class CTocEntry;
class CValueHolder;
class IDOMContainer;
class IDOMDocument;
namespace orvoxmln {
class CXMLSaxWriter;
}

class ORVOGENERATOR_API CReportGenerator : public IReportDataGenerator {
 public:
  CReportGenerator();
  CReportGenerator(const CReportGenerator&) = delete;
  CReportGenerator& operator=(const CReportGenerator&) = delete;
  ~CReportGenerator() override;

  // ---- set-up ------------------------------------------------------------------------------------
  // Binds a template (the caller keeps it). A new generator builds its page model and layouter from
  // the layout; every call rebuilds the paragraph description and the head and foot lines.
  void SetReportRootElement(CReportRootElement* root, bool newGenerator, bool foMode, bool directOutput);
  // A further template whose zones may be printed; the caller keeps it.
  void AddRootElement(CReportRootElement* root);
  // Forgets the template before its owner deletes it.
  void ClearReportDocumentPtr();
  // Takes over the report document of a template being replaced while a run writes its output:
  // the fonts already written stay with the file until the output ends. False, leaving the
  // document to its owner, when no output is open.
  bool KeepReportDocument(std::unique_ptr<CReportDocument>& document);
  // The zone of that internal name in the template, else in the further templates; null when none.
  CReportZone* FindReportZone(const char16_t* name) override;

  // ---- run ---------------------------------------------------------------------------------------
  // Opens the output (unless a run left open before still writes it) and prints the whole file.
  void StartReportWithDataFile(const char16_t* dataFile, bool printFirstHeader);
  // Builds the contents pages when asked for and lets the layouter finish.
  void EndReport();
  // Writes what is left and closes the file; nothing with noStandardOutput.
  void CreateOutput(bool drawBorders, bool drawGrid, bool noStandardOutput);

  // ---- output ------------------------------------------------------------------------------------
  const char16_t* GetPDFFilename() const { return m_strPDFFilename.c_str(); }
  // Opens the PDF file under the output name unless a stream is open; true when this call opened
  // it. A file that cannot be created raises "WriteFileFailure".
  bool CreateOutputFileStream();
  // Closes and deletes the stream; false when the file could not be completed.
  bool CloseOutputFileStream();
  // The folder gets a final separator; an empty folder stays empty (the current folder).
  void SetOutputPath(const char16_t* path);
  const char16_t* GetOutputPath() const { return m_strOutputPath.c_str(); }
  void SetOutputFile(const char16_t* name) { m_strOutputFile = name ? name : u""; }
  const char16_t* GetOutputFile() const { return m_strOutputFile.c_str(); }
  // The running number of generated output names, shared by every generator of the process.
  static int GetOutputCounter() { return m_nOutputCounter; }
  static void ResetOutputCounter() { m_nOutputCounter = 0; }

  // ---- settings ----------------------------------------------------------------------------------
  void SetZoneIDMode(bool on) { m_bZoneIDMode = on; }
  bool GetZoneIDMode() const { return m_bZoneIDMode; }
  void SetLocale(char16_t decimalSeparator, char16_t thousandsSeparator);
  char16_t GetDecimalSeparator() const { return m_cDecimalSeparator; }
  char16_t GetThousandsSeparator() const { return m_cThousandsSeparator; }
  void SetCodepage(const char16_t* codepage) { m_strCodepage = codepage ? codepage : u""; }
  const char16_t* GetCodepage() const { return m_strCodepage.c_str(); }
  void SetZoomFactor(float zoom) { m_fZoomFactor = zoom; }
  float GetZoomFactor() const { return m_fZoomFactor; }
  void SetPictureConvertHandler(CPictureConvertHandler* handler) { m_pPictureConvertHandler = handler; }
  void SetPageOffset(unsigned short offset);
  static void SetHyphenator(CHyphenator* hyphenator);
  // Watermarks from the caller for the pages from now on. The image must be a JPEG: false
  // otherwise. The text is always taken.
  bool SetWaterMarkImage(const unsigned char* data, int length);
  bool SetWaterMarkText(const char16_t* text, const char16_t* fontName, float size);
  // The picture kind of the bytes (CPictureConvertHandler::PictureFormat), -1 when unknown.
  static int DetectPictureFormat(const unsigned char* data, int length);

  // ---- what the print-data reader calls ------------------------------------------------------------
  void PrintZoneXML(CNextZoneData& zone) override;
  void PrintHeaderXML(CHeaderData* header) override;
  void PrintFooterXML(CHeaderData* footer) override;
  void CreateNextPage(bool printHeader) override;
  void FreezePosition() override;
  void RestorePosition() override;
  void CalcZone(const char16_t* zoneName, bool& breakInside, bool& breakBefore) override;
  void SetWaterMarkImageOnOff(bool on) override;
  void SetWaterMarkTextOnOff(bool on) override;
  void CreateBookmark(const char16_t* title, int depth, const char16_t* namedDestination) override;

  // ---- text settings -------------------------------------------------------------------------------
  // Copy the element's text settings into the current paragraph description.
  void SetValueHolderFormat(const CValueHolder* valueHolder);
  void SetTextFormat(const CText* text);

  // ---- zone printing -----------------------------------------------------------------------------
  // One zone with its pass flags; false when an element did not fit on the current page. By index,
  // a zone the report document does not hold raises "NoZoneAvailable"; by name, an unknown name
  // prints nothing and answers true.
  bool PrintZone(CReportZone* zone, bool header, bool footer, bool trial, bool countLines, int startLine,
                 bool freeze);
  bool PrintZone(int index, bool header, bool footer, bool trial, bool countLines, int startLine, bool freeze);
  bool PrintZone(const char16_t* name, bool header, bool footer, bool trial, bool countLines, int startLine,
                 bool freeze);
  // Header and footer groups by name; an existing name keeps its list. The lists stay the caller's.
  void AddHeaderList(const char16_t* name, CHeaderList* list);
  void AddFooterList(const char16_t* name, CHeaderList* list);
  CHeaderList* GetHeaderListAt(const char16_t* name) const;
  CHeaderList* GetFooterListAt(const char16_t* name) const;
  void ClearHeaderList() { m_mapHeaderLists.clear(); }
  void ClearFooterList() { m_mapFooterLists.clear(); }
  void SetActiveHeader(const char16_t* name);
  void SetActiveFooter(const char16_t* name);
  void ClearHeader();
  void AddHeaderOffset(float offset);
  void AddFooterOffset(float offset);
  // The zone passes run so far, each counted once: header and footer passes by area, body passes
  // by kind. The benchmarks read them.
  struct ZonePassCounts {
    long real = 0;
    long trial = 0;
    long counting = 0;
    long header = 0;
    long footer = 0;
  };
  const ZonePassCounts& GetZonePassCounts() const { return m_zonePassCounts; }
  float GetCalculatedZoneHeight() const { return m_fCalculatedZoneHeight; }
  float GetZoneStartPos() const { return m_fZoneStartPos; }
  int GetZoneLineCount() const { return m_nZoneLineCount; }

  // ---- value holders -------------------------------------------------------------------------------
  // The key's text in the zone being printed (or the active header's or footer's zone data), else
  // from the zone's value providers; null when there is none.
  const char16_t* GetValueHolderContent(const char16_t* key, const CReportZone* zone, bool header, bool footer);
  // The key's number record the same way; a provider's record is kept until the next call.
  const CDoubleElement* GetValueHolderContentDouble(const char16_t* key, const CReportZone* zone, bool header,
                                                    bool footer);
  // The value holder's text as the data gives it: a number record of a number holder formatted
  // with its decimals and the generator's separators, else the key's text; empty when there is none.
  std::u16string GetValueHolderDataText(const CValueHolder* holder, const CReportZone* zone, bool header,
                                        bool footer);
  // Shapes the text of a plain value holder in place and sets it as a paragraph.
  std::unique_ptr<IDOMGraphicalElement> HandleNormalValueHolder(std::u16string& text, const CValueHolder* holder);
  // Border widths, text distances and base-line distances of the template element on the container.
  void HandleContainerBorder(IDOMGraphicalElement* container, const CPlaceable* element, const std::u16string& text);
  // Texts that copy value holders repeat, by zone name and value-holder key.
  void SetCopyVHValue(const char16_t* zoneName, const char16_t* key, const std::u16string& text);
  const std::u16string* GetCopyVHValue(const char16_t* zoneName, const char16_t* key) const;

  // ---- measuring -----------------------------------------------------------------------------------
  // Builds every element of the zone's height groups and tells each group the heights.
  void CalculateHeightElements(CReportZone* zone, bool header, bool footer);
  // Lines the placed element adds below what the zone covers; `position` moves down.
  int CalcZoneLineCount(IDOMGraphicalElement* container, const CPlaceable* element, DOMDimension& position);

  // ---- rich text (ReportGeneratorRichText.cpp) --------------------------------------------------------
  // Rich text (a value of more than six characters beginning with "{\rtf"): the text container,
  // sized and bordered, cut to the value holder's character limit; null when the text is plain.
  std::unique_ptr<IDOMGraphicalElement> HandleRTFText(const std::u16string& text, CValueHolder* holder,
                                                      CText* textElement);
  // Each paragraph of the container is counted on its own: the first (from the cut side) that holds
  // more than `limit` characters keeps `limit` ending (or beginning) with "..", the paragraphs after
  // it go. Tables and pictures stay as they are.
  static void CutToCharacterLimit(IDOMContainer& container, int limit, bool cutLeft);

  // ---- table cells ---------------------------------------------------------------------------------
  // The size of a table cell (points) and the state of a table, kept apart for body, header and
  // footer zones; the find-or-create forms store a new one (size 0 x 0) on first need.
  const DOMDimension* FindTableCellDimension(const CTableCell* cell, bool header, bool footer) const;
  DOMDimension* FindOrCreateTableCellDimension(const CTableCell* cell, bool header, bool footer);
  CTableIdentifier* FindTableIdentifier(int table, bool header, bool footer) const;
  CTableIdentifier* FindOrCreateTableIdentifier(int table, bool header, bool footer);
  // The first cell of the list at that place, or null.
  static CTableCell* FindTableCell(const std::vector<CTableCell*>& cells, int table, int row, int column);
  // The last cell of the table: the highest column of the highest row in list order; null when none.
  static CTableCell* GetLastTableCell(const std::vector<CTableCell*>& cells, int table);
  // Right-bound texts placed right to left in a cell, `element` the one the current text is bound
  // to: the bound texts still on the current line leave the active page and, with the texts of
  // `container` in front, become one paragraph wrapped to `width` points, which is answered.
  // `element` ends at the last element walked. Null, changing nothing, when `element` is not placed.
  std::unique_ptr<IDOMGraphicalElement> AdjustRightBoundedTableElements(
      const CTableCell* cell, const IDOMGraphicalElement& container, CPlaceable*& element,
      const std::map<const CPlaceable*, IDOMGraphicalElement*>& elements, float width, IDOMDocument* document);

  // ---- formulas, sums and print conditions (ReportGeneratorFormulas.cpp) ----------------------------
  // The result text of a formula value holder over the zone's values, worked out once per zone
  // printing; `commit` (a real pass) lets the sums it reads start over.
  std::u16string GetFormulaResult(CValueHolder* holder, CReportZone* zone, bool header, bool footer,
                                  ZoneWork& work, bool commit);
  // True when the element prints its value: it has no condition, or the condition gives a value
  // other than 0.
  bool ConditionCheck(CPlaceable* element, CReportZone* zone, bool header, bool footer, ZoneWork& work,
                      bool commit);
  // 0 to 6 for "PL.Nks0" to "PL.Nks6", else -1.
  static int GetStandardFormulaVHRounding(const char16_t* roundKey);
  // Adds the value at the level to the formula's total and to its running total.
  void AddFormulaValueToSum(const char16_t* name, double value, int level);
  // The formula total a sum value holder prints at the level; empty when the formula had no value.
  std::u16string GetSumResult(CValueHolder* holder, int level, int decimals, bool commit, ZoneWork& work);
  bool FindSumKey(const char16_t* key) const;
  void AddSumKey(const char16_t* key, double value);
  // 0 for an unknown key.
  double GetSumKeyValue(const char16_t* key) const;
  void ResetSumKey(const char16_t* key);
  // Registers every sum key of the template's zones with 0.
  void FillSumKeys();
  // Starts the sum keys over that the footer's sum value holders reset at each page end.
  void ResetSumKeysInFooter(const CHeaderData* footer);
  static void ClearFormulaHelperMap(FormulaHelperMap& cache) { cache.clear(); }
  // How often a formula text was scanned for its names: once per text in a report.
  long GetFormulaParseCount() const { return m_nFormulaParses; }
  // Sets how the zone pass treats its formula results: a trial stages them for the zone, replacing
  // what an earlier trial staged; the real pass enters the staged values into the totals first and
  // then the formulas the trial did not reach, each formula once.
  void BeginFormulaSums(const CReportZone* zone, ZoneWork& work, bool trial, bool countLines);
  // A formula result the pass printed, by the pass's mode.
  void NoteFormulaValue(const char16_t* name, double value, int level, ZoneWork& work);

  // ---- XSL-FO output (ReportGeneratorFO.cpp) ---------------------------------------------------------
  // The FO file of the run: named like the PDF, with ".FO"; empty before the first run.
  const char16_t* GetFOFilename() const { return m_strFOFilename.c_str(); }
  // Opens the FO file and writes what precedes the body: the page master from the layout, the head
  // and foot lines as static contents, the opened body flow. Builds the page model the zones are
  // laid out on. Nothing when a writer exists already.
  void StartFOOutput();
  // The head and foot lines of the main layouter as static contents.
  void TransmitFOLayoutElements();
  // The elements of the container (and the targets of their relations) as absolutely placed block
  // containers in the head (`before`) or foot (`after`) region; positions in the foot count from
  // `footTop` (points). A nested container writes into the static content its caller opened.
  void HandleFOLayoutElements(const IDOMContainer* container, bool before, bool after, bool nested, float footTop);
  // The elements the last zone left on the pages of the main document, page by page, as rows of
  // blocks, leaders and tables; the pages go afterwards. `cells` are the zone's table cells.
  void HandleFOZone(const std::vector<CTableCell*>& cells);
  // At the end, when the room of every header and footer group is known: writes what precedes the
  // body (page master, page sequence, the static contents taken at the start) into the file, then
  // the body recorded until then.
  void OpenFOBody();
  // The elements of the container as rows, top to bottom.
  void WriteFORows(const IDOMContainer& container, const std::vector<CTableCell*>& cells);
  // The header or footer group just laid out (the zones of `names`) as a marker of the flow, which
  // the head or foot region of every page shows from there on. A header group's marker heads a
  // block around the body up to the next header group, so that a page shows the group it began with.
  void WriteFOZoneGroup(const std::vector<std::u16string>& names, bool isHeader);
  // Sorts the element into the list, top to bottom and left to right within a row.
  static void InsertFORowElement(IDOMGraphicalElement* element, std::vector<IDOMGraphicalElement*>& list);
  // Whether both lie in one row: their vertical extents overlap, and neither or both are lines.
  static bool IsInSameRow(const IDOMGraphicalElement* a, const IDOMGraphicalElement* b);
  // One row: a block with the first text's font and the room below the row, texts with leaders
  // for their gaps and inline font changes, rules, and table cells. `nextRowFirst` (null for
  // the last row) gives the room below; a table that the next row goes on with stays open.
  void WriteFORow(const std::vector<IDOMGraphicalElement*>& row, const IDOMGraphicalElement* nextRowFirst,
                  const std::vector<CTableCell*>& cells);
  // Writes the closing block "docend" that page counts cite, closes the document and the writer.
  void EndFOOutput();
  // To one decimal: down (towards 0) with a margin of 0.02, or to the nearest.
  static double RoundDown(double value);
  static double Round1(double value);
  // Whether the two template texts differ in font name, size, weight or italic.
  static bool HasBlockFormattingChanged(const CText* text1, const CText* text2);
  // One block of the template text's font holding the content.
  void WriteFOFontAttributes(const CText* text, const char16_t* content);
  // The table cells of the zone in its placement order.
  static std::vector<CTableCell*> TableCellsOf(const CReportZone& zone);
  // The writer the FO output goes to; a test sets one on its own stream.
  void SetFOWriter(std::unique_ptr<orvoxmln::CXMLSaxWriter> writer);

  // ---- read access for the callers and tests -------------------------------------------------------
  CReportRootElement* GetReportRootElement() const { return m_pRootElement; }
  CReportDocument* GetReportDocument() const { return m_pReportDocument; }
  IDOMDocument* GetDocument() const { return m_pDocument.get(); }
  CHCFLayouter* GetLayouter() const { return m_pLayouter.get(); }
  CParagraphDescription* GetParagraphDescription() const { return m_pParagraphDescription.get(); }
  CReportData* GetReportData() const { return m_pReportData.get(); }
  int GetTocStartPage() const { return m_nTocStartPage; }
  bool GetFOMode() const { return m_bFOMode; }

 protected:
  // The file the PDF goes to; tests put a stream that fails.
  virtual std::unique_ptr<CFileOutputStream> NewOutputStream();

 private:
  // Page size, borders and start position of the template's layout: a new document and layouter.
  void BuildPageModel(bool directOutput);
  // The same into the given pair; `clearTextPools` empties the shared text pools of the page model.
  void BuildPagePair(bool directOutput, bool clearTextPools, std::unique_ptr<IDOMDocument>& document,
                     std::unique_ptr<CHCFLayouter>& layouter);
  // The head and foot lines of every layout page, handed to the layouter.
  void CreateLayoutContents();
  // The output file name: the output file, or the template's base name with the next running
  // number and `extension`, under the output folder.
  std::u16string OutputFileName(const char16_t* extension);
  [[noreturn]] void ThrowWriteFailure(const std::u16string& path) const;
  // The active pair: the contents pages' while they are laid out, else the main one.
  CHCFLayouter* ActiveLayouter() const;
  IDOMDocument* ActiveDocument() const;
  void AdoptCodepage();
  void CountZonePass(bool header, bool footer, bool trial, bool countLines) {
    ++(header ? m_zonePassCounts.header
              : footer ? m_zonePassCounts.footer
                       : !trial ? m_zonePassCounts.real : countLines ? m_zonePassCounts.counting : m_zonePassCounts.trial);
  }

  // ---- zone printing internals (ReportGeneratorZones.cpp, ReportGeneratorPlacement.cpp) -----------
  // A zone of the data by its name, or by its number in zone ID mode; the position is frozen for a
  // trial.
  bool PrintDataZone(const char16_t* name, bool header, bool footer, bool trial, int startLine);
  // A body zone by name: tried, counted and split or moved to the next page when it does not fit.
  void PrintNamedZone(const char16_t* name, CHCFLayouter& layouter);
  static std::vector<std::u16string> GroupNames(const CHeaderData* group);
  static std::vector<std::u16string> GroupNames(const CHeaderList* list);
  // Lays the zones afresh into the zone header (or footer): tried, then placed for real.
  void LayOutZoneGroup(const std::vector<std::u16string>& names, bool isHeader);
  void SetActiveGroup(const char16_t* name, bool isHeader);
  // What a value holder of a zone prints: a formula result, a sum, a copied value or the data's
  // value; sums and copy values are recorded on the way.
  std::u16string ValueHolderText(CValueHolder* holder, CReportZone* zone, bool header, bool footer, bool trial,
                                 bool printed, ZoneWork& work);
  // Adds the value of a plain value holder to its sum key, once per zone; false when it is no sum
  // key's or was added already.
  bool AddSummedValue(CValueHolder* holder, CReportZone* zone, bool header, bool footer, const std::u16string& text,
                      ZoneWork& work);
  // The body zone being placed for real, and the element of it being placed.
  struct ZonePlacement {
    CReportZone* zone = nullptr;
    ZoneWork* work = nullptr;
    int index = 0;
    const CPlaceable* element = nullptr;
  };
  // At a page change inside the zone: the values of its elements still to come that will stand
  // beside what stays on this page are added before the page's footer is laid out.
  void SumValuesLeftBehind(const ZonePlacement& placement);
  bool HandleContainer(CPlaceable* element, CReportZone* zone, IDOMDocument* document, CHCFLayouter* layouter,
                       bool header, bool footer, bool trial, bool countLines, bool freeze, ZoneWork& work);
  bool HandleContainerLayout(IDOMGraphicalElement* pageElement, CPlaceable* element, CReportZone* zone,
                             ZoneWork& work, bool header, bool footer, bool trial, bool countLines,
                             float zoneHeight, float zoneStart, int keep, int min, bool splittable);
  // Gives a header or footer element to the layouter's zone header or footer.
  void AddToZoneArea(ZoneWork& work, IDOMGraphicalElement* pageElement, bool header);
  void SetContainerOnNextPage(ZoneWork& work, IDOMGraphicalElement* pageElement, CPlaceable* element,
                              CReportZone* zone, bool header, bool footer, bool trial, bool countLines, int keep,
                              int min);
  // What every page change does first: the footer of the page being left is laid out anew when its
  // sums changed, and the footer's page sums start over.
  void BeforePageChange();
  // The footer laid out in the middle of a zone, which goes on with its own placement state.
  void LayOutFooterKeepingZone(CHeaderData* footer);
  void ClearMapsOnPageBreak(ZoneWork& work, bool freeze);
  // The same, leaving the container map alone.
  void ClearMapsOnPageBreak2(ZoneWork& work, bool freeze);
  void ClearContainerMap(ZoneWork& work);
  static void ClearTableCellSizeMap(std::map<const CTableCell*, std::unique_ptr<DOMDimension>>& sizes);
  static void ClearTableCellMap(std::map<const CTableCell*, std::unique_ptr<CMinMaxIdentifier>>& boxes);
  static void ClearTableIdentMap(std::map<int, std::unique_ptr<CTableIdentifier>>& identifiers);
  void ClearBodyTableMaps();
  void ClearHeaderTableMaps();
  void ClearFooterTableMaps();
  void DeletePositionContainer();

  // The names the formula text reads, scanned on its first use.
  const CParsedFormula& ParsedFormula(const std::u16string& text);
  // The decimals of a formula's result: its round key, else 2.
  int FormulaDecimals(const CFormulaValueHolder& formula, const CReportZone* zone, bool header, bool footer);
  // The number of "PL.Hierarchie" in the zone's values, 0 when there is none.
  int ZoneHierarchyLevel(const CReportZone* zone, bool header, bool footer);

  // ---- pictures, colours and fonts of the data (ReportGeneratorPictures.cpp) ---------------------
  // An empty container for an empty value; null when the value cannot be decoded or converted.
  std::unique_ptr<IDOMGraphicalElement> HandleGraphicValueHolder(const std::u16string& text, CValueHolder* holder,
                                                                 const char16_t* additionalData);
  // A colour ("r,g,b") or font ("name,size,weight,italic,underline,strikeout") for one value; the
  // restore calls give the settings before it back.
  void HandleColorref(const char16_t* colorref);
  void RestoreColorref();
  void HandleLogfont(const char16_t* logfont);
  void RestoreLogfont();
  // Scales a picture (a container of images) down to what the active page's body holds.
  void FitPictureToBody(IDOMGraphicalElement* picture);
  // The paragraph `make` builds from the description; made again in a smaller font when one of its
  // lines is taller than the active page's body.
  std::unique_ptr<IDOMGraphicalElement> MakeFittingParagraph(
      const std::function<std::unique_ptr<IDOMGraphicalElement>()>& make);
  // The name under which the font list holds the installed face in that style, read from the system
  // once per print; a standard font when the system has none.
  std::u16string DataFontName(const std::u16string& face, int weight, bool italic, CGlobalFontHandler* handler);

  // ---- contents pages (ReportGeneratorToc.cpp) ----------------------------------------------------
  void CreateToc();
  // A fresh contents document and layouter with the layout's pages.
  void SetUpTocPair();
  // One pass over the contents; `shift` is added to the page numbers from the contents page on.
  void PrintTocPass(int shift);
  // A contents zone: tried, moved to a new page when it does not fit, printed.
  void PrintTocZone(const char16_t* key);


  // ---- table cells (ReportGeneratorTableCells.cpp) -------------------------------------------------
  std::map<const CTableCell*, std::unique_ptr<DOMDimension>>& CellSizes(bool header, bool footer);
  std::map<int, std::unique_ptr<CTableIdentifier>>& TableIdents(bool header, bool footer);
  // Re-wraps a text that grew wider than its cell of variable-width elements and places it anew;
  // `text` is null for an element that is no plain text. False when it ends the zone.
  bool HandleTableCellParent(ZoneWork& work, CReportZone* zone, IDOMGraphicalElement* pageElement,
                             CPlaceable* element, const std::u16string* text, bool header, bool footer, bool trial,
                             bool countLines, bool freeze);
  // Row heights, borders, backgrounds and frames of the cells met; empties the list of cells met.
  void HandleTableCellsBorder(ZoneWork& work, bool header, bool footer, bool trial, bool countLines);

  static int m_nOutputCounter;

  CReportRootElement* m_pRootElement = nullptr;
  CReportDocument* m_pReportDocument = nullptr;
  std::unique_ptr<CHCFLayouter> m_pLayouter;
  std::unique_ptr<CParagraphDescription> m_pParagraphDescription;
  // The settings a colour or font of the data replaced for one value.
  std::unique_ptr<CParagraphDescription> m_pSavedColorDescription;
  std::unique_ptr<CParagraphDescription> m_pSavedFontDescription;
  // Faces of the data's fonts by name, weight and italic flag, with the name they print under.
  using DataFontKey = std::tuple<std::u16string, int, bool>;
  std::map<DataFontKey, std::u16string> m_mapDataFonts;
  std::unique_ptr<IDOMDocument> m_pDocument;
  std::u16string m_strPDFFilename;
  std::unique_ptr<CReportData> m_pReportData;
  std::map<std::u16string, CHeaderList*> m_mapHeaderLists;
  std::map<std::u16string, CHeaderList*> m_mapFooterLists;
  std::u16string m_strActiveHeader;
  std::u16string m_strActiveFooter;
  bool m_bZoneIDMode = false;
  std::u16string m_strOutputPath;
  std::u16string m_strOutputFile;
  std::u16string m_strFOFilename;
  char16_t m_cThousandsSeparator = 0;
  char16_t m_cDecimalSeparator = 0;
  std::u16string m_strCodepage;
  std::vector<CReportRootElement*> m_vecAdditionalRoots;
  float m_fCalculatedZoneHeight = 0;
  float m_fZoneStartPos = 0;
  std::map<std::u16string, double> m_mapSumKeys;
  // A sum the active footer shows changed since the footer was laid out.
  bool m_bFooterStale = false;
  // Set while a body zone is placed for real.
  ZonePlacement m_zonePlacement;
  // Formula totals by formula name, and by "KUM." and the name for the running totals.
  std::map<std::u16string, CFormulaSum> m_mapFormulaSums;
  // Formula texts with the names they read, and how often a text was scanned.
  std::map<std::u16string, CParsedFormula> m_mapParsedFormulas;
  long m_nFormulaParses = 0;
  // Formula results a trial staged, by zone and zone kind (0 body, 1 header, 2 footer).
  std::map<std::pair<const CReportZone*, int>, std::vector<StagedFormulaValue>> m_mapStagedFormulaValues;
  // Per template element split at a page end: lines placed on the page and lines in total.
  std::map<const CPlaceable*, std::pair<int, int>> m_mapElementLines;
  // The relation remembered for an empty container related by its base line.
  const CPlaceableRelation* m_pEmptyContainerRelation = nullptr;
  // A value provider's number record, kept until the next lookup.
  std::unique_ptr<CDoubleElement> m_pProvidedDouble;
  std::unique_ptr<IDOMContainer> m_pPositionContainer;
  int m_nZoneLineCount = 0;
  CMinMaxIdentifier m_minMaxIdentifier;
  // Table rows already counted in the zone being placed, by table number and row index.
  std::set<std::pair<int, int>> m_setCountedTableRows;
  int m_nTocStartPage = 0;
  std::vector<std::unique_ptr<CTocEntry>> m_vecTocEntries;
  std::unique_ptr<IDOMDocument> m_pTocDocument;
  std::unique_ptr<CHCFLayouter> m_pTocLayouter;
  bool m_bTocMode = false;
  // The values of the contents title zone being printed, which reads its own data.
  const CReportZoneData* m_pTocZoneData = nullptr;
  bool m_bFOMode = false;
  CPictureConvertHandler* m_pPictureConvertHandler = nullptr;
  std::map<const CTableCell*, std::unique_ptr<DOMDimension>> m_mapBodyCellSizes;
  std::map<const CTableCell*, std::unique_ptr<DOMDimension>> m_mapHeaderCellSizes;
  std::map<const CTableCell*, std::unique_ptr<DOMDimension>> m_mapFooterCellSizes;
  std::map<int, std::unique_ptr<CTableIdentifier>> m_mapBodyTableIdents;
  std::map<int, std::unique_ptr<CTableIdentifier>> m_mapHeaderTableIdents;
  std::map<int, std::unique_ptr<CTableIdentifier>> m_mapFooterTableIdents;
  std::unique_ptr<CFileOutputStream> m_pOutputStream;
  std::map<std::u16string, std::u16string> m_mapCopyValues;
  bool m_bCalculatingZone = false;
  // The group the reader measures starts on a page with nothing on it yet.
  bool m_bGroupOnEmptyPage = false;
  ZonePassCounts m_zonePassCounts;
  float m_fZoomFactor = 1.0F;
  // The document information of the latest file that had one: the document reads it when the
  // output ends, after the reader that read it may be gone.
  std::unique_ptr<CMetadata> m_pMetadata;
  // The XSL-FO output: its writer and what a table written over several rows keeps open.
  std::unique_ptr<orvoxmln::CXMLSaxWriter> m_pFOWriter;
  struct FOTable {
    int depth = 0;  // elements open: table, body, row, cell
    int table = -1;
    int row = -1;
    int column = -1;
    bool cellFilled = false;
    bool inRowBlock = false;  // started inside the block of its row
    DOMRect cell;             // the current cell's frame
  };
  FOTable m_foTable;
  // The static contents recorded at the start until the body opens; null once written.
  std::unique_ptr<orvoxmln::CXMLSaxWriter> m_pFOStaticContents;
  // The FO file while the body is recorded; the room (points) of the tallest header and footer
  // group, which the page master keeps; whether a header group's block is open in the body.
  std::unique_ptr<orvoxmln::CXMLSaxWriter> m_pFOFile;
  float m_fFOHeaderRoom = 0;
  float m_fFOFooterRoom = 0;
  bool m_bFOHeaderBlockOpen = false;
  // The left edge (points) the leaders of a row count from inside a frame; the body's otherwise.
  std::optional<float> m_foRowLeft;
  // Report documents of replaced templates whose fonts the open output still writes with.
  std::vector<std::unique_ptr<CReportDocument>> m_vecKeptDocuments;
};
