// The PDF writer: the one object through which the print framework writes a PDF 1.3 file into a
// lent output stream. The page model drives it page by page: it begins the output, makes pages,
// selects fonts, draws text and graphics, ends pages and closes the file. Each ended page is
// written at once; the catalog, the document information, the page tree with what was drawn on
// ended pages later, the fonts, the colour spaces and the cross-reference table follow at the
// close. Every PDF object takes its number from the registered writer and writes through it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print/pdf/OutputStream.h"
#include "print/pdf/PDFColorSpace.h"
#include "print/pdf/PDFFont.h"
#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFFormat.h"
#include "print/pdf/PDFObject.h"
#include "print/pdf/PDFTypes.h"
#include "print/pdf/StreamData.h"

class CGlobalFontHandler;
class CMetadata;
class CPDFCatalog;
class CPDFInfo;
class CPDFPage;
class CPDFPages;
class CPDFResources;
class CPDFXObject;
class CPDFXObjectHandler;
class CStreamData;

class CPDFBookmarkTree;
class CPDFMetadata;
class CPDFNameTree;

// A post-processing step run on the closed file, supplied by an outside tool; the system has none.
// The writer fills the two paths (input, then output) and never frees the hook.
class ORVOPDF_API CExternalPDFLinearizer {
 public:
  static constexpr int kPathLength = 256;
  virtual ~CExternalPDFLinearizer() = default;
  virtual void Linearize() = 0;
  char16_t m_szInputFile[kPathLength] = {};
  char16_t m_szOutputFile[kPathLength] = {};
};

class ORVOPDF_API COrvoPDFLib {
 public:
  // Registers the writer for object numbering; a writer made later takes the registration over.
  COrvoPDFLib();
  COrvoPDFLib(const COrvoPDFLib&) = delete;
  COrvoPDFLib& operator=(const COrvoPDFLib&) = delete;
  // Frees what the writer owns (never the output stream) and drops the registration when it is
  // still this writer's, so no object reaches a writer that is gone.
  virtual ~COrvoPDFLib();

  // Lends the stream the file goes to; the caller keeps it.
  void SetOutputStream(IOutputStream* stream) { m_pOutputStream = stream; }
  // The handler fonts are looked up in; lent, never freed.
  void SetFontHandler(CGlobalFontHandler* handler) { m_pFontHandler = handler; }

  // ---- the document -----------------------------------------------------------------------------
  // False unless the stream is set and open; writes the header.
  bool BeginOutput();
  // Writes what is still due, the cross-reference table and the trailer, closes the stream and runs
  // the linearizer. True without a stream; false when a write or the close failed.
  bool CloseFile();
  // Copies the record's texts into the document information; the record must live until the close.
  void SetMetadata(const CMetadata* metadata);
  const CPDFInfo* GetPDFInfo() const { return m_pInfo.get(); }
  void SetLinearizedPDF(bool on) { m_bLinearized = on; }
  bool GetLinearizedPDF() const { return m_bLinearized; }
  void SetExternalPDFLinearizer(CExternalPDFLinearizer* linearizer) { m_pLinearizer = linearizer; }
  void SetLinearizedPDFFileNames(const char16_t* input, const char16_t* output);

  // ---- outlines, named destinations and XMP metadata --------------------------------------------
  // Adds an outline item jumping to the named destination, under the item numbered `parent` (-1:
  // the first level). Answers the item's number; -1, with nothing added, when no item has it.
  int CreateBookmark(const char16_t* title, const char* destination, int parent);
  // A destination at height `y` on the own page with that index; nothing for any other index.
  void AddNamedDestination(const char* name, int page, float y);
  CPDFBookmarkTree* GetBookmarkTree() const { return m_pBookmarkTree.get(); }
  CPDFNameTree* GetNameTree() const { return m_pNameTree.get(); }
  CPDFMetadata* GetXMPMetadata() const { return m_pXMPMetadata.get(); }

