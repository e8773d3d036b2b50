// A bill of three A4 pages written as the page model writes it, checked with the PDF tools a user
// has: qpdf finds nothing wrong, pdfinfo sees four A4 pages and the date, pdftotext reads the lines
// with umlauts and the euro sign in page order, and pdftoppm renders the grey watermark. With a
// fixed clock the file is the same under a German locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

struct BillLine {
  const char* oz;
  const char* text;  // Windows-1252
  const char* quantity;
  const char* price;
  const char* amount;
};

// The literals are split after some hex escapes because an escape takes in every hex digit that
// follows: without the split, \xDF and the e after it would be read as one number. \x80 is the
// euro sign in Windows-1252.
const std::vector<BillLine> kLines = {
    {"01.0010", "Stra\xDF" "enaufbruch", "12,000 m2", "45,10", "541,20"},
    {"01.0020", "Gr\xF6\xDF" "e der Baugrube", "3,500 m3", "352,73", "1.234,56 \x80"},
    {"01.0030", "Sch\xFC" "ttung F\xE4" "cher", "1,000 psch", "99,00", "99,00 \x80"},
};

// Draws the bill's body on the current page: a title in Times-Bold, framed lines in Helvetica.
void DrawBillPage(COrvoPDFLib& writer, int page) {
  writer.FindFont("Times-Bold", nullptr, 16, 400, false, true);
  const std::string title = "Leistungsverzeichnis Seite " + std::to_string(page);
  writer.SetTextAt(56, 780, title.c_str());
  writer.FindFont("Helvetica", nullptr, 10, 400, false, true);
  float y = 740;
  // The baselines are 740, 720 and 700, each with a rule 4 points below; y leaves the loop as 680,
  // and the rest of the page is placed from there.
  for (const BillLine& line : kLines) {
    writer.SetTextAt(56, y, line.oz);
    writer.SetTextAt(110, y, line.text);
    writer.SetTextAt(330, y, line.quantity);
    writer.SetTextAt(420, y, line.price);
    writer.SetTextAt(480, y, line.amount);
    writer.MoveTo(56, y - 4);
    writer.LineTo(540, y - 4);
    writer.Stroke();
    y -= 20;
  }
  // Underline and strikeout are switches that stay on for all following text, so each is turned
  // off right after its line.
  writer.Underline(true);
  writer.SetTextAt(56, y - 10, "Summe Titel 01");
  writer.Underline(false);
  writer.Strikeout(true);
  writer.SetTextAt(300, y - 10, "entf\xE4llt");
  writer.Strikeout(false);
  writer.SetLineWidth(1.5f);
  // With y at 680 the frame reaches from 650 to 770: it encloses the lines and the sum and ends
  // below the title at 780.
  writer.Rect(50, y - 30, 496, 800 - y);
  writer.Stroke();
  writer.Circle(500, 100, 20);
  writer.Stroke();
  // Three quarters of a circle, counter-clockwise from (130, 100) to (100, 70), left open.
  writer.Arc(100, 100, 30, 30, 0, 270);
  writer.Stroke();
}

// Writes the document; false when the writer reports a failed file.
bool WriteBill(const std::string& path) {
  COrvoPDFLib writer;
  CGlobalFontHandler fonts;
  CFileOutputStream output(Utf16(path).c_str());
  writer.SetOutputStream(&output);
  if (!writer.BeginOutput()) return false;
  writer.SetFontHandler(&fonts);
  // The watermark is set up before the first page so that the bill pages carry it; it is switched
  // off below for the cover alone.
  writer.CreateWaterMarkText(u"ENTWURF", "Helvetica-Bold", 96);
  for (int page = 1; page <= 3; ++page) {
    writer.CreateNewPage(kA4Width, kA4Height, false);
    DrawBillPage(writer, page);
    writer.EndPage();
  }
  // the cover is made last and placed first
  writer.SetWaterMarkTextOnOff(false);
  writer.CreateNewPage(kA4Width, kA4Height, true);
  writer.FindFont("Times-Bold", nullptr, 24, 400, false, true);
  writer.SetTextAt(56, 700, "Angebot Rohbau");
  writer.EndPage();
  // the page count on the first page, in a font that page had not used
  writer.SetActivePage(0);
  writer.FindFont("Helvetica-Oblique", nullptr, 9, 400, false, true);
  writer.SetTextAt(470, 30, "Seite 1 von 3");
  writer.ReservePagesAt(0);
  return writer.CloseFile();
}

// Writes a new bill for each test, with the clock fixed first so that the creation date is known.
// A failed write in SetUp skips the test body, but TearDown still runs and gives the clock back.
class BillDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(FixedClock);
    m_path = m_folder.File("bill.pdf");
    ASSERT_TRUE(WriteBill(m_path));
  }
  void TearDown() override { platform::SetClock(nullptr); }

  TempFolder m_folder;
  std::string m_path;
};

TEST_F(BillDocument, QpdfFindsNoErrorAndNoWarning) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_EQ(QpdfCheckProblems(m_path), "");
}

