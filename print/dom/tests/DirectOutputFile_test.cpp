// A bill of five pages laid out in direct output and written to a file, read back with the PDF
// tools a user has: qpdf finds nothing wrong, pdfinfo sees the pages and the document
// information, pdftotext finds each page's texts on its page, the table of contents made last
// stands at its place, and a page count added late to the first page shows there. A write that
// fails on the way leaves the previous file and is reported. Under a German locale the file is
// the same.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/PDFDocumentCreator.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/dom/tests/DocumentOutputSupport.h"
#include "print/pdf/OutputStream.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/Metadata.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;
using orvodom::test::RecordingCreator;
using orvodom::test::WatchedDocument;
using orvodom::test::WriteCall;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::WriteFile;

// A fixed time makes the creation date predictable and lets two runs give the same bytes, which
// the size and locale comparisons below depend on.
std::time_t FixedClock() { return 1768478400; }  // 2026-01-15 12:00:00 UTC

// Filled by position, as in BillOptions{{420, 595}, false}, so the order of the members matters to
// the tests.
struct BillOptions {
  DOMDimension size{595, 842};
  bool contents = false;  // two table-of-contents pages at index 1, and the page count added late
};

// The y value counts upwards from the foot of the page: titles stand at height - 60, the late page
// count at 30.
void AddText(IDOMContainer& page, const char16_t* text, float x, float y, const char16_t* font, float size) {
  IDOMText* run = page.CreateText(text);
  run->SetPosition({x, y});
  run->SetFontName(font);
  run->SetFontSize(size);
}

// One page of the bill: a title, three lines with a rule under each, and a frame.
void FillPage(IDOMContainer& page, int number, float height) {
  const std::u16string title = u"Leistungsverzeichnis Seite " + Utf16(std::to_string(number));
  AddText(page, title.c_str(), 56, height - 60, u"Times-Bold", 16);
  for (int line = 0; line < 3; ++line) {
    // On a page 842 high the three lines stand at 742, 722 and 702.
    const float y = height - 100 - static_cast<float>(line) * 20;
    // Makes each number unique across the bill: page 3 gets 01.0030 to 01.0032, so a text found on
    // the wrong page is noticed.
    const std::u16string oz = u"01.00" + Utf16(std::to_string(number * 10 + line));
    AddText(page, oz.c_str(), 56, y, u"Helvetica", 10);
    AddText(page, u"Stra\u00DFenaufbruch", 110, y, u"Helvetica", 10);
    auto* rule = new IDOMLine;
    // The locale test searches the file for this width, written as "0.500000 w"; change both
    // together.
    rule->SetLineWidth(0.5f);
    rule->SetPosition({56, y - 4});
    rule->SetDirection({480, 0.5f});
    // Hands the rule over to the page, which is why nothing here deletes it.
    page.Add(rule);
  }
  IDOMBorder frame;
  frame.SetWidths(0.5f, 0.5f, 0.5f, 0.5f);
  IDOMRectangle* box = page.CreateRectangle(&frame);
  box->SetPosition({50, height - 40});
  box->SetDirection({495, height - 200});
}

