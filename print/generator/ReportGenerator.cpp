/*
 * Runs a print from template to finished file: it builds a document model and the layouter that
 * fills it, lets the reader parse the data file and call back with zones, then ends the pages and
 * completes the output. The calls belong in the order SetReportRootElement,
 * StartReportWithDataFile, EndReport, CreateOutput. The output file is opened before the parse;
 * with direct output CreateOutput only ends the document, otherwise it writes the whole model
 * then. The contents have a document and layouter of their own, and m_bTocMode decides which pair
 * the callbacks reach. XSL-FO mode branches off to its own start and end.
 */
#include "print/generator/ReportGenerator.h"

#include <string>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/PDFDocumentCreator.h"
#include "print/dom/ParagraphDescription.h"
#include "print/generator/ReportData.h"
#include "print/generator/TextCreator.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/pdf/OutputStream.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/Metadata.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Text.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/XMLSaxWriter.h"

namespace {

constexpr char16_t kSeparator = u'/';

// Paper and border rectangle of a layout page; both null without the page.
struct PageRects {
  // Borrowed pointers; in BuildPagePair they can even point at its local A4 rectangle, so a
  // PageRects must not be stored.
  const LayoutRect* paper = nullptr;
  const LayoutRect* border = nullptr;
};

PageRects RectsOf(const CLayoutPage* page) {
  if (!page) return {};
  return {page->GetPaperRect(), page->GetBorderRect()};
}

// The right and upper edges serve as width and height, which presumes a lower left paper corner at
// 0/0: the rectangle (0, 297, 210, 0) gives 210 x 297 mm.
DOMDimension PageSize(const LayoutRect& paper) { return {MMToPDF(paper.GetLRX()), MMToPDF(paper.GetULY())}; }

// Turns the border rectangle into distances from the paper edges, with y growing upwards. On A4, a
// border from 20/280 to 190/15 gives left 20, right 210 - 190 = 20, top 297 - 280 = 17 and bottom
// 15 mm. If either rectangle is missing, the borders of that page type are left as they are.
void SetBordersOf(CHCFLayouter& layouter, const PageRects& rects, CHCFLayouter::PageType type) {
  if (!rects.paper || !rects.border) return;
  const LayoutRect& x = *rects.paper;
  const LayoutRect& y = *rects.border;
  layouter.SetBorders(MMToPDF(y.GetULX()), MMToPDF(x.GetLRX() - y.GetLRX()), MMToPDF(x.GetULY() - y.GetULY()),
                      MMToPDF(y.GetLRY()), type);
}

// Copies one template colour into the description; none, or the default, clears it there.
template <class Set, class Clear>
void CopyColor(const CRGBColor* color, bool isDefault, Set set, Clear clear) {
  // One description serves text after text, so a colour left by the previous text has to be
  // cleared, not just skipped.
  if (!color || isDefault) {
    clear();
    return;
  }
  const DOMColor copy(color->GetRed(), color->GetGreen(), color->GetBlue());
  set(&copy);
}

// Lengths in the template are millimetres and get converted, while the font size passes unchanged.
// Switched-off properties are written too, since the description still holds those of the text
// before.
void CopyTextFormat(CParagraphDescription& description, const CText& text) {
  description.SetWidth(MMToPDF(text.GetWidth()));
  description.SetFontName(text.GetFontName());
  description.SetTextEncoding(text.GetTextEncoding());
  description.SetFontSize(text.GetFontSize());
  description.SetOrientation(text.GetOrientation());
  description.SetUnderline(text.GetUnderline());
  description.SetOverline(text.GetOverline());
  description.SetStrikeout(text.GetStrikeout());
  description.SetLeading(text.GetLineSpacing());
  const CRGBColor* textColor = text.GetTextColor();
  CopyColor(
      textColor, textColor && textColor->IsDefaultTextColor(),
      [&](const DOMColor* c) { description.SetTextColor(c); }, [&] { description.ClearTextColor(); });
  const CRGBColor* background = text.GetBackgroundColor();
  CopyColor(
      background, background && background->IsDefaultBackgroundColor(),
      [&](const DOMColor* c) { description.SetBackgroundColor(c); }, [&] { description.ClearBackgroundColor(); });
  description.SetBold(static_cast<unsigned short>(text.GetBold()));
  description.SetItalic(text.GetItalic());
}

}  // namespace

