/*
 * Assembles one PDF document and writes it to an output stream. Drawing calls go to the stream of
 * the current target, a page, a form or a pattern, while fonts, colour spaces and images are
 * collected in handlers for the whole document. BeginOutput comes first, then pages and drawing,
 * and CloseFile last, because it writes the catalog, page tree and fonts that pages refer to by
 * number. CalcObjectOffset notes where an object starts, and WriteCrossReference turns these
 * positions into the table at the end of the file.
 */
#include "print/pdf/OrvoPDFLib.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "print/pdf/PDFBookmark.h"
#include "print/pdf/PDFInfo.h"
#include "print/pdf/PDFMetadata.h"
#include "print/pdf/PDFPage.h"
#include "print/pdf/PDFXObject.h"
#include "print/report/Metadata.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

// A4 upright in points: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89.
constexpr float kBlankPageWidth = 595.28f;
constexpr float kBlankPageHeight = 841.89f;
constexpr double kPi = 3.1415927;

// A font of the list taken without a requested encoding: the standard encoding, none, or the
// font's own (a symbol font selected once per page stays one font).
bool IsDefaultEncoding(std::string_view encoding) {
  return encoding.empty() || encoding == "winansi1252" || encoding == "fontspecific";
}

}  // namespace

COrvoPDFLib::COrvoPDFLib() {
  // The pointer is shared by all CPDFObjects, so it is set before the first of them is made below.
  // A second library created while this one lives takes the pointer over.
  CPDFObject::SetPDFLib(this);
  // objects 1, 2 and 3
  m_pPages = std::make_unique<CPDFPages>();
  m_pCatalog = std::make_unique<CPDFCatalog>();
  m_pInfo = std::make_unique<CPDFInfo>();
  m_pFontCache = std::make_unique<CFontCache>();
  m_pObjectOffsets = std::make_unique<CObjectOffsets>();
  m_pColorSpaceResources = std::make_unique<CPDFColorSpaceResources>();
  m_pXObjectHandler = std::make_unique<CPDFXObjectHandler>();
  // The factory hands the resources over as plain CPDFObject, which is why GetRecordingResources
  // has to cast them back.
  m_pPatternHandler = std::make_unique<CPDFPatternHandler>(
      [] { return std::unique_ptr<CPDFObject>(std::make_unique<CPDFResources>()); });
}

COrvoPDFLib::~COrvoPDFLib() {
  m_pPatternStream.reset();
  m_pPages.reset();
  m_pCatalog.reset();
  m_pInfo.reset();
  m_pPatternHandler.reset();
  m_pColorSpaceResources.reset();
  m_pFontCache.reset();
  m_pOwnFontHandler.reset();
  // Cleared last, so the objects released above can still reach the library. The check leaves the
  // pointer alone when a newer library has registered itself meanwhile.
  if (CPDFObject::GetPDFLib() == this) CPDFObject::SetPDFLib(nullptr);
}

// ---- the document -------------------------------------------------------------------------------

bool COrvoPDFLib::BeginOutput() {
  if (!IsWritable()) return false;
  const bool header = WriteHeader();
  // The header result is kept aside so that the catalog learns the number of the page tree even
  // when writing the header failed.
  return WriteStandardObjects() && header;
}

bool COrvoPDFLib::WriteHeader() { return WriteData("%PDF-1.3"); }

bool COrvoPDFLib::WriteStandardObjects() {
  // Nothing is written here. The catalog takes the number now and goes out in WriteClosingInfo,
  // when its other entries are known too.
  m_pCatalog->SetPagesID(m_pPages->GetObjectID());
  return true;
}

// Without an output stream there is nothing to finish, which counts as success. The stream is
// closed even when the closing objects failed, and before the linearizer runs, since that works on
// files by name and needs the finished one.
bool COrvoPDFLib::CloseFile() {
  if (!m_pOutputStream) return true;
  const bool written = WriteClosingInfo();
  const bool closed = m_pOutputStream->close();
  if (m_pLinearizer) m_pLinearizer->Linearize();
  // a file cut short (full disk) must not count as printed
  return written && closed && !m_bWriteFailed;
}

bool COrvoPDFLib::WriteClosingInfo() {
  if (!IsWritable()) return false;
  // a form left open is still placed on pages; written, it leaves no dangling reference
  if (m_pFormStream) EndFormXObject(m_pXObjectHandler->GetCurrentForm());
  // A document closed without pages gets one blank page, so the page tree is not empty. It passes
  // through CreateNewPage and so carries the watermarks too.
  if (m_pPages->GetPageCount() == 0) CreateNewPage(kBlankPageWidth, kBlankPageHeight, false);
  // Must come before the catalog is dumped, because the catalog names the outline and the
  // destinations by their object numbers. The trees themselves may follow later, as a reader finds
  // them through the cross-reference table.
  NameOutlineInCatalog();
  m_pCatalog->DumpData();
  m_pInfo->DumpData();
  m_pPages->DumpData();
  // Fonts are shared by all pages and can be added up to the last one, so they are written only
  // now.
  for (int number = 0; number < m_pFontCache->Size(); ++number) m_pFontCache->GetAt(number)->DumpData();
  m_pColorSpaceResources->DumpData();
  DumpOutlineAndMetadata();
  // The table has to be last: an object dumped after it would have no recorded position in it.
  return WriteCrossReference(m_pInfo->GetObjectID(), m_pCatalog->GetObjectID()) && !m_bWriteFailed;
}

