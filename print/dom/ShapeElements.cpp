/*
 * Copies lines and rectangles and builds single ones ready for layout. Each factory makes the
 * element, sets its extent and hands it over to WrapInContainer, returning the container to the
 * caller as owner.
 */
#include "print/dom/ShapeElements.h"

#include "print/dom/ContainerWrap.h"

IDOMLine::IDOMLine() = default;

IDOMLine::~IDOMLine() = default;

IDOMLine& IDOMLine::operator=(const IDOMLine& source) {
  if (this != &source) {
    // The base class copies its own part; the fields of this class are listed by hand, so a new
    // field must be added here too.
    IDOMGraphicalElement::operator=(source);
    m_lineWidth = source.m_lineWidth;
    m_extendToLayoutFooter = source.m_extendToLayoutFooter;
  }
  return *this;
}

IDOMRectangle::IDOMRectangle() = default;

IDOMRectangle::IDOMRectangle(const IDOMBorder* border) { SetBorderWidths(border); }

IDOMRectangle::~IDOMRectangle() = default;

IDOMRectangle& IDOMRectangle::operator=(const IDOMRectangle& source) {
  if (this != &source) {
    IDOMGraphicalElement::operator=(source);
    m_border = source.m_border;
    // A copied cell frame keeps the table, row and column numbers of its source, so both are found
    // under the same position.
    m_tableID = source.m_tableID;
    m_rowIndex = source.m_rowIndex;
    m_colIndex = source.m_colIndex;
  }
  return *this;
}

void IDOMRectangle::SetBorderWidths(const IDOMBorder* border) {
  // With null the default border stays, which is what the constructor relies on when it is given
  // none.
  if (border != nullptr) {
    m_border.SetWidths(border->GetLeftBorderWidth(), border->GetUpperBorderWidth(), border->GetRightBorderWidth(),
                       border->GetLowerBorderWidth());
  }
}

std::unique_ptr<IDOMContainer> CLineFormatter::CreateLine(float width, float height, float lineWidth,
                                                          bool extendToLayoutFooter) {
  auto line = std::make_unique<IDOMLine>();
  line->SetLineWidth(lineWidth);
  line->SetExtendToLayoutFooter(extendToLayoutFooter);
  // The replaced zero gives the line its direction: 0 by 100 with line width 2 becomes 2 by 100, a
  // vertical line, and 100 by 0 becomes 100 by 2, a horizontal one.
  line->SetDirection({width == 0 ? lineWidth : width, height == 0 ? lineWidth : height});
  return WrapInContainer(std::move(line));
}

std::unique_ptr<IDOMContainer> CRectangleFormatter::CreateRectangle(float width, float height,
                                                                    const IDOMBorder* border) {
  auto rectangle = std::make_unique<IDOMRectangle>(border);
  // Unlike a line, a rectangle keeps a zero width or height.
  rectangle->SetDirection({width, height});
  return WrapInContainer(std::move(rectangle));
}