// Shared by all generators, so two of them printing the same template still get different file
// names.
int CReportGenerator::m_nOutputCounter = 0;

CReportGenerator::CReportGenerator() = default;

CReportGenerator::~CReportGenerator() {
  m_pLayouter.reset();
  m_pParagraphDescription.reset();
  // The document may still point at the reader's records until it is gone.
  if (m_pDocument) m_pDocument->SetMetadata(nullptr);
  m_pReportData.reset();
  m_pDocument.reset();
  m_pTocDocument.reset();
  m_pTocLayouter.reset();
  m_mapElementLines.clear();
  m_vecTocEntries.clear();
  m_pPositionContainer.reset();
  // An output never completed leaves the earlier file of its name as it was.
  m_pOutputStream.reset();
  // Kept template documents go after the document model, which was given a template's font
  // handler.
  m_vecKeptDocuments.clear();
  m_mapHeaderTableIdents.clear();
  m_mapHeaderCellSizes.clear();
}

// ---- set-up ----------------------------------------------------------------------------------------

void CReportGenerator::BuildPageModel(bool directOutput) {
  // The layouter holds the document: it goes first.
  m_pLayouter.reset();
  BuildPagePair(directOutput, true, m_pDocument, m_pLayouter);
}

// Works on the two pointers passed in, so it can build a pair other than the main one. Page types
// that are not independent keep null rectangles, and their sizes and borders are then not set.
void CReportGenerator::BuildPagePair(bool directOutput, bool clearTextPools, std::unique_ptr<IDOMDocument>& document,
                                     std::unique_ptr<CHCFLayouter>& layouter) {
  const CReportLayout* layout = m_pRootElement ? m_pRootElement->GetReportLayout() : nullptr;
  PageRects normal = RectsOf(layout ? layout->GetNormalPage() : nullptr);
  PageRects first;
  PageRects even;
  PageRects odd;
  const bool firstIndependent = layout && layout->GetFirstPageIndependent();
  const bool evenOddIndependent = layout && layout->GetEvenOddPagesIndependent();
  if (firstIndependent) first = RectsOf(layout->GetFirstPage());
  if (evenOddIndependent) {
    even = RectsOf(layout->GetEvenPage());
    odd = RectsOf(layout->GetOddPage());
    // The even page now stands in for the normal one: it supplies the base size and the start
    // position. If it is missing too, the A4 fallback below applies.
    normal = even;
  }
  // A template without layout prints on A4 with no borders.
  const LayoutRect a4(0, 297, 210, 0);
  const LayoutRect& paper = normal.paper ? *normal.paper : a4;
  // Without a border rectangle the paper itself is the border, so A4 gets a right border of 210 -
  // 210 = 0 and likewise 0 on the other sides.
  const LayoutRect& border = normal.border ? *normal.border : paper;

  // Assigning the new document destroys the old one, which the old layouter still holds.
  layouter.reset();
  document = CreateDocumentModel(PageSize(paper), directOutput);
  if (first.paper) document->SetFirstPageSize(PageSize(*first.paper));
  if (even.paper) document->SetEvenPageSize(PageSize(*even.paper));
  if (odd.paper) document->SetOddPageSize(PageSize(*odd.paper));
  layouter.reset(CreateHCFLayouter(document.get(), clearTextPools));
  // The callback captures this generator, so the layouter must not outlive it.
  layouter->SetBeforePageChange([this] { BeforePageChange(); });
  layouter->SetFirstPageIndependent(firstIndependent);
  layouter->SetEvenOddPagesIndependent(evenOddIndependent);
  // Passes the fallback rectangles, not `normal`, whose null pointers would make SetBordersOf
  // return without setting anything.
  if (!evenOddIndependent) SetBordersOf(*layouter, {&paper, &border}, CHCFLayouter::NormalPage);
  if (firstIndependent) SetBordersOf(*layouter, first, CHCFLayouter::FirstPage);
  if (evenOddIndependent) {
    SetBordersOf(*layouter, even, CHCFLayouter::EvenPage);
    SetBordersOf(*layouter, odd, CHCFLayouter::OddPage);
  }
  layouter->SetPosition({MMToPDF(border.GetULX()), MMToPDF(border.GetULY())});
  if (m_pReportDocument) document->SetFontHandler(m_pReportDocument->GetFontHandler());
}

