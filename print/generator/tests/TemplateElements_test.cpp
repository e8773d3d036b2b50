// The page-model elements of template pictures, rectangles and lines, and grey rectangles of a
// layout page and a zone printed and rendered: a borderless one is a grey box, one with a border a
// grey box in a black frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/TemplateElements.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Shapes.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvopdf::test::PixelAt;
using orvopdf::test::ToolAvailable;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

constexpr float kGrey = 0.5F;

CBorder* Frame(float width) {
  auto* border = new CBorder();
  border->SetAllWidths(width);
  return border;
}

// The one element a factory wrapped in its container.
template <class Kind>
const Kind* Inner(const IDOMGraphicalElement& made) {
  const auto* container = dynamic_cast<const IDOMContainer*>(&made);
  if (!container || container->GetCount() != 1) return nullptr;
  return dynamic_cast<const Kind*>(container->GetElementAt(0));
}

TEST(TemplateElements, ARectangleHasItsBorderWidthsAndABackgroundOtherThanWhite) {
  struct Case {
    const char* what;
    float border;       // millimetres, all four sides; < 0 without border
    float background;   // grey level; < 0 without colour
    bool filled;
  };
  const Case cases[] = {
      {"grey, no border", -1, kGrey, true},
      {"grey, border 0.5", 0.5F, kGrey, true},
      {"white is the default", 0.5F, 1, false},
      {"no colour", 0.5F, -1, false},
      {"black is a colour", -1, 0, true},
  };
  for (const Case& c : cases) {
    CRectangle rectangle;
    rectangle.SetWidth(40);
    rectangle.SetHeight(20);
    if (c.border >= 0) rectangle.SetBorder(Frame(c.border));
    if (c.background >= 0) rectangle.SetBackgroundColor(c.background, c.background, c.background);
    const std::unique_ptr<IDOMGraphicalElement> made = MakeTemplateRectangle(rectangle);
    const auto* box = Inner<IDOMRectangle>(*made);
    ASSERT_NE(box, nullptr) << c.what;
    EXPECT_FLOAT_EQ(made->GetDirection().GetWidth(), MMToPDF(40)) << c.what;
    EXPECT_FLOAT_EQ(made->GetDirection().GetHeight(), MMToPDF(20)) << c.what;
    const float width = c.border >= 0 ? MMToPDF(c.border) : 0;
    EXPECT_FLOAT_EQ(box->GetBorderWidths()->GetLeftBorderWidth(), width) << c.what;
    EXPECT_FLOAT_EQ(box->GetBorderWidths()->GetLowerBorderWidth(), width) << c.what;
    EXPECT_EQ(box->GetBackgroundColor() != nullptr, c.filled) << c.what;
    if (c.filled && box->GetBackgroundColor()) {
      EXPECT_FLOAT_EQ(box->GetBackgroundColor()->GetRed(), c.background) << c.what;
    }
    // The container draws no second box.
    EXPECT_EQ(made->GetBackgroundColor(), nullptr) << c.what;
  }
}

TEST(TemplateElements, ALineIsAsWideAsItsLeftBorderAndAPictureTakesItsSize) {
  CLine rule;
  rule.SetWidth(100);
  rule.SetExtendToLayoutFooter(true);
  const std::unique_ptr<IDOMGraphicalElement> bareMade = MakeTemplateLine(rule);
  const auto* bare = Inner<IDOMLine>(*bareMade);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetLineWidth(), 0);
  rule.SetBorder(Frame(0.3F));
  const std::unique_ptr<IDOMGraphicalElement> made = MakeTemplateLine(rule);
  const auto* line = Inner<IDOMLine>(*made);
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(line->GetLineWidth(), MMToPDF(0.3F));
  EXPECT_TRUE(line->GetExtendToLayoutFooter());
  EXPECT_FLOAT_EQ(line->GetDirection().GetWidth(), MMToPDF(100));
  // A height of 0 becomes the line width: a horizontal rule.
  EXPECT_FLOAT_EQ(line->GetDirection().GetHeight(), MMToPDF(0.3F));

  CPicture picture;
  picture.LoadPicture(Utf16(std::string(PDF_TEST_DATA) + "/rgb-baseline.jpg").c_str());
  ASSERT_GT(picture.GetPictureLength(), 0);
  picture.SetWidth(30);
  picture.SetHeight(15);
  const std::unique_ptr<IDOMGraphicalElement> image = MakeTemplatePicture(picture);
  ASSERT_NE(image, nullptr);
  // Scaled to the template's size by one factor, which keeps the picture's proportions.
  const DOMDimension& size = image->GetDirection();
  EXPECT_TRUE(std::abs(size.GetWidth() - MMToPDF(30)) < 0.01F || std::abs(size.GetHeight() - MMToPDF(15)) < 0.01F)
      << size.GetWidth() << " x " << size.GetHeight();
  EXPECT_NE(Inner<IDOMImage>(*image), nullptr);
}

