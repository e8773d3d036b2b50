/*
 * Holds the pages of a print document and, with direct output, passes them to a PDF writer while
 * the document is still growing. CreatePage appends a page and writes out an older one;
 * WriteActivePage adds late elements to pages already written; EndDocument writes the rest and
 * closes the file. Reserved pages live in a list of their own and can appear inside the page
 * numbering from a given index. Without a writer the same calls just build the model in memory.
 * The count of written pages separates the pages already output from those still open.
 */
#include "print/dom/DOMDocument.h"

#include <stdexcept>

#include "print/dom/GraphicalElement.h"
#include "print/dom/PDFDocumentCreator.h"

IDOMBookmarkEntry::IDOMBookmarkEntry(const char16_t* title, int depth, const char16_t* namedDestination, int page,
                                     float height)
    : m_title(title ? title : u""),
      m_namedDestination(namedDestination ? namedDestination : u""),
      m_depth(depth),
      m_page(page),
      m_height(height) {}

IDOMPage::IDOMPage() : m_pContainer(std::make_unique<IDOMContainer>()) {}

IDOMPage::~IDOMPage() = default;

// Keeps the bare pointers without copying, so the caller's strings must live as long as the page
// uses them. Strings held from an earlier call of the other overload are let go.
void IDOMPage::SetWaterMarkText(const char16_t* text, const char16_t* fontName, float fontSize) {
  m_waterMarkTextHeld.reset();
  m_waterMarkFontNameHeld.reset();
  m_pWaterMarkText = text;
  m_pWaterMarkFontName = fontName;
  m_fWaterMarkFontSize = fontSize;
}

// Here the page shares ownership of the strings. The pointers are taken before the moves because
// the parameters are empty afterwards; moving a shared_ptr leaves the string itself where it is,
// so they stay valid.
void IDOMPage::SetWaterMarkText(std::shared_ptr<const std::u16string> text,
                                std::shared_ptr<const std::u16string> fontName, float fontSize) {
  m_pWaterMarkText = text ? text->c_str() : nullptr;
  m_pWaterMarkFontName = fontName ? fontName->c_str() : nullptr;
  m_fWaterMarkFontSize = fontSize;
  m_waterMarkTextHeld = std::move(text);
  m_waterMarkFontNameHeld = std::move(fontName);
}

IDOMDocument::IDOMDocument(bool directOutput) : m_bDirectOutput(directOutput) {
  if (directOutput) m_pCreator = CreatePDFWriter();
}

// A document that is given a writer counts as direct output, or EndDocument would return without
// closing it.
IDOMDocument::IDOMDocument(std::unique_ptr<PDFDocumentCreator> creator)
    : m_pCreator(std::move(creator)), m_bDirectOutput(true) {}

IDOMDocument::~IDOMDocument() = default;

std::unique_ptr<IDOMDocument> CreateDocumentModel(DOMDimension defaultPageSize, bool directOutput) {
  auto document = std::make_unique<IDOMDocument>(directOutput);
  // Must come before CreatePage, which copies the default size into the new page.
  document->SetDefaultPageSize(defaultPageSize);
  document->CreatePage();
  return document;
}

void IDOMDocument::SetFirstPageSize(DOMDimension size) {
  m_firstPageSize = size;
  m_bFirstPageSizeSet = true;
  // While the first page is still the active one it takes the new size at once; later calls just
  // store it.
  if (m_nActivePage == 0) m_pages.front()->SetPageSize(size);
}

void IDOMDocument::SetEvenPageSize(DOMDimension size) {
  m_evenPageSize = size;
  m_bEvenOddPageSizeSet = true;
}

void IDOMDocument::SetOddPageSize(DOMDimension size) {
  m_oddPageSize = size;
  m_bEvenOddPageSizeSet = true;
  // Page index 0 is page 1 and therefore odd, but a size set for the first page takes precedence.
  if (m_nActivePage == 0 && !m_bFirstPageSizeSet) m_pages.front()->SetPageSize(size);
}

IDOMPage* IDOMDocument::CreatePage() {
  auto page = std::make_unique<IDOMPage>();
  page->SetPageSize(m_defaultPageSize);
  m_pActivePage = page.get();
  m_pages.push_back(std::move(page));
  m_nActivePage = static_cast<int>(m_pages.size()) - 1;
  // Direct output keeps two pages open behind the newest: late elements (a running total, the
  // page count) may still reach them.
  if (m_pCreator && m_nWrittenPages + 2 < static_cast<int>(m_pages.size())) {
    // Creating the third page writes page 0, since 0 + 2 < 3, and leaves pages 1 and 2 open.
    m_pCreator->WritePage(m_pages[static_cast<std::size_t>(m_nWrittenPages)].get(), -1, true, false);
    // The page object stays in the list so that indexes hold. Emptied, it can collect late
    // elements, and WriteActivePage then does not print the old content twice.
    RemoveAllObjectsFromPage(m_nWrittenPages);
    ++m_nWrittenPages;
  }
  return m_pActivePage;
}

int IDOMDocument::GetPagesCount() {
  int count = static_cast<int>(m_pages.size());
  if (m_bIncludeReservedPages) count += static_cast<int>(m_reservedPages.size());
  return count;
}

// With two reserved pages at index 1, index 0 is the first ordinary page, 1 and 2 are the reserved
// ones, and 3 becomes 3 - 2 = 1, the second ordinary page. An index outside the pages throws
// out_of_range.
IDOMPage* IDOMDocument::GetPage(int index) {
  if (Combined()) {
    const int reserved = static_cast<int>(m_reservedPages.size());
    if (index >= m_nReservedPagesIndex && index < m_nReservedPagesIndex + reserved) {
      return m_reservedPages.at(static_cast<std::size_t>(index - m_nReservedPagesIndex)).get();
    }
    if (index >= m_nReservedPagesIndex + reserved) index -= reserved;
  }
  if (index < 0) throw std::out_of_range("page index");
  return m_pages.at(static_cast<std::size_t>(index)).get();
}