void CReportGenerator::SetReportRootElement(CReportRootElement* root, bool newGenerator, bool foMode,
                                            bool directOutput) {
  // Has to be read before m_pReportDocument is replaced below. The earlier template's fonts are
  // then added to the new handler, so they stay reachable when the same generator goes on with
  // another template.
  CGlobalFontHandler* previousFonts =
      !newGenerator && m_pReportDocument ? m_pReportDocument->GetFontHandler() : nullptr;
  m_pRootElement = root;
  m_pReportDocument = root ? root->GetReportDocument() : nullptr;
  m_bFOMode = foMode;
  // The XSL-FO output builds its page model when its run starts.
  if (m_bFOMode) return;
  // An existing page model is kept when the generator is reused, so the new template continues in
  // it and `directOutput` has no effect.
  if (newGenerator || !m_pDocument) BuildPageModel(directOutput);

  CGlobalFontHandler* fonts = m_pReportDocument ? m_pReportDocument->GetFontHandler() : nullptr;
  // A font handler implies a report document and hence a root, which is why `root` is used here
  // without a check.
  if (fonts) {
    if (previousFonts && previousFonts != fonts) fonts->AddAnotherFontHandler(previousFonts);
    const CReportLayout* layout = root->GetReportLayout();
    if (layout && layout->GetFontHandler()) fonts->AddAnotherFontHandler(layout->GetFontHandler());
  }
  m_pParagraphDescription = std::make_unique<CParagraphDescription>();
  m_pParagraphDescription->SetFontHandler(fonts);
  // Also needed when the page model was kept, because BuildPagePair did not run to set the new
  // handler.
  m_pDocument->SetFontHandler(fonts);
  CreateLayoutContents();
  FillSumKeys();
}

// The root is not owned and must stay alive as long as zones are looked up.
void CReportGenerator::AddRootElement(CReportRootElement* root) {
  if (root) m_vecAdditionalRoots.push_back(root);
}

// Afterwards FindReportZone searches only the additional roots, and generated file names lose
// their template part, as in "1.PDF".
void CReportGenerator::ClearReportDocumentPtr() {
  m_pReportDocument = nullptr;
  // The root goes with its document: nothing may reach it once its owner deleted it.
  m_pRootElement = nullptr;
}

// Takes ownership only while an output is open, and holds the document until that output is
// closed. On false the pointer is untouched and the caller still owns the document.
bool CReportGenerator::KeepReportDocument(std::unique_ptr<CReportDocument>& document) {
  if (!document || !m_pOutputStream) return false;
  m_vecKeptDocuments.push_back(std::move(document));
  return true;
}

// The current template is searched first, then the additional ones in the order they were added,
// so the first zone of a name hides later ones.
CReportZone* CReportGenerator::FindReportZone(const char16_t* name) {
  if (m_pReportDocument)
    if (CReportZone* zone = m_pReportDocument->FindReportZone(name)) return zone;
  for (CReportRootElement* root : m_vecAdditionalRoots)
    if (CReportDocument* document = root->GetReportDocument())
      if (CReportZone* zone = document->FindReportZone(name)) return zone;
  return nullptr;
}

void CReportGenerator::SetLocale(char16_t decimalSeparator, char16_t thousandsSeparator) {
  m_cDecimalSeparator = decimalSeparator;
  m_cThousandsSeparator = thousandsSeparator;
}

void CReportGenerator::SetPageOffset(unsigned short offset) {
  if (CHCFLayouter* layouter = ActiveLayouter()) layouter->SetPageOffset(offset);
}

// Set on the formatter class, not on this generator, so other generators are affected as well.
void CReportGenerator::SetHyphenator(CHyphenator* hyphenator) { CParagraphFormatter::SetHyphenator(hyphenator); }

// ---- run -------------------------------------------------------------------------------------------

