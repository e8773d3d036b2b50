// The writer as the page model drives it: the header, pages ended and made current again, the
// reserved page node, fonts looked up in the font handler, colour spaces and patterns per page,
// the document information with its date, and the close with the cross-reference table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFInfo.h"
#include "print/pdf/PDFPage.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/Metadata.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

using namespace orvopdf::test;

constexpr std::time_t kJanuary = 1768478400;  // 2026-01-15 12:00:00 UTC
// The two times lie on either side of the change to daylight saving, so a zone such as
// Europe/Berlin has a different offset for each.
constexpr std::time_t kJuly = 1784116800;     // 2026-07-15 12:00:00 UTC

// This outlives every fixture, so a test that changes it has to put kJanuary back.
std::time_t g_fixedTime = kJanuary;
std::time_t AdjustableClock() { return g_fixedTime; }

// TZ for the lifetime of the object; the previous value comes back after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied because the pointer from getenv may become invalid at the next
    // setenv. m_hadOld keeps a TZ that was set but empty apart from one that was absent.
    if (const char* old = std::getenv("TZ")) m_old = old, m_hadOld = true;
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed variable now, before local times are computed.
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_hadOld) {
      setenv("TZ", m_old.c_str(), 1);
    } else {
      // An absent TZ is removed again and not set to an empty text, since an empty TZ selects UTC
      // and not the system's own zone.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string m_old;
  bool m_hadOld = false;
};

// Runs a writer on a memory stream under a fixed clock. A test draws first, then calls Close,
// which fills m_file and m_parsed; Object and ObjectsWith read these, so they find nothing of the
// current document before that. The members are declared so that the writer is destroyed before
// the stream and the font handler it points to.
class DocumentWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(AdjustableClock);
    Restart();
  }
  // A new writer on a new stream growing by `blockSize` bytes.
  void Restart(int blockSize = 1024) {
    // The old writer goes first, because the next line destroys the stream it still points to.
    m_writer.reset();
    m_output = std::make_unique<CMemOutputStream>(blockSize);
    m_writer = std::make_unique<COrvoPDFLib>();
    m_writer->SetOutputStream(m_output.get());
    // A failed ASSERT leaves only this function, so the font handler would not be set although the
    // test itself goes on.
    ASSERT_TRUE(m_writer->BeginOutput());
    m_writer->SetFontHandler(&m_handler);
  }
  // The clock setting is global to the process, so it is taken back before other tests run.
  void TearDown() override { platform::SetClock(nullptr); }

  // Closes the file and takes it apart.
  std::string Close() {
    EXPECT_TRUE(m_writer->CloseFile());
    m_file = Bytes(m_output->GetData(), m_output->GetLength());
    m_parsed = ParsePDF(m_file);
    EXPECT_EQ(m_parsed.error, "");
    return m_file;
  }
  std::string Object(int number) const { return ObjectAt(m_file, m_parsed, number); }
  // The numbers of the written objects whose text holds `part`.
  std::vector<int> ObjectsWith(const std::string& part) const {
    std::vector<int> numbers;
    // Entry 0 is the head of the free list and never an object, so the search starts at 1. Free
    // numbers give an empty text and drop out by themselves.
    for (int n = 1; n < static_cast<int>(m_parsed.xref.size()); ++n) {
      if (Object(n).find(part) != std::string::npos) numbers.push_back(n);
    }
    return numbers;
  }
  // The -1 for a missing page cannot be mistaken for an object number.
  static int PageNumber(CPDFPage* page) { return page ? page->GetObjectID() : -1; }

  CGlobalFontHandler m_handler;
  std::unique_ptr<CMemOutputStream> m_output;
  std::unique_ptr<COrvoPDFLib> m_writer;
  std::string m_file;
  ParsedPDF m_parsed;
};