TEST_F(BillDocument, PdfinfoSeesFourA4PagesAndTheDate) {
  if (!ToolAvailable("pdfinfo", "-v")) GTEST_SKIP() << "pdfinfo is not installed";
  int status = 0;
  const std::string info = RunTool({"pdfinfo", m_path}, status);
  EXPECT_EQ(status, 0) << info;
  // Each pattern is searched for on its own, so the order of pdfinfo's lines doesn't matter. " +"
  // allows for the padding of its columns, and the weekday and the time of day are left open.
  for (const char* line : {"Pages: +4\n", "Page size: +595.28 x 841.89 pts \\(A4\\)\n",
                           "CreationDate: +\\w{3} Jan 15 .*2026", "Producer: +Orvo PDFLib 4.0 Unicode\n"}) {
    EXPECT_TRUE(std::regex_search(info, std::regex(line))) << line << "\n" << info;
  }
}

TEST_F(BillDocument, PdftotextReadsTheLinesInPageOrder) {
  if (!ToolAvailable("pdftotext", "-v")) GTEST_SKIP() << "pdftotext is not installed";
  int status = 0;
  const std::string log = RunTool({"pdftotext", "-enc", "UTF-8", m_path, m_folder.File("bill.txt")}, status);
  ASSERT_EQ(status, 0) << log;
  const std::string text = ReadFile(m_folder.File("bill.txt"));
  std::size_t at = 0;
  // Each search starts behind the previous hit, so the list also checks the order. The cover's
  // title must come first although it was drawn last, and the last amount must be found after the
  // title of page 3.
  for (const char* expected :
       {"Angebot Rohbau", "Leistungsverzeichnis Seite 1", "Straßenaufbruch", "Größe der Baugrube", "1.234,56 €",
        "Schüttung Fächer", "entfällt", "Seite 1 von 3", "Leistungsverzeichnis Seite 2", "Leistungsverzeichnis Seite 3",
        "1.234,56 €"}) {
    const std::size_t found = text.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << " after byte " << at << "\n" << text;
    at = found + 1;
  }
}

TEST_F(BillDocument, PdftoppmRendersTheGreyWatermarkUnderTheText) {
  if (!ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  int status = 0;
  const std::string log =
      RunTool({"pdftoppm", "-r", "36", "-f", "2", "-l", "2", "-gray", "-singlefile", m_path, m_folder.File("page")},
              status);
  ASSERT_EQ(status, 0) << log;
  const std::string pgm = ReadFile(m_folder.File("page.pgm"));
  int width = 0, height = 0, max = 0, used = 0;
  // %n stores how many bytes the header took and is not counted in the result, hence 3. One
  // whitespace byte follows the header, so the pixels start at used + 1, row by row with one byte
  // each.
  ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &used), 3);
  // grey pixels lie along the rising diagonal, not in the corners above it
  auto grey = [&](int x0, int y0, int size) {
    int count = 0;
    for (int y = y0; y < y0 + size; ++y) {
      for (int x = x0; x < x0 + size; ++x) {
        const auto value = static_cast<unsigned char>(pgm[static_cast<std::size_t>(used + 1 + y * width + x)]);
        // The watermark's gray of 0.75 becomes about 191 of 255. Black text and white paper lie
        // outside the range, so mainly watermark pixels are counted.
        if (value > 150 && value < 230) ++count;
      }
    }
    return count;
  };
  // For a width of 298 the square has 49 pixels a side. More than 120 of its 2401 pixels must be
  // grey in the centre, but fewer than 6 in the 24-pixel square at the corner.
  const int size = width / 6;
  EXPECT_GT(grey(width / 2 - size / 2, height / 2 - size / 2, size), size * size / 20) << "centre";
  EXPECT_LT(grey(0, 0, size / 2), size * size / 400) << "top left corner";
  // When the variable is set, its value is the path that gets a copy of the PDF, for looking at it
  // after the temporary folder is gone.
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) {
    orvoxmln::test::WriteFile(keep, ReadFile(m_path));
  }
}

// Under a German locale the C library's number formatting writes a decimal comma, which would
// break PDF operands. Both files are written with the same fixed clock, so any difference comes
// from the locale.
TEST(BillDocumentLocale, TheFileIsTheSameUnderAGermanLocale) {
  platform::SetClock(FixedClock);
  TempFolder folder;
  ASSERT_TRUE(WriteBill(folder.File("c.pdf")));
  // The name is copied into a string because a later setlocale call may overwrite the buffer
  // behind the returned pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // The result is kept and checked only after locale and clock are restored, because a failing
  // ASSERT leaves the test at once.
  const bool written = WriteBill(folder.File("de.pdf"));
  std::setlocale(LC_ALL, previous.c_str());
  platform::SetClock(nullptr);
  ASSERT_TRUE(written);
  const std::string c = ReadFile(folder.File("c.pdf"));
  EXPECT_EQ(c, ReadFile(folder.File("de.pdf")));
  // Equal files could still share a wrong separator, so the watermark's colour is also looked up
  // with its decimal points.
  EXPECT_NE(c.find("0.750000 0.750000 0.750000 rg"), std::string::npos);
}

}  // namespace
