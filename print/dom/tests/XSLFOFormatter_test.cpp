// The XSL-FO file of a page-model document formatted by Apache FOP: the PDF it makes is sound, holds
// the texts in reading order at their places and the picture on the second page. One FOP run (its
// start costs seconds); skipped when FOP is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/wait.h>

#include "print/dom/XSLFODocumentCreator.h"
#include "print/dom/tests/XSLFOSampleDocument.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// The exit status of a shell command run in `folder`.
int RunIn(const std::string& folder, const std::string& command) {
  const int status = std::system(("cd '" + folder + "' && " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Word {
  int page;
  double xMin, yMin;  // points from the page's upper left corner
};

// Where pdftotext -bbox finds a word first: its page and upper left corner.
Word FindWord(const std::string& bbox, const std::string& word) {
  int page = 0;
  std::size_t at = 0;
  const std::string tag = ">" + word + "</word>";
  const std::size_t found = bbox.find(tag);
  if (found == std::string::npos) return {0, -1, -1};
  while ((at = bbox.find("<page ", at)) != std::string::npos && at < found) {
    ++page;
    ++at;
  }
  const std::size_t start = bbox.rfind("<word", found);
  std::smatch match;
  const std::string element = bbox.substr(start, found - start);
  if (!std::regex_search(element, match, std::regex(R"(xMin="([0-9.]+)\" yMin="([0-9.]+)\")")))
    return {page, -1, -1};
  return {page, std::stod(match[1]), std::stod(match[2])};
}

TEST(XSLFOFormatter, FOPMakesTheDocumentsPDF) {
  if (RunIn(".", "command -v fop >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Apache FOP (fop) is not installed: scripts/install-deps.sh installs it";
  TempFolder folder;
  CXSLFODocumentCreator::ResetPictureCounter();
  std::unique_ptr<IDOMDocument> document = orvodom::test::SampleDocument(ReadFile(PDF_TEST_DATA "/rgb-baseline.jpg"));
  ASSERT_TRUE(CreateXSLFOWriter()->WriteDocument(nullptr, document.get(), Utf16(folder.File("out.fo")).c_str()));

  ASSERT_EQ(RunIn(folder.Path(), "fop -fo out.fo -pdf out.pdf >fop.log 2>&1"), 0) << ReadFile(folder.File("fop.log"));
  // no property FOP drops, no content beyond its box
  const std::string log = ReadFile(folder.File("fop.log"));
  EXPECT_EQ(log.find("[WARN]"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  ASSERT_EQ(RunIn(folder.Path(), "qpdf --check out.pdf >qpdf.log 2>&1"), 0) << ReadFile(folder.File("qpdf.log"));

  // the texts in reading order, page by page
  ASSERT_EQ(RunIn(folder.Path(), "pdftotext -layout out.pdf out.txt"), 0);
  const std::string text = ReadFile(folder.File("out.txt"));
  std::size_t last = 0;
  for (const std::u16string& expected : orvodom::test::SampleTexts()) {
    const std::size_t at = text.find(Utf8(expected.c_str()), last);
    ASSERT_NE(at, std::string::npos) << Utf8(expected.c_str()) << " after " << last << " in\n" << text;
    last = at;
  }
  EXPECT_NE(text.find('\f'), std::string::npos) << "two pages";

  // each text's line box starts at the element's upper left corner inside the half-inch border
  ASSERT_EQ(RunIn(folder.Path(), "pdftotext -bbox out.pdf out.html"), 0);
  const std::string bbox = ReadFile(folder.File("out.html"));
  struct Placed {
    const char* word;
    int page;
    double x, y;  // the element's upper left corner on the page, in points from the top
  };
  const Placed placed[] = {{"Angebot", 1, 36, 36}, {"Beton", 1, 190, 64}, {"Bewehrung", 1, 190, 104},
                           {"Seite", 2, 36, 36},   {"Ende", 2, 36, 230}};
  for (const Placed& p : placed) {
    const Word word = FindWord(bbox, p.word);
    EXPECT_EQ(word.page, p.page) << p.word;
    EXPECT_NEAR(word.xMin, p.x, 1.5) << p.word;
    // the glyphs start a little below the top of their line
    EXPECT_GE(word.yMin, p.y - 0.5) << p.word;
    EXPECT_LE(word.yMin, p.y + 4) << p.word;
  }

  // the picture on the second page, at its size of two inches across
  ASSERT_EQ(RunIn(folder.Path(), "pdfimages -list out.pdf >images.txt"), 0);
  const std::string images = ReadFile(folder.File("images.txt"));
  std::smatch row;
  ASSERT_TRUE(std::regex_search(images, row, std::regex(R"(\n\s*(\d+)\s+\d+\s+image\s+(\d+)\s+\d+\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+\d+\s+\d+\s+(\d+)\s)")))
      << images;
  EXPECT_EQ(row[1], "2") << images;
  EXPECT_NEAR(std::stod(row[3]), std::stod(row[2]) / 2, 1.5) << images;  // x-ppi of a 2-inch width
}

}  // namespace
