// Contents pages, read back from the PDF with poppler-utils and qpdf: the entries with the pages
// their texts stand on, the contents pages at the page the data names (or after the last page
// when it names one beyond), the head and foot lines' page numbers counting the contents pages,
// contents that come out empty dropped, and an even number of contents pages where even and odd
// pages differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/OutputSupport.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvopdf::test::QpdfCheckProblems;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

CValueHolder* Holder(const char16_t* key, float width) {
  auto* holder = new CValueHolder();
  holder->SetInternalKey(key);
  holder->SetFontName(u"Helvetica");
  holder->SetFontSize(10);
  holder->SetWidth(width);
  holder->SetHeight(5);
  return holder;
}

CText* ShortText(const char16_t* content, float width) {
  CText* text = NewText(content);
  text->SetWidth(width);
  return text;
}

// What a page of the file shows.
struct PageNumbers {
  int head = -1;  // "Blatt n" in the head line: a page number anchored to the paper on its own
  int foot = -1;  // "Seite n von m" in the foot line: one chain ending at the page count
  int total = -1;
};

// Each page's text as laid out, white space collapsed: a line of the page reads left to right.
std::vector<std::string> Pages(const std::string& path) {
  std::vector<std::string> pages = LayoutPages(path);
  for (std::string& page : pages) page = Collapsed(page);
  return pages;
}

PageNumbers NumbersOn(const std::string& text) {
  PageNumbers numbers;
  std::smatch m;
  if (std::regex_search(text, m, std::regex("Blatt (\\d+)"))) numbers.head = std::stoi(m[1]);
  if (std::regex_search(text, m, std::regex("Seite (\\d+) von (\\d+)"))) {
    numbers.foot = std::stoi(m[1]);
    numbers.total = std::stoi(m[2]);
  }
  return numbers;
}

