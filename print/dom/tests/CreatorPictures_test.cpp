// Pictures, the watermark image and the outline through the PDF document creator: each picture is
// one image object however often it is placed, a converted picture names the writer's fonts, the
// bookmarks form the outline a reader shows, and a page with every element kind renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/PDFDocumentCreator.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/dom/tests/DocumentOutputSupport.h"
#include "print/pdf/OutputStream.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;
using orvodom::test::ContentOf;
using orvodom::test::StreamBodies;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::WriteFile;

// 120 x 80 pixels: a red, a green and a blue bar side by side.
std::string Bars() { return ReadFile(PDF_TEST_DATA "/rgb-baseline.jpg"); }

// An image of the bars, 120 x 80 points, its lower left corner at x, y.
IDOMImage* AddBars(IDOMContainer& page, const std::string& jpeg, float x, float y) {
  auto* image = new IDOMImage;
  image->OpenImageMem(reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<int>(jpeg.size()), 1, 120, 0);
  image->SetPosition({x, y});
  page.Add(image);
  return image;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string Bytes(const CMemOutputStream& output) {
  return {reinterpret_cast<const char*>(output.GetData()), static_cast<std::size_t>(output.GetLength())};
}

// Writes the document whole into memory.
std::string WrittenWhole(IDOMDocument& document) {
  CMemOutputStream output;
  EXPECT_TRUE(CreatePDFWriter()->WriteDocument(&output, &document, nullptr));
  return Bytes(output);
}

TEST(CreatorPictures, TwoImagesSharingABlockAreOneImagePlacedTwice) {
  const std::string jpeg = Bars();
  ASSERT_FALSE(jpeg.empty());
  CGlobalFontHandler fonts;
  const auto document = CreateDocumentModel({595, 842}, false);
  document->SetFontHandler(&fonts);
  IDOMContainer& page = *document->GetPage(0)->GetContainer();
  IDOMImage* first = AddBars(page, jpeg, 50, 600);
  auto* copy = new IDOMImage;
  *copy = *first;
  copy->SetPosition({300, 400});
  page.Add(copy);
  const std::string file = WrittenWhole(*document);
  EXPECT_EQ(Count(file, "/Subtype/Image"), 1u);
  EXPECT_EQ(Count(StreamBodies(file), " Do\n"), 2u);
  // a picture of its own, though the same bytes, is an image of its own
  AddBars(page, jpeg, 50, 100);
  EXPECT_EQ(Count(WrittenWhole(*document), "/Subtype/Image"), 2u);
}

TEST(CreatorPictures, AnUnreadableImageIsLeftOut) {
  const std::string content = ContentOf([](IDOMContainer& page) {
    auto* image = new IDOMImage;
    const unsigned char notJpeg[] = "no picture at all";
    image->OpenImagePDFXObject(notJpeg, sizeof notJpeg - 1, 1, 0, 0);
    page.Add(image);
  });
  EXPECT_EQ(content.find(" Do\n"), std::string::npos);
}

TEST(CreatorPictures, TheWatermarkImageOfTheFirstPageShowsOnLaterPagesAsOneImage) {
  const std::string jpeg = Bars();
  IDOMImage watermark;
  ASSERT_EQ(watermark.OpenImageMem(reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<int>(jpeg.size()),
                                   1, 120, 0),
            1);
  CGlobalFontHandler fonts;
  const auto document = CreateDocumentModel({595, 842}, true);
  document->SetFontHandler(&fonts);
  CMemOutputStream output;
  document->StartDocument(&output);
  const std::vector<bool> marked = {true, true, false, true};
  for (std::size_t page = 0; page < marked.size(); ++page) {
    if (page > 0) document->CreatePage();
    if (marked[page]) document->GetActivePage()->SetWaterMarkImage(&watermark);
    const std::u16string title = u"Seite " + Utf16(std::to_string(page + 1));
    IDOMText* text = document->GetActivePage()->GetContainer()->CreateText(title.c_str());
    text->SetFontName(u"Helvetica");
    text->SetFontSize(12);
    text->SetPosition({300, 700});
  }
  ASSERT_TRUE(document->EndDocument());
  const std::string file = Bytes(output);
  EXPECT_EQ(Count(file, "/Subtype/Image"), 1u);
  // page by page: the content streams in page order, each with its text
  const std::string bodies = StreamBodies(file);
  std::vector<std::size_t> starts;
  for (std::size_t page = 0; page < marked.size(); ++page) {
    starts.push_back(bodies.find("(Seite " + std::to_string(page + 1) + ") Tj"));
    ASSERT_NE(starts.back(), std::string::npos) << page;
  }
  std::size_t from = 0;
  for (std::size_t page = 0; page < marked.size(); ++page) {
    const std::string content = bodies.substr(from, starts[page] - from);
    EXPECT_EQ(content.find(" Do\n") != std::string::npos, marked[page]) << page << "\n" << content;
    from = starts[page];
  }
}

// A picture that names Times-Roman "/F0" and Helvetica "/F1" on a page where the writer knows
// Helvetica as its font 0 already: both names are rewritten at once, neither twice.
TEST(CreatorPictures, AConvertedPictureNamesTheWritersFontsWhateverTheirNumbers) {
  struct Case {
    int fontsBefore;  // standard fonts the page used before the picture
    const char* expected;
  };
  const char* const standard[] = {"Helvetica", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
                                  "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Bold",
                                  "Times-Italic", "Times-BoldItalic", "Symbol"};
  for (const Case& c : {Case{1, "BT /F1 12 Tf (a) Tj /F0 10 Tf (b) Tj ET /F1x /F"},
                        Case{12, "BT /F12 12 Tf (a) Tj /F0 10 Tf (b) Tj ET /F1x /F"}}) {
    const std::string content = ContentOf([&](IDOMContainer& page) {
      for (int font = 0; font < c.fontsBefore; ++font) {
        IDOMText* text = page.CreateText(u"x");
        text->SetFontName(Utf16(standard[font]).c_str());
        text->SetFontSize(10);
      }
      const std::string drawing = "BT /F0 12 Tf (a) Tj /F1 10 Tf (b) Tj ET /F1x /F";
      const std::string picture = "EMF|100|50|Times-Roman,Helvetica|" + std::to_string(drawing.size()) + "|" + drawing;
      auto* image = new IDOMImage;
      ASSERT_EQ(image->OpenImagePDFXObject(reinterpret_cast<const unsigned char*>(picture.data()),
                                           static_cast<int>(picture.size()), 1, 0, 0),
                1);
      image->SetPosition({100, 100});
      page.Add(image);
    });
    EXPECT_NE(content.find(c.expected), std::string::npos) << c.fontsBefore << "\n" << content;
    EXPECT_NE(content.find(" Do\n"), std::string::npos) << c.fontsBefore;
  }
}

// One outline item as qpdf's JSON shows it: its title, how deep it is nested, and the page its
// destination names (counted from 1; 0 when no page matches).
struct OutlineEntry {
  std::string title;
  int depth;
  int page;
  bool operator==(const OutlineEntry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OutlineEntry& e) {
  return out << "{" << e.title << ", depth " << e.depth << ", page " << e.page << "}";
}

// Walks the "outlines" of `qpdf --json` in order: an item's depth is the number of "kids" arrays
// around it, its page the page object its destination ("/D" array or plain array) names first.
std::vector<OutlineEntry> OutlineOf(const std::string& json) {
  std::map<std::string, int> pages;
  const std::regex page("\"object\": \"(\\d+ 0 R)\",\\s*\"outlines\": \\[[^\\]]*\\],\\s*\"pageposfrom1\": (\\d+)");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), page); it != std::sregex_iterator(); ++it) {
    pages[(*it)[1].str()] = std::stoi((*it)[2].str());
  }
  std::vector<OutlineEntry> entries;
  // the document's outline, a key of the top level, not the pages' lists of theirs
  const std::size_t start = json.find("\n  \"outlines\": [");
  if (start == std::string::npos) return entries;
  struct Frame {
    std::size_t entry;
    std::string destination;  // the page reference the object's destination names
  };
  std::vector<bool> arrays;  // open arrays, true for a "kids" array
  std::vector<Frame> objects;
  std::string lastKey;
  for (std::size_t at = json.find('[', start); at < json.size(); ++at) {
    const char c = json[at];
    if (c == '"') {
      const std::size_t end = json.find('"', at + 1);
      const std::string text = json.substr(at + 1, end - at - 1);
      at = end;
      const std::size_t next = json.find_first_not_of(" \n", at + 1);
      if (next != std::string::npos && json[next] == ':') {
        lastKey = text;
      } else if (lastKey == "title" && !objects.empty()) {
        entries[objects.back().entry].title = text;
      } else if ((lastKey == "dest" || lastKey == "/D") && !objects.empty() && objects.back().destination.empty()) {
        objects.back().destination = text;
      }
    } else if (c == '[') {
      arrays.push_back(lastKey == "kids" || arrays.empty());
    } else if (c == ']') {
      arrays.pop_back();
      if (arrays.empty()) break;
    } else if (c == '{') {
      const int depth = static_cast<int>(std::count(arrays.begin(), arrays.end(), true)) - 1;
      entries.push_back({"", depth, 0});
      objects.push_back({entries.size() - 1, ""});
    } else if (c == '}') {
      const Frame frame = objects.back();
      objects.pop_back();
      if (entries[frame.entry].title.empty()) {
        // a destination dictionary, no item: it hands its reference to the item holding it
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(frame.entry));
        if (!objects.empty() && objects.back().destination.empty()) objects.back().destination = frame.destination;
      } else {
        const auto found = pages.find(frame.destination);
        entries[frame.entry].page = found == pages.end() ? 0 : found->second;
      }
    }
  }
  return entries;
}