void IDOMDocument::SetActivePage(int index) {
  // GetPage throws on a bad index before anything is assigned, so the former active page stays.
  m_pActivePage = GetPage(index);
  m_nActivePage = index;
}

// Takes ownership of the page at once. A negative index turns into a huge unsigned number and so
// appends, like an index past the end; the active page does not change.
void IDOMDocument::InsertPageAt(int index, IDOMPage* page, bool reserved) {
  std::unique_ptr<IDOMPage> owned(page);
  auto& list = reserved ? m_reservedPages : m_pages;
  const auto at = static_cast<std::size_t>(static_cast<unsigned>(index));
  if (at >= list.size()) {
    list.push_back(std::move(owned));
  } else {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
  }
}

// Gives the pages up without deleting them, so they belong to whoever holds their pointers.
// DestroyAllPages is the one that deletes.
void IDOMDocument::RemoveAllPages() {
  for (auto& page : m_pages) static_cast<void>(page.release());
  m_pages.clear();
}

void IDOMDocument::DestroyAllPages() {
  m_pages.clear();
  m_pActivePage = nullptr;
  m_nActivePage = -1;
  // A document is not left without a page; CreatePage also sets the active page again.
  CreatePage();
}

// An index out of range, negative ones included, is ignored. Afterwards the last page is active,
// whichever was active before.
void IDOMDocument::DestroyPageAt(int index) {
  const auto at = static_cast<std::size_t>(static_cast<unsigned>(index));
  if (at >= m_pages.size()) return;
  m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(at));
  if (m_pages.empty()) {
    m_pActivePage = nullptr;
    m_nActivePage = -1;
    CreatePage();
  } else {
    m_nActivePage = static_cast<int>(m_pages.size()) - 1;
    m_pActivePage = m_pages.back().get();
  }
}

void IDOMDocument::RemoveAllObjectsFromPage(int index) {
  const auto at = static_cast<std::size_t>(static_cast<unsigned>(index));
  if (at < m_pages.size()) m_pages[at]->GetContainer()->Clear();
}

void IDOMDocument::AddBookmark(const char16_t* title, int depth, const char16_t* namedDestination, int page,
                               float height) {
  m_bookmarks.push_back(std::make_unique<IDOMBookmarkEntry>(title, depth, namedDestination, page, height));
}

// Corrects the target of the newest bookmark after the fact; without bookmarks nothing happens.
void IDOMDocument::AdjustLastBookmark(int page, float height) {
  if (m_bookmarks.empty()) return;
  m_bookmarks.back()->SetPage(page);
  m_bookmarks.back()->SetHeight(height);
}

void IDOMDocument::SetFontHandler(CGlobalFontHandler* handler) {
  m_pFontHandler = handler;
  if (m_pCreator) m_pCreator->SetFontHandler(handler);
}

void IDOMDocument::StartDocument(IOutputStream* stream) {
  if (m_pCreator) m_pCreator->StartDocument(stream, this);
}

// Late elements (the page count of a foot line) reach pages that direct output may have written.
// A written page gets them on its PDF page under its own index; a page not written yet keeps them
// until PrintRemainingPages writes it whole, and so do the reserved pages, written at the end.
void IDOMDocument::WriteActivePage() {
  if (!m_pActivePage || !m_pCreator) return;
  int index = m_nActivePage;
  if (Combined()) {
    const int reserved = static_cast<int>(m_reservedPages.size());
    if (index >= m_nReservedPagesIndex + reserved) {
      // Brings the index back to the count of ordinary pages, which m_nWrittenPages uses: with two
      // reserved pages at index 1, active index 4 is ordinary page 2.
      index -= reserved;
    } else if (index >= m_nReservedPagesIndex) {
      return;
    }
  }
  if (index >= 0 && index < m_nWrittenPages) m_pCreator->WritePage(m_pActivePage, index, false, false);
}

void IDOMDocument::PrintRemainingPages() {
  if (!m_pCreator) return;
  for (int index = m_nWrittenPages; index < static_cast<int>(m_pages.size()); ++index) {
    m_pCreator->WritePage(m_pages[static_cast<std::size_t>(index)].get(), -1, false, false);
    RemoveAllObjectsFromPage(index);
  }
  // Marks the pages as written, so a second call finds nothing to do.
  m_nWrittenPages = static_cast<int>(m_pages.size());
}

// The order matters: ordinary pages first, then the reserved ones, then the writer closes the file
// and reports whether that worked. Dropping the writer makes a second call return true without
// output and turns later writes into no-ops.
bool IDOMDocument::EndDocument() {
  if (!m_pCreator || !m_bDirectOutput) return true;
  PrintRemainingPages();
  for (auto& page : m_reservedPages) m_pCreator->WritePage(page.get(), -1, false, true);
  const bool closed = m_pCreator->EndDocument();
  m_pCreator.reset();
  return closed;
}

void IDOMDocument::SetReservedPagesIndex(unsigned short index) {
  m_nReservedPagesIndex = index;
  if (m_pCreator) m_pCreator->SetReservedPagesIndex(index);
}

bool IDOMDocument::IsReservedPage(unsigned short index) const {
  // -1 means that no position was set. Otherwise the range is half open: two reserved pages at
  // index 3 cover 3 and 4.
  if (m_nReservedPagesIndex == -1) return false;
  return index >= m_nReservedPagesIndex && index < m_nReservedPagesIndex + static_cast<int>(m_reservedPages.size());
}
