// The page-model document: the laid-out result of a print as an ordered list of pages, each a
// container of placed elements in points. In direct output the document owns its PDF document
// creator and writes every page as soon as two later pages exist, so only the newest pages keep
// their elements; otherwise a caller hands the finished document to a creator's WriteDocument.
// Table-of-contents pages are kept apart as reserved pages and placed at their index at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMExport.h"
#include "print/dom/DOMTypes.h"

class CGlobalFontHandler;
class CMetadata;
class IDOMContainer;
class IDOMImage;
class IOutputStream;
class PDFDocumentCreator;

// One outline entry of the document: where a title of the table of contents leads to.
class ORVODOM_API IDOMBookmarkEntry {
 public:
  IDOMBookmarkEntry(const char16_t* title, int depth, const char16_t* namedDestination, int page, float height);
  virtual ~IDOMBookmarkEntry() = default;

  const char16_t* GetTitle() const { return m_title.c_str(); }
  const char16_t* GetNamedDestination() const { return m_namedDestination.c_str(); }
  int GetDepth() const { return m_depth; }
  int GetPage() const { return m_page; }
  float GetHeight() const { return m_height; }
  void SetPage(int page) { m_page = page; }
  void SetHeight(float height) { m_height = height; }

 private:
  std::u16string m_title;
  std::u16string m_namedDestination;
  int m_depth;
  int m_page;
  float m_height;
};

// One page: its size, the container of its placed elements (owned) and the layout rectangles and
// watermark the layouter gave it. A watermark given by raw pointers stays with the caller; one given
// by shared pointers is held by the page too, so a caller may replace its own while the page waits
// for its output.
class ORVODOM_API IDOMPage {
 public:
  IDOMPage();
  IDOMPage(const IDOMPage&) = delete;
  IDOMPage& operator=(const IDOMPage&) = delete;
  virtual ~IDOMPage();

  virtual void SetPageSize(DOMDimension size) { m_size = size; }
  virtual DOMDimension GetPageSize() { return m_size; }
  virtual IDOMContainer* GetContainer() { return m_pContainer.get(); }

  void SetBorderRect(DOMRect rect) { m_borderRect = rect; }
  DOMRect GetBorderRect() const { return m_borderRect; }
  void SetHeaderRect(DOMRect rect) { m_headerRect = rect; }
  DOMRect GetHeaderRect() const { return m_headerRect; }
  void SetFooterRect(DOMRect rect) { m_footerRect = rect; }
  DOMRect GetFooterRect() const { return m_footerRect; }

  void SetWaterMarkImage(IDOMImage* image) {
    m_waterMarkImageHeld.reset();
    m_pWaterMarkImage = image;
  }
  void SetWaterMarkImage(std::shared_ptr<IDOMImage> image) {
    m_pWaterMarkImage = image.get();
    m_waterMarkImageHeld = std::move(image);
  }
  IDOMImage* GetWaterMarkImage() const { return m_pWaterMarkImage; }
  // Keeps the two pointers, not the texts: they must outlive the page's output.
  void SetWaterMarkText(const char16_t* text, const char16_t* fontName, float fontSize);
  // Holds the texts as long as the page lives; a null one counts as none.
  void SetWaterMarkText(std::shared_ptr<const std::u16string> text, std::shared_ptr<const std::u16string> fontName,
                        float fontSize);
  const char16_t* GetWaterMarkText() const { return m_pWaterMarkText; }
  const char16_t* GetWaterMarkFontName() const { return m_pWaterMarkFontName; }
  float GetWaterMarkFontSize() const { return m_fWaterMarkFontSize; }

 private:
  std::unique_ptr<IDOMContainer> m_pContainer;
  DOMDimension m_size;
  DOMRect m_borderRect;
  DOMRect m_headerRect;
  DOMRect m_footerRect;
  IDOMImage* m_pWaterMarkImage = nullptr;
  const char16_t* m_pWaterMarkText = nullptr;
  const char16_t* m_pWaterMarkFontName = nullptr;
  float m_fWaterMarkFontSize = 0;
  std::shared_ptr<IDOMImage> m_waterMarkImageHeld;
  std::shared_ptr<const std::u16string> m_waterMarkTextHeld;
  std::shared_ptr<const std::u16string> m_waterMarkFontNameHeld;
};

class ORVODOM_API IDOMDocument {
 public:
  // With `directOutput` the document makes its PDF document creator at once.
  explicit IDOMDocument(bool directOutput);
  IDOMDocument(const IDOMDocument&) = delete;
  IDOMDocument& operator=(const IDOMDocument&) = delete;
  virtual ~IDOMDocument();

  // ---- page sizes -------------------------------------------------------------------------------
  // For pages made later; existing pages keep theirs.
  virtual void SetDefaultPageSize(DOMDimension size) { m_defaultPageSize = size; }
  // Resizes the first page at once while it is the active one.
  virtual void SetFirstPageSize(DOMDimension size);
  // Stored for the callers; no page takes it.
  virtual void SetEvenPageSize(DOMDimension size);
  // Resizes the first page at once while it is active and no first-page size was set.
  virtual void SetOddPageSize(DOMDimension size);
  DOMDimension GetDefaultPageSize() const { return m_defaultPageSize; }
  DOMDimension GetFirstPageSize() const { return m_firstPageSize; }
  DOMDimension GetEvenPageSize() const { return m_evenPageSize; }
  DOMDimension GetOddPageSize() const { return m_oddPageSize; }
  bool GetFirstPageSizeSet() const { return m_bFirstPageSizeSet; }
  bool GetEvenOddPageSizeSet() const { return m_bEvenOddPageSizeSet; }

