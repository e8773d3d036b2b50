// The page-model elements of template pictures, rectangles and lines, and a layout page with grey
// rectangles printed and rendered: a borderless one is a grey box, one with a border a grey box in
// a black frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/TemplateElements.h"
#include "print/generator/tests/TemplateSupport.h"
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
using orvopdf::test::RunTool;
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
    if (c.filled) {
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

// A layout page with two grey rectangles side by side below the upper paper edge: the left one
// without border, the right one with a border of 0.5 mm.
TEST(TemplateElements, GreyRectanglesOfALayoutPagePrintAsGreyBoxes) {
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
  // The head line comes with the second page.
  const std::u16string data = SavePrintData(folder, "kasten.prn", "<PageBreak/>");
  generator.StartReportWithDataFile(data.c_str(), false);
  generator.EndReport();
  generator.CreateOutput(false, false, false);

  const std::string pdf = folder.File("kasten.pdf");
  int status = 0;
  const std::string log =
      RunTool({"pdftoppm", "-r", "72", "-f", "2", "-l", "2", "-singlefile", pdf, folder.File("seite")}, status);
  ASSERT_EQ(status, 0) << log;
  const std::string ppm = ReadFile(folder.File("seite.ppm"));
  // Points from the upper left at 72 dpi: 10 mm down to 30 mm, 30 mm to 70 mm and 100 mm to 140 mm across.
  const int top = static_cast<int>(MMToPDF(10));
  const int middle = static_cast<int>(MMToPDF(20));
  const auto isGrey = [](orvopdf::test::Pixel p) {
    return p.r > 100 && p.r < 160 && p.g > 100 && p.g < 160 && p.b > 100 && p.b < 160;
  };
  const auto isDark = [](orvopdf::test::Pixel p) { return p.r >= 0 && p.r + p.g + p.b < 150; };
  const auto isWhite = [](orvopdf::test::Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  for (const float left : {30.0F, 100.0F}) {
    const int x = static_cast<int>(MMToPDF(left));
    const int right = static_cast<int>(MMToPDF(left + 40));
    const std::string what = std::to_string(static_cast<int>(left)) + " mm";
    EXPECT_TRUE(isGrey(PixelAt(ppm, (x + right) / 2, middle))) << what;
    EXPECT_TRUE(isWhite(PixelAt(ppm, x - 4, middle))) << what;
    EXPECT_TRUE(isWhite(PixelAt(ppm, (x + right) / 2, top - 4))) << what;
    // The frame of the right box is black; the left box is grey up to its edge.
    const bool framed = left > 50;
    EXPECT_EQ(isDark(PixelAt(ppm, x, middle)), framed) << what;
    EXPECT_EQ(isDark(PixelAt(ppm, right, middle)), framed) << what;
    EXPECT_EQ(isDark(PixelAt(ppm, (x + right) / 2, top)), framed) << what;
    if (!framed) {
      EXPECT_TRUE(isGrey(PixelAt(ppm, x + 1, middle))) << what;
    }
  }
}

}  // namespace
}  // namespace orvogenerator::test
