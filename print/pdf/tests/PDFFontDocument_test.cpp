// One document with a line in each kind of font the writer writes: a standard font, an embedded
// Type 1 font, a wholly embedded TrueType font, two TrueType subsets as CID fonts and a built-in
// CJK font. It is checked with the PDF tools a user has: pdffonts lists the fonts as written,
// qpdf finds nothing wrong, pdftotext reads the simple fonts' text, FreeType opens each subset
// program qpdf takes out, and a justified paragraph in a Unicode font renders with straight right
// edges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

// "Ä Ö Ü ä ö ü ß €" in Windows-1252.
constexpr const char* kUmlauts1252 = "\xC4 \xD6 \xDC \xE4 \xF6 \xFC \xDF \x80";
constexpr const char* kUmlauts = "Ä Ö Ü ä ö ü ß €";

// The justified box of page 2, in points.
constexpr float kBoxLeft = 72, kBoxBottom = 300, kBoxWidth = 300, kBoxHeight = 400;
constexpr int kDpi = 150;

// Every word ends in "n": each justified line then ends with the same glyph, so their right edges
// can be compared to the pixel.
std::u16string JustifiedText() {
  const char16_t* words[] = {u"Positionen", u"nennen",  u"Mengen",    u"Einheiten", u"Preisen",  u"Summen",
                             u"entstehen",  u"allen",   u"Zulagen",   u"stehen",    u"Leistungen", u"verlangen",
                             u"Planungen",  u"beginnen", u"Arbeiten", u"Fundamenten", u"Decken", u"Wannen",
                             u"Rinnen",     u"Leitungen", u"Kosten",  u"Normen",    u"Schichten", u"Platten"};
  std::u16string text;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < std::size(words); ++i) {
      if (!text.empty()) text += u' ';
      text += words[(i * 7 + static_cast<std::size_t>(round) * 5) % std::size(words)];
    }
  }
  return text;
}

// The entries of the fonts the document uses beside the built-in ones, added to the handler.
struct Fonts {
  std::string dejaVu;   // the base font name of both DejaVu Sans entries
  std::string zenHei;   // of WenQuanYi Zen Hei
  std::string nimbus;
};

Fonts AddFonts(CGlobalFontHandler& handler) {
  // Only the Debian font folders, as in the font reader's tests.
  setenv("FONTCONFIG_FILE", FONT_TEST_CONFIG, 1);
  platform::ReloadInstalledFonts();
  auto add = [&](auto read) {
    auto entry = std::make_unique<CFontInformation>(handler.GetFonts());
    read(*entry);
    const std::string name = NarrowPDFText(entry->GetFontMetrics()->GetBaseFont());
    handler.GetFonts()->AddFont(entry.release());
    return name;
  };
  Fonts fonts;
  // The single-byte entry comes first: a look-up without encoding takes it, one with "Identity-H"
  // passes over it to the Unicode entry.
  fonts.dejaVu = add([](CFontInformation& e) { e.ReadTT(nullptr, kDejaVuSans, nullptr, false, false, 400, false); });
  add([](CFontInformation& e) { e.ReadTT(nullptr, kDejaVuSans, nullptr, true, false, 400, false); });
  fonts.zenHei = add([](CFontInformation& e) { e.ReadTT(u"WenQuanYi Zen Hei", nullptr, nullptr, true, false, 400, false); });
  fonts.nimbus = add([](CFontInformation& e) {
    e.ReadAFM(kNimbusAfm);
    e.ReadPFBPFA(kNimbusPfb);
  });
  return fonts;
}

bool WriteDocument(const std::string& path) {
  CGlobalFontHandler handler;
  const Fonts fonts = AddFonts(handler);
  COrvoPDFLib writer;
  CFileOutputStream output(Utf16(path).c_str());
  writer.SetOutputStream(&output);
  if (!writer.BeginOutput()) return false;
  writer.SetFontHandler(&handler);

  writer.CreateNewPage(kA4Width, kA4Height, false);
  float y = 780;
  auto line = [&](const char* font, const char* encoding, const std::string& label) {
    if (writer.FindFont(font, encoding, 14, 400, false, true) < 0) return false;
    writer.SetTextAt(56, y, (label + ": " + kUmlauts1252).c_str());
    y -= 30;
    return true;
  };
  auto wideLine = [&](const std::string& font, const char* encoding, const std::u16string& text) {
    if (writer.FindFont(font.c_str(), encoding, 14, 400, false, true) < 0) return false;
    writer.SetUnicodeTextAt(56, y, text.c_str());
    y -= 30;
    return true;
  };
  if (!line("Helvetica", nullptr, "Helvetica") || !line(fonts.nimbus.c_str(), nullptr, "Nimbus Sans") ||
      !line(fonts.dejaVu.c_str(), nullptr, "DejaVu Sans") ||
      !wideLine(fonts.dejaVu, "Identity-H", u"Ä Ö Ü ä ö ü ß € č Ǆ") ||
      !wideLine(fonts.zenHei, nullptr, u"文泉驿正黑 不") || !wideLine("HeiseiKakuGo-W5", nullptr, u"日本語")) {
    return false;
  }
  writer.EndPage();

  writer.CreateNewPage(kA4Width, kA4Height, false);
  writer.FindFont(fonts.dejaVu.c_str(), "Identity-H", 10, 400, false, true);
  const std::u16string text = JustifiedText();
  writer.FormatUnicodeTextBoxed(text.c_str(), kBoxLeft, kBoxBottom, kBoxWidth, kBoxHeight, AlignJustify, false);
  writer.EndPage();
  return writer.CloseFile();
}

