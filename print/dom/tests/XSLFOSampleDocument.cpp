/*
 * Builds the sample page by page: small helpers add texts, framed rectangles and lines to a page's
 * container, in points counted upwards from the bottom of the page. The creator's tests compare
 * elements by index, so the order of the calls matters as much as the coordinates. The texts are
 * picked by index from SampleTexts, which the formatter's test also searches in that order.
 */
#include "print/dom/tests/XSLFOSampleDocument.h"

#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"

namespace orvodom::test {

namespace {

IDOMText* AddText(IDOMContainer& page, const std::u16string& text, float x, float y, float size) {
  IDOMText* element = page.CreateText(text.c_str());
  element->SetFontName(u"Helvetica");
  element->SetFontSize(size);
  element->SetPosition({x, y});
  // The height follows the font size: 10.5 points give a box of 14.5.
  element->SetDirection({140, size + 4});
  return element;
}

void AddBox(IDOMContainer& page, float x, float y, float width, float height, float left, float upper, float right,
            float lower) {
  IDOMBorder border;
  border.SetWidths(left, upper, right, lower);
  IDOMRectangle* box = page.CreateRectangle(&border);
  box->SetPosition({x, y});
  box->SetDirection({width, height});
}

void AddLine(IDOMContainer& page, float x, float y, float width, float height) {
  auto* line = new IDOMLine;
  line->SetLineWidth(0.5f);
  line->SetPosition({x, y});
  line->SetDirection({width, height});
  page.Add(line);
}

}  // namespace

const std::vector<std::u16string>& SampleTexts() {
  // Static, so the returned reference stays valid.
  static const std::vector<std::u16string> texts = {u"Angebot", u"Pos 1", u"Beton",    u"Pos 2", u"Schalung",
                                                    u"Pos 3",   u"Bewehrung", u"Seite 2", u"Ende"};
  return texts;
}

std::unique_ptr<IDOMDocument> SampleDocument(const std::string& jpeg) {
  auto document = std::make_unique<IDOMDocument>(false);
  document->SetDefaultPageSize({720, 360});
  const std::vector<std::u16string>& texts = SampleTexts();

  IDOMPage* first = document->CreatePage();
  // Left, upper, right, lower: 36 points from each edge, as 720 - 684 and 360 - 324 show.
  first->SetBorderRect({36, 324, 684, 36});
  IDOMContainer& one = *first->GetContainer();
  AddText(one, texts[0], 36, 324, 10.5f);
  // the table: three rows of two framed cells, each with its text
  for (int row = 0; row < 3; ++row) {
    const float top = 300 - 20 * static_cast<float>(row);
    for (int column = 0; column < 2; ++column) {
      const float left = 36 + 150 * static_cast<float>(column);
      AddBox(one, left, top, 150, 20, 0.5f, 0.5f, 0.5f, 0.5f);
      // Index 0 is the heading; row 2, column 1 gives 1 + 4 + 1 = 6, "Bewehrung".
      AddText(one, texts[static_cast<std::size_t>(1 + 2 * row + column)], left + 4, top - 4, 9);
    }
  }
  AddBox(one, 400, 300, 100, 50, 1, 3, 2, 4);
  AddLine(one, 36, 200, 648, 0.5f);
  AddLine(one, 360, 190, 0.5f, 40);

  IDOMPage* second = document->CreatePage();
  second->SetBorderRect({36, 324, 684, 36});
  IDOMContainer& two = *second->GetContainer();
  AddText(two, texts[7], 36, 324, 12);
  auto* picture = new IDOMImage;
  // Asks for a width of 144 points, two inches, and passes 0 as height; the tests read the
  // resulting height from the element.
  picture->OpenImageMem(reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<int>(jpeg.size()), 1, 144, 0);
  picture->SetPosition({100, 150});  // its lower left corner
  two.Add(picture);
  AddText(two, texts[8], 36, 130, 12);
  return document;
}

}  // namespace orvodom::test
