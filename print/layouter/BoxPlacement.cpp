/*
 * Pure arithmetic on points and extents: nothing is kept between calls, results come back by value
 * and no argument is changed. The start point from BoxStartPoint feeds either StackBox, which
 * gives the element's place and the grown reference, or RelationTargetCorner, whose corner is then
 * the target for RelationElementPosition.
 */
#include "print/layouter/BoxPlacement.h"

#include <algorithm>

namespace orvolayouter {

std::optional<DOMDimension> BoxStartPoint(STARTMODE mode, const DOMDimension& referencePosition,
                                          const PageBody& body) {
  // There is no default, so a number outside STARTMODE drops to the empty result and the caller
  // has to test for it. On a page 842 high with borders of 57, the body top is y 785 and the body
  // bottom y 57.
  switch (mode) {
    case START_AT_REFERENCE:
      return referencePosition;
    case START_AT_BODY_TOP:
      return DOMDimension(body.leftBorder, body.pageHeight - body.upperBorder);
    case START_AT_BODY_BOTTOM:
      return DOMDimension(body.leftBorder, body.lowerBorder);
  }
  return std::nullopt;
}

StackedBox StackBox(DOMAdjustment side, STARTMODE start, const DOMDimension& startPoint,
                    const DOMDimension& startExtent, const DOMDimension& referenceExtent,
                    const DOMDimension& element, const DOMDimension& offset) {
  const float sx = startPoint.GetWidth();
  const float sy = startPoint.GetHeight();
  const float elementWidth = element.GetWidth();
  const float elementHeight = element.GetHeight();
  // Placing from the bottom of the page body, a box beside the reference hangs from S upwards.
  const float besideY = start == START_AT_BODY_BOTTOM ? sy + elementHeight : sy;
  // Beside the reference the row widens; above or below it the column grows.
  const DOMDimension widened(referenceExtent.GetWidth() + elementWidth,
                             std::max(referenceExtent.GetHeight(), elementHeight));
  const DOMDimension deepened(std::max(referenceExtent.GetWidth(), elementWidth),
                              referenceExtent.GetHeight() + elementHeight);

  // These start values are also the answer for an unknown side; the offset below is still applied
  // to them.
  StackedBox result{startPoint, referenceExtent};
  switch (side) {
    case ADJUST_LEFT:
      result = {DOMDimension(sx - elementWidth, besideY), widened};
      break;
    case ADJUST_RIGHT:
      // Placed from the top with S at (100, 700), a reference of 50 x 20 and an element of 30 x
      // 10, the element goes to (150, 700) and the reference becomes 80 x 20.
      result = {DOMDimension(sx + startExtent.GetWidth(), besideY), widened};
      break;
    case ADJUST_UP:
      result = {DOMDimension(sx, sy + startExtent.GetHeight()), deepened};
      break;
    case ADJUST_DOWN:
      result = {DOMDimension(sx, sy - elementHeight), deepened};
      break;
  }
  // y grows upwards, so an offset of (5, 3) turns (150, 700) into (155, 697).
  result.position = DOMDimension(result.position.GetWidth() + offset.GetWidth(),
                                 result.position.GetHeight() - offset.GetHeight());
  return result;
}

DOMDimension RelationTargetCorner(RelationPoint targetPoint, const DOMDimension& startPoint,
                                  const DOMDimension& referenceExtent, float baseLine) {
  const float left = startPoint.GetWidth();
  const float right = left + referenceExtent.GetWidth();
  const float top = startPoint.GetHeight();
  const float bottom = top - referenceExtent.GetHeight();
  switch (targetPoint) {
    case UpperLeft:
      return DOMDimension(left, top);
    case LowerLeft:
      return DOMDimension(left, bottom);
    case UpperRight:
      return DOMDimension(right, top);
    case LowerRight:
      return DOMDimension(right, bottom);
    case BaseLineLeft:
      // With the top at 700 and a base line distance of 8 the corner lies at y 692. An element
      // joined there by its own base line of 6 gets its top at 698, so both base lines meet.
      return DOMDimension(left, top - baseLine);
    case BaseLineRight:
      return DOMDimension(right, top - baseLine);
    case NoFixedPoint:
      break;
  }
  return DOMDimension(0, 0);
}

DOMDimension RelationElementPosition(RelationPoint sourcePoint, const DOMDimension& target,
                                     const DOMDimension& element, const DOMDimension& offset, float baseLine) {
  // The element's corner goes to target - offset; the upper left corner follows from the extent.
  const float cornerX = target.GetWidth() - offset.GetWidth();
  const float cornerY = target.GetHeight() - offset.GetHeight();
  const float width = element.GetWidth();
  const float height = element.GetHeight();
  switch (sourcePoint) {
    case UpperLeft:
      return DOMDimension(cornerX, cornerY);
    case LowerLeft:
      // The result names the upper edge, so a lower corner at y 675 and a height of 10 give 685.
      return DOMDimension(cornerX, cornerY + height);
    case UpperRight:
      return DOMDimension(cornerX - width, cornerY);
    case LowerRight:
      return DOMDimension(cornerX - width, cornerY + height);
    case BaseLineLeft:
      return DOMDimension(cornerX, cornerY + baseLine);
    case BaseLineRight:
      return DOMDimension(cornerX - width, cornerY + baseLine);
    case NoFixedPoint:
      break;
  }
  return DOMDimension(0, 0);
}

}  // namespace orvolayouter
