// The report generator: turns one loaded report template and one print-data file into one PDF
// file. It builds the page model and the layouter from the template's layout, opens the output,
// lets the print-data reader parse the file and receives every zone, page break and contents marker
// the reader hands over; at the end the layouter finishes (page counts filled in late) and the
// document writes what is left. All state of a print run lives in its members.
//
// Output is written through a temporary file beside the target, so a failed or interrupted print
// leaves an earlier file of that name as it was; a file that cannot be created or completed raises
// "WriteFileFailure" with its path.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/dom/DOMTypes.h"
#include "print/generator/GeneratorExport.h"
#include "print/generator/ReportDataGenerator.h"
#include "print/layouter/MinMaxIdentifier.h"

class CFileOutputStream;
class CHCFLayouter;
class CHeaderList;
class CHyphenator;
class CMetadata;
class CParagraphDescription;
class CPictureConvertHandler;
class CReportData;
class CReportDocument;
class CReportRootElement;
class CTableIdentifier;
class CText;
class CTocEntry;
class CValueHolder;
class IDOMContainer;
class IDOMDocument;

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
  // Watermarks from the caller; not offered yet: false.
  bool SetWaterMarkImage(const unsigned char* data, int length);
  bool SetWaterMarkText(const char16_t* text, const char16_t* fontName, float size);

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
  // Hooks of later parts of the generator that do nothing yet.
  void FillSumKeys() {}
  void ResetSumKeysInFooter() {}
  void CreateToc() {}

  static int m_nOutputCounter;

  CReportRootElement* m_pRootElement = nullptr;
  CReportDocument* m_pReportDocument = nullptr;
  std::unique_ptr<CHCFLayouter> m_pLayouter;
  std::unique_ptr<CParagraphDescription> m_pParagraphDescription;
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
  std::unique_ptr<IDOMContainer> m_pPositionContainer;
  int m_nZoneLineCount = 0;
  CMinMaxIdentifier m_minMaxIdentifier;
  std::set<int> m_setCountedTableRows;
  int m_nTocStartPage = 0;
  std::vector<std::unique_ptr<CTocEntry>> m_vecTocEntries;
  std::unique_ptr<IDOMDocument> m_pTocDocument;
  std::unique_ptr<CHCFLayouter> m_pTocLayouter;
  bool m_bTocMode = false;
  bool m_bFOMode = false;
  CPictureConvertHandler* m_pPictureConvertHandler = nullptr;
  std::map<int, std::unique_ptr<CTableIdentifier>> m_mapBodyTableIdents;
  std::map<int, std::unique_ptr<CTableIdentifier>> m_mapHeaderTableIdents;
  std::map<int, std::unique_ptr<CTableIdentifier>> m_mapFooterTableIdents;
  std::unique_ptr<CFileOutputStream> m_pOutputStream;
  std::map<std::u16string, std::u16string> m_mapCopyValues;
  bool m_bCalculatingZone = false;
  float m_fZoomFactor = 1.0F;
  // The document information of the latest file that had one: the document reads it when the
  // output ends, after the reader that read it may be gone.
  std::unique_ptr<CMetadata> m_pMetadata;
  // Report documents of replaced templates whose fonts the open output still writes with.
  std::vector<std::unique_ptr<CReportDocument>> m_vecKeptDocuments;
};