// Writes the bill to the stream; the creator's calls go to `calls`. False when the file is not
// complete.
bool WriteBill(IOutputStream& output, const BillOptions& options, std::vector<WriteCall>& calls,
               const CMetadata* metadata = nullptr) {
  // Declared before the document so that it is destroyed after it; the document only gets a
  // pointer.
  CGlobalFontHandler fonts;
  WatchedDocument document(std::make_unique<RecordingCreator>(calls, true), options.size);
  document.SetFontHandler(&fonts);
  document.SetMetadata(metadata);
  document.StartDocument(&output);
  const float height = options.size.GetHeight();
  for (int page = 1; page <= 5; ++page) {
    if (page > 1) document.CreatePage();
    FillPage(*document.GetActivePage()->GetContainer(), page, height);
  }
  if (options.contents) {
    // the contents are laid out last, in a document of their own, and moved over
    const auto contents = CreateDocumentModel(options.size, false);
    // A new document already has one page, so a single call makes the two that are needed.
    contents->CreatePage();
    for (int page = 0; page < 2; ++page) {
      const std::u16string title = u"Inhaltsverzeichnis " + Utf16(std::to_string(page + 1));
      AddText(*contents->GetPage(page)->GetContainer(), title.c_str(), 56, height - 60, u"Helvetica-Bold", 14);
    }
    document.SetReservedPagesIndex(1);
    for (int page = 0; page < 2; ++page) document.InsertPageAt(1 + page, contents->GetPage(page), true);
    // The pages now belong to the bill. `contents` has to let go of them before it is destroyed at
    // the end of this block.
    contents->RemoveAllPages();
    document.SetTocOffset(2);
    // the page count goes onto the first page, written long ago
    document.SetIncludeReservedPages(true);
    // Page 0 lies before the reserved block and has the same number in either numbering. It was
    // emptied when it was written, so WriteActivePage sends just the new text, onto the existing
    // PDF page.
    document.SetActivePage(0);
    AddText(*document.GetActivePage()->GetContainer(), u"Seite 1 von 7", 480, 30, u"Helvetica-Oblique", 9);
    document.WriteActivePage();
    document.SetIncludeReservedPages(false);
  }
  return document.EndDocument();
}

bool WriteBillFile(const std::string& path, const BillOptions& options, const CMetadata* metadata = nullptr) {
  CFileOutputStream output(Utf16(path).c_str());
  std::vector<WriteCall> calls;
  return WriteBill(output, options, calls, metadata);
}

// The same number as first and last page limits the output to one page, and the final "-" sends it
// to standard output. The status is dropped: if the tool fails, the searches for expected texts
// fail too.
std::string PageText(const std::string& path, int page) {
  int status = 0;
  const std::string number = std::to_string(page);
  return RunTool({"pdftotext", "-enc", "UTF-8", "-f", number, "-l", number, path, "-"}, status);
}

class BillFile : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetClock(FixedClock); }
  // Takes the fixed clock away again, so that it does not reach tests outside this fixture.
  void TearDown() override { platform::SetClock(nullptr); }
  TempFolder m_folder;
};

TEST_F(BillFile, FivePagesOfTheSizeSetEachWithItsTexts) {
  const std::string path = m_folder.File("bill.pdf");
  std::vector<WriteCall> calls;
  {
    // The inner block ends the life of the stream before the tools open the file.
    CFileOutputStream output(Utf16(path).c_str());
    ASSERT_TRUE(WriteBill(output, BillOptions{{420, 595}, false}, calls));
  }
  // each page handed over once, in order, while no more than three pages held elements
  ASSERT_EQ(calls.size(), 5u);
  // Compares neighbours, which catches a page handed over twice in a row; together with the count
  // of 5 it stands for one call per page.
  for (std::size_t at = 1; at < calls.size(); ++at) EXPECT_NE(calls[at].page, calls[at - 1].page);
  for (const WriteCall& call : calls) {
    EXPECT_EQ(call.pageIndex, -1);
    EXPECT_LE(call.pagesWithElements, 3);
  }
  // A missing qpdf skips this check alone. Missing poppler tools end the test further down, after
  // the checks that need no tools have run.
  if (ToolAvailable("qpdf", "--version")) {
    EXPECT_EQ(QpdfCheckProblems(path), "");
  }
  if (!ToolAvailable("pdfinfo", "-v")) GTEST_SKIP() << "poppler-utils are not installed";
  int status = 0;
  const std::string info = RunTool({"pdfinfo", path}, status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +5\n"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +420 x 595 pts"))) << info;
  for (int page = 1; page <= 5; ++page) {
    const std::string text = PageText(path, page);
    EXPECT_NE(text.find("Leistungsverzeichnis Seite " + std::to_string(page)), std::string::npos) << page << text;
    // The last of the page's three numbers, 01.0012 on page 1, shows that the page was written to
    // its end.
    EXPECT_NE(text.find("01.00" + std::to_string(page * 10 + 2)), std::string::npos) << page << text;
    EXPECT_NE(text.find("Straßenaufbruch"), std::string::npos) << page << text;
    // The title of the next page must not appear: page 1 may not contain "Seite 2".
    EXPECT_EQ(text.find("Seite " + std::to_string(page + 1)), std::string::npos) << page << text;
  }
}