// An A4 template with the page numbers in head and foot line; zones "kapitel" (the entry's text
// "K.Text"), "zeile" (a filler line), the contents title "toctitel" and two contents levels
// "ebene1" and "ebene2" (text and page number; the second begins with "Stufe2").
class Contents : public ::testing::Test {
 protected:
  void SetUp() override {
    CReportGenerator::ResetOutputCounter();
    CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
    AddPageNumbers(*t.root.GetReportLayout()->GetPageAt(0));

    CReportZone* kapitel = t.Zone(u"kapitel");
    CValueHolder* text = Holder(u"K.Text", 100);
    Relate(text, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
    kapitel->AddValueHolder(text);
    t.LinesZone(u"zeile", 1);
    CReportZone* title = t.Zone(u"toctitel");
    CText* inhalt = ShortText(u"Inhalt", 60);
    Relate(inhalt, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
    title->AddTextElement(inhalt);
    for (const char16_t* name : {u"ebene1", u"ebene2"}) {
      CReportZone* level = t.Zone(name);
      CPlaceable* left = &t.zoneObject;
      if (name == std::u16string(u"ebene2")) {
        CText* stufe = ShortText(u"Stufe2", 20);
        Relate(stufe, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
        level->AddTextElement(stufe);
        left = stufe;
      }
      CValueHolder* entry = Holder(u"K.Text", 80);
      Relate(entry, UpperLeft, left == &t.zoneObject ? UpperLeft : UpperRight, 0, 0, left);
      level->AddValueHolder(entry);
      CValueHolder* page = Holder(u"T.Seite", 20);
      Relate(page, UpperLeft, UpperRight, 0, 0, entry);
      level->AddValueHolder(page);
    }
  }

  void AddPageNumbers(CLayoutPage& page) {
    CPlaceable* paper = page.GetPaperObject();
    CText* seite = ShortText(u"Seite", 12);
    Relate(seite, LowerLeft, LowerLeft, -20, -8, paper);
    page.AddLayoutContent(seite);
    CValueHolder* number = Holder(u"Layout.PageNr", 8);
    Relate(number, UpperLeft, UpperRight, 0, 0, seite);
    page.AddLayoutContent(number);
    CText* von = ShortText(u"von", 8);
    Relate(von, UpperLeft, UpperRight, 0, 0, number);
    page.AddLayoutContent(von);
    CValueHolder* total = Holder(u"Layout.TotalPageNr", 8);
    Relate(total, UpperLeft, UpperRight, 0, 0, von);
    page.AddLayoutContent(total);
    CText* blatt = ShortText(u"Blatt", 12);
    Relate(blatt, UpperLeft, UpperLeft, -20, 8, paper);
    page.AddLayoutContent(blatt);
    CValueHolder* alone = Holder(u"Layout.PageNr", 8);
    Relate(alone, UpperLeft, UpperLeft, -32, 8, paper);
    page.AddLayoutContent(alone);
  }

  // The PDF file of the data, written page by page as the facade does, or at the end.
  std::string Print(const std::string& body, bool direct = true) {
    generator = std::make_unique<CReportGenerator>();
    generator->SetReportRootElement(&t.root, true, false, direct);
    generator->SetOutputPath(Utf16(folder.Path()).c_str());
    generator->SetOutputFile(u"inhalt.pdf");
    generator->StartReportWithDataFile(SavePrintData(folder, "inhalt.prn", body).c_str(), true);
    generator->EndReport();
    generator->CreateOutput(false, false, false);
    return Utf8(generator->GetPDFFilename());
  }

  static std::string Entry(int number, int depth = 1) {
    return "<ReportZone><InternalKey>kapitel</InternalKey><VH ID=\"K.Text\" Toc=\"" + std::to_string(depth) +
           "\">Teil " + std::to_string(number) + ".</VH></ReportZone>";
  }
  static std::string Filler(int lines) {
    std::string zones;
    for (int i = 0; i < lines; ++i) zones += "<ReportZone><InternalKey>zeile</InternalKey></ReportZone>";
    return zones;
  }
  static std::string Levels(int start, bool title = true) {
    std::string levels;
    for (const char* name : {"ebene1", "ebene2"})
      levels += std::string("<TocLevel><InternalKey>") + name +
                "</InternalKey><VH ID=\"PL.TocTextKey\">K.Text</VH><VH ID=\"PL.TocPageNrKey\">T.Seite</VH></TocLevel>";
    if (title) levels += "<TocTitle><ReportZone><InternalKey>toctitel</InternalKey></ReportZone></TocTitle>";
    return levels + "<StartToc>" + std::to_string(start) + "</StartToc>";
  }

  // Every page of the file reads its own place in the file in head and foot line.
  static void ExpectPagesNumberedInOrder(const std::vector<std::string>& pages) {
    const int count = static_cast<int>(pages.size());
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE("page " + std::to_string(n));
      const PageNumbers numbers = NumbersOn(pages[n - 1]);
      EXPECT_EQ(numbers.head, n);
      EXPECT_EQ(numbers.foot, n);
      EXPECT_EQ(numbers.total, count);
    }
  }
  // The page number the contents give the entry, from the contents pages' text.
  static int ListedPage(const std::string& contents, int entry) {
    std::smatch m;
    if (!std::regex_search(contents, m, std::regex("Teil " + std::to_string(entry) + "\\. (\\d+)"))) return -1;
    return std::stoi(m[1]);
  }

  TempFolder folder;
  ZoneTemplate t;
  std::unique_ptr<CReportGenerator> generator;
};

TEST_F(Contents, EntriesOnPagesOneTwoAndFiveWithContentsAtPageTwoReadOneThreeAndSix) {
  if (!PopplerAvailable()) GTEST_SKIP() << "poppler-utils are not installed";
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "written page by page" : "written at the end");
    const std::string path = Print(Levels(2) + Entry(1) + "<PageBreak/>" + Entry(2) + "<PageBreak/>" + Filler(1) +
                                       "<PageBreak/>" + Filler(1) + "<PageBreak/>" + Entry(3, 4),
                                   direct);
    EXPECT_EQ(QpdfCheckProblems(path), "");
    const std::vector<std::string> pages = Pages(path);
    ASSERT_EQ(pages.size(), 6U);
    const std::string& contents = pages[1];
    EXPECT_NE(contents.find("Inhalt"), std::string::npos) << contents;
    EXPECT_EQ(ListedPage(contents, 1), 1) << contents;
    EXPECT_EQ(ListedPage(contents, 2), 3) << contents;
    // Depth 4 of two levels: the second level's zone.
    EXPECT_NE(contents.find("Stufe2 Teil 3. 6"), std::string::npos) << contents;
    EXPECT_EQ(contents.find("Stufe2 Teil 1."), std::string::npos) << contents;
    EXPECT_NE(pages[0].find("Teil 1."), std::string::npos);
    EXPECT_NE(pages[2].find("Teil 2."), std::string::npos);
    EXPECT_NE(pages[5].find("Teil 3."), std::string::npos);
    ExpectPagesNumberedInOrder(pages);
  }
}

