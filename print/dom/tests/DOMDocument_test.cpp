// The page-model document: page sizes, the combined numbering with reserved pages, page removal,
// bookmarks, and direct output as the creator sees it (each page once, in order, at most three
// pages holding elements, late elements onto pages already written).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/TextElement.h"
#include "print/dom/tests/DocumentOutputSupport.h"
#include "print/pdf/OutputStream.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

using orvodom::test::RecordingCreator;
using orvodom::test::WatchedDocument;
using orvodom::test::WriteCall;

// The two sizes differ in width and in height, so a size check tells which of them a page took.
// Most tests start from 595 x 842 and use the smaller one as the size that must or must not
// arrive.
const DOMDimension kA4(595, 842);
const DOMDimension kA5(420, 595);

// Exact comparison without a tolerance: a size must come back with the very values it was set to.
bool SameSize(DOMDimension a, DOMDimension b) { return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight(); }

TEST(DocumentModel, StartsWithOneActivePageOfTheGivenSize) {
  const auto document = CreateDocumentModel(kA5, false);
  ASSERT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(document->GetActivePageIndex(), 0);
  EXPECT_EQ(document->GetActivePage(), document->GetPage(0));
  EXPECT_TRUE(SameSize(document->GetPage(0)->GetPageSize(), kA5));
  EXPECT_FALSE(document->GetDirectOutput());
  EXPECT_EQ(document->GetDocumentCreator(), nullptr);
  // Only the flag differs from the call above, so it alone decides whether a document has a
  // creator. The temporary document lives until the end of this statement, long enough for the
  // check.
  EXPECT_NE(CreateDocumentModel(kA5, true)->GetDocumentCreator(), nullptr);
}

// Page 0 is the active page while the sizes are set. With both set, the first size wins although
// the odd one is set after it: 100 x 200 stays and 300 x 400 is not taken. An even size leaves
// page 0 at 595 x 842.
TEST(DocumentModel, OnlyTheFirstAndOddSizesReachTheFirstPage) {
  struct Case {
    const char* name;
    bool first;
    bool odd;
    bool even;
    DOMDimension expected;
  };
  const DOMDimension first(100, 200), odd(300, 400), even(500, 600);
  for (const Case& c : {Case{"first", true, false, false, first}, Case{"odd", false, true, false, odd},
                        Case{"first then odd", true, true, false, first}, Case{"even", false, false, true, kA4}}) {
    // Each case needs a document of its own, since a size once set stays recorded in the document
    // and would influence the next case.
    const auto document = CreateDocumentModel(kA4, false);
    if (c.first) document->SetFirstPageSize(first);
    if (c.odd) document->SetOddPageSize(odd);
    if (c.even) document->SetEvenPageSize(even);
    EXPECT_TRUE(SameSize(document->GetPage(0)->GetPageSize(), c.expected)) << c.name;
    // pages made later take the default size whatever was set
    EXPECT_TRUE(SameSize(document->CreatePage()->GetPageSize(), kA4)) << c.name;
    // Checked again because making a page must not change the size of the one already there.
    EXPECT_TRUE(SameSize(document->GetPage(0)->GetPageSize(), c.expected)) << c.name;
  }
}

// The size setters reach the first page only while it is the active one. CreatePage makes page 1
// active, so page 0 keeps 595 x 842, yet both setters still record that a size was set.
TEST(DocumentModel, ASizeSetWhileAnotherPageIsActiveLeavesTheFirstPage) {
  const auto document = CreateDocumentModel(kA4, false);
  document->CreatePage();
  document->SetFirstPageSize(kA5);
  document->SetOddPageSize(kA5);
  EXPECT_TRUE(SameSize(document->GetPage(0)->GetPageSize(), kA4));
  EXPECT_TRUE(document->GetFirstPageSizeSet());
  EXPECT_TRUE(document->GetEvenOddPageSizeSet());
}

