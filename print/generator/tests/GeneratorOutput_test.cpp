// Whole prints through the facade, read back with the PDF tools a user has: a list with head and
// foot lines, document information and outline; two data files into one PDF as the bid printing
// prints title page and list; the generated output names; and outputs that cannot be written,
// which raise "WriteFileFailure" and leave an earlier file as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "print/generator/PrintGeneratorXML.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/OutputSupport.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/pdf/OutputStream.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/ReportRootElement.h"
#include "print/report/tests/ReportTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvopdf::test::QpdfCheckProblems;
using orvopdf::test::RunTool;
using orvopdf::test::ToolAvailable;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// The tests look for this title and author again in the document information, so a change here has
// to be made there too.
const std::string kMetadata =
    "<Metadata><Title>Leistungsverzeichnis Rohbau</Title><Author>Bauunternehmen Muster</Author></Metadata>";

// The texts go into the XML unescaped, so titles and destinations must not contain markup
// characters such as an ampersand. Depth 0 puts the entry on the top level, the only level
// Outline() reads.
std::string Bookmark(const std::string& title, const std::string& destination) {
  return "<Bookmark><BkDepth>0</BkDepth><BkTitle>" + title + "</BkTitle><BkNamedDestination>" + destination +
         "</BkNamedDestination></Bookmark>";
}

// Takes the number from the message table, so renumbering the messages does not touch the tests. A
// key missing from the table gives 0, which is also what RaisedBy returns when nothing was raised;
// the tests that use it look at the message text as well.
int WriteFileFailureNumber() {
  for (const PFMessageKeyEntry& entry : kPFMessageKeys)
    if (std::u16string_view(entry.key) == PFKey::WriteFileFailure) return entry.number;
  return 0;
}

// The number and message of the framework exception `action` raised; 0 when none.
template <class Action>
std::pair<int, std::string> RaisedBy(Action&& action) {
  // Only the framework's own exception is turned into a result; one of another type passes through
  // and fails the test.
  try {
    action();
  } catch (const CPFException& e) {
    return {e.GetErrorNr(), Utf8(e.GetErrorMessage())};
  }
  return {0, {}};
}

// The search resumes one character after a hit, so overlapping hits count too: "aa" is in "aaa"
// twice.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Title and page of every outline entry, as qpdf reads them.
std::vector<std::pair<std::string, int>> Outline(const std::string& path) {
  int status = 0;
  // Both keys are needed: an outline entry names its page by object reference, and only the page
  // list tells which position that object has.
  const std::string text = RunTool({"qpdf", "--json", "--json-key=outlines", "--json-key=pages", path}, status);
  // With exceptions switched off, text that is no JSON gives a discarded value, which the check
  // below turns into an empty outline.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::pair<std::string, int>> entries;
  if (status != 0 || json.is_discarded()) return entries;
  std::map<std::string, int> pageOfObject;
  // The size is taken before the insertion, so the first page gets 1, the second 2 and so on.
  for (const nlohmann::json& page : json.value("pages", nlohmann::json::array()))
    pageOfObject.emplace(page.value("object", ""), static_cast<int>(pageOfObject.size()) + 1);
  for (const nlohmann::json& item : json.value("outlines", nlohmann::json::array())) {
    const nlohmann::json d = item.value("dest", nlohmann::json::object()).value("/D", nlohmann::json::array());
    // The first element of the destination array refers to the page. A missing, empty or
    // differently typed destination ends at page 0, which no real page has, so a bookmark that
    // leads nowhere shows up in the comparison.
    const auto found = d.empty() || !d[0].is_string() ? pageOfObject.end() : pageOfObject.find(d[0].get<std::string>());
    entries.emplace_back(item.value("title", ""), found == pageOfObject.end() ? 0 : found->second);
  }
  return entries;
}