TEST_F(Contents, TwoContentsPagesShiftEveryPageNumberAndEachEntryNamesItsPage) {
  if (!PopplerAvailable()) GTEST_SKIP() << "poppler-utils are not installed";
  constexpr int kEntries = 70;
  std::string body = Levels(2);
  for (int i = 1; i <= kEntries; ++i) body += Entry(i) + Filler(2);
  const std::string path = Print(body);
  EXPECT_EQ(QpdfCheckProblems(path), "");
  ASSERT_EQ(generator->GetDocument()->GetReservedPagesCount(), 2);
  const std::vector<std::string> pages = Pages(path);
  ASSERT_GE(pages.size(), 5U);
  const std::string contents = pages[1] + " " + pages[2];
  EXPECT_EQ(pages[3].find("Inhalt"), std::string::npos);
  for (int i = 1; i <= kEntries; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const int page = ListedPage(contents, i);
    ASSERT_TRUE(page == 1 || (page > 3 && page <= static_cast<int>(pages.size()))) << page;
    EXPECT_NE(pages[page - 1].find("Teil " + std::to_string(i) + "."), std::string::npos);
  }
  ExpectPagesNumberedInOrder(pages);
}

TEST_F(Contents, WithoutContentsThePagesReadAsBefore) {
  if (!PopplerAvailable()) GTEST_SKIP() << "poppler-utils are not installed";
  std::string body;
  for (int i = 1; i <= 30; ++i) body += Entry(i) + Filler(2);
  const std::vector<std::string> pages = Pages(Print(body));
  ASSERT_GE(pages.size(), 2U);
  ExpectPagesNumberedInOrder(pages);
}

TEST_F(Contents, AStartPagePastTheLastPagePutsTheContentsAfterIt) {
  if (!PopplerAvailable()) GTEST_SKIP() << "poppler-utils are not installed";
  for (const int start : {4, 5, 99}) {
    SCOPED_TRACE("start " + std::to_string(start));
    const std::string path = Print(Levels(start) + Entry(1) + "<PageBreak/>" + Entry(2) + "<PageBreak/>" + Entry(3));
    EXPECT_EQ(QpdfCheckProblems(path), "");
    const std::vector<std::string> pages = Pages(path);
    ASSERT_EQ(pages.size(), 4U);
    const std::string& contents = pages[3];
    EXPECT_NE(contents.find("Inhalt"), std::string::npos) << contents;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ListedPage(contents, i), i) << contents;
    ExpectPagesNumberedInOrder(pages);
  }
}

TEST_F(Contents, ContentsThatComeOutEmptyOrHaveNoEntryAddNoPage) {
  // Entries without a level and no title: the one contents page is empty.
  Print("<StartToc>1</StartToc>" + Entry(1) + "<PageBreak/>" + Entry(2));
  EXPECT_EQ(generator->GetDocument()->GetReservedPagesCount(), 0);
  EXPECT_EQ(generator->GetDocument()->GetTocOffset(), 0);
  // Levels but nothing marked for the contents.
  Print(Levels(1) + "<ReportZone><InternalKey>kapitel</InternalKey><VH ID=\"K.Text\">Teil 1.</VH></ReportZone>");
  EXPECT_EQ(generator->GetDocument()->GetReservedPagesCount(), 0);
  // The same with an entry gets its page.
  Print(Levels(1) + Entry(1));
  EXPECT_EQ(generator->GetDocument()->GetReservedPagesCount(), 1);
  EXPECT_EQ(generator->GetDocument()->GetTocOffset(), 1);
}

TEST_F(Contents, IndependentEvenAndOddPagesGetAnEvenNumberOfContentsPages) {
  const auto body = [](int entries) {
    std::string zones = Levels(2, false);
    for (int i = 1; i <= entries; ++i) zones += Entry(i) + Filler(3);
    return zones;
  };
  // How many contents pages the entries take on pages of one kind.
  std::vector<int> counts;
  const int cases[] = {30, 100, 150};
  for (const int entries : cases) {
    Print(body(entries));
    counts.push_back(generator->GetDocument()->GetReservedPagesCount());
  }
  ASSERT_EQ(counts[0], 1);
  ASSERT_TRUE(std::any_of(counts.begin() + 1, counts.end(), [](int n) { return n > 1 && n % 2 == 1; }));

  CReportLayout& layout = *t.root.GetReportLayout();
  layout.SetEvenOddPagesIndependent(true);
  CLayoutPage& even = *layout.GetPageAt(1);
  even.SetPaperRect(new LayoutRect(0, 297, 210, 0));
  even.SetBorderRect(new LayoutRect(20, 277, 190, 20));
  AddPageNumbers(even);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    SCOPED_TRACE(std::to_string(cases[i]) + " entries");
    Print(body(cases[i]));
    EXPECT_EQ(generator->GetDocument()->GetReservedPagesCount(), counts[i] + counts[i] % 2);
  }
}

}  // namespace
}  // namespace orvogenerator::test