  // ---- pages ------------------------------------------------------------------------------------
  // Makes a page (with `reserved` in the reserved node) and makes it current; draws the switched-on
  // watermarks on it, the image first.
  bool CreateNewPage(float width, float height, bool reserved);
  // Writes the current page; later drawing on it goes into its deferred stream. A page is ended
  // once; nothing without a current page.
  void EndPage();
  // Makes an own page current again; any other index leaves no current page.
  void SetActivePage(int index);
  // Where the reserved pages stand among the own pages (0: first), clamped into 0 to their number.
  void ReservePagesAt(int position);
  CPDFPage* GetActivePage() const { return m_pCurrentPage; }
  // The stream drawing goes to (page, or the form or pattern being recorded); null when there is
  // none.
  CStreamData* GetContentsStream() const;

  // ---- fonts and text ---------------------------------------------------------------------------
  // The font's number, -1 when the handler has no such font. A leading "@" is skipped.
  int FindFont(const char* name, const char* encoding, float size, int weight, bool italic, bool setInStream);
  // Selects a font FindFont gave again; false for a number without a font.
  bool SetFont(int number, float size);
  bool IsUnicodeFont(int number) const;
  bool SetTextAt(float x, float y, const char* text, const CPosOffset* const* offsets = nullptr);
  bool SetText(const char* text, const CPosOffset* const* offsets = nullptr);
  bool ContinueText(const char* text);
  bool SetUnicodeTextAt(float x, float y, const char16_t* text, const CPosOffset* const* offsets = nullptr);
  bool SetUnicodeText(const char16_t* text, const CPosOffset* const* offsets = nullptr);
  bool ContinueUnicodeText(const char16_t* text);
  bool SetTextPos(float x, float y);
  bool SetLeading(float leading);
  bool SetWordSpacing(float spacing);
  int FormatTextBoxed(const char* text, float x, float y, float width, float height, AlignMode mode, bool measureOnly);
  int FormatUnicodeTextBoxed(const char16_t* text, float x, float y, float width, float height, AlignMode mode,
                             bool measureOnly);
  bool Underline(bool on);
  bool Overline(bool on);
  bool Strikeout(bool on);
  float GetCursorPosX() const;
  float GetCursorPosY() const;

  // ---- graphics: forwarded to the current stream; nothing without one ----------------------------
  bool MoveTo(float x, float y);
  bool LineTo(float x, float y);
  bool Rect(float x, float y, float width, float height);
  bool CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
  bool Arc(float x, float y, float rx, float ry, float start, float end);
  bool ArcN(float x, float y, float rx, float ry, float start, float end);
  bool Circle(float x, float y, float r);
  bool Ellipse(float x, float y, float rx, float ry);
  bool ClosePath();
  bool EndPath();
  bool Stroke();
  bool ClosePathStroke();
  bool Fill();
  bool FillStroke();
  bool ClosePathFillStroke();
  bool Clip();
  bool SetLineWidth(float width);
  bool SetDash(float on, float off);
  bool SetPolyDash(const float* values, int count, float phase);
  bool SaveStates();
  bool RestoreStates();
  bool Rotate(float degrees);
  bool Translate(float tx, float ty);
  bool Scale(float sx, float sy);
  void SetColor(PDFColorType type, PDFColorSpace space, float c1, float c2 = 0, float c3 = 0, float c4 = 0);

  // ---- patterns ---------------------------------------------------------------------------------
  // Starts recording a tiling pattern; drawing goes into it until EndPattern. -1 while one is
  // being recorded.
  int BeginPattern(float width, float height, float xStep, float yStep, int paintType);
  // Writes the recorded pattern; drawing goes to the page again.
  void EndPattern(int number);
  CStreamData* GetPatternStream() const { return m_pPatternStream.get(); }

