// The small value types of the page model: a pair of lengths, an RGB colour, a rectangle, the four
// border widths of a box and its text distances, and the names of an element's corners and of a
// text's alignment. Lengths are points, the origin at the lower left of the page, y upwards.
#pragma once

#include "print/dom/DOMExport.h"
#include "print/report/TextOrientation.h"

// Width and height, or x and y.
class ORVODOM_API DOMDimension {
 public:
  DOMDimension() = default;
  DOMDimension(float first, float second) : m_first(first), m_second(second) {}

  float GetWidth() const { return m_first; }
  float GetHeight() const { return m_second; }
  void SetWidth(float value) { m_first = value; }
  void SetHeight(float value) { m_second = value; }
  bool IsNull() const { return m_first == 0 && m_second == 0; }

 private:
  float m_first = 0;
  float m_second = 0;
};

// Components 0 to 1, as PDF takes them.
class ORVODOM_API DOMColor {
 public:
  DOMColor() = default;
  DOMColor(float red, float green, float blue) : m_red(red), m_green(green), m_blue(blue) {}

  float GetRed() const { return m_red; }
  float GetGreen() const { return m_green; }
  float GetBlue() const { return m_blue; }
  void SetRed(float value) { m_red = value; }
  void SetGreen(float value) { m_green = value; }
  void SetBlue(float value) { m_blue = value; }
  void SetRGB(float red, float green, float blue) {
    m_red = red;
    m_green = green;
    m_blue = blue;
  }
  bool operator==(const DOMColor& other) const {
    return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue;
  }
  bool operator!=(const DOMColor& other) const { return !(*this == other); }

 private:
  float m_red = 0;
  float m_green = 0;
  float m_blue = 0;
};

// Upper left and lower right corner; the upper y lies above the lower one.
class ORVODOM_API DOMRect {
 public:
  DOMRect() = default;
  DOMRect(float ulx, float uly, float lrx, float lry) : m_ulx(ulx), m_uly(uly), m_lrx(lrx), m_lry(lry) {}

  float GetULX() const { return m_ulx; }
  float GetULY() const { return m_uly; }
  float GetLRX() const { return m_lrx; }
  float GetLRY() const { return m_lry; }
  void SetULX(float value) { m_ulx = value; }
  void SetULY(float value) { m_uly = value; }
  void SetLRX(float value) { m_lrx = value; }
  void SetLRY(float value) { m_lry = value; }

 private:
  float m_ulx = 0;
  float m_uly = 0;
  float m_lrx = 0;
  float m_lry = 0;
};

// The line widths of a box's four sides.
class ORVODOM_API IDOMBorder {
 public:
  IDOMBorder() = default;
  IDOMBorder(const IDOMBorder&) = default;
  IDOMBorder& operator=(const IDOMBorder&) = default;
  virtual ~IDOMBorder() = default;

  // Note the order: left, upper, right, lower.
  void SetWidths(float left, float upper, float right, float lower);
  float GetLeftBorderWidth() const { return m_left; }
  void SetLeftBorderWidth(float value) { m_left = value; }
  float GetRightBorderWidth() const { return m_right; }
  void SetRightBorderWidth(float value) { m_right = value; }
  float GetUpperBorderWidth() const { return m_upper; }
  void SetUpperBorderWidth(float value) { m_upper = value; }
  float GetLowerBorderWidth() const { return m_lower; }
  void SetLowerBorderWidth(float value) { m_lower = value; }
  bool HasBorder() const;

 private:
  float m_left = 0;
  float m_right = 0;
  float m_upper = 0;
  float m_lower = 0;
};

// The inner spacing between a cell's border and its text, and the distances of the text base line
// from the cell's upper and lower edge.
class ORVODOM_API IDOMTextDistances {
 public:
  IDOMTextDistances() = default;
  IDOMTextDistances(const IDOMTextDistances&) = default;
  IDOMTextDistances& operator=(const IDOMTextDistances&) = default;
  virtual ~IDOMTextDistances() = default;

  void SetDistances(float left, float upper, float right, float lower, float baseLineToUpper, float baseLineToLower);
  float GetLeftTextDistance() const { return m_left; }
  void SetLeftTextDistance(float value) { m_left = value; }
  float GetRightTextDistance() const { return m_right; }
  void SetRightTextDistance(float value) { m_right = value; }
  float GetUpperTextDistance() const { return m_upper; }
  void SetUpperTextDistance(float value) { m_upper = value; }
  float GetLowerTextDistance() const { return m_lower; }
  void SetLowerTextDistance(float value) { m_lower = value; }
  float GetBaseLineToUpperDistance() const { return m_baseLineToUpper; }
  void SetBaseLineToUpperDistance(float value) { m_baseLineToUpper = value; }
  float GetBaseLineToLowerDistance() const { return m_baseLineToLower; }
  void SetBaseLineToLowerDistance(float value) { m_baseLineToLower = value; }
  bool HasTextDistances() const;

 private:
  float m_left = 0;
  float m_right = 0;
  float m_upper = 0;
  float m_lower = 0;
  float m_baseLineToUpper = 0;
  float m_baseLineToLower = 0;
};

// An element's corners. Any other value stands for none (relations read from templates).
enum DOMVertex : int { DOM_UPPER_LEFT = 0, DOM_UPPER_RIGHT = 1, DOM_LOWER_LEFT = 2, DOM_LOWER_RIGHT = 3 };

