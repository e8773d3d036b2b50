// The one class through which the main program prints: it loads a report template, binds it to its
// report generator, runs the generator over a print-data file and hands back the path of the PDF
// file written. CPrintGeneratorOptions carries the switches of one run. The facade catches nothing:
// what the report model, the reader or the generator raise reaches the caller.
#pragma once

#include <memory>
#include <string>

#include "print/generator/GeneratorExport.h"

class CGlobalFontHandler;
class CHyphenator;
class CPictureConvertHandler;
class CReportGenerator;
class CReportRootElement;

class ORVOGENERATOR_API CPrintGeneratorOptions {
 public:
  CPrintGeneratorOptions() = default;
  CPrintGeneratorOptions(const CPrintGeneratorOptions&) = default;
  CPrintGeneratorOptions& operator=(const CPrintGeneratorOptions&) = default;
  virtual ~CPrintGeneratorOptions() = default;

  void SetIDMode(bool on) { m_bIDMode = on; }
  bool GetIDMode() const { return m_bIDMode; }
  void SetPrintFirstHeader(bool on) { m_bPrintFirstHeader = on; }
  bool GetPrintFirstHeader() const { return m_bPrintFirstHeader; }
  void SetDrawBorders(bool on) { m_bDrawBorders = on; }
  bool GetDrawBorders() const { return m_bDrawBorders; }
  void SetDrawGrid(bool on) { m_bDrawGrid = on; }
  bool GetDrawGrid() const { return m_bDrawGrid; }
  void SetNoStandardOutput(bool on) { m_bNoStandardOutput = on; }
  bool GetNoStandardOutput() const { return m_bNoStandardOutput; }
  // The run stays open after StartPrinting; StopPrinting finishes it.
  void SetWaitForMoreData(bool on) { m_bWaitForMoreData = on; }
  bool GetWaitForMoreData() const { return m_bWaitForMoreData; }
  void SetPageOffset(unsigned short offset) { m_nPageOffset = offset; }
  unsigned short GetPageOffset() const { return m_nPageOffset; }

 private:
  bool m_bIDMode = false;
  bool m_bPrintFirstHeader = false;
  bool m_bDrawBorders = false;
  bool m_bDrawGrid = false;
  bool m_bNoStandardOutput = false;
  bool m_bWaitForMoreData = false;
  unsigned short m_nPageOffset = 0;
};

class ORVOGENERATOR_API CPrintGeneratorXML {
 public:
  CPrintGeneratorXML();
  // A copy would share template and generator.
  CPrintGeneratorXML(const CPrintGeneratorXML&) = delete;
  CPrintGeneratorXML& operator=(const CPrintGeneratorXML&) = delete;
  virtual ~CPrintGeneratorXML();

  // Loads template and layout from files. The font-pool and message folders hold for the whole
  // process. A second load keeps the generator, its output settings and the fonts loaded before.
  // A failed load raises; the facade then prints nothing until a later load succeeds.
  void LoadReport(const char16_t* reportFile, const char16_t* layoutFile, const char16_t* fontPoolFolder,
                  const char16_t* messageFolder, bool foMode);
  // Binds a template the caller built and keeps, with the layout file loaded into it.
  void LoadReport(CReportRootElement* root, const char16_t* layoutFile, const char16_t* ignored,
                  const char16_t* messageFolder, bool foMode);
  // Prints the print-data file; with wait for more data the run stays open.
  void StartPrinting(const char16_t* dataFile, const CPrintGeneratorOptions& options);
  // Finishes a run left open.
  void StopPrinting(const CPrintGeneratorOptions& options);
  void CleanUp();

  // The PDF file of the last run; empty before a template was loaded.
  const char16_t* GetPDFFilename() const;
  void SetOutputPath(const char16_t* path);
  void SetOutputFile(const char16_t* name);
  // Null before a template was loaded.
  const char16_t* GetOutputPath() const;
  const char16_t* GetOutputFile() const;
  void SetLocale(char16_t decimalSeparator, char16_t thousandsSeparator);
  void LoadAdditionalReport(CReportRootElement* root);
  bool SetWaterMarkImage(const unsigned char* data, int length);
  bool SetWaterMarkText(const char16_t* text, const char16_t* fontName, float fontSize);
  void SetPictureConvertHandler(CPictureConvertHandler* handler);
  void SetHyphenator(CHyphenator* hyphenator);
  // The font of the first value holder of that key in the zone of that name; false, leaving both
  // outputs as they were, when there is none.
  bool GetFontInfoFromValueHolder(const char16_t* key, const char16_t* zoneName, std::u16string& fontName,
                                  float& fontSize) const;

  CReportRootElement* GetReportRootElement() const { return m_pRootElement; }
  CReportGenerator* GetReportGenerator() const { return m_pGenerator.get(); }

 private:
  // Forgets the template; one the facade owns is deleted, its fonts moved into the carrier first.
  void DropTemplate(bool keepFonts);
  bool Printable() const { return m_pRootElement && m_pGenerator && m_bBound; }

  CReportRootElement* m_pRootElement = nullptr;
  std::unique_ptr<CReportGenerator> m_pGenerator;
  bool m_bOwnsReport = true;
  // The template is bound to the generator: false after a load that failed.
  bool m_bBound = false;
  // Fonts of a replaced template on their way to the next one; kept when that load fails.
  std::unique_ptr<CGlobalFontHandler> m_pFontCarrier;
};
