/*
 * Runs poppler's command-line tools on a PDF and turns what they print into strings, word boxes
 * and pixels that a test can compare. Each reader hands RunTool an argument list and gets the
 * output back along with a status. LayoutPages, PageWords and RenderPage give an empty result when
 * the status is not zero, while PdfInfo and PageText pass on whatever text came back. The image
 * bytes from RenderPage are what InkNear samples. No state is kept between calls.
 */
#include "print/generator/tests/OutputSupport.h"

#include <cctype>
#include <cstdlib>

#include "print/pdf/tests/PDFTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {

using orvopdf::test::RunTool;

// White space at the ends shrinks to one blank instead of vanishing: "\na \t b\n" becomes " a b ".
std::string Collapsed(const std::string& text) {
  std::string collapsed;
  collapsed.reserve(text.size());
  for (const char c : text) {
    // The cast is needed because isspace is undefined for negative values, which bytes above 127
    // have where char is signed.
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank)
      collapsed += c;
    else if (collapsed.empty() || collapsed.back() != ' ')
      collapsed += ' ';
  }
  return collapsed;
}

bool PopplerAvailable() {
  return orvopdf::test::ToolAvailable("pdfinfo", "-v") && orvopdf::test::ToolAvailable("pdftotext", "-v");
}

std::string PdfInfo(const std::string& path, int lastPage) {
  int status = 0;
  return RunTool({"pdfinfo", "-f", "1", "-l", std::to_string(lastPage), path}, status);
}

std::string PageText(const std::string& path, int page) {
  int status = 0;
  return Collapsed(RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), path, "-"}, status));
}

std::vector<std::string> LayoutPages(const std::string& path) {
  int status = 0;
  const std::string text = RunTool({"pdftotext", "-layout", path, "-"}, status);
  std::vector<std::string> pages;
  if (status != 0) return pages;
  // pdftotext ends every page with a form feed.
  std::size_t start = 0;
  // Text behind the last form feed is dropped, and an empty page still gets its empty string, so
  // the index in the list stays the page number minus one.
  for (std::size_t end = text.find('\f'); end != std::string::npos; end = text.find('\f', start)) {
    pages.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pages;
}

namespace {

std::string Unescape(std::string text) {
  // "&amp;" must come last: "&amp;lt;" then ends as the literal "&lt;", whereas decoding it first
  // would go on to make "<" of it.
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::char_traits<char>::length(entity), character);
  return text;
}

}  // namespace

// The value of the attribute `name` in the tag that starts at `from`; `from` moves behind it.
double Attribute(const std::string& html, const char* name, std::size_t& from) {
  // Each search starts where the last one ended, so a caller must ask for the attributes in the
  // order the tag has them. strtod stops at the closing quote.
  from = html.find(name, from) + std::char_traits<char>::length(name);
  return std::strtod(html.c_str() + from, nullptr);
}

std::vector<std::vector<Word>> PageWords(const std::string& path) {
  int status = 0;
  const std::string html = RunTool({"pdftotext", "-bbox", path, "-"}, status);
  std::vector<std::vector<Word>> pages;
  if (status != 0) return pages;
  // Plain searching: the file is large, and a regular expression over it is slow in checked builds.
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 6, "<page ") == 0) {
      pages.emplace_back();
    } else if (html.compare(at, 6, "<word ") == 0 && !pages.empty()) {
      Word word{};
      word.xMin = Attribute(html, "xMin=\"", at);
      word.yMin = Attribute(html, "yMin=\"", at);
      word.xMax = Attribute(html, "xMax=\"", at);
      word.yMax = Attribute(html, "yMax=\"", at);
      const std::size_t text = html.find('>', at) + 1;
      // Leaves `at` on the closing tag, so the outer loop goes on behind this word. A "<" within
      // the word is no obstacle, as it is written as "&lt;".
      at = html.find('<', text);
      word.text = Unescape(html.substr(text, at - text));
      pages.back().push_back(std::move(word));
    }
  }
  return pages;
}

// With -singlefile the tool adds no page number to the name, so the image is found at the stem
// plus ".ppm". At 72 dpi one pixel is one point.
std::string RenderPage(const std::string& path, int page, const std::string& stem) {
  int status = 0;
  RunTool({"pdftoppm", "-r", "72", "-f", std::to_string(page), "-l", std::to_string(page), "-singlefile", path, stem},
          status);
  return status == 0 ? orvoxmln::test::ReadFile(stem + ".ppm") : std::string();
}

// Looks at a square of 7 by 7 pixels, which allows for rounding and thin strokes. The sum 600 is
// the limit: (200, 200, 200) is not ink, (199, 200, 200) is. Pixels with a negative red value are
// skipped.
bool InkNear(const std::string& ppm, int x, int y) {
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const orvopdf::test::Pixel p = orvopdf::test::PixelAt(ppm, x + dx, y + dy);
      if (p.r >= 0 && p.r + p.g + p.b < 600) return true;
    }
  return false;
}

}  // namespace orvogenerator::test