void COrvoPDFLib::SetMetadata(const CMetadata* metadata) {
  // The pointer is kept, not a copy of the record, so the caller must keep the record alive as
  // long as the library may use it.
  m_pMetadata = metadata;
  // a record set again replaces the packet; none leaves no packet to read a freed record
  m_pXMPMetadata = metadata ? std::make_unique<CPDFMetadata>(metadata) : nullptr;
  // -1 stands for no packet, as elsewhere in this class for a number that does not exist.
  m_pCatalog->SetMetadataID(m_pXMPMetadata ? m_pXMPMetadata->GetObjectID() : -1);
  if (!metadata) return;
  m_pInfo->SetTitle(metadata->GetTitle());
  m_pInfo->SetAuthor(metadata->GetAuthor());
  m_pInfo->SetSubject(metadata->GetSubject());
  m_pInfo->SetCreator(metadata->GetCreator());
  // Keywords and pairs are added one by one, so without clearing them a second call would list
  // those of the first again.
  m_pInfo->ClearKeywords();
  for (int i = 0; i < metadata->GetKeywordCount(); ++i) m_pInfo->AddKeyword(metadata->GetKeywordAt(i));
  m_pInfo->ClearKeyValuePairs();
  std::u16string key, value;
  for (int i = 0; i < metadata->GetKeyValuePairCount(); ++i) {
    metadata->GetKeyAndValueAt(i, key, value);
    m_pInfo->AddKeyValuePair(key.c_str(), value.c_str());
  }
}

void COrvoPDFLib::SetLinearizedPDFFileNames(const char16_t* input, const char16_t* output) {
  if (!m_pLinearizer) return;
  const auto copy = [](const char16_t* path, char16_t* target) {
    if (!path) return;
    std::size_t i = 0;
    // Stops one short of kPathLength to leave room for the terminating zero. A null path returns
    // earlier and keeps the name set before.
    for (; path[i] && i + 1 < CExternalPDFLinearizer::kPathLength; ++i) target[i] = path[i];
    target[i] = u'\0';
  };
  copy(input, m_pLinearizer->m_szInputFile);
  copy(output, m_pLinearizer->m_szOutputFile);
}

// ---- outlines, named destinations and XMP metadata ---------------------------------------------

int COrvoPDFLib::CreateBookmark(const char16_t* title, const char* destination, int parent) {
  // The tree is made with the first bookmark, so a document without bookmarks gets no outline
  // entry in its catalog.
  if (!m_pBookmarkTree) m_pBookmarkTree = std::make_unique<CPDFBookmarkTree>();
  return m_pBookmarkTree->AddItem(title, destination, parent);
}

// The page must exist already, as its object number is looked up at once. A destination on an
// unknown page is dropped without notice. Like the bookmark tree, the name tree is made only when
// first needed.
void COrvoPDFLib::AddNamedDestination(const char* name, int page, float y) {
  const int pageID = m_pPages->GetPageIDAt(page);
  if (pageID == -1) return;
  if (!m_pNameTree) m_pNameTree = std::make_unique<CPDFNameTree>();
  m_pNameTree->AddDestination(name, pageID, y);
}

void COrvoPDFLib::NameOutlineInCatalog() {
  if (m_pNameTree) m_pCatalog->SetDestsID(m_pNameTree->GetObjectID());
  if (m_pBookmarkTree) m_pCatalog->SetOutlinesID(m_pBookmarkTree->GetObjectID());
}

void COrvoPDFLib::DumpOutlineAndMetadata() {
  if (m_pXMPMetadata) m_pXMPMetadata->DumpData();
  if (m_pNameTree) m_pNameTree->DumpData();
  if (m_pBookmarkTree) m_pBookmarkTree->DumpData();
}

// ---- pages --------------------------------------------------------------------------------------

bool COrvoPDFLib::CreateNewPage(float width, float height, bool reserved) {
  m_pCurrentPage = m_pPages->AddPage(width, height, reserved);
  m_pPageStream = m_pCurrentPage->GetContentsStream();
  // Printed before the caller can draw, so the watermarks lie under the page's content, the text
  // over the image. Both draw through the current page and its stream, which therefore have to be
  // set first.
  if (m_bWaterMarkImageOn) PrintWaterMarkImage();
  if (m_bWaterMarkTextOn) PrintWaterMarkText();
  return true;
}

