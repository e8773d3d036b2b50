// Reading the generator's PDF output back with the tools a user has (poppler-utils): document
// information, the text of pages, the words with their boxes, and pages rendered as pixels.
#pragma once

#include <string>
#include <vector>

namespace orvogenerator::test {

bool PopplerAvailable();
// The text with every run of white space made one blank.
std::string Collapsed(const std::string& text);
// What pdfinfo tells of the document and of pages 1 to `lastPage`.
std::string PdfInfo(const std::string& path, int lastPage);
// The text of one page with runs of blanks made one.
std::string PageText(const std::string& path, int page);
// The text of every page as pdftotext lays it out ("-layout"), one string per page.
std::vector<std::string> LayoutPages(const std::string& path);

// One word of a page with its box in points from the page's upper left corner.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};
// The words of every page, one list per page in reading order.
std::vector<std::vector<Word>> PageWords(const std::string& path);

// One page rendered at 72 dpi as a binary PPM; empty when pdftoppm fails.
std::string RenderPage(const std::string& path, int page, const std::string& stem);
// Whether a pixel near (x, y) (points from the upper left) is darker than light grey.
bool InkNear(const std::string& ppm, int x, int y);

}  // namespace orvogenerator::test