  // ---- pages ------------------------------------------------------------------------------------
  // Appends a page of the default size and makes it active; in direct output the oldest unwritten
  // page is written once two pages follow it.
  virtual IDOMPage* CreatePage();
  // The page list, plus the reserved pages while they are included.
  virtual int GetPagesCount();
  // By the combined numbering while reserved pages are included; std::out_of_range outside.
  virtual IDOMPage* GetPage(int index);
  IDOMPage* GetActivePage() const { return m_pActivePage; }
  int GetActivePageIndex() const { return m_nActivePage; }
  void SetActivePage(int index);
  // The document takes the page over. An index past the end, or a negative one, appends.
  void InsertPageAt(int index, IDOMPage* page, bool reserved);
  // Empties the page list without deleting the pages: the caller has taken them over before.
  void RemoveAllPages();
  // Deletes every page and makes a fresh first page, which becomes active.
  void DestroyAllPages();
  // Nothing for an index outside the list; afterwards the last page is active (a fresh one when
  // none is left).
  void DestroyPageAt(int index);
  // Deletes the elements of the page; the page stays.
  void RemoveAllObjectsFromPage(int index);
  int GetReservedPagesCount() const { return static_cast<int>(m_reservedPages.size()); }
  IDOMPage* GetReservedPageAt(int index) const { return m_reservedPages.at(static_cast<std::size_t>(index)).get(); }
  // How many leading pages direct output has written.
  int GetWrittenPagesCount() const { return m_nWrittenPages; }

  // ---- document data ----------------------------------------------------------------------------
  // An output already started looks up the fonts it has not written yet in the new handler.
  void SetFontHandler(CGlobalFontHandler* handler);
  CGlobalFontHandler* GetFontHandler() const { return m_pFontHandler; }
  void SetCodepage(const char16_t* codepage) { m_codepage = codepage ? codepage : u""; }
  const char16_t* GetCodepage() const { return m_codepage.c_str(); }
  void SetMetadata(const CMetadata* metadata) { m_pMetadata = metadata; }
  const CMetadata* GetMetadata() const { return m_pMetadata; }
  void SetTocOffset(unsigned short offset) { m_nTocOffset = offset; }
  unsigned short GetTocOffset() const { return m_nTocOffset; }
  bool GetDirectOutput() const { return m_bDirectOutput; }
  PDFDocumentCreator* GetDocumentCreator() const { return m_pCreator.get(); }

  void AddBookmark(const char16_t* title, int depth, const char16_t* namedDestination, int page, float height);
  // Moves the last entry; nothing without entries.
  void AdjustLastBookmark(int page, float height);
  int GetBookmarkCount() const { return static_cast<int>(m_bookmarks.size()); }
  const IDOMBookmarkEntry* GetBookmarkAt(int index) const { return m_bookmarks.at(static_cast<std::size_t>(index)).get(); }

  // ---- output (nothing without a document creator) ------------------------------------------------
  // Starts the PDF into the lent stream; before the third page is made.
  void StartDocument(IOutputStream* stream);
  // Writes the elements put late on the active page onto its PDF page when direct output has
  // written that page already; a page not yet written, and a reserved page, keeps them until it is
  // written whole.
  void WriteActivePage();
  // Writes every page not yet written, each onto a new PDF page.
  void PrintRemainingPages();
  // Writes what is left and the reserved pages and closes the file; false when the file could not
  // be completed (the target then keeps what it held). True when there is nothing to write.
  bool EndDocument();

  void SetReservedPagesIndex(unsigned short index);
  int GetReservedPagesIndex() const { return m_nReservedPagesIndex; }
  void SetIncludeReservedPages(bool include) { m_bIncludeReservedPages = include; }
  bool GetIncludeReservedPages() const { return m_bIncludeReservedPages; }
  bool IsReservedPage(unsigned short index) const;

 protected:
  // A direct-output document writing through the given creator (tests watch the pages go out).
  explicit IDOMDocument(std::unique_ptr<PDFDocumentCreator> creator);

 private:
  // Whether the combined numbering is in force.
  bool Combined() const { return m_bIncludeReservedPages && m_nReservedPagesIndex != -1; }

  std::vector<std::unique_ptr<IDOMPage>> m_pages;
  DOMDimension m_defaultPageSize{842, 595};
  DOMDimension m_firstPageSize;
  DOMDimension m_evenPageSize;
  DOMDimension m_oddPageSize;
  IDOMPage* m_pActivePage = nullptr;
  int m_nActivePage = -1;
  CGlobalFontHandler* m_pFontHandler = nullptr;
  std::u16string m_codepage;
  const CMetadata* m_pMetadata = nullptr;
  std::vector<std::unique_ptr<IDOMBookmarkEntry>> m_bookmarks;
  unsigned short m_nTocOffset = 0;
  int m_nWrittenPages = 0;
  std::unique_ptr<PDFDocumentCreator> m_pCreator;
  std::vector<std::unique_ptr<IDOMPage>> m_reservedPages;
  int m_nReservedPagesIndex = -1;
  bool m_bIncludeReservedPages = false;
  bool m_bFirstPageSizeSet = false;
  bool m_bEvenOddPageSizeSet = false;
  bool m_bDirectOutput;
};

// A new document with one empty, active page of the given size; the caller owns it.
ORVODOM_API std::unique_ptr<IDOMDocument> CreateDocumentModel(DOMDimension defaultPageSize, bool directOutput);