void COrvoPDFLib::EndPage() {
  // Ending a page twice, or with no page current, does nothing, so its contents are not written a
  // second time.
  if (!m_pCurrentPage || m_pCurrentPage->IsEnded()) return;
  m_pCurrentPage->MarkEnded(true);
  // a reserved page is written with its node, and not at all when the node is never placed
  if (!m_pPages->GetReservedPages() || !m_pPages->GetReservedPages()->Holds(m_pCurrentPage)) {
    m_pCurrentPage->DumpData();
    m_pCurrentPage->ReleaseMainContents();
  }
  // Asked for again because the contents may just have been released, and the earlier pointer must
  // not be used after that.
  m_pPageStream = m_pCurrentPage->GetContentsStream();
}

void COrvoPDFLib::SetActivePage(int index) {
  m_pCurrentPage = m_pPages->GetPageAt(index);
  // without a page, drawing goes nowhere rather than onto the page current before
  m_pPageStream = m_pCurrentPage ? m_pCurrentPage->GetContentsStream() : nullptr;
}

void COrvoPDFLib::ReservePagesAt(int position) { m_pPages->SetReservedPosition(position); }

// Every drawing call asks here afresh, so switching m_Target is enough to redirect output. The
// answer can be null, for instance before the first page, and callers have to check it.
CStreamData* COrvoPDFLib::GetContentsStream() const {
  switch (m_Target) {
    case Target::Form:
      return m_pFormStream.get();
    case Target::Pattern:
      return m_pPatternStream.get();
    default:
      return m_pPageStream;
  }
}

// ---- fonts --------------------------------------------------------------------------------------

int COrvoPDFLib::FindFont(const char* name, const char* encoding, float size, int weight, bool italic,
                          bool setInStream) {
  std::string_view wanted = name ? name : "";
  // Windows marks the vertical variant of a font with a leading @; the name is searched without
  // it.
  if (!wanted.empty() && wanted.front() == '@') wanted.remove_prefix(1);
  const std::string_view requested = encoding ? encoding : "";
  int number = -1;
  for (int i = 0; i < m_pFontCache->Size() && number == -1; ++i) {
    const CPDFFont& font = *m_pFontCache->GetAt(i);
    const std::string_view fontEncoding = font.GetEncoding();
    // Without a requested encoding any default one will do; a requested one has to match the
    // cached font exactly.
    const bool encodingFits = requested.empty() ? IsDefaultEncoding(fontEncoding) : fontEncoding == requested;
    if (!encodingFits) continue;
    // A base name such as Helvetica-Bold already fixes weight and slant, so these are not
    // compared. Where base name and family are the same, as with plain Helvetica, only the family
    // test may decide; otherwise a request for Helvetica in weight 700 would get the regular font.
    const bool byBaseName = wanted == font.GetBaseFont() && wanted != font.GetFontFamilyName();
    const bool byFamily = wanted == font.GetFontFamilyName() && font.GetBold() == weight && font.GetItalic() == italic;
    if (byBaseName || byFamily) number = i;
  }
  // The handler's list is searched only when no cached font fits, so a font used repeatedly keeps
  // its number. If that fails as well, -1 is returned and the font selected before stays in force.
  if (number == -1) number = AddFontFromHandler(std::string(wanted).c_str(), encoding, weight, italic);
  if (number == -1) return -1;
  SelectFont(number, size, setInStream);
  return number;
}

