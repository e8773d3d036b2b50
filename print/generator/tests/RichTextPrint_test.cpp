// Rich-text values printed through the generator into a PDF and read back with poppler-utils: a
// GAEB long text as the text converter writes it (bold, italic and underlined runs, a table of
// two rows of three cells, a JPEG picture) and a numbered list as a word processor writes it
// (with a table whose cells have borders). The words come back in reading order from the
// embedded face, which carries its map back to the characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/OutputSupport.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"
#include "print/report/tests/TestFonts.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvopdf::test::QpdfCheckProblems;
using orvopdf::test::RunTool;
using orvopdf::test::ToolAvailable;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// The value as the print data carries it: XML text.
std::string XmlText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

struct Fixture {
  const char* file;
  std::vector<const char*> words;  // in reading order
  int images;
};

const Fixture kFixtures[] = {
    {"gaeb-longtext-converted.rtf",
     {"Mauerwerk", "Außenwand", "Kalksandstein", "Wanddicke", "Mörtelgruppe", "IIa", "Oberflächen", "sichtbar",
      "verfugt.", "Steinformate", "Format", "Länge", "Höhe", "NF", "240", "71", "Ansicht", "Fuge:",
      "Abrechnung", "Fläche."},
     1},
    {"numbered-list-word-processor.rtf",
     {"Arbeitsfolge", "für", "Abdichtung", "Bodenplatte:", "1.", "Untergrund", "reinigen", "2.", "Voranstrich",
      "vollflächig", "3.", "Dichtungsbahn", "mit", "10", "cm", "Überlappung", "Prüfung", "Nahtstellen",
      "Schicht", "Dicke", "Bitumenbahn", "4", "mm", "Ende", "Arbeitsfolge."},
     0},
};

class RichTextPrint : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    orvoreport::test::UseTestFonts();
    CReportGenerator::ResetOutputCounter();
    CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
    CReportZone* zone = t.Zone(u"langtext");
    auto* holder = new CValueHolder();
    holder->SetInternalKey(u"PL.Langtext");
    holder->SetFontName(u"Helvetica");
    holder->SetFontSize(10);
    holder->SetWidth(160);
    holder->SetHeight(5);
    Relate(holder, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
    zone->AddValueHolder(holder);
  }

  // The value printed as the only zone; answers the PDF's path.
  std::string Print(const std::string& rtf) {
    generator = t.Bind();
    generator->SetOutputPath(Utf16(folder.Path()).c_str());
    generator->SetOutputFile(u"langtext.pdf");
    const std::string body = "<ReportZone><InternalKey>langtext</InternalKey><VH ID=\"PL.Langtext\">" + XmlText(rtf) +
                             "</VH></ReportZone>";
    generator->StartReportWithDataFile(SavePrintData(folder, "langtext.prn", body).c_str(), true);
    generator->EndReport();
    generator->CreateOutput(false, false, false);
    return Utf8(generator->GetPDFFilename());
  }

  TempFolder folder;
  ZoneTemplate t;
  std::unique_ptr<CReportGenerator> generator;
};

TEST_P(RichTextPrint, WordsComeBackInOrderFromTheEmbeddedFace) {
  if (!PopplerAvailable() || !ToolAvailable("pdffonts", "-v") || !ToolAvailable("pdfimages", "-v"))
    GTEST_SKIP() << "poppler-utils are not installed";
  const Fixture& fixture = GetParam();
  const std::string path = Print(ReadFile(std::string(GENERATOR_TEST_DATA) + "/" + fixture.file));
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF"))
    orvoxmln::test::WriteFile(std::string(keep) + "-" + fixture.file + ".pdf", ReadFile(path));
  EXPECT_EQ(QpdfCheckProblems(path), "");

  int status = 0;
  const std::string fonts = RunTool({"pdffonts", path}, status);
  ASSERT_EQ(status, 0) << fonts;
  // The regular and the bold style of the face the text names, each a subset embedded.
  for (const char* face : {"\\+LiberationSans ", "\\+LiberationSans-Bold "})
    EXPECT_TRUE(std::regex_search(fonts, std::regex(std::string(face) + ".* yes +yes +yes"))) << face << fonts;

  const std::string text = Collapsed(PageText(path, 1));
  std::size_t at = 0;
  for (const char* word : fixture.words) {
    const std::size_t found = text.find(word, at);
    ASSERT_NE(found, std::string::npos) << word << " after " << at << " in\n" << text;
    at = found + 1;
  }

  const std::string images = RunTool({"pdfimages", "-list", path}, status);
  ASSERT_EQ(status, 0) << images;
  // Two heading lines, then one line per image.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n') - 2, fixture.images) << images;
}

// The text converter writes a blank of its own formatting as a group after the word before it,
// with the control word's delimiter in front: the words stay apart in the PDF.
TEST_F(RichTextPrint, ABlankAfterAControlWordsDelimiterIsPrinted) {
  if (!PopplerAvailable()) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string path = Print(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs20 Wandst\\'e4rke{\\i  }24 cm, \\b Summe\\b0  100\\par}");
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) orvoxmln::test::WriteFile(keep, ReadFile(path));
  EXPECT_EQ(QpdfCheckProblems(path), "");
  const std::vector<std::vector<Word>> pages = PageWords(path);
  ASSERT_EQ(pages.size(), 1U);
  std::vector<std::string> words;
  for (const Word& word : pages[0]) words.push_back(word.text);
  EXPECT_EQ(words, (std::vector<std::string>{"Wandst\u00E4rke", "24", "cm,", "Summe", "100"}));
  // A blank of Helvetica 10 lies between the words of each pair: 2.78 points.
  for (std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    ASSERT_LT(i + 1, pages[0].size());
    EXPECT_NEAR(pages[0][i + 1].xMin - pages[0][i].xMax, 2.78, 0.5) << pages[0][i].text;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RichTextPrint, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace orvogenerator::test