  // ---- images and form XObjects -----------------------------------------------------------------
  // A JPEG (format 0) from a file or from memory, written at once; answers its id, -1 when refused.
  int OpenImageFile(ImageFormats format, const char16_t* path);
  int OpenImageMem(ImageFormats format, const unsigned char* data, int length);
  // Draws image or form `id` at x, y: an image as width x height pixels times `scale` points, a
  // form at `scale`. Nothing for an unknown id or a scale of 0 or less.
  void PlaceImage(int id, float x, float y, float scale);
  // Marks gray and colour images in the current page's resources.
  void SetImageBC(bool gray, bool color);
  // Images stay listed until the writer goes, so an id can be placed again on any page.
  void CloseImage(int /*id*/) {}
  // Starts recording a form of width x height; drawing and fonts go into it until EndFormXObject.
  // -1 while a form is being recorded.
  int BeginFormXObject(float width, float height);
  // Appends zero-terminated content text, unchanged, to the form being recorded.
  void AddFormXObjectData(const unsigned char* text);
  // Writes form `id`, the one being recorded; drawing goes back where it went before.
  void EndFormXObject(int id);
  // A whole form from content text; -1 while a form is being recorded.
  int AddFormXObjectData(const unsigned char* text, float width, float height);
  // While a form is being recorded: the size of XObject `id` and the bytes recorded so far,
  // zero-terminated (valid until the next call); otherwise 0, 0 and null.
  const unsigned char* GetFormXObjectData(int id, float& width, float& height);
  // While a form is being recorded: the number of fonts XObject `id` lists (-1 for an image),
  // and the base font name of the one at `index`; otherwise 0 and null.
  int GetFormXObjectFontCount(int id) const;
  const char* GetFormXObjectFontNameAt(int id, int index) const;
  CStreamData* GetFormXObjectStream() const { return m_pFormStream.get(); }
  int GetXObjectCount() const;
  // Null for an id outside the list.
  CPDFXObject* GetXObjectAt(int id) const;
  CPDFXObjectHandler& GetXObjectHandler() { return *m_pXObjectHandler; }
  // The resources of the form or pattern being drawn into; null while drawing on the page.
  CPDFResources* GetRecordingResources() const;

  // ---- watermarks -------------------------------------------------------------------------------
  // Opens the image from memory, switches the image watermark on and draws it on the current
  // page; answers the image's id.
  int CreateWaterMarkImage(ImageFormats format, const unsigned char* data, int length);
  // Places the watermark image at the page's origin at its pixel size; true.
  bool PrintWaterMarkImage();
  // Keeps the text, font and size, switches the text watermark on and draws it on the current page.
  bool CreateWaterMarkText(const char16_t* text, const char* fontName, float size);
  // Grey along the page's diagonal, centred; false when there is no text or it is switched off.
  bool PrintWaterMarkText();
  void SetWaterMarkImageOnOff(bool on) { m_bWaterMarkImageOn = on; }
  void SetWaterMarkTextOnOff(bool on) { m_bWaterMarkTextOn = on; }

  // The next object number: 1, 2, 3 ... in the order objects ask.
  int GetNewObjectNr() { return ++m_nLastObjectNr; }
  int GetLastObjectNr() const { return m_nLastObjectNr; }
  // Records the stream's position as the object's offset; nothing without an open stream.
  void CalcObjectOffset(int number);

  // One formatted line followed by a line feed (WriteData) or without it (WriteDataInLine);
  // false without an open stream or when the stream took fewer bytes.
  template <class... T>
  bool WriteData(std::string_view format, const T&... args) {
    const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
    return WriteData(format, std::span<const PDFArg>(list), true);
  }
  template <class... T>
  bool WriteDataInLine(std::string_view format, const T&... args) {
    const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
    return WriteData(format, std::span<const PDFArg>(list), false);
  }
  bool WriteData(std::string_view format, std::span<const PDFArg> args, bool lineFeed);
  bool WriteBinData(const unsigned char* bytes, int length);

  // Whether stream bodies are packed with zlib; off when the writer is made.
  void SetCompression(bool on) { m_bCompression = on; }
  bool GetCompression() const { return m_bCompression; }

  // The cross-reference table over every number handed out, and the trailer naming the document
  // information and the catalog. A number whose object was never written is a free entry.
  bool WriteCrossReference(int infoNumber, int rootNumber);

  // The document's fonts; a font's number is its position in the list.
  CFontCache& GetFontCache() { return *m_pFontCache; }
  // Null when the number is outside the list.
  CPDFFont* GetFontAtID(int number) const {
    return number >= 0 && number < m_pFontCache->Size() ? m_pFontCache->GetAt(number) : nullptr;
  }