int COrvoPDFLib::AddFontFromHandler(const char* name, const char* encoding, int weight, bool italic) {
  // A handler given by the caller is preferred. The library makes its own only when a font is
  // first needed, and then keeps using it.
  if (!m_pFontHandler) {
    if (!m_pOwnFontHandler) m_pOwnFontHandler = std::make_unique<CGlobalFontHandler>();
    m_pFontHandler = m_pOwnFontHandler.get();
  }
  CFonts* fonts = m_pFontHandler->GetFonts();
  if (!fonts) return -1;
  const std::string_view requested = encoding ? encoding : "";
  for (int i = 0; i < fonts->GetFontCount(); ++i) {
    CFontInformation* information = fonts->GetFontAt(i);
    CFontMetrics* metrics = information ? information->GetFontMetrics() : nullptr;
    if (!metrics) continue;
    const std::string baseName = NarrowPDFText(metrics->GetBaseFont());
    const std::string family = NarrowPDFText(metrics->GetFontFamilyName());
    // The same two ways to match as in FindFont, but here the case of ASCII letters does not
    // matter.
    const bool byBaseName = EqualsIgnoringASCIICase(baseName, name) && !EqualsIgnoringASCIICase(family, name);
    const bool byFamily =
        EqualsIgnoringASCIICase(family, name) && metrics->GetBold() == weight && metrics->GetItalic() == italic;
    if (!byBaseName && !byFamily) continue;
    std::string fontEncoding;
    // A Unicode font can take on the requested encoding, provided the handler's table knows it;
    // otherwise its encoding stays empty. A single-byte font comes with a fixed encoding and is
    // passed over when that does not fit, so the search can go on to another entry of the same
    // name.
    if (metrics->GetUnicodeFont()) {
      std::u16string wide;
      // The step through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, where a
      // signed char would give U+FFE9.
      for (const char c : requested) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
      CEncodings* encodings = m_pFontHandler->GetEncodings();
      const CEncodingInformation* found = encodings ? encodings->FindEncoding(wide.c_str()) : nullptr;
      if (found) fontEncoding = NarrowPDFText(found->GetInternalName());
    } else {
      const std::string own = NarrowPDFText(metrics->GetEncoding());
      if (!requested.empty() && !EqualsIgnoringASCIICase(requested, own)) continue;
      if (requested.empty() && !EqualsIgnoringASCIICase(own, "winansi1252") && !EqualsIgnoringASCIICase(own, "fontspecific")) {
        continue;
      }
      fontEncoding = own;
    }
    auto* font = new CPDFFont();
    font->SetBaseFont(baseName.c_str());
    font->SetEncoding(fontEncoding.c_str());
    font->SetFontFamilyName(family.c_str());
    font->SetBold(weight);
    font->SetItalic(italic);
    // The size before adding is the index the font is about to get, so this has to precede Add.
    // With two fonts cached, the new one becomes number 2, and GetAt(2) finds it.
    font->SetFontNumber(m_pFontCache->Size());
    font->SetFontInformation(information);
    m_pFontCache->Add(font);
    return font->GetFontNumber();
  }
  return -1;
}

// Each target keeps its own list of fonts, since a form or pattern has resources apart from the
// page. For those two setInStream decides whether the font is also set in the content or merely
// listed; a page is handed the font either way.
void COrvoPDFLib::SelectFont(int number, float size, bool setInStream) {
  if (m_Target == Target::Form) {
    m_pXObjectHandler->AddFontToCurrentForm(number);
    if (setInStream && m_pFormStream) m_pFormStream->SetFont(number, size);
    return;
  }
  if (m_Target == Target::Pattern) {
    // the pattern's own resources list the fonts its content names
    if (CPDFResources* resources = GetRecordingResources()) resources->AddFont(number);
    if (setInStream && m_pPatternStream) m_pPatternStream->SetFont(number, size);
    return;
  }
  if (m_pCurrentPage) m_pCurrentPage->SetFont(number, size);
}

bool COrvoPDFLib::SetFont(int number, float size) {
  // A number the cache does not know is refused, so no content can name a font that is never
  // written.
  if (!GetFontAtID(number)) return false;
  SelectFont(number, size, true);
  return true;
}

bool COrvoPDFLib::IsUnicodeFont(int number) const {
  const CPDFFont* font = GetFontAtID(number);
  const CFontInformation* information = font ? font->GetFontInformation() : nullptr;
  const CFontMetrics* metrics = information ? information->GetFontMetrics() : nullptr;
  return metrics && metrics->GetUnicodeFont();
}

// ---- forwarders ---------------------------------------------------------------------------------

// Each call goes to the stream of the drawing target and answers true; without a stream (no page
// yet, or none current) nothing is drawn.
#define ORVOPDF_FORWARD(Declaration, Call)                       \
  bool COrvoPDFLib::Declaration {                                \
    if (CStreamData* stream = GetContentsStream()) stream->Call; \
    return true;                                                 \
  }

// The parentheses around each parameter list keep its commas from splitting the macro arguments.
// Declaration and call are given separately because names can differ: Underline, for example,
// forwards to SetUnderline.
ORVOPDF_FORWARD(SetTextAt(float x, float y, const char* text, const CPosOffset* const* offsets),
                SetTextAt(x, y, text, offsets))
ORVOPDF_FORWARD(SetText(const char* text, const CPosOffset* const* offsets), SetText(text, offsets))
ORVOPDF_FORWARD(ContinueText(const char* text), ContinueText(text))
ORVOPDF_FORWARD(SetUnicodeTextAt(float x, float y, const char16_t* text, const CPosOffset* const* offsets),
                SetUnicodeTextAt(x, y, text, offsets))