// A layout page with two grey rectangles side by side below the upper paper edge, the left one
// without border, the right one with a border of 0.5 mm, and a grey rectangle of a zone.
TEST(TemplateElements, GreyRectanglesOfALayoutPageAndAZonePrintAsGreyBoxes) {
  if (!ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  CReportRootElement root;
  root.SetReportDocument(new CReportDocument());
  auto* layout = new CReportLayout();
  root.SetReportLayout(layout);
  CLayoutPage& page = *layout->GetPageAt(0);
  page.SetPaperRect(new LayoutRect(0, 297, 210, 0));
  page.SetBorderRect(new LayoutRect(20, 277, 190, 20));
  for (const float left : {30.0F, 100.0F}) {
    auto* rectangle = new CRectangle();
    rectangle->SetWidth(40);
    rectangle->SetHeight(20);
    rectangle->SetBackgroundColor(kGrey, kGrey, kGrey);
    if (left > 50) rectangle->SetBorder(Frame(0.5F));
    page.AddLayoutContent(rectangle);
    rectangle->SetPlaceableRelation(
        CPlaceableRelation::CreatePlRel(UpperLeft, UpperLeft, -left, 10, page.GetPaperObject()).release());
  }
  TempFolder folder;
  CReportGenerator generator;
  generator.SetReportRootElement(&root, true, false, true);
  generator.SetOutputPath(Utf16(folder.Path()).c_str());
  generator.SetOutputFile(u"kasten.pdf");
  generator.StartReportWithDataFile(SavePrintData(folder, "kasten.prn", "").c_str(), false);
  // A zone places its rectangle in the body; the first box on the page brings the head line.
  CRectangle zoneBox;
  zoneBox.SetWidth(40);
  zoneBox.SetHeight(20);
  zoneBox.SetBackgroundColor(kGrey, kGrey, kGrey);
  const std::unique_ptr<IDOMGraphicalElement> placed = MakeTemplateRectangle(zoneBox);
  CHCFLayouter& layouter = *generator.GetLayouter();
  layouter.AddBox(placed.get(), false);
  // Where the page's copy of it went: the page's last element.
  IDOMContainer& onPage = *generator.GetDocument()->GetActivePage()->GetContainer();
  ASSERT_GT(onPage.GetCount(), 0);
  const DOMDimension at = onPage.GetElementAt(onPage.GetCount() - 1)->GetPosition();
  generator.EndReport();
  generator.CreateOutput(false, false, false);

  std::string log;
  const std::string ppm = orvopdf::test::RenderFirstPage(folder.File("kasten.pdf"), folder.File("seite"), log);
  ASSERT_FALSE(ppm.empty()) << log;
  const auto isGrey = [](orvopdf::test::Pixel p) {
    return p.r > 100 && p.r < 160 && p.g > 100 && p.g < 160 && p.b > 100 && p.b < 160;
  };
  const auto isDark = [](orvopdf::test::Pixel p) { return p.r >= 0 && p.r + p.g + p.b < 150; };
  const auto isWhite = [](orvopdf::test::Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  struct Box {
    const char* what;
    int left, top;  // points from the upper left of the page, 72 dpi
    bool framed;
  };
  const int pageHeight = static_cast<int>(MMToPDF(297));
  const Box boxes[] = {
      {"head line, no border", static_cast<int>(MMToPDF(30)), static_cast<int>(MMToPDF(10)), false},
      {"head line, border 0.5", static_cast<int>(MMToPDF(100)), static_cast<int>(MMToPDF(10)), true},
      {"zone, no border", static_cast<int>(at.GetWidth()), pageHeight - static_cast<int>(at.GetHeight()), false},
  };
  const int width = static_cast<int>(MMToPDF(40));
  const int height = static_cast<int>(MMToPDF(20));
  for (const Box& b : boxes) {
    const int middle = b.top + height / 2;
    const int centre = b.left + width / 2;
    EXPECT_TRUE(isGrey(PixelAt(ppm, centre, middle))) << b.what;
    EXPECT_TRUE(isWhite(PixelAt(ppm, b.left - 4, middle))) << b.what;
    EXPECT_TRUE(isWhite(PixelAt(ppm, b.left + width + 4, middle))) << b.what;
    EXPECT_TRUE(isWhite(PixelAt(ppm, centre, b.top - 4))) << b.what;
    EXPECT_TRUE(isWhite(PixelAt(ppm, centre, b.top + height + 4))) << b.what;
    // A frame is black; without one the box is grey up to its edges.
    EXPECT_EQ(isDark(PixelAt(ppm, b.left, middle)), b.framed) << b.what;
    EXPECT_EQ(isDark(PixelAt(ppm, b.left + width, middle)), b.framed) << b.what;
    EXPECT_EQ(isDark(PixelAt(ppm, centre, b.top)), b.framed) << b.what;
    if (!b.framed) {
      EXPECT_TRUE(isGrey(PixelAt(ppm, b.left + 1, middle))) << b.what;
    }
  }
}

}  // namespace
}  // namespace orvogenerator::test
