// The geometry of placing one box relative to a reference container: where placing starts, where
// an element stacked next to the reference goes and how far the reference grows, and where an
// element lands when one of its corners is joined to a corner of the reference. Lengths are points,
// y upwards; a position is an upper left corner and an extent reaches right and down.
#pragma once

#include "print/dom/DOMTypes.h"
#include "print/report/Geometry.h"

#include <optional>

// Where an adjusted box starts. Values come from callers as numbers; others are refused.
enum STARTMODE : int {
  START_AT_REFERENCE = 0,    // the reference container's own position
  START_AT_BODY_TOP = 1,     // (left border, page height - upper border)
  START_AT_BODY_BOTTOM = 2,  // (left border, lower border)
};

// The side an element is stacked on when a relation point is NoFixedPoint.
enum DOMAdjustment : int {
  ADJUST_LEFT = 0,
  ADJUST_RIGHT = 1,
  ADJUST_UP = 2,
  ADJUST_DOWN = 3,
};

namespace orvolayouter {

// The page body a start point is taken from.
struct PageBody {
  float leftBorder = 0;
  float upperBorder = 0;
  float lowerBorder = 0;
  float pageHeight = 0;
};

// The start point S of a placement, or nothing for an unknown mode.
std::optional<DOMDimension> BoxStartPoint(STARTMODE mode, const DOMDimension& referencePosition,
                                          const PageBody& body);

// True when either point asks for stacking instead of joining corners.
inline bool IsStacking(RelationPoint sourcePoint, RelationPoint targetPoint) {
  return sourcePoint == NoFixedPoint || targetPoint == NoFixedPoint;
}

struct StackedBox {
  DOMDimension position;         // the element's new upper left corner, offset applied
  DOMDimension referenceExtent;  // the reference's extent after taking the element in
};

// Stacks an element of extent `element` next to the reference. `startExtent` is the reference's
// extent as the placement read it (its height 0 when the reference lies on an earlier page),
// `referenceExtent` the reference's current extent, which grows. The offset moves right and down.
// An unknown side leaves the element at the start point and the reference as it is.
StackedBox StackBox(DOMAdjustment side, STARTMODE start, const DOMDimension& startPoint,
                    const DOMDimension& startExtent, const DOMDimension& referenceExtent,
                    const DOMDimension& element, const DOMDimension& offset);

// The corner T of a reference at startPoint with the given extent; baseLine is the reference's
// distance from its upper edge to its first base line. An unknown point gives (0, 0).
DOMDimension RelationTargetCorner(RelationPoint targetPoint, const DOMDimension& startPoint,
                                  const DOMDimension& referenceExtent, float baseLine);

// The upper left corner that puts the element's corner sourcePoint at target - offset; baseLine is
// the element's distance from its upper edge to its first base line. An unknown point gives (0, 0),
// as for the target corner.
DOMDimension RelationElementPosition(RelationPoint sourcePoint, const DOMDimension& target,
                                     const DOMDimension& element, const DOMDimension& offset, float baseLine);

// The extent height that keeps the lower edge of an element that was keptHeight high with its top at
// keptTop, now that its top is at top.
inline float KeptExtentHeight(float keptHeight, float keptTop, float top) { return keptHeight - keptTop + top; }

// Whether a box with its top at top and the given height stays above the bottom limit (lower border
// plus what the foot area reserves). A box whose top is not above 0 is not tested.
inline bool BoxFitsAboveBottom(float top, float height, float lowerBorder, float reserve) {
  return !(top > 0 && lowerBorder + reserve > top - height);
}

}  // namespace orvolayouter
