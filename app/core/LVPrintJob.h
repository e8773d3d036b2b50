// The print of the bid: the priced bill of quantities of the open document goes through the
// print-data builder into two work files and through the print framework into one PDF (title page
// and list), which the desktop then opens. The options come from the document's product settings,
// which the print query stored; every failure reaches the user as a German message and ends the
// run without opening a PDF.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/LVPCallback.h"
#include "platform/shell.h"

class GAEB_Progress;
class GXML_GAEB;

// The print framework as the print job drives it. Each operation raises the framework's
// CPFException when it fails.
class LVPrintGenerator : public LVPFontSource {
 public:
  // Binds a report template with its layout; the run before stays in the same document.
  virtual void LoadReport(const std::u16string& reportFile, const std::u16string& layoutFile,
                          const std::u16string& fontPoolFolder, const std::u16string& messageFolder) = 0;
  // Prints a print-data file; with `waitForMoreData` the document stays open for the next one.
  virtual void StartPrinting(const std::u16string& dataFile, bool waitForMoreData) = 0;
  virtual void SetLocale(char16_t decimalSeparator, char16_t thousandsSeparator) = 0;
  virtual void SetOutputPath(const std::u16string& folder) = 0;
  virtual void SetOutputFile(const std::u16string& name) = 0;
  // The PDF file written by the finished run.
  virtual std::u16string GetPDFFilename() = 0;
};

// The print framework's facade behind that interface.
std::unique_ptr<LVPrintGenerator> MakeFacadePrintGenerator();

// "TMP", else "TEMP", else "TMPDIR", else "." (the first that is set and not empty), with a
// closing '/'.
std::u16string PrintWorkFolder();

// The first of "Tendiro0000.pdf" to "Tendiro0099.pdf" in the folder that is free or could be
// removed; "Tendiro.pdf" when none.
std::u16string ChoosePrintPdfName(const std::u16string& folder);

// The string id of the message for an opener outcome; 0 for success.
unsigned PdfOpenMessageId(platform::ShellOpenResult result);

class LVPrintJob {
 public:
  // Reads the options from the product settings of the application's document; a progress sink
  // gets the range 0 to 100.
  explicit LVPrintJob(GAEB_Progress* progress);
  ~LVPrintJob();
  LVPrintJob(const LVPrintJob&) = delete;
  LVPrintJob& operator=(const LVPrintJob&) = delete;

  // Prints and opens the PDF; reports every failure itself.
  void Run();

  // The PDF handed to the desktop by the last run; empty when none was.
  const std::u16string& OpenedPdf() const { return m_openedPdf; }

  GAEB_Progress* progress;
  bool printLongText;
  bool printShortText;
  bool printPrices;
  bool printSignature;
  std::u16string title;
  std::u16string titleReportFile;
  std::u16string reportFile;
  std::u16string layoutFile;
  bool printItems;
  bool printSummary;
  bool pageBreakPerCategory;
  bool shortOz;
  bool printProjectPage;
  bool printPreambleTexts;
  bool printContents;
  bool filterPriceShares;
  bool filterSubcontractor;

  // Seams for tests: a generator in place of the framework's facade, and a look at the builder
  // once the print data is complete, before it is written.
  std::function<std::unique_ptr<LVPrintGenerator>()> makeGenerator;
  std::function<void(LVPCallback&)> printDataBuilt;

 private:
  void RunSteps(GXML_GAEB* root);
  void ShowError(const std::u16string& text);
  // Runs one framework call; on its CPFException shows "Fehler <what>: <number>, <message>" and
  // answers false.
  bool FrameworkCall(const char16_t* what, const std::function<void()>& call);
  void OpenPdf(const std::u16string& path);

  std::u16string m_openedPdf;
  std::u16string m_warnings;
};