// Three pages in the list, two reserved pages at index 1.
class ReservedPages : public ::testing::Test {
 protected:
  // The list pages are collected before any reserved page exists, so their numbers 0 to 2 are
  // plain list indexes. The pages made with new are handed to the document; the fixture never
  // deletes them.
  void SetUp() override {
    m_document = CreateDocumentModel(kA4, false);
    m_document->CreatePage();
    m_document->CreatePage();
    for (int index = 0; index < 3; ++index) m_list.push_back(m_document->GetPage(index));
    for (int index = 0; index < 2; ++index) {
      auto* page = new IDOMPage;
      m_reserved.push_back(page);
      // Index -1 appends to the reserved block, so m_reserved has the same order as the block in
      // the document.
      m_document->InsertPageAt(-1, page, true);
    }
    // Gives the block its place: list page 0, both reserved pages, then list pages 1 and 2.
    // Without an index the reserved pages have no number of their own.
    m_document->SetReservedPagesIndex(1);
  }

  std::unique_ptr<IDOMDocument> m_document;
  // Borrowed pointers, here and in m_reserved, used to recognise pages by identity. They are good
  // only as long as the document keeps those pages.
  std::vector<IDOMPage*> m_list;
  std::vector<IDOMPage*> m_reserved;
};

TEST_F(ReservedPages, CombinedNumberingWhileIncluded) {
  m_document->SetIncludeReservedPages(true);
  EXPECT_EQ(m_document->GetPagesCount(), 5);
  // Behind the block a list index is the combined index less the two reserved pages: combined 3 is
  // list page 3 - 2 = 1, combined 4 is list page 2.
  const std::vector<IDOMPage*> expected = {m_list[0], m_reserved[0], m_reserved[1], m_list[1], m_list[2]};
  const std::vector<bool> reserved = {false, true, true, false, false};
  for (int index = 0; index < 5; ++index) {
    EXPECT_EQ(m_document->GetPage(index), expected[static_cast<std::size_t>(index)]) << index;
    EXPECT_EQ(m_document->IsReservedPage(static_cast<unsigned short>(index)), reserved[static_cast<std::size_t>(index)])
        << index;
  }
  // With five pages counted, 5 is the first index past the end. Bad indexes throw here, whereas
  // DestroyPageAt and RemoveAllObjectsFromPage ignore them.
  EXPECT_THROW(m_document->GetPage(5), std::out_of_range);
  EXPECT_THROW(m_document->GetPage(-1), std::out_of_range);
}

TEST_F(ReservedPages, PageListAloneWhileNotIncluded) {
  EXPECT_EQ(m_document->GetPagesCount(), 3);
  for (int index = 0; index < 3; ++index) EXPECT_EQ(m_document->GetPage(index), m_list[static_cast<std::size_t>(index)]);
  // Index 3 would be valid in the combined numbering; with the reserved pages left out, the list
  // ends at 2.
  EXPECT_THROW(m_document->GetPage(3), std::out_of_range);
  // the reserved block is known whether or not it is counted
  EXPECT_TRUE(m_document->IsReservedPage(2));
}

// SetReservedPagesIndex is not called, so the reserved page gets no place in the numbering and
// index 0 still means the list page. The count includes it all the same: one list page and one
// reserved page make 2.
TEST(DocumentModel, NoReservedPageWithoutAnIndex) {
  const auto document = CreateDocumentModel(kA4, false);
  document->InsertPageAt(0, new IDOMPage, true);
  document->SetIncludeReservedPages(true);
  EXPECT_FALSE(document->IsReservedPage(0));
  EXPECT_EQ(document->GetPage(0), document->GetActivePage());
  EXPECT_EQ(document->GetPagesCount(), 2);
}

TEST(DocumentModel, InsertPageAtPlacesOrAppends) {
  struct Case {
    int index;
    std::vector<int> order;  // the pages by their number: 0, 1 the existing ones, 9 the new one
  };
  // Index 2 equals the number of existing pages and so appends. An index beyond that, such as 7,
  // and a negative one append as well instead of throwing.
  for (const Case& c : {Case{0, {9, 0, 1}}, Case{1, {0, 9, 1}}, Case{2, {0, 1, 9}}, Case{7, {0, 1, 9}},
                        Case{-1, {0, 1, 9}}}) {
    const auto document = CreateDocumentModel(kA4, false);
    document->CreatePage();
    // Fetched before the insertion, because the numbers shift afterwards: with index 0 the old
    // page 0 becomes page 1.
    std::vector<IDOMPage*> pages = {document->GetPage(0), document->GetPage(1)};
    auto* page = new IDOMPage;
    document->InsertPageAt(c.index, page, false);
    ASSERT_EQ(document->GetPagesCount(), 3) << c.index;
    for (std::size_t at = 0; at < c.order.size(); ++at) {
      // Translates the case's shorthand into a page: order {0, 9, 1} means old page 0, the new
      // page, old page 1.
      IDOMPage* expected = c.order[at] == 9 ? page : pages[static_cast<std::size_t>(c.order[at])];
      EXPECT_EQ(document->GetPage(static_cast<int>(at)), expected) << c.index << " at " << at;
    }
  }
}