// Templates and data, output, and the pool each have a folder of their own, so a listing of the
// output folder shows exactly what a print left behind.
class GeneratorOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The number in generated names is shared by all generators of the process. Without the reset
    // the expected names would depend on which tests ran before.
    CReportGenerator::ResetOutputCounter();
    // The handler is a singleton and needs the folder to find its message texts. The test that
    // drives CReportGenerator directly passes no message folder itself and relies on this line.
    CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
    m_template = SaveListTemplate(m_folder);
  }

  // Also called on a facade that is in the middle of a run, to change the template between two
  // data files.
  void Load(CPrintGeneratorXML& facade, const TemplateFiles& files) {
    facade.LoadReport(files.report.c_str(), files.layout.c_str(), Utf16(m_pool.Path()).c_str(),
                      MessageFolder().c_str(), false);
    facade.SetLocale(u',', u'.');
  }

  TempFolder m_folder;
  TempFolder m_out;
  TempFolder m_pool;
  TemplateFiles m_template;
};

TEST_F(GeneratorOutput, AListOfFourPagesCarriesItsHeadAndFootLinesInformationAndOutline) {
  // This locale writes a decimal comma, while PDF numbers need a point. Printing under it shows
  // that the output does not follow the locale, and the comparison after the print shows that the
  // thread's setting is the same as before.
  const orvoreport::test::TestLocale german("de_DE.UTF-8");
  CPrintGeneratorXML facade;
  Load(facade, m_template);
  facade.SetOutputPath(Utf16(m_out.Path()).c_str());
  facade.SetOutputFile(u"Liste.pdf");
  // Three breaks make four pages. The first bookmark stands before any break and so belongs to
  // page 1; the second follows two breaks and belongs to page 3.
  const std::u16string data =
      SavePrintData(m_folder, "tendiro.prn",
                    kMetadata + Bookmark("Vorbemerkungen", "vb") + "<PageBreak/><PageBreak/>" +
                        Bookmark("Leistungen", "lv") + "<PageBreak/>");
  const std::string decimalPoint = orvoreport::test::ThreadDecimalPoint();
  facade.StartPrinting(data.c_str(), CPrintGeneratorOptions());
  EXPECT_EQ(orvoreport::test::ThreadDecimalPoint(), decimalPoint);
  const std::string path = Utf8(facade.GetPDFFilename());
  EXPECT_EQ(path, m_out.File("Liste.pdf"));
  // The PDF is the only entry, so no temporary file stays behind.
  EXPECT_EQ(m_out.Listing(), "Liste.pdf");

  const std::string bytes = ReadFile(path);
  EXPECT_EQ(Count(bytes, "%PDF-"), 1U);
  // The checks that need no tools come before this line, so they also run on a machine without
  // qpdf or poppler.
  if (!ToolAvailable("qpdf", "--version") || !PopplerAvailable()) GTEST_SKIP() << "qpdf or poppler-utils missing";
  EXPECT_EQ(QpdfCheckProblems(path), "");
  const std::string info = PdfInfo(path, 4);
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Leistungsverzeichnis Rohbau"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Bauunternehmen Muster"), std::string::npos) << info;
  for (int page = 1; page <= 4; ++page) {
    // A4 is 210 x 297 mm, which is 595.28 x 841.89 points; the pattern leaves the digits after the
    // first decimal open.
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +" + std::to_string(page) + " size: +595\\.2\\d* x 841\\.8\\d* pts \\(A4\\)")))
        << info;
  }
  // Page 1 gets the lines that are not formatted late from its first zone; this data has none.
  for (int page = 1; page <= 4; ++page) {
    // The total is known only once the last page is done, so "von 4" on page 1 shows that the
    // count was filled in afterwards.
    const std::string text = PageText(path, page);
    EXPECT_NE(text.find("Seite " + std::to_string(page) + " von 4"), std::string::npos) << page << ": " << text;
  }
  const std::vector<std::pair<std::string, int>> outline = Outline(path);
  EXPECT_EQ(outline, (std::vector<std::pair<std::string, int>>{{"Vorbemerkungen", 1}, {"Leistungen", 3}}));

  // Frame, logo and rule where the layout puts them (points from the upper left, 72 dpi); the
  // first page has no zone that would bring them.
  for (int page = 1; page <= 4; ++page) {
    // The images go into the output folder too, which is why its listing is compared before this
    // loop.
    const std::string ppm = RenderPage(path, page, m_out.File("page" + std::to_string(page)));
    ASSERT_FALSE(ppm.empty()) << page;
    const bool shown = page > 1;
    EXPECT_EQ(InkNear(ppm, 57, 40), shown) << "frame, page " << page;   // left edge, 20 mm in
    EXPECT_EQ(InkNear(ppm, 113, 57), shown) << "logo, page " << page;   // inside the picture
    // 25 mm are 71 points, and 842 - 71 gives 771 from the top; likewise 20 mm give the 57 points
    // of the frame.
    EXPECT_EQ(InkNear(ppm, 283, 771), shown) << "rule, page " << page;  // 25 mm above the lower edge
    // Near the centre of the sheet, which stays blank because the data has no zones.
    EXPECT_FALSE(InkNear(ppm, 300, 420)) << "middle of page " << page;
  }
}