ORVOPDF_FORWARD(SetUnicodeText(const char16_t* text, const CPosOffset* const* offsets), SetUnicodeText(text, offsets))
ORVOPDF_FORWARD(ContinueUnicodeText(const char16_t* text), ContinueUnicodeText(text))
ORVOPDF_FORWARD(SetTextPos(float x, float y), SetTextPos(x, y))
ORVOPDF_FORWARD(SetLeading(float leading), SetLeading(leading))
ORVOPDF_FORWARD(SetWordSpacing(float spacing), SetWordSpacing(spacing))
ORVOPDF_FORWARD(Underline(bool on), SetUnderline(on))
ORVOPDF_FORWARD(Overline(bool on), SetOverline(on))
ORVOPDF_FORWARD(Strikeout(bool on), SetStrikeout(on))
ORVOPDF_FORWARD(MoveTo(float x, float y), MoveTo(x, y))
ORVOPDF_FORWARD(LineTo(float x, float y), LineTo(x, y))
ORVOPDF_FORWARD(Rect(float x, float y, float width, float height), Rect(x, y, width, height))
ORVOPDF_FORWARD(CurveTo(float x1, float y1, float x2, float y2, float x3, float y3), CurveTo(x1, y1, x2, y2, x3, y3))
ORVOPDF_FORWARD(Arc(float x, float y, float rx, float ry, float start, float end), Arc(x, y, rx, ry, start, end))
ORVOPDF_FORWARD(ArcN(float x, float y, float rx, float ry, float start, float end), ArcN(x, y, rx, ry, start, end))
ORVOPDF_FORWARD(Circle(float x, float y, float r), Circle(x, y, r))
ORVOPDF_FORWARD(Ellipse(float x, float y, float rx, float ry), Ellipse(x, y, rx, ry))
ORVOPDF_FORWARD(ClosePath(), ClosePath())
ORVOPDF_FORWARD(EndPath(), EndPath())
ORVOPDF_FORWARD(Stroke(), Stroke())
ORVOPDF_FORWARD(ClosePathStroke(), ClosePathStroke())
ORVOPDF_FORWARD(Fill(), Fill())
ORVOPDF_FORWARD(FillStroke(), FillStroke())
ORVOPDF_FORWARD(ClosePathFillStroke(), ClosePathFillStroke())
ORVOPDF_FORWARD(Clip(), Clip())
ORVOPDF_FORWARD(SetLineWidth(float width), SetLineWidth(width))
ORVOPDF_FORWARD(SetDash(float on, float off), SetDash(on, off))
ORVOPDF_FORWARD(SetPolyDash(const float* values, int count, float phase), SetPolyDash(values, count, phase))
ORVOPDF_FORWARD(SaveStates(), SaveStates())
ORVOPDF_FORWARD(RestoreStates(), RestoreStates())
ORVOPDF_FORWARD(Rotate(float degrees), Rotate(degrees))
ORVOPDF_FORWARD(Translate(float tx, float ty), Translate(tx, ty))
ORVOPDF_FORWARD(Scale(float sx, float sy), Scale(sx, sy))

#undef ORVOPDF_FORWARD

void COrvoPDFLib::SetColor(PDFColorType type, PDFColorSpace space, float c1, float c2, float c3, float c4) {
  if (CStreamData* stream = GetContentsStream()) stream->SetColor(type, space, c1, c2, c3, c4);
}

int COrvoPDFLib::FormatTextBoxed(const char* text, float x, float y, float width, float height, AlignMode mode,
                                 bool measureOnly) {
  CStreamData* stream = GetContentsStream();
  return stream ? stream->FormatTextBoxed(text, x, y, width, height, mode, measureOnly) : 0;
}

int COrvoPDFLib::FormatUnicodeTextBoxed(const char16_t* text, float x, float y, float width, float height,
                                        AlignMode mode, bool measureOnly) {
  CStreamData* stream = GetContentsStream();
  return stream ? stream->FormatUnicodeTextBoxed(text, x, y, width, height, mode, measureOnly) : 0;
}

float COrvoPDFLib::GetCursorPosX() const {
  const CStreamData* stream = GetContentsStream();
  // Without a stream the answer is 0, which looks the same as a cursor at the origin.
  return stream ? stream->GetCursorPosX() : 0;
}

float COrvoPDFLib::GetCursorPosY() const {
  const CStreamData* stream = GetContentsStream();
  return stream ? stream->GetCursorPosY() : 0;
}

int COrvoPDFLib::AddColorSpace(PDFColorSpace kind, const char* name) {
  const CStreamData* stream = GetContentsStream();
  // The colour comes from the fill colour the drawing target has at this moment, so it has to be
  // set before the call. Without a stream a default colour is used.
  return AddColorSpace(kind, name, stream ? stream->GetFillColor() : CPDFColor());
}

// ---- patterns -----------------------------------------------------------------------------------

int COrvoPDFLib::BeginPattern(float width, float height, float xStep, float yStep, int paintType) {
  // One pattern can be recorded at a time; -1 refuses a second one and leaves the first open. A
  // form being recorded is no obstacle: drawing moves to the pattern until EndPattern.
  if (m_pPatternStream) return -1;
  const int number = m_pPatternHandler->BeginPattern(width, height, xStep, yStep, paintType);
  m_pPatternStream = std::make_unique<CStreamData>();
  m_pPatternStream->SetFontCache(m_pFontCache.get());
  m_Target = Target::Pattern;
  return number;
}