void CReportGenerator::StartReportWithDataFile(const char16_t* dataFile, bool printFirstHeader) {
  if (m_bFOMode) StartFOOutput();
  m_pReportData.reset();
  CTextCreator::ForgetFacesNotInstalled();
  if (!m_bFOMode && m_pDocument) {
    const bool opened = CreateOutputFileStream();
    if (opened) {
      // A document whose output ended has written its pages: a new file starts a new one.
      if (m_pDocument->GetDirectOutput() && !m_pDocument->GetDocumentCreator()) {
        // The page offset lives in the layouter that BuildPageModel replaces, so it is saved
        // first. Metadata and codepage are likewise given again to the new document.
        const unsigned short offset = m_pLayouter->GetPageOffset();
        BuildPageModel(true);
        m_pLayouter->SetPageOffset(offset);
        m_pDocument->SetMetadata(m_pMetadata.get());
        m_pDocument->SetCodepage(m_strCodepage.c_str());
        // Otherwise EndReport would create contents for a start page belonging to the previous
        // output.
        m_nTocStartPage = 0;
        CreateLayoutContents();
      }
      // A run left open before keeps writing into its file: one start per file.
      m_pDocument->StartDocument(m_pOutputStream.get());
    }
  }
  // Stored in the member before the parse starts, because the parse calls back into this generator
  // and AdoptCodepage does nothing without m_pReportData.
  m_pReportData = std::make_unique<CReportData>(this);
  m_pReportData->StartReportWithDataFile(dataFile, printFirstHeader);
  // The copy outlives the reader, which the next data file replaces. A file without metadata keeps
  // that of the file before.
  if (const CMetadata* metadata = m_pReportData->GetMetadata()) m_pMetadata = std::make_unique<CMetadata>(*metadata);
  if (m_pDocument) m_pDocument->SetMetadata(m_pMetadata.get());
}

void CReportGenerator::EndReport() {
  // The last page's footer shows its sums, also after a page change that no zone followed.
  if (m_bFooterStale && m_pReportData && !m_bFOMode) PrintFooterXML(m_pReportData->GetActiveFooter());
  // The contents follow once the whole body has been laid out, and before Finish ends the layout.
  if (m_nTocStartPage > 0) CreateToc();
  if (m_bFOMode) {
    EndFOOutput();
    return;
  }
  if (m_pLayouter) m_pLayouter->Finish();
}

// With `noStandardOutput` the stream stays open, so the next data file continues in the same
// output.
void CReportGenerator::CreateOutput(bool drawBorders, bool drawGrid, bool noStandardOutput) {
  // The XSL-FO output ended with the report; its page model is no document to write.
  if (noStandardOutput || !m_pDocument || m_bFOMode) return;
  if (m_pDocument->GetDirectOutput()) {
    const bool written = m_pDocument->EndDocument();
    // Closed before either result is checked, so a failed write still releases the stream.
    const bool closed = CloseOutputFileStream();
    if (!written || !closed) ThrowWriteFailure(m_strPDFFilename);
    return;
  }
  std::unique_ptr<PDFDocumentCreator> writer = CreatePDFWriter();
  // Opens a file only if none is open; after StartReportWithDataFile the stream usually exists and
  // is used as it is.
  CreateOutputFileStream();
  writer->SetDrawBorders(drawBorders);
  writer->SetDrawGrid(drawGrid);
  writer->SetZoomFactor(m_fZoomFactor);
  const bool written = writer->WriteDocument(m_pOutputStream.get(), m_pDocument.get(), nullptr);
  const bool closed = CloseOutputFileStream();
  if (!written || !closed) ThrowWriteFailure(m_strPDFFilename);
}

// ---- output ----------------------------------------------------------------------------------------

std::unique_ptr<CFileOutputStream> CReportGenerator::NewOutputStream() {
  return std::make_unique<CFileOutputStream>();
}

// False means that a stream was already open, not that opening failed; a failure raises. The
// member is set only after a successful open, so a failed attempt leaves no stream behind.
bool CReportGenerator::CreateOutputFileStream() {
  if (m_pOutputStream) return false;
  m_strPDFFilename = OutputFileName(u".PDF");
  std::unique_ptr<CFileOutputStream> stream = NewOutputStream();
  if (!stream->open(m_strPDFFilename.c_str())) ThrowWriteFailure(m_strPDFFilename);
  m_pOutputStream = std::move(stream);
  return true;
}

// Having no stream counts as success. The stream and the kept documents are released even when
// closing fails.
bool CReportGenerator::CloseOutputFileStream() {
  if (!m_pOutputStream) return true;
  const bool closed = m_pOutputStream->close();
  m_pOutputStream.reset();
  m_vecKeptDocuments.clear();
  return closed;
}