TEST_F(DocumentWriterTest, EmptyDocumentIsFramedAndGetsTheBlankPage) {
  const std::string file = Close();
  // rfind with start 0 can match only at the very beginning, so this tests a prefix. Object 2, the
  // catalog, is written first, although the page tree holds number 1.
  EXPECT_EQ(file.rfind("%PDF-1.3\n2 0 obj\n", 0), 0u) << file.substr(0, 40);
  // The 1 skips the line feed before "xref". If nothing is found, npos + 1 wraps to 0, which the
  // next line catches.
  const std::size_t xref = file.rfind("\nxref\n") + 1;
  ASSERT_NE(xref, 0u);
  const std::string tail = "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
  EXPECT_NE(Object(1).find("/Type /Pages\n/Count 1\n/Kids ["), std::string::npos) << Object(1);
  EXPECT_NE(Object(2).find("/Type /Catalog\n/Pages 1 0 R\n"), std::string::npos) << Object(2);
  EXPECT_NE(Object(3).find("/CreationDate (D:"), std::string::npos) << Object(3);
  EXPECT_NE(m_parsed.trailer.find("/Info 3 0 R\n/Root 2 0 R\n"), std::string::npos) << m_parsed.trailer;
  // The line feed in the pattern keeps "/Type /Pages" of the tree from counting as a page.
  const std::vector<int> pages = ObjectsWith("/Type /Page\n");
  ASSERT_EQ(pages.size(), 1u);
  // The digits are those of the nearest float: 595.28f printed with six decimals is 595.280029.
  EXPECT_NE(Object(pages[0]).find("/MediaBox [0 0 595.280029 841.890015]"), std::string::npos) << Object(pages[0]);
  // no fonts, no images
  EXPECT_EQ(ObjectsWith("/ProcSet[/PDF]\n").size(), 1u);
  for (const auto& entry : m_parsed.xref) EXPECT_EQ(entry.raw.size(), 20u) << entry.raw;
}

TEST_F(DocumentWriterTest, EndedPagesWriteTheirDeferredStreamsAtTheClose) {
  m_writer->CreateNewPage(595.28f, 841.89f, false);
  // The page pointers are kept until after the close, where their object numbers are needed, so
  // the writer must keep its pages alive that long.
  CPDFPage* first = m_writer->GetActivePage();
  m_writer->Rect(10, 10, 20, 20);
  m_writer->Stroke();
  m_writer->EndPage();
  m_writer->CreateNewPage(595.28f, 841.89f, false);
  CPDFPage* second = m_writer->GetActivePage();
  m_writer->EndPage();
  m_writer->CreateNewPage(595.28f, 841.89f, false);
  CPDFPage* third = m_writer->GetActivePage();
  m_writer->MoveTo(1, 1);
  m_writer->LineTo(2, 2);
  m_writer->Stroke();
  // The third page is left without EndPage and page 0 becomes current again. The circle below must
  // therefore land in the first page's deferred stream, because its main stream is already
  // written.
  m_writer->SetActivePage(0);
  m_writer->Circle(50, 50, 5);
  m_writer->Fill();
  Close();

  EXPECT_NE(Object(1).find("/Count 3\n/Kids [" + std::to_string(PageNumber(first)) + " 0 R " +
                           std::to_string(PageNumber(second)) + " 0 R " + std::to_string(PageNumber(third)) +
                           " 0 R ]>>\n"),
            std::string::npos)
      << Object(1);
  struct Expected {
    CPDFPage* page;
    const char* deferredBody;  // null: one content stream
  };
  // The circle's path starts at its rightmost point, 50 + 5 = 55, which gives the "55.000000
  // 50.000000 m" expected first. The second page was ended but got nothing more, and the third has
  // no deferred stream.
  for (const Expected& e : {Expected{first, "55.000000 50.000000 m\n"}, Expected{second, ""}, Expected{third, nullptr}}) {
    const std::string dictionary = Object(PageNumber(e.page));
    // A page takes consecutive numbers: itself, then its resources, then its main stream.
    const int resources = PageNumber(e.page) + 1, main = PageNumber(e.page) + 2;
    if (!e.deferredBody) {
      EXPECT_NE(dictionary.find("/Contents [" + std::to_string(main) + " 0 R]"), std::string::npos) << dictionary;
      EXPECT_NE(StreamBody(Object(main)).find(" l\n"), std::string::npos);
      continue;
    }
    const std::string deferred = "/Contents [" + std::to_string(main) + " 0 R ";
    const std::size_t at = dictionary.find(deferred);
    ASSERT_NE(at, std::string::npos) << dictionary;
    // The deferred stream's number follows the main one in the array. With "/Contents [5 0 R 12 0
    // R]" the search text ends after "5 0 R " and atoi reads 12, stopping at the blank.
    const int deferredNumber = std::atoi(dictionary.c_str() + at + deferred.size());
    EXPECT_EQ(StreamBody(Object(deferredNumber)).rfind(e.deferredBody, 0), 0u) << Object(deferredNumber);
    // Every text begins with an empty prefix, so the check above proves nothing for the second
    // page; the stated length of 0 does.
    if (*e.deferredBody == '\0') {
      EXPECT_NE(Object(deferredNumber).find("/Length 0\n"), std::string::npos);
    }
    EXPECT_NE(Object(resources).find("/ProcSet[/PDF]"), std::string::npos) << Object(resources);
  }
  // the main stream of the first page was written when it ended, before the later pages
  EXPECT_LT(m_parsed.xref[static_cast<std::size_t>(PageNumber(first) + 2)].field,
            m_parsed.xref[static_cast<std::size_t>(PageNumber(second))].field);
}