void COrvoPDFLib::EndPattern(int number) {
  if (!m_pPatternStream) return;
  const unsigned char* bytes = m_pPatternStream->GetData();
  // The bytes belong to the pattern stream, so they are handed over before it is reset.
  m_pPatternHandler->EndPattern(number, bytes, m_pPatternStream->GetLength());
  m_pPatternStream.reset();
  // a pattern drawn while a form is recorded hands drawing back to the form
  m_Target = m_pFormStream ? Target::Form : Target::Page;
}

// ---- images and form XObjects --------------------------------------------------------------------

int COrvoPDFLib::OpenImageFile(ImageFormats format, const char16_t* path) {
  return m_pXObjectHandler->OpenImageFile(format, path);
}

int COrvoPDFLib::OpenImageMem(ImageFormats format, const unsigned char* data, int length) {
  return m_pXObjectHandler->OpenImageMem(format, data, length);
}

void COrvoPDFLib::PlaceImage(int id, float x, float y, float scale) { m_pXObjectHandler->PlaceImage(id, x, y, scale); }

void COrvoPDFLib::SetImageBC(bool gray, bool color) {
  // The kinds are noted on the current page alone, so a call before the first page has no effect.
  if (m_pCurrentPage) m_pCurrentPage->SetImageKinds(gray, color);
}

int COrvoPDFLib::BeginFormXObject(float width, float height) {
  // Forms do not nest: while one is open, a second is refused with -1 and recording continues
  // undisturbed.
  if (m_pFormStream) return -1;
  m_pFormStream = std::make_unique<CStreamData>();
  m_pFormStream->SetFontCache(m_pFontCache.get());
  m_Target = Target::Form;
  // the page's colour spaces wait for the page; the form's own resources name those it marks
  m_FormSetAsideColorSpaces = m_pColorSpaceResources->TakeMarked();
  return m_pXObjectHandler->BeginForm(width, height);
}

void COrvoPDFLib::AddFormXObjectData(const unsigned char* text) {
  // No length is passed along, so the text must end with a zero byte and cannot contain one.
  if (m_pFormStream && text) m_pFormStream->AddData(reinterpret_cast<const char*>(text));
}

void COrvoPDFLib::EndFormXObject(int id) {
  // another id would leave the recorded form unwritten while pages name it
  if (!m_pFormStream || id != m_pXObjectHandler->GetCurrentForm()) return;
  // The form has to take its marks before the page's are put back, or it would list the page's
  // colour spaces as its own. If the page had marked 0 and 2 and the form marks 1, the form takes
  // 1, and the loop below marks 0 and 2 again.
  if (CPDFResources* resources = m_pXObjectHandler->GetAt(id)->GetResources()) resources->TakeMarkedColorSpaces();
  m_pXObjectHandler->EndForm(id, m_pFormStream.get());
  m_pFormStream.reset();
  for (const int number : m_FormSetAsideColorSpaces) m_pColorSpaceResources->SetUsedOnCurrentPage(number);
  m_FormSetAsideColorSpaces.clear();
  // If a pattern begun earlier is still open, drawing returns to it instead of the page.
  m_Target = m_pPatternStream ? Target::Pattern : Target::Page;
}

// Records a complete form in one call. It fails with -1 while another form is open, and then adds
// nothing to that one.
int COrvoPDFLib::AddFormXObjectData(const unsigned char* text, float width, float height) {
  const int id = BeginFormXObject(width, height);
  if (id == -1) return -1;
  AddFormXObjectData(text);
  EndFormXObject(id);
  return id;
}

const unsigned char* COrvoPDFLib::GetFormXObjectData(int id, float& width, float& height) {
  // Answers only while a form is being recorded, because the bytes are read from the recording
  // stream, which EndFormXObject gives up.
  const CPDFXObject* object = m_pFormStream ? GetXObjectAt(id) : nullptr;
  width = object ? object->GetWidth() : 0;
  height = object ? object->GetHeight() : 0;
  if (!object) return nullptr;
  const unsigned char* bytes = m_pFormStream->GetData();
  // Copied so that the result ends with a zero byte and does not move when more is drawn. It is
  // valid until the next call overwrites the copy.
  m_FormDataCopy.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(m_pFormStream->GetLength()));
  return reinterpret_cast<const unsigned char*>(m_FormDataCopy.c_str());
}

int COrvoPDFLib::GetFormXObjectFontCount(int id) const {
  const CPDFXObject* object = m_pFormStream ? GetXObjectAt(id) : nullptr;
  // 0 also means that no form is open or the id is unknown; -1 means the form exists but has no
  // resources.
  if (!object) return 0;
  const CPDFResources* resources = object->GetResources();
  return resources ? resources->GetFontCount() : -1;
}

