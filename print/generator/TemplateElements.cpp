#include "print/generator/TemplateElements.h"

#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/Picture.h"
#include "print/report/Shapes.h"

std::unique_ptr<IDOMGraphicalElement> MakeTemplatePicture(const CPicture& picture) {
  return CImageFormatter::CreateImageFromMem(picture.GetPictureData(), picture.GetPictureLength(), 1,
                                             MMToPDF(picture.GetWidth()), MMToPDF(picture.GetHeight()));
}

// The frame takes the template's border widths; a background other than white fills the box, as
// it does for table cells.
std::unique_ptr<IDOMGraphicalElement> MakeTemplateRectangle(const CRectangle& rectangle) {
  IDOMBorder border;
  if (const CBorder* source = rectangle.GetBorder())
    border.SetWidths(MMToPDF(source->GetLeftBorderWidth()), MMToPDF(source->GetUpperBorderWidth()),
                     MMToPDF(source->GetRightBorderWidth()), MMToPDF(source->GetLowerBorderWidth()));
  std::unique_ptr<IDOMContainer> made =
      CRectangleFormatter::CreateRectangle(MMToPDF(rectangle.GetWidth()), MMToPDF(rectangle.GetHeight()), &border);
  const CRGBColor* background = rectangle.GetBackgroundColor();
  if (background && !background->IsDefaultBackgroundColor() && made->GetCount() > 0) {
    // On the rectangle itself: a colour on the wrapping container would draw a second box.
    const DOMColor colour(background->GetRed(), background->GetGreen(), background->GetBlue());
    made->GetElementAt(0)->SetBackgroundColor(&colour);
  }
  return made;
}

std::unique_ptr<IDOMGraphicalElement> MakeTemplateLine(const CLine& line) {
  const float lineWidth = line.GetBorder() ? MMToPDF(line.GetBorder()->GetLeftBorderWidth()) : 0;
  return CLineFormatter::CreateLine(MMToPDF(line.GetWidth()), MMToPDF(line.GetHeight()), lineWidth,
                                    line.GetExtendToLayoutFooter());
}