TEST_F(DocumentWriterTest, ReservedPagesStandWhereTheyArePlaced) {
  struct Case {
    const char* name;
    int ownPages;
    int position;  // -1: never placed
    std::function<std::string(int reservedNode, const std::vector<int>& own)> kids;
    // The count covers pages and not nodes: two own and two reserved pages make 4, although the
    // kids array has three entries. Reserved pages that are never placed do not count.
    int count;
  };
  const std::vector<Case> cases = {
      {"at the front", 2, 0,
       [](int node, const std::vector<int>& own) {
         return "[" + std::to_string(node) + " 0 R " + std::to_string(own[0]) + " 0 R " + std::to_string(own[1]) + " 0 R ]";
       },
       4},
      {"past the end is clamped to the end", 1, 7,
       [](int node, const std::vector<int>& own) {
         return "[" + std::to_string(own[0]) + " 0 R " + std::to_string(node) + " 0 R ]";
       },
       3},
      {"never placed", 1, -1,
       [](int, const std::vector<int>& own) { return "[" + std::to_string(own[0]) + " 0 R ]"; }, 1},
      {"reserved only: the blank page follows", 0, 0,
       [](int node, const std::vector<int>& own) {
         return "[" + std::to_string(node) + " 0 R " + std::to_string(own[0]) + " 0 R ]";
       },
       3},
  };
  for (const Case& c : cases) {
    // Each case gets a new writer, so pages and object numbers of the previous case have no
    // influence.
    Restart();
    std::vector<int> own;
    for (int i = 0; i < c.ownPages; ++i) {
      m_writer->CreateNewPage(100, 100, false);
      own.push_back(PageNumber(m_writer->GetActivePage()));
      m_writer->EndPage();
    }
    std::vector<int> reserved;
    for (int i = 0; i < 2; ++i) {
      m_writer->CreateNewPage(200, 200, true);
      reserved.push_back(PageNumber(m_writer->GetActivePage()));
      m_writer->EndPage();
    }
    // The reserved node is created with the first reserved page and takes its number just before
    // it.
    const int node = reserved[0] - 1;
    if (c.position != -1) m_writer->ReservePagesAt(c.position);
    Close();
    // The blank page comes into being during the close, so its number is unknown until then. Its
    // A4 width tells it apart from the reserved pages, which are 200 wide.
    if (c.ownPages == 0) own.push_back(ObjectsWith("/MediaBox [0 0 595.280029").at(0));
    EXPECT_NE(Object(1).find("/Count " + std::to_string(c.count) + "\n/Kids " + c.kids(node, own) + ">>\n"),
              std::string::npos)
        << c.name << "\n"
        << Object(1);
    if (c.position == -1) {
      // Reserved pages without a place must leave no object in the file. The range runs from the
      // node to the last page plus 3, which takes in its resources, main stream and deferred
      // stream; Object gives an empty text for numbers not in use.
      for (int number = node; number <= reserved.back() + 3; ++number) EXPECT_EQ(Object(number), "") << c.name;
      continue;
    }
    EXPECT_NE(Object(node).find("/Type /Pages\n/Count 2\n/Kids [" + std::to_string(reserved[0]) + " 0 R " +
                                std::to_string(reserved[1]) + " 0 R ]/Parent 1 0 R\n>>\n"),
              std::string::npos)
        << c.name << "\n"
        << Object(node);
    // A reserved page names the node as its parent and not the root, while the node itself points
    // to object 1.
    EXPECT_NE(Object(reserved[0]).find("/Parent " + std::to_string(node) + " 0 R"), std::string::npos) << c.name;
  }
}

