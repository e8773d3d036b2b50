// The parts of a report element's box: its border (line widths, text distances, base-line
// distances), a colour, a point in millimetres and a named point of a box. Each reads and writes
// its own record inside the element's "Placeable" or "PlRel" record.
#pragma once

#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

// Widths of the four lines, the four inner margins and the distances of the first text base line
// from the upper and the lower edge, all in millimetres.
class ORVOREPORT_API CBorder {
 public:
  CBorder() = default;
  CBorder(const CBorder&) = default;
  CBorder& operator=(const CBorder&) = default;
  virtual ~CBorder() = default;

  float GetLeftBorderWidth() const { return m_leftWidth; }
  void SetLeftBorderWidth(float value) { m_leftWidth = value; }
  float GetUpperBorderWidth() const { return m_upperWidth; }
  void SetUpperBorderWidth(float value) { m_upperWidth = value; }
  float GetRightBorderWidth() const { return m_rightWidth; }
  void SetRightBorderWidth(float value) { m_rightWidth = value; }
  float GetLowerBorderWidth() const { return m_lowerWidth; }
  void SetLowerBorderWidth(float value) { m_lowerWidth = value; }
  float GetLeftTextDistance() const { return m_leftDistance; }
  void SetLeftTextDistance(float value) { m_leftDistance = value; }
  float GetUpperTextDistance() const { return m_upperDistance; }
  void SetUpperTextDistance(float value) { m_upperDistance = value; }
  float GetRightTextDistance() const { return m_rightDistance; }
  void SetRightTextDistance(float value) { m_rightDistance = value; }
  float GetLowerTextDistance() const { return m_lowerDistance; }
  void SetLowerTextDistance(float value) { m_lowerDistance = value; }
  float GetBaseLineToUpperDistance() const { return m_baseUpper; }
  void SetBaseLineToUpperDistance(float value) { m_baseUpper = value; }
  float GetBaseLineToLowerDistance() const { return m_baseLower; }
  void SetBaseLineToLowerDistance(float value) { m_baseLower = value; }

  void SetAllWidths(float width) { SetWidths(width, width, width, width); }
  void SetWidths(float left, float upper, float right, float lower);
  // The text distances only; the base-line distances stay.
  void SetAllDistances(float distance) { SetDistances(distance, distance, distance, distance); }
  void SetDistances(float left, float upper, float right, float lower);

  // Any line width is not 0.
  bool HasBorder() const;
  // Any text distance or base-line distance is not 0.
  bool HasTextDistances() const;
  // All ten values are 0: such a border is not written.
  bool IsDefaultBorder() const;

  // `node` is the "Border" element; each value not 0 is one child of it.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

 private:
  friend struct orvoreport::RecordTable<CBorder>;
  float m_leftWidth = 0;
  float m_upperWidth = 0;
  float m_rightWidth = 0;
  float m_lowerWidth = 0;
  float m_leftDistance = 0;
  float m_upperDistance = 0;
  float m_rightDistance = 0;
  float m_lowerDistance = 0;
  float m_baseUpper = 0;
  float m_baseLower = 0;
};

// Red, green and blue from 0 to 1; black after construction.
class ORVOREPORT_API CRGBColor {
 public:
  CRGBColor() = default;
  CRGBColor(const CRGBColor&) = default;
  CRGBColor& operator=(const CRGBColor&) = default;
  virtual ~CRGBColor() = default;

  void SetValues(float red, float green, float blue);
  float GetRed() const { return m_red; }
  void SetRed(float red) { m_red = red; }
  float GetGreen() const { return m_green; }
  void SetGreen(float green) { m_green = green; }
  float GetBlue() const { return m_blue; }
  void SetBlue(float blue) { m_blue = blue; }
  // Black, exactly.
  bool IsDefaultTextColor() const;
  // White, exactly.
  bool IsDefaultBackgroundColor() const;

  // Load reads a "Color" element that is the first child of `node`; components above 1.5 mean a
  // file that counts from 0 to 255, and all three are scaled. Save creates "Color" under `node`.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

 private:
  friend struct orvoreport::RecordTable<CRGBColor>;
  float m_red = 0;
  float m_green = 0;
  float m_blue = 0;
};

// A point or an offset in millimetres.
class ORVOREPORT_API CSimplePoint {
 public:
  CSimplePoint() = default;
  CSimplePoint(const CSimplePoint&) = default;
  CSimplePoint& operator=(const CSimplePoint&) = default;
  virtual ~CSimplePoint() = default;

  float GetX() const { return m_x; }
  void SetX(float x) { m_x = x; }
  float GetY() const { return m_y; }
  void SetY(float y) { m_y = y; }

  // Load reads a "SimplePt" element that is the first child of `node`; Save creates one under it
  // with "PtX" and "PtY", both always written.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

 private:
  friend struct orvoreport::RecordTable<CSimplePoint>;
  float m_x = 0;
  float m_y = 0;
};

// A point of an element's box that a placement relation joins to a point of another box.
enum RelationPoint : int {
  UpperLeft = 0,
  LowerLeft = 1,
  UpperRight = 2,
  LowerRight = 3,
  BaseLineLeft = 4,   // left end of the first text base line
  BaseLineRight = 5,  // right end of the first text base line
  NoFixedPoint = 6,   // taken into the reference element, which grows to hold it
};

class ORVOREPORT_API CRelationPoint {
 public:
  CRelationPoint() = default;
  CRelationPoint(const CRelationPoint&) = default;
  CRelationPoint& operator=(const CRelationPoint&) = default;
  virtual ~CRelationPoint() = default;

  RelationPoint GetRelationPoint() const { return m_point; }
  void SetRelationPoint(RelationPoint point) { m_point = point; }

  // Load reads a "RelPt" element that is the first child of `node`; Save creates one under it.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

 private:
  RelationPoint m_point = UpperLeft;
};