TEST(DocumentModel, DestroyingPagesKeepsAnActivePage) {
  const auto document = CreateDocumentModel(kA4, false);
  IDOMPage* only = document->GetPage(0);
  only->GetContainer()->CreateText(u"alt");
  // With a single page, -1 and 1 are both outside the list, so neither call may touch it.
  document->DestroyPageAt(-1);
  document->DestroyPageAt(1);
  EXPECT_EQ(document->GetPage(0), only);
  // Removing the last page leaves a fresh empty one in its place. The checks below look at the
  // count of elements and not at the pointer, since `only` no longer points to a live page and a
  // new page could get the same address.
  document->DestroyPageAt(0);
  ASSERT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(document->GetActivePageIndex(), 0);
  EXPECT_EQ(document->GetActivePage()->GetContainer()->GetCount(), 0);

  document->CreatePage();
  document->CreatePage();
  // Three pages now, with page 0 active. Destroying page 1 makes the page that followed it active,
  // which has moved from index 2 to index 1.
  document->SetActivePage(0);
  document->DestroyPageAt(1);
  EXPECT_EQ(document->GetActivePageIndex(), 1);
  EXPECT_EQ(document->GetActivePage(), document->GetPage(1));

  // Unlike RemoveAllPages, which leaves a count of 0, this ends with one active page.
  document->DestroyAllPages();
  EXPECT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(document->GetActivePageIndex(), 0);
}

TEST(DocumentModel, RemoveAllObjectsKeepsThePage) {
  const auto document = CreateDocumentModel(kA4, false);
  document->GetPage(0)->GetContainer()->CreateText(u"a");
  document->GetPage(0)->GetContainer()->CreateText(u"b");
  // Indexes outside the list are ignored; the count of 2 below shows that neither call fell back
  // to page 0.
  document->RemoveAllObjectsFromPage(1);
  document->RemoveAllObjectsFromPage(-1);
  EXPECT_EQ(document->GetPage(0)->GetContainer()->GetCount(), 2);
  document->RemoveAllObjectsFromPage(0);
  EXPECT_EQ(document->GetPagesCount(), 1);
  EXPECT_EQ(document->GetPage(0)->GetContainer()->GetCount(), 0);
}

TEST(DocumentModel, PagesMoveBetweenDocuments) {
  const auto contents = CreateDocumentModel(kA4, false);
  contents->CreatePage();
  const auto main = CreateDocumentModel(kA4, false);
  IDOMPage* first = contents->GetPage(0);
  IDOMPage* second = contents->GetPage(1);
  // The indexes 1 and 2 lie at or past the end of a reserved block that is still empty, so the
  // pages are appended and come back as reserved pages 0 and 1.
  main->InsertPageAt(1, first, true);
  main->InsertPageAt(2, second, true);
  // Until this call both documents list the same two pages. RemoveAllPages lets go of them without
  // destroying them, which leaves `main` as their only holder.
  contents->RemoveAllPages();
  EXPECT_EQ(contents->GetPagesCount(), 0);
  ASSERT_EQ(main->GetReservedPagesCount(), 2);
  EXPECT_EQ(main->GetReservedPageAt(0), first);
  EXPECT_EQ(main->GetReservedPageAt(1), second);
}

TEST(DocumentModel, BookmarksAreKeptAndTheLastOneMoves) {
  const auto document = CreateDocumentModel(kA4, false);
  // Without a bookmark there is nothing to move: the call is harmless and must not create an
  // entry.
  document->AdjustLastBookmark(3, 100);
  EXPECT_EQ(document->GetBookmarkCount(), 0);
  document->AddBookmark(u"Titel 01", 0, u"T01", 0, 800);
  document->AddBookmark(u"Titel 01.02", 1, u"T0102", 1, 700);
  // Changes page and height of the newest entry only, here from page 1 and 700 to page 2 and
  // 650.5. Its title, destination and depth stay, and so does the whole first entry.
  document->AdjustLastBookmark(2, 650.5f);
  ASSERT_EQ(document->GetBookmarkCount(), 2);
  const IDOMBookmarkEntry* first = document->GetBookmarkAt(0);
  EXPECT_EQ(std::u16string(first->GetTitle()), u"Titel 01");
  EXPECT_EQ(first->GetPage(), 0);
  EXPECT_EQ(first->GetHeight(), 800);
  const IDOMBookmarkEntry* last = document->GetBookmarkAt(1);
  EXPECT_EQ(std::u16string(last->GetNamedDestination()), u"T0102");
  EXPECT_EQ(last->GetDepth(), 1);
  EXPECT_EQ(last->GetPage(), 2);
  EXPECT_EQ(last->GetHeight(), 650.5f);
}

