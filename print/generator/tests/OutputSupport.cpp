#include "print/generator/tests/OutputSupport.h"

#include <regex>

#include "print/pdf/tests/PDFTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {

using orvopdf::test::RunTool;

bool PopplerAvailable() {
  return orvopdf::test::ToolAvailable("pdfinfo", "-v") && orvopdf::test::ToolAvailable("pdftotext", "-v");
}

std::string PdfInfo(const std::string& path, int lastPage) {
  int status = 0;
  return RunTool({"pdfinfo", "-f", "1", "-l", std::to_string(lastPage), path}, status);
}

std::string PageText(const std::string& path, int page) {
  int status = 0;
  const std::string text = RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), path, "-"}, status);
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::vector<std::string> LayoutPages(const std::string& path) {
  int status = 0;
  const std::string text = RunTool({"pdftotext", "-layout", path, "-"}, status);
  std::vector<std::string> pages;
  if (status != 0) return pages;
  // pdftotext ends every page with a form feed.
  std::size_t start = 0;
  for (std::size_t end = text.find('\f'); end != std::string::npos; end = text.find('\f', start)) {
    pages.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pages;
}

namespace {

std::string Unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::char_traits<char>::length(entity), character);
  return text;
}

}  // namespace

std::vector<std::vector<Word>> PageWords(const std::string& path) {
  int status = 0;
  const std::string html = RunTool({"pdftotext", "-bbox", path, "-"}, status);
  std::vector<std::vector<Word>> pages;
  if (status != 0) return pages;
  static const std::regex kTag(
      "<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
  for (std::sregex_iterator it(html.begin(), html.end(), kTag), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    pages.back().push_back({Unescape(m[5]), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return pages;
}

std::string RenderPage(const std::string& path, int page, const std::string& stem) {
  int status = 0;
  RunTool({"pdftoppm", "-r", "72", "-f", std::to_string(page), "-l", std::to_string(page), "-singlefile", path, stem},
          status);
  return status == 0 ? orvoxmln::test::ReadFile(stem + ".ppm") : std::string();
}

bool InkNear(const std::string& ppm, int x, int y) {
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const orvopdf::test::Pixel p = orvopdf::test::PixelAt(ppm, x + dx, y + dy);
      if (p.r >= 0 && p.r + p.g + p.b < 600) return true;
    }
  return false;
}

}  // namespace orvogenerator::test