TEST_F(GeneratorOutput, TwoDataFilesGoIntoOnePdfOneAfterTheOther) {
  CPrintGeneratorXML facade;
  Load(facade, m_template);
  facade.SetOutputPath(Utf16(m_out.Path()).c_str());
  facade.SetOutputFile(u"Angebot.pdf");
  CPrintGeneratorOptions waiting;
  // Keeps the run open after the first data file. The second StartPrinting call passes default
  // options and thereby ends it.
  waiting.SetWaitForMoreData(true);
  const std::u16string title =
      SavePrintData(m_folder, "tendiroD.prn", Bookmark("Deckblatt", "db") + "<PageBreak/><PageBreak/>");
  facade.StartPrinting(title.c_str(), waiting);
  // Nothing is published before the run ends.
  EXPECT_EQ(Published(m_out), "");

  // Output folder and file name are not set again: they have to survive the loading of another
  // template.
  Load(facade, SaveListTemplate(m_folder, "Liste2.xml"));
  // The second file continues on the page where the first one stopped. The title part has two
  // breaks and ends on page 3; the break here leads to page 4, where the bookmark lands, and the
  // last one to page 5.
  const std::u16string list =
      SavePrintData(m_folder, "tendiro.prn", "<PageBreak/>" + Bookmark("Leistungsverzeichnis", "lv") + "<PageBreak/>");
  facade.StartPrinting(list.c_str(), CPrintGeneratorOptions());
  EXPECT_EQ(m_out.Listing(), "Angebot.pdf");

  const std::string path = m_out.File("Angebot.pdf");
  const std::string bytes = ReadFile(path);
  EXPECT_EQ(Count(bytes, "%PDF-"), 1U);
  // One header and one end marker mean a single document, not two written one behind the other.
  EXPECT_EQ(Count(bytes, "%%EOF"), 1U);
  if (!ToolAvailable("qpdf", "--version") || !PopplerAvailable()) GTEST_SKIP() << "qpdf or poppler-utils missing";
  EXPECT_EQ(QpdfCheckProblems(path), "");
  EXPECT_NE(PdfInfo(path, 1).find("Pages:           5"), std::string::npos);
  EXPECT_EQ(Outline(path), (std::vector<std::pair<std::string, int>>{{"Deckblatt", 1}, {"Leistungsverzeichnis", 4}}));
  EXPECT_NE(PageText(path, 5).find("Seite 5 von 5"), std::string::npos) << PageText(path, 5);
}

// Runs in `folder` as the working directory and goes back afterwards.
class WorkingDirectory {
 public:
  // The old directory is stored by the initializer, before the body changes it.
  explicit WorkingDirectory(const std::string& folder) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // The working directory belongs to the whole process, so it is restored however the scope is
  // left; otherwise later tests would resolve relative names in a deleted folder.
  ~WorkingDirectory() { std::filesystem::current_path(m_previous); }

 private:
  std::filesystem::path m_previous;
};