TEST(DocumentModel, PageHoldsTheWaterMarkItWasGivenSharedUntilAnotherReplacesIt) {
  struct Case {
    const char* name;
    bool replaceRaw;  // replaced by the caller's pointers, or cleared by null ones
  };
  for (const Case& c : {Case{"replaced by raw pointers", true}, Case{"cleared", false}}) {
    IDOMPage page;
    auto text = std::make_shared<const std::u16string>(u"ENTWURF");
    auto font = std::make_shared<const std::u16string>(u"Helvetica");
    auto image = std::make_shared<IDOMImage>();
    // Weak pointers watch the objects without keeping them alive, so their expiry shows the moment
    // the page lets go.
    const std::weak_ptr<const std::u16string> textSeen = text;
    const std::weak_ptr<const std::u16string> fontSeen = font;
    const std::weak_ptr<IDOMImage> imageSeen = image;
    page.SetWaterMarkText(text, font, 40);
    page.SetWaterMarkImage(image);
    // After these resets the page is the only holder left. If it had kept plain pointers, the
    // three objects would be gone and the assertions below would stop the test.
    text.reset();
    font.reset();
    image.reset();
    ASSERT_FALSE(textSeen.expired()) << c.name;
    ASSERT_FALSE(fontSeen.expired()) << c.name;
    ASSERT_FALSE(imageSeen.expired()) << c.name;
    EXPECT_EQ(std::u16string(page.GetWaterMarkText()), u"ENTWURF") << c.name;
    EXPECT_EQ(std::u16string(page.GetWaterMarkFontName()), u"Helvetica") << c.name;
    EXPECT_FLOAT_EQ(page.GetWaterMarkFontSize(), 40) << c.name;
    EXPECT_EQ(page.GetWaterMarkImage(), imageSeen.lock().get()) << c.name;

    const std::u16string callers = u"KOPIE";
    IDOMImage callersImage;
    if (c.replaceRaw) {
      page.SetWaterMarkText(callers.c_str(), u"Courier", 30);
      page.SetWaterMarkImage(&callersImage);
    } else {
      // The typed empty pointers choose the overload that shares ownership. A plain nullptr as
      // first argument would select the raw pointer overload instead.
      page.SetWaterMarkText(std::shared_ptr<const std::u16string>(), nullptr, 0);
      page.SetWaterMarkImage(std::shared_ptr<IDOMImage>());
    }
    EXPECT_TRUE(textSeen.expired()) << c.name;
    EXPECT_TRUE(fontSeen.expired()) << c.name;
    EXPECT_TRUE(imageSeen.expired()) << c.name;
    // Compares addresses, not texts: a raw pointer is handed back as it was given, without a copy,
    // so the caller has to keep the text and the image alive while the page uses them.
    EXPECT_EQ(page.GetWaterMarkText(), c.replaceRaw ? callers.c_str() : nullptr) << c.name;
    EXPECT_EQ(page.GetWaterMarkImage(), c.replaceRaw ? &callersImage : nullptr) << c.name;
  }
}

TEST(DocumentModel, EndDocumentWithoutDirectOutputWritesNothingAndKeepsThePages) {
  const auto document = CreateDocumentModel(kA4, false);
  document->GetPage(0)->GetContainer()->CreateText(u"bleibt");
  document->CreatePage();
  // Without a creator there is nothing to start, so a null stream is accepted, WriteActivePage has
  // no effect and EndDocument still reports success. The text stays on its page, where direct
  // output would have emptied it.
  document->StartDocument(nullptr);
  document->WriteActivePage();
  EXPECT_TRUE(document->EndDocument());
  EXPECT_EQ(document->GetPagesCount(), 2);
  EXPECT_EQ(document->GetPage(0)->GetContainer()->GetCount(), 1);
}