TEST_F(DocumentWriterTest, SetActivePagePastTheOwnPagesLeavesNoPage) {
  m_writer->CreateNewPage(100, 100, false);
  m_writer->EndPage();
  // The single own page has index 0, so 1 is the first index past the end. The call must clear the
  // current page and not keep the old one.
  m_writer->SetActivePage(1);
  EXPECT_EQ(m_writer->GetActivePage(), nullptr);
  EXPECT_EQ(m_writer->GetContentsStream(), nullptr);
  // drawing without a stream does nothing
  EXPECT_TRUE(m_writer->Rect(1, 1, 1, 1));
  // Fonts belong to the writer and not to a page, so the look-up works and hands out number 0 even
  // with no page current.
  EXPECT_EQ(m_writer->FindFont("Helvetica", nullptr, 10, 400, false, true), 0);
  m_writer->SetActivePage(-1);
  EXPECT_EQ(m_writer->GetActivePage(), nullptr);
  m_writer->SetActivePage(0);
  ASSERT_NE(m_writer->GetActivePage(), nullptr);
  Close();
  // The rectangle drawn without a page must be dropped, not saved for the next page made current.
  // No stream may therefore hold the "re" operator.
  for (const int n : ObjectsWith("stream\n")) EXPECT_EQ(Object(n).find(" re"), std::string::npos) << Object(n);
}