TEST_F(BillFile, TheContentsStandAtTheirPlaceAndTheLatePageCountOnTheFirstPage) {
  const std::string path = m_folder.File("contents.pdf");
  ASSERT_TRUE(WriteBillFile(path, BillOptions{{595, 842}, true}));
  if (ToolAvailable("qpdf", "--version")) {
    EXPECT_EQ(QpdfCheckProblems(path), "");
  }
  if (!ToolAvailable("pdftotext", "-v")) GTEST_SKIP() << "poppler-utils are not installed";
  // The two contents pages stand behind the first bill page, so from PDF page 4 on the bill page
  // is the PDF page less 2.
  const std::vector<std::string> expected = {"Leistungsverzeichnis Seite 1", "Inhaltsverzeichnis 1",
                                             "Inhaltsverzeichnis 2", "Leistungsverzeichnis Seite 2",
                                             "Leistungsverzeichnis Seite 3", "Leistungsverzeichnis Seite 4",
                                             "Leistungsverzeichnis Seite 5"};
  for (int page = 1; page <= 7; ++page) {
    const std::string text = PageText(path, page);
    EXPECT_NE(text.find(expected[static_cast<std::size_t>(page - 1)]), std::string::npos) << page << text;
    // One comparison covers both directions: the late text must be on page 1 and must be absent
    // from the other six.
    EXPECT_EQ(text.find("Seite 1 von 7") != std::string::npos, page == 1) << page << text;
  }
  int status = 0;
  EXPECT_TRUE(std::regex_search(RunTool({"pdfinfo", path}, status), std::regex("Pages: +7\n")));
}

TEST_F(BillFile, TheMetadataIsTheDocumentInformation) {
  CMetadata metadata;
  metadata.SetTitle(u"Angebot Rohbau");
  metadata.SetAuthor(u"Bauunternehmen Müller");
  metadata.SetSubject(u"Leistungsverzeichnis");
  metadata.AddKeyword(u"GAEB");
  const std::string path = m_folder.File("info.pdf");
  ASSERT_TRUE(WriteBillFile(path, BillOptions{}, &metadata));
  if (!ToolAvailable("pdfinfo", "-v")) GTEST_SKIP() << "poppler-utils are not installed";
  int status = 0;
  const std::string info = RunTool({"pdfinfo", path}, status);
  // The patterns allow for the padding pdfinfo puts after a label. Weekday and time of day are
  // left open, while month, day and year come from the fixed clock.
  for (const char* line : {"Title: +Angebot Rohbau\n", "Author: +Bauunternehmen Müller\n",
                           "Subject: +Leistungsverzeichnis\n", "Keywords: +GAEB\n", "CreationDate: +\\w{3} Jan 15 .*2026"}) {
    EXPECT_TRUE(std::regex_search(info, std::regex(line))) << line << "\n" << info;
  }
}

// Accepts the first `budget` bytes and fails every write after them.
class FailingFile : public CFileOutputStream {
 public:
  // Opens in the body and not through the base constructor, so the budget is set and the override
  // below is in force before anything can be written.
  FailingFile(const std::string& path, long budget) : m_budget(budget) { open(Utf16(path).c_str()); }

