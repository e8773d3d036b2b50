// The PDF document creator: draws the pages of a page-model document through the PDF writer, one
// element kind after the other, with each picture sent to the writer once however often it is
// placed; adds watermarks, the outline with its named destinations, the metadata and the reserved
// (table-of-contents) pages, and on request a frame of the layout areas and a measuring grid.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "print/dom/DOMExport.h"

class CGlobalFontHandler;
class COrvoPDFLib;
class IDOMDocument;
class IDOMImage;
class IDOMLine;
class IDOMPage;
class IDOMRectangle;
class IDOMText;
class IOutputStream;

// Writes a whole page-model document.
class ORVODOM_API IDocumentCreator {
 public:
  // False when the file could not be completed; the file name is not used by every creator.
  virtual bool WriteDocument(IOutputStream* stream, IDOMDocument* document, const char16_t* fileName) = 0;
  virtual ~IDocumentCreator() = default;

 protected:
  IDocumentCreator() = default;
  IDocumentCreator(const IDocumentCreator&) = default;
  IDocumentCreator& operator=(const IDocumentCreator&) = default;
};

class ORVODOM_API PDFDocumentCreator : public IDocumentCreator {
 public:
  PDFDocumentCreator();
  PDFDocumentCreator(const PDFDocumentCreator&) = delete;
  PDFDocumentCreator& operator=(const PDFDocumentCreator&) = delete;

  // Every page of the document (reserved pages included while the document counts them), under
  // the C numeric locale. False when the file could not be completed.
  bool WriteDocument(IOutputStream* stream, IDOMDocument* document, const char16_t* fileName) override;
  ~PDFDocumentCreator() override;
  // Makes the PDF writer on the lent stream with the document's fonts.
  virtual void StartDocument(IOutputStream* stream, IDOMDocument* document);
  // pageIndex -1 makes a new PDF page (ended at once with endPage, a reserved one with reserved);
  // another index adds the page's elements to the PDF page made earlier under it.
  virtual void WritePage(IDOMPage* page, int pageIndex, bool endPage, bool reserved);
  // Metadata, outline, the reserved pages' place, then the file is closed and the writer freed.
  // False when the close failed: the file is incomplete and the target keeps what it held.
  virtual bool EndDocument();

  // Where a started writer looks up the fonts it meets from now on; the fonts it has taken stay.
  void SetFontHandler(CGlobalFontHandler* handler);

  void SetDrawBorders(bool on) { m_bDrawBorders = on; }
  bool GetDrawBorders() const { return m_bDrawBorders; }
  void SetDrawGrid(bool on) { m_bDrawGrid = on; }
  bool GetDrawGrid() const { return m_bDrawGrid; }
  void SetZoomFactor(float zoom) { m_fZoom = zoom; }
  float GetZoomFactor() const { return m_fZoom; }
  void SetReservedPagesIndex(int index) { m_nReservedPagesIndex = index; }
  int GetReservedPagesIndex() const { return m_nReservedPagesIndex; }

  // In the zero-terminated drawing data, every "/F" followed by the single digit oldNumber gets
  // newNumber instead (a two-digit reference at its first digit); nothing when either number is
  // not a single digit or the data is null.
  static void ChangeFontIndexInStream(unsigned char* data, int oldNumber, int newNumber);

 protected:
  COrvoPDFLib* GetPDFWriter() const { return m_pWriter.get(); }

 private:
  void WriteText(const IDOMText& text);
  void WriteImage(const IDOMImage& image);
  void WriteRectangle(const IDOMRectangle& rectangle);
  void WriteLine(const IDOMLine& line);
  void DrawLayoutFrames(IDOMPage& page);
  void DrawGrid(float width, float height);
  // The form object of a converted picture, its fonts renumbered to the writer's; -1 on failure.
  int MakePictureForm(const IDOMImage& image);

  std::map<std::u16string, int> m_fileImages;
  // Keyed by the data block, which the entry holds so that no other picture can take its address
  // while the creator lives.
  std::map<const unsigned char*, std::pair<std::shared_ptr<unsigned char[]>, int>> m_dataImages;
  bool m_bDrawBorders = false;
  bool m_bDrawGrid = false;
  IOutputStream* m_pStream = nullptr;
  IDOMDocument* m_pDocument = nullptr;
  std::unique_ptr<COrvoPDFLib> m_pWriter;
  int m_nReservedPagesIndex = -1;
  float m_fZoom = 1;
  bool m_bWaterMarkImageCreated = false;
  bool m_bWaterMarkTextCreated = false;
};

// A new PDF document creator; the caller owns it.
ORVODOM_API std::unique_ptr<PDFDocumentCreator> CreatePDFWriter();