TEST_F(DocumentWriterTest, PagesEndOnceAndFontsAreFoundAgain) {
  m_writer->CreateNewPage(100, 100, false);
  const int helvetica = m_writer->FindFont("Helvetica", nullptr, 10, 400, false, true);
  EXPECT_EQ(helvetica, 0);
  // Neither the leading @ nor another size makes a new font, and on the next line neither does
  // naming the code page.
  EXPECT_EQ(m_writer->FindFont("@Helvetica", nullptr, 12, 400, false, true), helvetica);
  EXPECT_EQ(m_writer->FindFont("Helvetica", "winansi1252", 12, 400, false, true), helvetica);
  EXPECT_EQ(m_writer->FindFont("No Such Font", nullptr, 12, 400, false, true), -1);
  // Both a failed look-up's -1 and a number that was never handed out are refused, so the result
  // of FindFont can be passed on unchecked.
  EXPECT_FALSE(m_writer->SetFont(-1, 10));
  EXPECT_FALSE(m_writer->SetFont(7, 10));
  EXPECT_FALSE(m_writer->IsUnicodeFont(helvetica));
  m_writer->EndPage();
  // The second EndPage must write nothing, or the page's stream would be in the file twice. The
  // unchanged stream length shows this.
  const long afterFirstEnd = m_output->GetLength();
  m_writer->EndPage();
  EXPECT_EQ(m_output->GetLength(), afterFirstEnd);
  // a symbol font selected on every page stays one font
  for (int page = 0; page < 3; ++page) {
    m_writer->CreateNewPage(100, 100, false);
    EXPECT_EQ(m_writer->FindFont("ZapfDingbats", nullptr, 10, 400, false, true), 1);
    m_writer->EndPage();
  }
  Close();
  // Four pages use two fonts in total: Helvetica as number 0 and ZapfDingbats as number 1.
  EXPECT_EQ(ObjectsWith("/Type /Font\n").size(), 2u);
  const std::vector<int> helveticas = ObjectsWith("/BaseFont /Helvetica\n");
  ASSERT_EQ(helveticas.size(), 1u);
  EXPECT_EQ(Object(helveticas[0]).substr(Object(helveticas[0]).find("<<")),
            "<<\n/Type /Font\n/Subtype /Type1\n/Encoding /WinAnsiEncoding\n/Name /F0\n/BaseFont /Helvetica\n>>\n"
            "endobj\n");
  const std::vector<int> dingbats = ObjectsWith("/BaseFont /ZapfDingbats\n");
  ASSERT_EQ(dingbats.size(), 1u);
  // ZapfDingbats has its own built-in encoding, so its dictionary must not name WinAnsiEncoding as
  // Helvetica's does.
  EXPECT_EQ(Object(dingbats[0]).find("/Encoding"), std::string::npos);
  // One resource dictionary lists F0 as its sole font, that of the first page. The three later
  // pages must not inherit it.
  EXPECT_EQ(ObjectsWith("/Font << \n/F0 " + std::to_string(helveticas[0]) + " 0 R \n>>\n").size(), 1u);
}

TEST_F(DocumentWriterTest, AFontFirstUsedAfterThePageEndedIsInItsResources) {
  m_writer->CreateNewPage(100, 100, false);
  m_writer->FindFont("Helvetica", nullptr, 10, 400, false, true);
  m_writer->SetTextAt(10, 10, "Position");
  m_writer->EndPage();
  m_writer->CreateNewPage(100, 100, false);
  m_writer->EndPage();
  m_writer->SetActivePage(0);
  // This font is first used after page 0 has ended. It can be in the page's resources only if that
  // dictionary is written at the close and not at EndPage; otherwise the text would name a font
  // the page does not list.
  const int oblique = m_writer->FindFont("Helvetica-Oblique", nullptr, 8, 400, false, true);
  m_writer->SetTextAt(10, 5, "Seite 1 von 2");
  Close();
  const int resources = PageNumber(m_writer->GetActivePage()) + 1;
  EXPECT_NE(Object(resources).find("/F" + std::to_string(oblique) + " "), std::string::npos) << Object(resources);
  EXPECT_NE(Object(resources).find("/ProcSet[/PDF/Text]"), std::string::npos) << Object(resources);
}