  // Colour spaces and patterns of the document. A new colour space keeps a copy of the fill
  // colour current where it is used.
  int AddColorSpace(PDFColorSpace kind, const char* name, const CPDFColor& currentFill) {
    return m_pColorSpaceResources->AddColorSpace(kind, name, currentFill);
  }
  // The same with the fill colour of the current stream (black without one).
  int AddColorSpace(PDFColorSpace kind, const char* name);
  int MakeSpotColor(const char* name) { return AddColorSpace(PDFSpotColor, name); }
  CPDFColorSpaceResources& GetColorSpaceResources() { return *m_pColorSpaceResources; }
  void SetSpotColorUsedOnCurrentPage(int number) { m_pColorSpaceResources->SetUsedOnCurrentPage(number); }
  void WritePageColorSpaces() { m_pColorSpaceResources->WritePageColorSpaces(); }
  CPDFPatternHandler& GetPatternHandler() { return *m_pPatternHandler; }
  CPDFPattern* GetPatternAt(int number) { return m_pPatternHandler->GetPatternAt(number); }
  int GetPatternCount() const { return m_pPatternHandler->GetPatternCount(); }

  // Byte i of the target is the low byte of unit i of the source; zero-terminated. The target
  // holds the source's length plus one. A null source gives an empty text.
  static void UnicodeToAnsi(const char16_t* source, char* target);
  // Unit i of the target is byte i of the source (0 to 255); zero-terminated; a null source gives
  // an empty text.
  static void AnsiToUnicode(const char* source, char16_t* target);

 protected:
  bool WriteHeader();
  bool WriteStandardObjects();
  bool WriteClosingInfo();
  // The catalog's entries for the name tree and the outline, before it is written.
  void NameOutlineInCatalog();
  // The XMP metadata, the name tree and the outline, after the colour spaces.
  void DumpOutlineAndMetadata();

 private:
  bool IsWritable() const { return m_pOutputStream && m_pOutputStream->isopen(); }
  // A write that took fewer bytes than it was given.
  bool NoteWritten(int written, int length) {
    if (written != length) m_bWriteFailed = true;
    return written == length;
  }
  // Selects the font on the drawing target: the current page lists it and writes the operator;
  // a pattern lists it and writes the operator when `setInStream`.
  void SelectFont(int number, float size, bool setInStream);
  int AddFontFromHandler(const char* name, const char* encoding, int weight, bool italic);

  IOutputStream* m_pOutputStream = nullptr;
  std::unique_ptr<CObjectOffsets> m_pObjectOffsets;
  int m_nLastObjectNr = 0;
  std::string m_FormatBuffer;  // grows to the longest line and is reused
  std::unique_ptr<CPDFPages> m_pPages;
  std::unique_ptr<CPDFCatalog> m_pCatalog;
  std::unique_ptr<CPDFInfo> m_pInfo;
  std::unique_ptr<CFontCache> m_pFontCache;
  std::unique_ptr<CPDFColorSpaceResources> m_pColorSpaceResources;
  std::unique_ptr<CPDFPatternHandler> m_pPatternHandler;
  CPDFPage* m_pCurrentPage = nullptr;
  CStreamData* m_pPageStream = nullptr;  // the current page's, owned by the page
  std::unique_ptr<CStreamData> m_pPatternStream;
  enum class Target { Page, Form, Pattern } m_Target = Target::Page;
  // images and forms
  std::unique_ptr<CPDFXObjectHandler> m_pXObjectHandler;
  std::unique_ptr<CStreamData> m_pFormStream;
  std::string m_FormDataCopy;  // what GetFormXObjectData answers
  std::vector<int> m_FormSetAsideColorSpaces;  // marked for the page before the form began
  int m_nWaterMarkImage = -1;
  CGlobalFontHandler* m_pFontHandler = nullptr;
  // Made by a FindFont before SetFontHandler; kept to the end, as its fonts' entries live in it.
  std::unique_ptr<CGlobalFontHandler> m_pOwnFontHandler;
  bool m_bCompression = false;
  bool m_bLinearized = false;
  std::u16string m_strWaterMarkText;
  int m_nWaterMarkFont = -1;
  std::string m_strWaterMarkFontName;
  float m_fWaterMarkFontSize = 0;
  bool m_bWaterMarkImageOn = false;
  bool m_bWaterMarkTextOn = false;
  CExternalPDFLinearizer* m_pLinearizer = nullptr;
  const CMetadata* m_pMetadata = nullptr;
  std::unique_ptr<CPDFMetadata> m_pXMPMetadata;
  std::unique_ptr<CPDFNameTree> m_pNameTree;
  std::unique_ptr<CPDFBookmarkTree> m_pBookmarkTree;
  bool m_bWriteFailed = false;
};