TEST(CreatorPictures, TheBookmarksFormTheOutline) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  CGlobalFontHandler fonts;
  const auto document = CreateDocumentModel({595, 842}, true);
  document->SetFontHandler(&fonts);
  TempFolder folder;
  const std::string path = folder.File("outline.pdf");
  CFileOutputStream output(Utf16(path).c_str());
  document->StartDocument(&output);
  for (int page = 1; page < 4; ++page) document->CreatePage();
  document->AddBookmark(u"01 Erdarbeiten", 0, u"T01", 0, 800);
  document->AddBookmark(u"01.01 Aushub", 1, u"T0101", 1, 700);
  document->AddBookmark(u"01.02 Verf\u00FCllung", 1, u"T0102", 2, 600);
  document->AddBookmark(u"02 Mauerarbeiten", 0, u"T02", 3, 500);
  ASSERT_TRUE(document->EndDocument());
  EXPECT_EQ(QpdfCheckProblems(path), "");
  int status = 0;
  const std::string json = RunTool({"qpdf", "--json", "--json-key=outlines", "--json-key=pages", path}, status);
  ASSERT_EQ(status, 0) << json;
  const std::vector<OutlineEntry> expected = {
      {"01 Erdarbeiten", 0, 1}, {"01.01 Aushub", 1, 2}, {"01.02 Verfüllung", 1, 3}, {"02 Mauerarbeiten", 0, 4}};
  EXPECT_EQ(OutlineOf(json), expected) << json;
}