TEST_F(DocumentWriterTest, ColourSpacesAreListedOnThePageThatMarkedThem) {
  m_writer->CreateNewPage(100, 100, false);
  // The CMYK fill colour has to be set before MakeSpotColor, which takes it as the spot colour's
  // full-tint value. It returns below as /C1[0.1 0.2 0.3 0.4], written with six decimals.
  m_writer->SetColor(PDFColorFill, PDFCMYK, 0.1f, 0.2f, 0.3f, 0.4f);
  const int spot = m_writer->MakeSpotColor("HKS 43");
  EXPECT_EQ(m_writer->MakeSpotColor("HKS 43"), spot);
  // Selecting the spot colour is what lists CS0 on the current page. The second page never selects
  // it, so CS0 must be missing there.
  m_writer->SetColor(PDFColorFill, PDFSpotColor, static_cast<float>(spot), 1);
  m_writer->Rect(0, 0, 10, 10);
  m_writer->Fill();
  const int first = m_writer->GetActivePage()->GetObjectID();
  m_writer->EndPage();
  m_writer->CreateNewPage(100, 100, false);
  const int second = m_writer->GetActivePage()->GetObjectID();
  // an uncoloured pattern used twice: two pattern colour spaces
  const int pattern = m_writer->BeginPattern(10, 10, 10, 10, 2);
  // Patterns do not nest: while one is open, a second BeginPattern gives -1 and the first stays
  // usable.
  EXPECT_EQ(m_writer->BeginPattern(10, 10, 10, 10, 2), -1);
  m_writer->FindFont("Courier", nullptr, 5, 400, false, true);
  m_writer->SetTextAt(1, 1, "x");
  m_writer->EndPattern(pattern);
  // An uncoloured pattern takes its colour from the fill colour set before it. Here that is RGB,
  // so the pattern's colour spaces are based on /DeviceRGB, and the two selections below make CS1
  // and CS2.
  m_writer->SetColor(PDFColorFill, PDFRGB, 1, 0, 0);
  m_writer->SetColor(PDFColorFill, PDFPatternColor, static_cast<float>(pattern));
  m_writer->SetColor(PDFColorFill, PDFPatternColor, static_cast<float>(pattern));
  Close();
  const std::string firstResources = Object(first + 1);
  EXPECT_NE(firstResources.find("/ColorSpace\n<<\n/CS0 "), std::string::npos) << firstResources;
  const std::string secondResources = Object(second + 1);
  EXPECT_EQ(secondResources.find("/CS0 "), std::string::npos) << secondResources;
  EXPECT_NE(secondResources.find("/CS1 "), std::string::npos) << secondResources;
  EXPECT_NE(secondResources.find("/CS2 "), std::string::npos) << secondResources;
  EXPECT_NE(secondResources.find("/Pattern<<\n/P0 "), std::string::npos) << secondResources;
  // A blank is not allowed inside a PDF name, so "HKS 43" is written with the blank as #20.
  const std::vector<int> separations = ObjectsWith("[/Separation/HKS#2043\n");
  ASSERT_EQ(separations.size(), 1u);
  EXPECT_NE(Object(separations[0]).find("/DeviceCMYK<<\n/Range[0 1 0 1 0 1 0 1]\n/C0[0 0 0 0]\n"
                                        "/C1[0.100000 0.200000 0.300000 0.400000]\n"),
            std::string::npos)
      << Object(separations[0]);
  EXPECT_EQ(ObjectsWith("[/Pattern/DeviceRGB]").size(), 2u);
  // the pattern's own resources name the font its content uses
  const std::vector<int> patterns = ObjectsWith("/PatternType 1");
  ASSERT_EQ(patterns.size(), 1u);
  // The pattern's resources take the number after the pattern's own, and the font looked up while
  // it was open is listed there.
  EXPECT_NE(Object(patterns[0] + 1).find("/F0 "), std::string::npos) << Object(patterns[0] + 1);
}

