// Horizontal alignment of text, one enumeration for the report model and the page model: the
// template stores it and the page model lays the text out with it. The two name families are the
// same four values.
#pragma once

enum DOMOrientation : int {
  DOMOrientationLeft = 0,
  DOMOrientationRight = 1,
  DOMOrientationCentered = 2,
  DOMOrientationJustified = 3,  // the layouter stretches the word spacing
  DOM_LEFT = DOMOrientationLeft,
  DOM_RIGHT = DOMOrientationRight,
  DOM_CENTERED = DOMOrientationCentered,
  DOM_JUSTIFIED = DOMOrientationJustified,
};