// Ends a non-empty path with one separator, so names can simply be appended: "out" becomes "out/",
// and "out/" stays. Null or empty leaves names without a directory.
void CReportGenerator::SetOutputPath(const char16_t* path) {
  m_strOutputPath = path ? path : u"";
  if (!m_strOutputPath.empty() && m_strOutputPath.back() != kSeparator) m_strOutputPath += kSeparator;
}

// A name that was set is used as it stands, without adding the extension. Otherwise
// "forms/letter.xml" with the counter at 2 gives "letter3.PDF" behind the output path. Each such
// call uses up a number, so the result must be stored, not asked for again.
std::u16string CReportGenerator::OutputFileName(const char16_t* extension) {
  if (!m_strOutputFile.empty()) return m_strOutputPath + m_strOutputFile;
  // Always a name of its own: the template's base name would otherwise be written over.
  std::u16string name = m_pRootElement ? m_pRootElement->GetReportFile() : u"";
  const std::size_t separator = name.rfind(kSeparator);
  if (separator != std::u16string::npos) name.erase(0, separator + 1);
  const std::size_t dot = name.rfind(u'.');
  // A dot in first place does not start an extension: ".xml" stays whole instead of becoming
  // empty.
  if (dot != std::u16string::npos && dot > 0) name.erase(dot);
  ++m_nOutputCounter;
  char16_t counter[16];
  IntToString(m_nOutputCounter, counter);
  return m_strOutputPath + name + counter + extension;
}

void CReportGenerator::ThrowWriteFailure(const std::u16string& path) const {
  CPFExceptionHandler::GetInstance().ThrowException(PFKey::WriteFileFailure, path.c_str());
}

// ---- the active pair -------------------------------------------------------------------------------

CHCFLayouter* CReportGenerator::ActiveLayouter() const {
  // Can be null in either mode, so callers check the result.
  return m_bTocMode ? m_pTocLayouter.get() : m_pLayouter.get();
}

IDOMDocument* CReportGenerator::ActiveDocument() const {
  return m_bTocMode ? m_pTocDocument.get() : m_pDocument.get();
}

// ---- what the reader hands over ---------------------------------------------------------------------

void CReportGenerator::AdoptCodepage() {
  // The first non-empty codepage is kept for the generator's lifetime; later files do not change
  // it. While it is still empty, the next call tries again.
  if (!m_strCodepage.empty() || !m_pReportData) return;
  m_strCodepage = m_pReportData->GetCodepage();
  if (IDOMDocument* document = ActiveDocument()) document->SetCodepage(m_strCodepage.c_str());
}

void CReportGenerator::FreezePosition() {
  CHCFLayouter* layouter = ActiveLayouter();
  // Recorded while the position is still where the held-back group begins, before measuring moves
  // it.
  m_bGroupOnEmptyPage = layouter && layouter->IsAtBodyTop();
  if (layouter) layouter->FreezePosition();
}

void CReportGenerator::RestorePosition() {
  if (CHCFLayouter* layouter = ActiveLayouter()) layouter->RestorePosition();
}

void CReportGenerator::CreateBookmark(const char16_t* title, int depth, const char16_t* namedDestination) {
  if (m_bFOMode) return;
  if (CHCFLayouter* layouter = ActiveLayouter()) layouter->CreateBookmark(title, depth, namedDestination);
}

// ---- text settings ---------------------------------------------------------------------------------

void CReportGenerator::SetValueHolderFormat(const CValueHolder* valueHolder) {
  if (valueHolder && m_pParagraphDescription) SetTextFormat(valueHolder);
}

void CReportGenerator::SetTextFormat(const CText* text) {
  if (!text || !m_pParagraphDescription) return;
  CParagraphDescription& description = *m_pParagraphDescription;
  // Must come first: the face lookup below reads the name, bold and italic back from the
  // description.
  CopyTextFormat(description, *text);
  // A template made elsewhere may name a face the system has under another family ("Arial").
  const std::u16string face = description.GetFontName() ? description.GetFontName() : u"";
  // `face` is a copy, because SetFontName replaces the very name it was read from.
  if (!face.empty())
    description.SetFontName(
        DataFontName(face, description.GetBold(), description.GetItalic(), description.GetFontHandler()).c_str());
}
