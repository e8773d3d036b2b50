/*
 * Takes a report template, loaded from files or handed in by the caller, binds it to one report
 * generator and runs a data file through that generator. Both loads drop the previous template
 * first but reuse the generator, so settings made on it outlive a change of template. The bound
 * flag is raised as the last step of a load, and printing does nothing without it. A run either
 * finishes within StartPrinting or is left open for StopPrinting. Settings are only forwarded to
 * the generator, so a load has to come before them.
 */
#include "print/generator/PrintGeneratorXML.h"

#include <memory>
#include <string_view>

#include "print/generator/ReportGenerator.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Text.h"
#include "print/report/ReportZone.h"
#include "print/report/SetLocaleSwitch.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/fonts/GlobalFontHandler.h"

CPrintGeneratorXML::CPrintGeneratorXML() = default;

CPrintGeneratorXML::~CPrintGeneratorXML() { CleanUp(); }

void CPrintGeneratorXML::DropTemplate(bool keepFonts) {
  if (m_pGenerator) m_pGenerator->ClearReportDocumentPtr();
  m_bBound = false;
  if (!m_pRootElement) return;
  // A template the caller owns is neither deleted nor a source of fonts.
  if (m_bOwnsReport) {
    if (keepFonts)
      if (CReportDocument* document = m_pRootElement->GetReportDocument())
        if (document->GetFontHandler()) {
          // A carrier left over from a failed load is reused, so the fonts of several templates
          // can gather here before one loads.
          if (!m_pFontCarrier) m_pFontCarrier = std::make_unique<CGlobalFontHandler>();
          m_pFontCarrier->AddAnotherFontHandler(document->GetFontHandler());
        }
    // A run left open has written with the template's fonts: they stay until its output ends.
    std::unique_ptr<CReportDocument> document(m_pRootElement->GetReportDocument());
    // The root gives up the document first, so that it has a single owner during the hand-over.
    // Without a generator, or when the generator declines, the document goes back to the root,
    // which is deleted next.
    m_pRootElement->SetReportDocument(nullptr);
    if (!m_pGenerator || !m_pGenerator->KeepReportDocument(document)) m_pRootElement->SetReportDocument(document.release());
    delete m_pRootElement;
  }
  m_pRootElement = nullptr;
}

void CPrintGeneratorXML::LoadReport(const char16_t* reportFile, const char16_t* layoutFile,
                                    const char16_t* fontPoolFolder, const char16_t* messageFolder, bool foMode) {
  CFontPool::GetInstance().SetFontPoolPath(fontPoolFolder);
  CPFExceptionHandler::GetInstance().SetExceptionPathName(messageFolder);
  DropTemplate(true);
  // The root sits in the member before it loads: when loading raises, the next DropTemplate or
  // CleanUp still deletes it.
  m_pRootElement = new CReportRootElement();
  m_bOwnsReport = true;
  const bool newGenerator = !m_pGenerator;
  if (newGenerator) m_pGenerator = std::make_unique<CReportGenerator>();
  m_pRootElement->LoadReport(reportFile, layoutFile);
  if (m_pFontCarrier) {
    if (CReportDocument* document = m_pRootElement->GetReportDocument())
      if (document->GetFontHandler()) document->GetFontHandler()->AddAnotherFontHandler(m_pFontCarrier.get());
    // Reached only when loading did not raise; otherwise the carrier keeps the fonts for the next
    // attempt.
    m_pFontCarrier.reset();
  }
  m_pGenerator->SetReportRootElement(m_pRootElement, newGenerator, foMode, true);
  m_bBound = true;
}

void CPrintGeneratorXML::LoadReport(CReportRootElement* root, const char16_t* layoutFile, const char16_t* /*ignored*/,
                                    const char16_t* messageFolder, bool foMode) {
  CPFExceptionHandler::GetInstance().SetExceptionPathName(messageFolder);
  DropTemplate(false);
  m_pRootElement = root;
  // The caller remains the owner, also when the layout does not load.
  m_bOwnsReport = false;
  const bool newGenerator = !m_pGenerator;
  if (newGenerator) m_pGenerator = std::make_unique<CReportGenerator>();
  // A null root still leaves a generator behind, so settings can be made, but nothing is bound and
  // printing returns at once.
  if (!root) return;
  root->LoadReportLayout(layoutFile);
  m_pGenerator->SetReportRootElement(root, newGenerator, foMode, true);
  m_bBound = true;
}