TEST_F(GeneratorOutput, GeneratedNamesCountAcrossGeneratorsAndNeverReplaceTheTemplate) {
  const std::u16string data = SavePrintData(m_folder, "leer.prn", "");
  const std::string out = m_out.Path();
  struct Case {
    const char* what;
    std::string outputPath;
    const char16_t* outputFile;
    bool relativeTemplate;  // the template named without folder, from the working directory
    std::string expected;
  };
  // The cases depend on their order: only a print without an output file takes a number. The first
  // two use 1 and 2, "a.pdf" and "b.pdf" use none, and the last two go on with 3 and 4.
  const Case cases[] = {
      {"folder without final separator", out, nullptr, false, out + "/Liste1.PDF"},
      {"folder with final separator", out + "/", nullptr, false, out + "/Liste2.PDF"},
      {"output file", out, u"a.pdf", false, out + "/a.pdf"},
      {"output file, folder with separator", out + "/", u"b.pdf", false, out + "/b.pdf"},
      {"template without folder", out, nullptr, true, out + "/Liste3.PDF"},
      {"no output folder", "", nullptr, true, "Liste4.PDF"},
  };
  for (const Case& c : cases) {
    // Declared before the facade, so the facade is destroyed while the directory is still the
    // template folder.
    const WorkingDirectory inTemplates(m_folder.Path());
    CPrintGeneratorXML facade;
    Load(facade, c.relativeTemplate ? TemplateFiles{u"Liste.xml", u"Liste.lay"} : m_template);
    facade.SetOutputPath(Utf16(c.outputPath).c_str());
    if (c.outputFile) facade.SetOutputFile(c.outputFile);
    facade.StartPrinting(data.c_str(), CPrintGeneratorOptions());
    EXPECT_EQ(Utf8(facade.GetPDFFilename()), c.expected) << c.what;
    // Without an output folder the name is relative to the working directory, which is the
    // template folder here.
    const std::string written = c.expected.front() == '/' ? c.expected : m_folder.File(c.expected);
    EXPECT_TRUE(std::filesystem::exists(written)) << c.what;
    EXPECT_EQ(ReadFile(written).compare(0, 5, "%PDF-"), 0) << c.what;
  }
  // The template is still the template.
  EXPECT_NE(ReadFile(m_folder.File("Liste.xml")).find("ReportRootElement"), std::string::npos);

  // A second print of one generator takes the next name and starts a file of its own.
  CPrintGeneratorXML facade;
  // A new facade goes on with 5 after the four names used in the loop.
  Load(facade, m_template);
  facade.SetOutputPath(Utf16(out).c_str());
  const std::u16string pages = SavePrintData(m_folder, "zwei.prn", "<PageBreak/>");
  facade.StartPrinting(pages.c_str(), CPrintGeneratorOptions());
  EXPECT_EQ(Utf8(facade.GetPDFFilename()), out + "/Liste5.PDF");
  facade.StartPrinting(pages.c_str(), CPrintGeneratorOptions());
  EXPECT_EQ(Utf8(facade.GetPDFFilename()), out + "/Liste6.PDF");
  const std::string second = ReadFile(out + "/Liste6.PDF");
  EXPECT_EQ(Count(second, "%PDF-"), 1U);
  if (!ToolAvailable("qpdf", "--version") || !PopplerAvailable()) GTEST_SKIP() << "qpdf or poppler-utils missing";
  for (const char* name : {"/Liste5.PDF", "/Liste6.PDF"}) {
    EXPECT_EQ(QpdfCheckProblems(out + name), "") << name;
    // One break gives two pages. Pages kept from the first print would raise the count of the
    // second.
    EXPECT_NE(PdfInfo(out + name, 1).find("Pages:           2"), std::string::npos) << name;
    EXPECT_NE(PageText(out + name, 2).find("Seite 2 von 2"), std::string::npos) << name;
  }
}

// A file whose writes fail once `budget` bytes went through.
class FailingFile : public CFileOutputStream {
 public:
  explicit FailingFile(long budget) : m_budget(budget) {}