 protected:
  ssize_t WriteToFile(int descriptor, const void* bytes, std::size_t length) override {
    // A block that does not fit is refused whole: with 100 bytes left, one of 150 writes nothing.
    // Setting the budget to 0 makes the failure last, since a smaller block could otherwise still
    // get through later.
    if (static_cast<long>(length) > m_budget) {
      m_budget = 0;
      return -1;
    }
    m_budget -= static_cast<long>(length);
    return CFileOutputStream::WriteToFile(descriptor, bytes, length);
  }

 private:
  long m_budget;
};

TEST_F(BillFile, AWriteFailingOnTheWayIsReportedAndTheTargetKeepsItsPreviousFile) {
  // A run into memory gives the exact size of the finished file, from which the budgets are
  // derived.
  CMemOutputStream whole;
  std::vector<WriteCall> calls;
  ASSERT_TRUE(WriteBill(whole, BillOptions{{595, 842}, true}, calls));
  const long size = whole.GetLength();
  const std::string path = m_folder.File("previous.pdf");
  // The failure strikes at the very first byte, near the start, halfway and within the last 20
  // bytes, so an error at the close has to be reported as well.
  for (const long budget : {0L, 100L, size / 2, size - 20}) {
    WriteFile(path, "previous");
    FailingFile output(path, budget);
    std::vector<WriteCall> failedCalls;
    EXPECT_FALSE(WriteBill(output, BillOptions{{595, 842}, true}, failedCalls)) << budget;
    EXPECT_EQ(ReadFile(path), "previous") << budget;
    // The listing holds the old file alone, so a failed write leaves no partial file beside it.
    EXPECT_EQ(m_folder.Listing(), "previous.pdf") << budget;
  }
  // The counterpart with 100 bytes to spare: the same class succeeds, which ties the failures
  // above to the budget.
  FailingFile output(path, size + 100);
  std::vector<WriteCall> fineCalls;
  EXPECT_TRUE(WriteBill(output, BillOptions{{595, 842}, true}, fineCalls));
  // Read while `output` is still alive, so EndDocument itself must have put the complete file in
  // place.
  EXPECT_EQ(static_cast<long>(ReadFile(path).size()), size);
}

TEST_F(BillFile, WriteDocumentReportsAFailedFileToo) {
  // Without direct output the finished document goes to the writer in one call, a different route
  // from WriteBill, and its result must report the failure too.
  const auto document = CreateDocumentModel({595, 842}, false);
  CGlobalFontHandler fonts;
  document->SetFontHandler(&fonts);
  FillPage(*document->GetPage(0)->GetContainer(), 1, 842);
  const std::string path = m_folder.File("whole.pdf");
  WriteFile(path, "previous");
  {
    FailingFile output(path, 200);
    EXPECT_FALSE(CreatePDFWriter()->WriteDocument(&output, document.get(), nullptr));
  }
  EXPECT_EQ(ReadFile(path), "previous");
  // The same document is written again after the failure, which shows that the failed attempt did
  // not use it up.
  CFileOutputStream output(Utf16(path).c_str());
  EXPECT_TRUE(CreatePDFWriter()->WriteDocument(&output, document.get(), nullptr));
  EXPECT_EQ(ReadFile(path).substr(0, 5), "%PDF-");
}

TEST_F(BillFile, TheFileIsTheSameUnderAGermanLocale) {
  const BillOptions options{{595, 842}, true};
  const std::string c = m_folder.File("c.pdf");
  ASSERT_TRUE(WriteBillFile(c, options));
  // Copied into a string, because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const std::string de = m_folder.File("de.pdf");
  const bool written = WriteBillFile(de, options);
  // Restored before the assertion, which leaves the test on failure and would otherwise pass the
  // German locale on to later tests.
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadFile(c), ReadFile(de));
  // Under the German locale a number formatted by the C library would read 0,500000, which PDF
  // does not accept as a number.
  EXPECT_NE(ReadFile(c).find("0.500000 w"), std::string::npos);
}

}  // namespace