// Every element kind on one A4 page, kept for a look when TENDIRO_KEEP_TEST_PDF names a file:
// texts in colour and with decorations, lines, framed and filled rectangles, two pictures, the
// layout frames and the grid.
TEST(CreatorPictures, APageWithEveryElementKindRenders) {
  if (!ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string jpeg = Bars();
  CGlobalFontHandler fonts;
  const auto document = CreateDocumentModel({595, 842}, false);
  document->SetFontHandler(&fonts);
  IDOMPage& page = *document->GetPage(0);
  page.SetBorderRect({40, 802, 555, 40});
  page.SetHeaderRect({40, 802, 555, 760});
  page.SetFooterRect({40, 80, 555, 40});
  IDOMContainer& elements = *page.GetContainer();
  const DOMColor red(1, 0, 0), orange(1, 0.6f, 0), blue(0, 0, 0.8f);
  auto text = [&](const char16_t* content, float x, float y, const char16_t* font, float size) {
    IDOMText* run = elements.CreateText(content);
    run->SetFontName(font);
    run->SetFontSize(size);
    run->SetPosition({x, y});
    return run;
  };
  text(u"Angebot Rohbau", 60, 780, u"Times-Bold", 20);
  text(u"rote Summe", 60, 700, u"Helvetica", 14)->SetColor(&red);
  text(u"unterstrichen", 250, 700, u"Helvetica", 14)->SetUnderline(true);
  text(u"entf\u00E4llt", 400, 700, u"Helvetica", 14)->SetStrikeout(true);
  IDOMText* spaced = text(u"Sperrung", 60, 660, u"Courier", 14);
  spaced->AddPosOffset(4, 10);
  IDOMBorder frame;
  frame.SetWidths(1, 1, 1, 1);
  IDOMRectangle* box = elements.CreateRectangle(&frame);
  box->SetPosition({60, 640});
  box->SetDirection({200, 100});
  IDOMBorder none;
  IDOMRectangle* filled = elements.CreateRectangle(&none);
  filled->SetPosition({300, 640});
  filled->SetDirection({200, 100});
  filled->SetBackgroundColor(&orange);
  IDOMBorder leftOnly;
  leftOnly.SetWidths(3, 0, 0, 0);
  IDOMRectangle* bar = elements.CreateRectangle(&leftOnly);
  bar->SetPosition({60, 520});
  bar->SetDirection({200, 60});
  bar->SetColor(&blue);
  for (const auto& [x, y, w, h] : {std::tuple{60.0f, 440.0f, 480.0f, 2.0f}, std::tuple{300.0f, 520.0f, 2.0f, 60.0f},
                                   std::tuple{350.0f, 520.0f, 100.0f, 60.0f}}) {
    auto* line = new IDOMLine;
    line->SetLineWidth(2);
    line->SetPosition({x, y});
    line->SetDirection({w, h});
    elements.Add(line);
  }
  IDOMImage* picture = AddBars(elements, jpeg, 60, 250);
  auto* again = new IDOMImage;
  *again = *picture;
  again->SetPosition({300, 250});
  elements.Add(again);
  TempFolder folder;
  const std::string path = folder.File("every.pdf");
  {
    CFileOutputStream output(Utf16(path).c_str());
    const auto creator = CreatePDFWriter();
    creator->SetDrawBorders(true);
    creator->SetDrawGrid(true);
    ASSERT_TRUE(creator->WriteDocument(&output, document.get(), nullptr));
  }
  if (ToolAvailable("qpdf", "--version")) {
    EXPECT_EQ(QpdfCheckProblems(path), "");
  }
  int status = 0;
  const std::string log = RunTool({"pdftoppm", "-r", "60", "-png", "-singlefile", path, folder.File("every")}, status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(ReadFile(folder.File("every.png")).substr(1, 3), "PNG");
  // the colours where they belong, read from a 72 dpi rendering (y from the top) between the grid
  // lines
  std::string renderLog;
  const std::string ppm = RenderFirstPage(path, folder.File("every72"), renderLog);
  ASSERT_FALSE(ppm.empty()) << renderLog;
  ExpectColor(PixelAt(ppm, 405, 842 - 595), 255, 153, 0, "filled rectangle");
  ExpectColor(PixelAt(ppm, 75, 842 - 285), 220, 30, 30, "red bar of the first picture");
  ExpectColor(PixelAt(ppm, 315, 842 - 285), 220, 30, 30, "red bar of the second picture");
  ExpectColor(PixelAt(ppm, 155, 842 - 595), 255, 255, 255, "inside the frame");
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) {
    WriteFile(keep, ReadFile(path));
    WriteFile(std::string(keep) + ".png", ReadFile(folder.File("every.png")));
  }
}

}  // namespace