 protected:
  // Fails like a full disk, and for the whole block: nothing of it is written and the budget
  // stays. With 9 bytes left, a block of 15 fails but a later one of 5 would still go through.
  ssize_t WriteToFile(int descriptor, const void* bytes, std::size_t length) override {
    if (static_cast<long>(length) > m_budget) {
      errno = ENOSPC;
      return -1;
    }
    m_budget -= static_cast<long>(length);
    return CFileOutputStream::WriteToFile(descriptor, bytes, length);
  }

 private:
  long m_budget;
};

class GeneratorOnFailingFile : public CReportGenerator {
 public:
  explicit GeneratorOnFailingFile(long budget) : m_budget(budget) {}

 protected:
  // Every stream starts with the full budget, not with what an earlier one left.
  std::unique_ptr<CFileOutputStream> NewOutputStream() override { return std::make_unique<FailingFile>(m_budget); }

 private:
  long m_budget;
};

TEST_F(GeneratorOutput, AWriteThatFailsRaisesAndKeepsTheEarlierFile) {
  const std::u16string data = SavePrintData(m_folder, "drei.prn", kMetadata + "<PageBreak/><PageBreak/>");
  // The generators only get a pointer to this template, so it is declared before them and outlives
  // them all.
  CReportRootElement root;
  root.LoadReport(m_template.report.c_str(), m_template.layout.c_str());
  auto print = [&](CReportGenerator& generator) {
    generator.SetReportRootElement(&root, true, false, true);
    generator.SetOutputPath(Utf16(m_out.Path()).c_str());
    generator.SetOutputFile(u"Liste.pdf");
    generator.StartReportWithDataFile(data.c_str(), false);
    generator.EndReport();
    generator.CreateOutput(false, false, false);
  };
  {
    // The block ends this generator before its file is read back as the reference.
    CReportGenerator earlier;
    print(earlier);
  }
  const std::string path = m_out.File("Liste.pdf");
  const std::string earlier = ReadFile(path);
  // Makes sure that the budgets computed from the size are positive and lie well inside the file.
  ASSERT_GT(earlier.size(), 1000U);

  // Failures at the first byte, shortly after it, in the middle and close to the end, where nearly
  // everything has already been written.
  const long budgets[] = {0, 9, static_cast<long>(earlier.size()) / 2, static_cast<long>(earlier.size()) - 10};
  for (const long budget : budgets) {
    GeneratorOnFailingFile generator(budget);
    const auto [number, message] = RaisedBy([&] { print(generator); });
    EXPECT_EQ(number, WriteFileFailureNumber()) << budget;
    EXPECT_NE(message.find(path), std::string::npos) << budget << ": " << message;
    // Compared byte by byte: the failed print must neither truncate nor replace the file, and the
    // listing shows that it leaves no partial file beside it.
    EXPECT_EQ(ReadFile(path), earlier) << budget;
    EXPECT_EQ(m_out.Listing(), "Liste.pdf") << budget;
  }
}

TEST_F(GeneratorOutput, AnOutputThatCannotBeCreatedRaisesAtTheStart) {
  const std::u16string data = SavePrintData(m_folder, "leer.prn", "");
  CPrintGeneratorXML facade;
  Load(facade, m_template);
  // This folder is never created, and the empty listing at the end shows that printing does not
  // create it either.
  const std::string missing = m_out.File("gibt-es-nicht");
  facade.SetOutputPath(Utf16(missing).c_str());
  const auto [number, message] = RaisedBy([&] { facade.StartPrinting(data.c_str(), CPrintGeneratorOptions()); });
  EXPECT_EQ(number, WriteFileFailureNumber());
  EXPECT_NE(message.find("Die Datei konnte nicht geschrieben werden."), std::string::npos) << message;
  // The message carries the full generated name, although no such file came into being.
  EXPECT_NE(message.find(missing + "/Liste1.PDF"), std::string::npos) << message;
  EXPECT_EQ(m_out.Listing(), "");
}

}  // namespace
}  // namespace orvogenerator::test