const char* COrvoPDFLib::GetFormXObjectFontNameAt(int id, int index) const {
  const CPDFXObject* object = m_pFormStream ? GetXObjectAt(id) : nullptr;
  const CPDFResources* resources = object ? object->GetResources() : nullptr;
  const CPDFFont* font = resources ? GetFontAtID(resources->GetFontNumberAt(index)) : nullptr;
  return font ? font->GetBaseFont() : nullptr;
}

int COrvoPDFLib::GetXObjectCount() const { return m_pXObjectHandler->GetCount(); }

CPDFXObject* COrvoPDFLib::GetXObjectAt(int id) const { return m_pXObjectHandler->GetAt(id); }

// Gives the resources that recorded content must list its fonts in. For a page the answer is null,
// since SelectFont leaves the page to see to its own.
CPDFResources* COrvoPDFLib::GetRecordingResources() const {
  if (m_Target == Target::Form) {
    const CPDFXObject* form = m_pXObjectHandler->GetAt(m_pXObjectHandler->GetCurrentForm());
    return form ? form->GetResources() : nullptr;
  }
  if (m_Target == Target::Pattern) {
    const CPDFPattern* pattern = m_pPatternHandler->GetPatternAt(m_pPatternHandler->GetCurrentPattern());
    return pattern ? dynamic_cast<CPDFResources*>(pattern->GetResources()) : nullptr;
  }
  return nullptr;
}

// ---- watermarks ---------------------------------------------------------------------------------

int COrvoPDFLib::CreateWaterMarkImage(ImageFormats format, const unsigned char* data, int length) {
  m_nWaterMarkImage = OpenImageMem(format, data, length);
  m_bWaterMarkImageOn = true;
  // A page already begun gets the image at once, over what has been drawn on it; later pages get
  // it first, from CreateNewPage. An image that could not be opened is number -1, which
  // PrintWaterMarkImage skips.
  if (m_pCurrentPage) PrintWaterMarkImage();
  return m_nWaterMarkImage;
}

bool COrvoPDFLib::PrintWaterMarkImage() {
  if (m_nWaterMarkImage != -1) PlaceImage(m_nWaterMarkImage, 0, 0, 1);
  return true;
}

bool COrvoPDFLib::CreateWaterMarkText(const char16_t* text, const char* fontName, float size) {
  // A null text is kept as an empty one, for which PrintWaterMarkText draws nothing.
  m_strWaterMarkText = text ? text : u"";
  m_strWaterMarkFontName = fontName ? fontName : "";
  m_fWaterMarkFontSize = size;
  m_nWaterMarkFont = FindFont(m_strWaterMarkFontName.c_str(), nullptr, size, 400, false, true);
  m_bWaterMarkTextOn = true;
  if (m_pCurrentPage) PrintWaterMarkText();
  return true;
}

bool COrvoPDFLib::PrintWaterMarkText() {
  if (m_strWaterMarkText.empty() || !m_bWaterMarkTextOn || !m_pCurrentPage) return false;
  // Looked up for every page, because FindFont also selects the font, and a new page starts
  // without one.
  m_nWaterMarkFont = FindFont(m_strWaterMarkFontName.c_str(), nullptr, m_fWaterMarkFontSize, 400, false, true);
  CStreamData* stream = GetContentsStream();
  if (!stream || m_nWaterMarkFont == -1) return false;
  float width = 0, height = 0;
  m_pCurrentPage->GetPageSize(width, height);
  // The angle of the diagonal from the lower left corner. On A4 upright, atan(841.89 / 595.28) is
  // about 54.7 degrees.
  const auto angle = static_cast<float>(std::atan(static_cast<double>(height) / width) * 180.0 / kPi);
  stream->Rotate(angle);
  stream->SetColor(PDFColorBoth, PDFRGB, 0.75f, 0.75f, 0.75f);
  const auto diagonal = static_cast<float>(std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height));
  if (IsUnicodeFont(m_nWaterMarkFont)) {
    const float textWidth = stream->GetUnicodeTextWidth(m_strWaterMarkText.c_str(), 0, m_nWaterMarkFont,
                                                        m_fWaterMarkFontSize);
    // After the rotation the x axis runs along the diagonal, so the text is centred by its start
    // alone. On A4 the diagonal is about 1031 points; a text 400 wide starts at 515.5 - 200 =
    // 315.5.
    stream->SetUnicodeTextAt(diagonal / 2 - textWidth / 2, 0, m_strWaterMarkText.c_str());
  } else {
    const std::string single = NarrowPDFText(m_strWaterMarkText.c_str());
    const float textWidth = stream->GetTextWidth(single.c_str(), 0, m_nWaterMarkFont, m_fWaterMarkFontSize);
    stream->SetTextAt(diagonal / 2 - textWidth / 2, 0, single.c_str());
  }
  // Turns the axes back so that what is drawn next stands upright. The colour becomes black, the
  // initial colour of a PDF page, not the one set before the watermark.
  stream->Rotate(-angle);
  stream->SetColor(PDFColorBoth, PDFRGB, 0, 0, 0);
  return true;
}