void CPrintGeneratorXML::StartPrinting(const char16_t* dataFile, const CPrintGeneratorOptions& options) {
  if (!Printable()) return;
  // Lives to the end of the function, so it covers both reading the data and creating the output.
  const CSetLocaleSwitch neutralNumbers;
  m_pGenerator->SetPageOffset(options.GetPageOffset());
  m_pGenerator->SetZoneIDMode(options.GetIDMode());
  m_pGenerator->StartReportWithDataFile(dataFile, options.GetPrintFirstHeader());
  // Ending the report and creating the output are left to StopPrinting, which reads the drawing
  // switches from its own options; those given here then have no effect.
  if (options.GetWaitForMoreData()) return;
  m_pGenerator->EndReport();
  m_pGenerator->CreateOutput(options.GetDrawBorders(), options.GetDrawGrid(), options.GetNoStandardOutput());
}

void CPrintGeneratorXML::StopPrinting(const CPrintGeneratorOptions& options) {
  if (!Printable()) return;
  const CSetLocaleSwitch neutralNumbers;
  m_pGenerator->EndReport();
  m_pGenerator->CreateOutput(options.GetDrawBorders(), options.GetDrawGrid(), options.GetNoStandardOutput());
}

void CPrintGeneratorXML::CleanUp() {
  // The generator's page model refers to the template's fonts: it goes first.
  m_pGenerator.reset();
  // The pointer is nulled afterwards, so a second call, such as the destructor's after an explicit
  // one, deletes nothing.
  if (m_bOwnsReport) delete m_pRootElement;
  m_pRootElement = nullptr;
  m_bBound = false;
  m_pFontCarrier.reset();
}

const char16_t* CPrintGeneratorXML::GetPDFFilename() const {
  return m_pGenerator ? m_pGenerator->GetPDFFilename() : u"";
}

void CPrintGeneratorXML::SetOutputPath(const char16_t* path) {
  // Without a generator the path is dropped, not remembered for a later load; the other setters
  // behave the same way.
  if (m_pGenerator) m_pGenerator->SetOutputPath(path);
}

void CPrintGeneratorXML::SetOutputFile(const char16_t* name) {
  if (m_pGenerator) m_pGenerator->SetOutputFile(name);
}

const char16_t* CPrintGeneratorXML::GetOutputPath() const {
  return m_pGenerator ? m_pGenerator->GetOutputPath() : nullptr;
}

const char16_t* CPrintGeneratorXML::GetOutputFile() const {
  return m_pGenerator ? m_pGenerator->GetOutputFile() : nullptr;
}

void CPrintGeneratorXML::SetLocale(char16_t decimalSeparator, char16_t thousandsSeparator) {
  if (m_pGenerator) m_pGenerator->SetLocale(decimalSeparator, thousandsSeparator);
}

void CPrintGeneratorXML::LoadAdditionalReport(CReportRootElement* root) {
  if (m_pGenerator) m_pGenerator->AddRootElement(root);
}

bool CPrintGeneratorXML::SetWaterMarkImage(const unsigned char* data, int length) {
  return m_pGenerator && m_pGenerator->SetWaterMarkImage(data, length);
}

bool CPrintGeneratorXML::SetWaterMarkText(const char16_t* text, const char16_t* fontName, float fontSize) {
  return m_pGenerator && m_pGenerator->SetWaterMarkText(text, fontName, fontSize);
}

void CPrintGeneratorXML::SetPictureConvertHandler(CPictureConvertHandler* handler) {
  if (m_pGenerator) m_pGenerator->SetPictureConvertHandler(handler);
}

void CPrintGeneratorXML::SetHyphenator(CHyphenator* hyphenator) {
  // A static call: the hyphenator is not handed to this generator object, yet one must exist for
  // the call to be made.
  if (m_pGenerator) CReportGenerator::SetHyphenator(hyphenator);
}

bool CPrintGeneratorXML::GetFontInfoFromValueHolder(const char16_t* key, const char16_t* zoneName,
                                                    std::u16string& fontName, float& fontSize) const {
  if (!key || !*key || !zoneName || !*zoneName || !m_pRootElement || !m_pGenerator) return false;
  const CReportDocument* document = m_pRootElement->GetReportDocument();
  const CReportZone* zone = document ? document->FindReportZone(zoneName) : nullptr;
  if (!zone) return false;
  for (int i = 0; i < zone->GetValueHolderCount(); ++i) {
    const CValueHolder* valueHolder = zone->GetValueHolderAt(i);
    // Compares the text, not the pointers, and the first match ends the search.
    if (valueHolder && std::u16string_view(valueHolder->GetInternalKey()) == key) {
      fontName = valueHolder->GetFontName();
      fontSize = valueHolder->GetFontSize();
      return true;
    }
  }
  return false;
}