// Five pages of two texts each, made one after the other as the layouter makes them.
TEST(DirectOutput, EachPageIsWrittenOnceInOrderWithAtMostThreePagesHoldingElements) {
  // Declared ahead of the document, so the records outlive the creator that fills them.
  std::vector<WriteCall> calls;
  int ended = 0;
  WatchedDocument document(std::make_unique<RecordingCreator>(calls, false, &ended));
  document.StartDocument(nullptr);
  // The newest page and the one before it stay open. Making page 2 therefore writes page 0, and
  // making page 4 brings the count to 4 - 1 = 3.
  const std::vector<int> writtenAfterPage = {0, 0, 1, 2, 3};
  for (int page = 0; page < 5; ++page) {
    if (page > 0) document.CreatePage();
    EXPECT_EQ(document.GetWrittenPagesCount(), writtenAfterPage[static_cast<std::size_t>(page)]) << page;
    document.GetActivePage()->GetContainer()->CreateText(u"Zeile 1");
    document.GetActivePage()->GetContainer()->CreateText(u"Zeile 2");
  }
  // Three pages went out during layout; EndDocument adds the two still open and makes it 5.
  ASSERT_EQ(calls.size(), 3u);
  ASSERT_TRUE(document.EndDocument());
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(document.GetDocumentCreator(), nullptr);
  for (int index = 0; index < 5; ++index) {
    const WriteCall& call = calls[static_cast<std::size_t>(index)];
    EXPECT_EQ(call.page, document.GetPage(index)) << index;
    // -1 marks a page written for the first time. A late write onto a finished page carries that
    // page's PDF index instead, as the WriteActivePage test shows.
    EXPECT_EQ(call.pageIndex, -1) << index;
    EXPECT_EQ(call.endPage, index < 3) << index;  // the last two are finished when the file closes
    EXPECT_FALSE(call.reserved) << index;
    EXPECT_LE(call.pagesWithElements, 3) << index;
    // Writing empties a page but leaves it in the list, so its index and pointer stay valid.
    EXPECT_EQ(document.GetPage(index)->GetContainer()->GetCount(), 0) << index;
  }
  // the creator is gone: a second end writes nothing again
  EXPECT_TRUE(document.EndDocument());
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_EQ(ended, 1);
}

TEST(DirectOutput, ReservedPagesFollowTheRestAndTheirIndexReachesTheCreator) {
  std::vector<WriteCall> calls;
  auto creator = std::make_unique<RecordingCreator>(calls, false);
  // Taken before the move, which leaves `creator` empty. The pointer is good only until
  // EndDocument lets the creator go, so the index is checked before that.
  PDFDocumentCreator* watched = creator.get();
  WatchedDocument document(std::move(creator));
  document.StartDocument(nullptr);
  document.CreatePage();
  auto* contents = new IDOMPage;
  document.InsertPageAt(1, contents, true);
  document.SetReservedPagesIndex(1);
  EXPECT_EQ(watched->GetReservedPagesIndex(), 1);
  ASSERT_TRUE(document.EndDocument());
  // Two list pages and the reserved one. The reserved page is handed over last although its place
  // is index 1; the creator knows that place from the index passed on above.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].page, contents);
  EXPECT_TRUE(calls[2].reserved);
  EXPECT_FALSE(calls[2].endPage);
  EXPECT_EQ(calls[2].pageIndex, -1);
}