void COrvoPDFLib::CalcObjectOffset(int number) {
  // Notes the current stream position, so it has to be called right before the object's first byte
  // is written.
  if (IsWritable()) m_pObjectOffsets->SetOffset(number, m_pOutputStream->tell());
}

bool COrvoPDFLib::WriteData(std::string_view format, std::span<const PDFArg> args, bool lineFeed) {
  if (!IsWritable()) return false;
  FormatPDFData(m_FormatBuffer, format, args);
  if (lineFeed) m_FormatBuffer += '\n';
  const auto length = static_cast<int>(m_FormatBuffer.size());
  // The result of the write and the expected length, line feed included, go to NoteWritten
  // together, so an incomplete write can be told from a full one.
  return NoteWritten(m_pOutputStream->write(m_FormatBuffer.data(), length), length);
}

bool COrvoPDFLib::WriteBinData(const unsigned char* bytes, int length) {
  if (!IsWritable()) return false;
  // Empty data counts as written, without a call to the stream.
  if (length <= 0) return true;
  return NoteWritten(m_pOutputStream->write(bytes, length), length);
}

bool COrvoPDFLib::WriteCrossReference(int infoNumber, int rootNumber) {
  if (!IsWritable()) return false;
  // Taken before the word xref is written, because startxref at the end must give exactly this
  // position.
  const long start = m_pOutputStream->tell();
  // Numbers never written (a refused outline item, pages of a reserved node never placed) are
  // free entries, linked as a list from entry 0; an in-use entry would point at the header.
  std::vector<int> free;
  for (int number = 1; number <= m_nLastObjectNr; ++number) {
    if (!m_pObjectOffsets->IsRecorded(number)) free.push_back(number);
  }
  std::size_t nextFree = 0;  // index in `free` of the entry the last free entry names
  // Hands out the free numbers in ascending order and then 0, which closes the list. If 3 and 5
  // were never written, entry 0 names 3, entry 3 names 5 and entry 5 names 0.
  auto followingFree = [&] { return nextFree < free.size() ? free[nextFree++] : 0; };
  bool ok = WriteData("xref");
  // Entry 0 counts too, so with 6 as the last object number the table has 7 entries, and /Size
  // below says the same. Each write stands before && ok so that it is attempted even after an
  // earlier one failed.
  ok = WriteData("0 %d", m_nLastObjectNr + 1) && ok;
  // The format requires entries of exactly 20 bytes. These are 19 characters, the closing blank
  // among them, plus the line feed, so the blank must stay.
  ok = WriteData("%010ld 65535 f ", followingFree()) && ok;
  for (int number = 1; number <= m_nLastObjectNr; ++number) {
    if (m_pObjectOffsets->IsRecorded(number)) {
      ok = WriteData("%010ld 00000 n ", m_pObjectOffsets->GetOffset(number)) && ok;
    } else {
      ok = WriteData("%010ld 00000 f ", followingFree()) && ok;
    }
  }
  ok = WriteData("trailer") && ok;
  ok = WriteData("<<") && ok;
  ok = WriteData("/Size %d", m_nLastObjectNr + 1) && ok;
  ok = WriteData("/Info %d 0 R", infoNumber) && ok;
  ok = WriteData("/Root %d 0 R", rootNumber) && ok;
  ok = WriteData(">>") && ok;
  ok = WriteData("startxref") && ok;
  ok = WriteData("%d", start) && ok;
  ok = WriteData("%%EOF") && ok;
  return ok;
}

void COrvoPDFLib::UnicodeToAnsi(const char16_t* source, char* target) {
  if (!target) return;
  std::size_t i = 0;
  if (source) {
    // Keeps the low byte of each unit, which is exact up to U+00FF: U+00E4 becomes 0xE4, but
    // U+20AC becomes 0xAC. The target needs room for the length plus one; a null source gives an
    // empty string.
    for (; source[i]; ++i) target[i] = static_cast<char>(source[i] & 0xFF);
  }
  target[i] = '\0';
}

void COrvoPDFLib::AnsiToUnicode(const char* source, char16_t* target) {
  if (!target) return;
  std::size_t i = 0;
  if (source) {
    // Reads each byte as the code point of the same value. The cast keeps 0xE4 at U+00E4, where a
    // signed char would give U+FFE4.
    for (; source[i]; ++i) target[i] = static_cast<unsigned char>(source[i]);
  }
  target[i] = u'\0';
}