class FontDocument : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = std::make_unique<TempFolder>();
    s_path = s_folder->File("fonts.pdf");
    s_written = WriteDocument(s_path);
    if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) orvoxmln::test::WriteFile(keep, ReadFile(s_path));
  }
  static void TearDownTestSuite() { s_folder.reset(); }
  void SetUp() override { ASSERT_TRUE(s_written); }

  static std::unique_ptr<TempFolder> s_folder;
  static std::string s_path;
  static bool s_written;
};
std::unique_ptr<TempFolder> FontDocument::s_folder;
std::string FontDocument::s_path;
bool FontDocument::s_written = false;

TEST_F(FontDocument, PdffontsListsEachKindOfFont) {
  if (!ToolAvailable("pdffonts", "-v")) GTEST_SKIP() << "pdffonts is not installed";
  int status = 0;
  const std::string list = RunTool({"pdffonts", s_path}, status);
  ASSERT_EQ(status, 0) << list;
  // name, type, encoding, embedded, subset
  for (const char* row : {"\nHelvetica +Type 1 +WinAnsi +no +no ", "\nNimbusSans-Regular +Type 1 +\\S+ +yes +no ",
                          "\nDejaVuSans +TrueType +WinAnsi +yes +no ",
                          "\n[A-Z]{6}\\+DejaVuSans +CID TrueType +Identity-H +yes +yes ",
                          "\n[A-Z]{6}\\+WenQuanYi\\S* +CID TrueType +Identity-H +yes +yes ",
                          "\nHeiseiKakuGo-W5\\S* +CID Type 0 +UniJIS-UCS2-H +no +no "}) {
    EXPECT_TRUE(std::regex_search(list, std::regex(row))) << row << "\n" << list;
  }
  // Two subsets of one file never share a tag.
  std::smatch first, second;
  ASSERT_TRUE(std::regex_search(list, first, std::regex("\n([A-Z]{6})\\+DejaVuSans")));
  ASSERT_TRUE(std::regex_search(list, second, std::regex("\n([A-Z]{6})\\+WenQuanYi")));
  EXPECT_NE(first[1].str(), second[1].str());
}

TEST_F(FontDocument, QpdfFindsNothingWrong) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_EQ(QpdfCheckProblems(s_path), "");
}

TEST_F(FontDocument, PdftotextReadsTheSimpleFonts) {
  if (!ToolAvailable("pdftotext", "-v")) GTEST_SKIP() << "pdftotext is not installed";
  int status = 0;
  const std::string log = RunTool({"pdftotext", "-enc", "UTF-8", "-l", "1", s_path, s_folder->File("fonts.txt")}, status);
  ASSERT_EQ(status, 0) << log;
  const std::string text = ReadFile(s_folder->File("fonts.txt"));
  for (const char* label : {"Helvetica", "Nimbus Sans", "DejaVu Sans"}) {
    EXPECT_NE(text.find(std::string(label) + ": " + kUmlauts), std::string::npos) << label << "\n" << text;
  }
}

// Each subset's program, taken out by qpdf, opens in FreeType with as many glyphs as its loca
// table says.
TEST_F(FontDocument, SubsetProgramsOpenInFreeType) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  const std::string file = ReadFile(s_path);
  const std::regex descriptor("/FontName /[A-Z]{6}\\+\\S+\n/ItalicAngle [^\n]*\n/StemV [^\n]*\n/MissingWidth 500\n"
                              "/FontFile2 (\\d+) 0 R\n");
  int subsets = 0;
  for (auto it = std::sregex_iterator(file.begin(), file.end(), descriptor); it != std::sregex_iterator(); ++it) {
    int status = 0;
    const std::string program =
        RunTool({"qpdf", "--show-object=" + (*it)[1].str(), "--filtered-stream-data", s_path}, status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(LocaGlyphs(program), 3);
    EXPECT_EQ(FreeTypeGlyphs(program), LocaGlyphs(program)) << "object " << (*it)[1].str();
    ++subsets;
  }
  EXPECT_EQ(subsets, 2);
}

// Word spacing reaches a Unicode font's text as displacements: the right edges of a justified
// paragraph's lines (all but the last) lie within one pixel at 150 dpi.
TEST_F(FontDocument, JustifiedUnicodeTextHasStraightRightEdges) {
  if (!ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  int status = 0;
  const std::string log = RunTool({"pdftoppm", "-r", std::to_string(kDpi), "-f", "2", "-l", "2", "-gray",
                                   "-singlefile", s_path, s_folder->File("justified")},
                                  status);
  ASSERT_EQ(status, 0) << log;
  const std::string pgm = ReadFile(s_folder->File("justified.pgm"));
  int width = 0, height = 0, max = 0, used = 0;
  ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &used), 3);
  auto dark = [&](int x, int y) {
    return static_cast<unsigned char>(pgm[static_cast<std::size_t>(used + 1 + y * width + x)]) < 128;
  };
  // The rightmost dark pixel of each band of rows that hold any.
  std::vector<int> rightEdges;
  int bandRight = -1;
  for (int y = 0; y < height; ++y) {
    int right = -1;
    for (int x = 0; x < width; ++x) {
      if (dark(x, y)) right = x;
    }
    if (right >= 0) {
      bandRight = std::max(bandRight, right);
    } else if (bandRight >= 0) {
      rightEdges.push_back(bandRight);
      bandRight = -1;
    }
  }
  ASSERT_GE(rightEdges.size(), 4u);
  rightEdges.pop_back();  // the last line is not justified
  const auto [low, high] = std::minmax_element(rightEdges.begin(), rightEdges.end());
  EXPECT_LE(*high - *low, 1) << "lines: " << rightEdges.size();
  const double boxRight = (kBoxLeft + kBoxWidth) * kDpi / 72.0;
  EXPECT_NEAR(*high, boxRight, 3.0);
}

}  // namespace