// Late elements on pages before, inside and after two reserved pages at index 1, with three of
// five pages written: which page goes out now, and under which PDF page index.
TEST(DirectOutput, WriteActivePageWritesOnlyPagesAlreadyWritten) {
  struct Case {
    bool include;
    int active;     // in the numbering in force
    int written;    // page list index written now, -1 for none
    int pdfIndex;
  };
  // Pages 0 to 2 of the list are written. With the block counted, index 4 is list page 4 - 2 = 2
  // and goes out, while index 5 is list page 3 and waits. Where `written` is -1, `pdfIndex` is not
  // checked.
  const std::vector<Case> cases = {
      {true, 0, 0, 0},    // before the block, written: onto its own PDF page
      {true, 1, -1, 0},   // reserved pages are written whole at the end
      {true, 2, -1, 0},
      {true, 3, 1, 1},    // after the block: the page list's index
      {true, 4, 2, 2},
      {true, 5, -1, 0},   // not written yet: keeps its late elements for the end
      {true, 6, -1, 0},
      {false, 0, 0, 0},
      {false, 2, 2, 2},
      {false, 3, -1, 0},
  };
  for (const Case& c : cases) {
    std::vector<WriteCall> calls;
    WatchedDocument document(std::make_unique<RecordingCreator>(calls, false));
    document.StartDocument(nullptr);
    for (int page = 1; page < 5; ++page) document.CreatePage();
    document.InsertPageAt(-1, new IDOMPage, true);
    document.InsertPageAt(-1, new IDOMPage, true);
    document.SetReservedPagesIndex(1);
    ASSERT_EQ(document.GetWrittenPagesCount(), 3);
    // Drops the three records made during layout, so that whatever follows comes from
    // WriteActivePage alone.
    calls.clear();
    // Must precede SetActivePage, which reads its index in the numbering then in force: 3 is list
    // page 1 with the block counted and list page 3 without it.
    document.SetIncludeReservedPages(c.include);
    document.SetActivePage(c.active);
    document.GetActivePage()->GetContainer()->CreateText(u"Seite x von 7");
    document.WriteActivePage();
    const std::string label = (c.include ? "included " : "") + std::to_string(c.active);
    if (c.written == -1) {
      EXPECT_TRUE(calls.empty()) << label;
      EXPECT_EQ(document.GetActivePage()->GetContainer()->GetCount(), 1) << label;
    } else {
      ASSERT_EQ(calls.size(), 1u) << label;
      // `written` is an index into the page list, so the reserved pages have to be left out before
      // it is looked up.
      document.SetIncludeReservedPages(false);
      EXPECT_EQ(calls[0].page, document.GetPage(c.written)) << label;
      EXPECT_EQ(calls[0].pageIndex, c.pdfIndex) << label;
      EXPECT_FALSE(calls[0].endPage) << label;
      EXPECT_FALSE(calls[0].reserved) << label;
    }
  }
}

TEST(DirectOutput, LateElementsOfAPageNotWrittenYetGoOutWithIt) {
  std::vector<WriteCall> calls;
  WatchedDocument document(std::make_unique<RecordingCreator>(calls, false));
  document.StartDocument(nullptr);
  document.CreatePage();
  // With two pages nothing has been written yet, so the late text simply joins page 0.
  // WriteActivePage leaves it there, and the page goes out once, as a new page with index -1.
  document.SetActivePage(0);
  document.GetActivePage()->GetContainer()->CreateText(u"Seite 1 von 2");
  document.WriteActivePage();
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(document.EndDocument());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].page, document.GetPage(0));
  EXPECT_EQ(calls[0].pageIndex, -1);
}

}  // namespace

// A template replaced while a print runs brings its own fonts: the writer of the started output
// looks up the fonts it has not met yet in the handler given last, never in the one it was
// started with, which the replaced template takes along.
TEST(DirectOutput, TheWriterLooksUpFontsInTheHandlerGivenLast) {
  // Held by a pointer so that it can be destroyed in the middle of the output.
  auto first = std::make_unique<CGlobalFontHandler>();
  CGlobalFontHandler second;
  const std::unique_ptr<IDOMDocument> document = CreateDocumentModel(kA4, true);
  document->SetFontHandler(first.get());
  CMemOutputStream output;
  document->StartDocument(&output);
  // Has to come after StartDocument, since the test is about a writer that has already been given
  // the first handler.
  document->SetFontHandler(&second);
  EXPECT_EQ(document->GetFontHandler(), &second);
  // From here on a lookup through the old handler would reach a destroyed object. The text with
  // the new font is added only afterwards, so its font cannot have been looked up earlier.
  first.reset();
  IDOMText* text = document->GetActivePage()->GetContainer()->CreateText(u"Zweite Vorlage");
  text->SetFontName(u"Helvetica-Bold");
  text->SetFontSize(10);
  text->SetPosition({50, 800});
  ASSERT_TRUE(document->EndDocument());
  // Built with an explicit length, because a PDF may contain zero bytes that would cut off a
  // string made from the pointer alone.
  const std::string pdf(reinterpret_cast<const char*>(output.GetData()), static_cast<std::size_t>(output.GetLength()));
  EXPECT_NE(pdf.find("/BaseFont /Helvetica-Bold"), std::string::npos);
}