std::string Narrow(const char16_t* text) {
  std::string narrow;
  // The cast keeps the low byte of each character, which is enough for a date made of ASCII
  // characters.
  for (; *text; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

TEST_F(DocumentWriterTest, InfoWithoutMetadataHoldsDateAndProducerOnly) {
  Close();
  const std::string info = Object(3);
  // The expected date is taken from the writer, because the local time and offset depend on the
  // time zone of the machine that runs the test.
  const std::string date = Narrow(m_writer->GetPDFInfo()->GetCreationDate());
  // The length is always 21: 14 digits of date and time, one sign or Z, and six characters for the
  // offset, such as 01'00'.
  EXPECT_EQ(date.size(), 21u) << date;
  EXPECT_EQ(info.substr(info.find("<<")),
            "<<\n/CreationDate (D:" + date + ")\n/Producer (Orvo PDFLib 4.0 Unicode)\n>>\nendobj\n");
}

TEST(PDFInfoDate, OffsetFollowsTheTimeZoneAndDaylightSaving) {
  struct Case {
    const char* zone;
    std::time_t time;
    const char* expected;
  };
  // Noon UTC is 13:00 in Berlin in January and 14:00 in July. In a POSIX zone text a positive
  // number lies west of UTC, so XYZ5:30 gives 12:00 - 5:30 = 06:30 and the offset -05'30'.
  for (const Case& c : {Case{"Europe/Berlin", kJanuary, "20260115130000+01'00'"},
                        Case{"Europe/Berlin", kJuly, "20260715140000+02'00'"},
                        Case{"UTC", kJanuary, "20260115120000Z00'00'"},
                        Case{"XYZ5:30", kJanuary, "20260115063000-05'30'"}}) {
    // The zone has to be in place before the writer runs, and the object restores the old one at
    // the end of each pass.
    ScopedTimeZone zone(c.zone);
    g_fixedTime = c.time;
    platform::SetClock(AdjustableClock);
    COrvoPDFLib writer;
    CMemOutputStream output;
    writer.SetOutputStream(&output);
    writer.BeginOutput();
    writer.CloseFile();
    platform::SetClock(nullptr);
    const std::string file = Bytes(output.GetData(), output.GetLength());
    EXPECT_NE(file.find(std::string("/CreationDate (D:") + c.expected + ")\n"), std::string::npos) << c.zone;
    EXPECT_EQ(Narrow(writer.GetPDFInfo()->GetCreationDate()), c.expected);
  }
  // Later fixture tests read the same variable, so the January time is put back.
  g_fixedTime = kJanuary;
}

TEST_F(DocumentWriterTest, MetadataFillsTheInfoDictionary) {
  struct Case {
    const char* name;
    std::vector<std::u16string> keywords;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    std::string expected;  // after /Producer
  };
  const std::vector<Case> cases = {
      {"two keywords", {u"a", u"b"}, {}, "/Keywords (a\\r\\nb)>>\n"},
      {"a euro sign makes the whole string wide",
       {u"a", u"\u20AC"},
       {},
       [] {
         // FE FF is the UTF-16 byte order mark, and each character after it takes two bytes, 20 AC
         // being the euro sign. The array has zero bytes inside, so the string is built from its
         // size less the terminator; a constructor given just the pointer would stop at the first
         // zero.
         static const char kWide[] = "/Keywords (\xFE\xFF\0a\0\\r\0\\n\x20\xAC)>>\n";
         return std::string(kWide, sizeof kWide - 1);
       }()},
      {"key with blanks", {}, {{u"Bauvorhaben Nr", u"B 12"}}, "/Bauvorhaben#20Nr(B 12)>>\n"},
  };
  for (const Case& c : cases) {
    Restart();
    // The metadata is handed over by address and must stay alive until Close has written the
    // dictionary.
    CMetadata metadata;
    metadata.SetTitle(u"LV Rohbau");
    metadata.SetAuthor(u"Müller");
    for (const auto& keyword : c.keywords) metadata.AddKeyword(keyword.c_str());
    for (const auto& [key, value] : c.pairs) metadata.AddKeyValuePair(key.c_str(), value.c_str());
    m_writer->SetMetadata(&metadata);
    Close();
    const std::string info = Object(3);
    const std::string expected =
        "/Title (LV Rohbau)\n/Producer (Orvo PDFLib 4.0 Unicode)\n/Author (M\xFCller)\n" + c.expected;
    EXPECT_NE(info.find(expected), std::string::npos) << c.name << "\n" << info;
  }
}

// A stream whose writes stop taking bytes after a limit, like a full disk.
class FullDisk : public IOutputStream {
 public:
  explicit FullDisk(long room, bool closes = true) : m_room(room), m_closes(closes) {}
  bool close() override { return m_closes; }
  bool flush() override { return true; }
  int write(const void*, int length) override {
    // A write takes what still fits: with room for 100 bytes and 90 written, a write of 30 takes
    // 10 and the next takes 0. The short count is the sole sign of failure.
    const int taken = static_cast<int>(std::min<long>(length, m_room - m_written));
    m_written += taken;
    return taken;
  }
  // Reports the bytes really taken, which the test below uses as the size of the finished file.
  long tell() override { return m_written; }
  bool isopen() override { return true; }

 private:
  long m_room;
  bool m_closes;
  long m_written = 0;
};

TEST(PDFWriterClose, FailedWritesMakeTheCloseFail) {
  {
    COrvoPDFLib writer;
    EXPECT_TRUE(writer.CloseFile()) << "no stream was ever set";
  }
  auto write = [](long room, bool closes = true) {
    // The stream is declared before the writer, so it is still there when the writer is destroyed.
    FullDisk disk(room, closes);
    COrvoPDFLib writer;
    writer.SetOutputStream(&disk);
    writer.BeginOutput();
    writer.CreateNewPage(100, 100, false);
    writer.EndPage();
    const bool closed = writer.CloseFile();
    return std::make_pair(closed, disk.tell());
  };
  // The first run has ample room and measures how large the file gets, which gives the limit for
  // the tight case.
  const auto [roomyClosed, size] = write(1 << 20);
  EXPECT_TRUE(roomyClosed);
  // Room for 100 bytes fails early in the file, while size - 1 loses just the very last byte. Even
  // that must make CloseFile return false.
  for (const long room : {100L, size - 1}) EXPECT_FALSE(write(room).first) << room;
  // Here the writes all succeed and the stream's own close reports the failure, which CloseFile
  // must pass on.
  EXPECT_FALSE(write(1 << 20, false).first) << "the close failed";
}

TEST(PDFWriterFontHandler, FontsFoundBeforeAHandlerWasSetStayValid) {
  CMemOutputStream output;
  CGlobalFontHandler handler;
  {
    // The inner block ends the writer before the output is read, while the stream and the handler
    // outlive it.
    COrvoPDFLib writer;
    writer.SetOutputStream(&output);
    writer.BeginOutput();
    writer.CreateNewPage(100, 100, false);
    EXPECT_EQ(writer.FindFont("Times-Bold", nullptr, 10, 400, false, true), 0);
    // Setting the handler after a font was found must leave font 0 usable, since the text on the
    // next line is still written with it.
    writer.SetFontHandler(&handler);
    // The literal is split because a hex escape takes in all hex digits that follow, and the final
    // e would otherwise become part of \xDF.
    writer.SetTextAt(10, 10, "Gr\xF6\xDF" "e");
    EXPECT_EQ(writer.FindFont("Times-Bold", nullptr, 10, 400, false, true), 0);
    EXPECT_TRUE(writer.CloseFile());
  }
  EXPECT_NE(Bytes(output.GetData(), output.GetLength()).find("/BaseFont /Times-Bold\n"), std::string::npos);
}

TEST_F(DocumentWriterTest, ASymbolWatermarkOnAThousandPagesIsOneFont) {
  // Blocks of one mebibyte let the stream take a thousand pages in few growth steps.
  Restart(1 << 20);
  // The watermark is set before the first page, so its font is needed again on page after page and
  // could be added anew each time.
  m_writer->CreateWaterMarkText(u"n", "ZapfDingbats", 200);
  for (int page = 0; page < 1000; ++page) {
    m_writer->CreateNewPage(100, 100, false);
    m_writer->EndPage();
  }
  ASSERT_TRUE(m_writer->CloseFile());
  const std::string file = Bytes(m_output->GetData(), m_output->GetLength());
  const std::size_t font = file.find("/Type /Font\n");
  ASSERT_NE(font, std::string::npos);
  // The search continues one character past the first match, so finding nothing proves there is a
  // single font object.
  EXPECT_EQ(file.find("/Type /Font\n", font + 1), std::string::npos);
  EXPECT_EQ(file.find("/BaseFont /ZapfDingbats\n"), file.find("/BaseFont "));
}

}  // namespace
