/*
 * Reads and writes the parts of an element's box. For the border, the colour and the point, one
 * RecordTable lists child names beside members, and LoadRecord and SaveRecord both work from it,
 * so the two directions use the same names. CBorder works directly on the node it is given, while
 * the colour and the point first step into an element of their own. CRelationPoint is a single
 * number and needs no table. Every Load and Save here returns true, so the result does not tell
 * whether a record was present.
 */
#include "print/report/Geometry.h"

#include "print/report/ReportRecord.h"

using orvoreport::RecordField;
using orvoreport::RecordWalk;
using orvoreport::Written;

// The members are private; the friend declaration in CBorder is what lets this table point to
// them. A new member needs a row here to be loaded and saved.
template <>
struct orvoreport::RecordTable<CBorder> {
  // Returning a reference to the array keeps its length in the type, so callers can loop over the
  // rows without a separate count.
  static const auto& Fields() {
    static const RecordField<CBorder> fields[] = {
        {u"LeftWidth", &CBorder::m_leftWidth, Written::UnlessDefault},
        {u"UpperWidth", &CBorder::m_upperWidth, Written::UnlessDefault},
        {u"RightWidth", &CBorder::m_rightWidth, Written::UnlessDefault},
        {u"LowerWidth", &CBorder::m_lowerWidth, Written::UnlessDefault},
        {u"LeftDistance", &CBorder::m_leftDistance, Written::UnlessDefault},
        {u"UpperDistance", &CBorder::m_upperDistance, Written::UnlessDefault},
        {u"RightDistance", &CBorder::m_rightDistance, Written::UnlessDefault},
        {u"LowerDistance", &CBorder::m_lowerDistance, Written::UnlessDefault},
        {u"BaseUpper", &CBorder::m_baseUpper, Written::UnlessDefault},
        {u"BaseLower", &CBorder::m_baseLower, Written::UnlessDefault},
    };
    return fields;
  }
};

template <>
struct orvoreport::RecordTable<CRGBColor> {
  static const auto& Fields() {
    static const RecordField<CRGBColor> fields[] = {
        {u"RGBRed", &CRGBColor::m_red, Written::UnlessDefault},
        {u"RGBGreen", &CRGBColor::m_green, Written::UnlessDefault},
        {u"RGBBlue", &CRGBColor::m_blue, Written::UnlessDefault},
    };
    return fields;
  }
};

template <>
struct orvoreport::RecordTable<CSimplePoint> {
  static const auto& Fields() {
    static const RecordField<CSimplePoint> fields[] = {
        {u"PtX", &CSimplePoint::m_x, Written::Always},
        {u"PtY", &CSimplePoint::m_y, Written::Always},
    };
    return fields;
  }
};

// The order is left, upper, right, lower, here and in SetDistances. All four are floats, so
// swapped arguments compile without a word.
void CBorder::SetWidths(float left, float upper, float right, float lower) {
  m_leftWidth = left;
  m_upperWidth = upper;
  m_rightWidth = right;
  m_lowerWidth = lower;
}

void CBorder::SetDistances(float left, float upper, float right, float lower) {
  m_leftDistance = left;
  m_upperDistance = upper;
  m_rightDistance = right;
  m_lowerDistance = lower;
}

// Compared exactly with 0, so even a width of 0.001 counts as a border.
bool CBorder::HasBorder() const {
  return m_leftWidth != 0 || m_upperWidth != 0 || m_rightWidth != 0 || m_lowerWidth != 0;
}

// The base-line distances count too: after SetAllDistances(0) a border with a BaseUpper of 5 still
// answers true.
bool CBorder::HasTextDistances() const {
  return m_leftDistance != 0 || m_upperDistance != 0 || m_rightDistance != 0 ||
         m_lowerDistance != 0 || m_baseUpper != 0 || m_baseLower != 0;
}

// A new member must enter one of the two tests, or a border that differs only there would pass for
// default.
bool CBorder::IsDefaultBorder() const { return !HasBorder() && !HasTextDistances(); }

bool CBorder::Load(orvoxmln::CXMLNode* node, CIDManager& ids) {
  RecordWalk walk(node);
  orvoreport::LoadRecord(walk, *this, ids);
  return true;
}

bool CBorder::Save(orvoxmln::CXMLNode* node, CIDManager& ids) {
  orvoreport::SaveRecord(node, *this, ids);
  return true;
}

void CRGBColor::SetValues(float red, float green, float blue) {
  m_red = red;
  m_green = green;
  m_blue = blue;
}

bool CRGBColor::IsDefaultTextColor() const { return m_red == 0 && m_green == 0 && m_blue == 0; }

// White scaled down from 255 passes this exact test, since 255 / 255 is exactly 1.
bool CRGBColor::IsDefaultBackgroundColor() const {
  return m_red == 1 && m_green == 1 && m_blue == 1;
}

bool CRGBColor::Load(orvoxmln::CXMLNode* node, CIDManager& ids) {
  RecordWalk outer(node);
  const orvoxmln::CXMLNode* color = outer.Take(u"Color");
  // Without a "Color" element the components keep the values they had.
  if (!color) return true;
  RecordWalk walk(color);
  // One component above 1.5 is enough to scale all three: 255, 128, 0 becomes 1, about 0.502, 0.
  // Values between 1 and 1.5 stay as read.
  orvoreport::LoadRecord(walk, *this, ids);
  // Some files count components from 0 to 255.
  if (m_red > 1.5f || m_green > 1.5f || m_blue > 1.5f)
    SetValues(m_red / 255, m_green / 255, m_blue / 255);
  return true;
}

bool CRGBColor::Save(orvoxmln::CXMLNode* node, CIDManager& ids) {
  orvoreport::SaveRecord(node->CreateChild(u"Color", nullptr), *this, ids);
  return true;
}

bool CSimplePoint::Load(orvoxmln::CXMLNode* node, CIDManager& ids) {
  RecordWalk outer(node);
  // Without a "SimplePt" element the coordinates stay as they were.
  if (const orvoxmln::CXMLNode* point = outer.Take(u"SimplePt")) {
    RecordWalk walk(point);
    orvoreport::LoadRecord(walk, *this, ids);
  }
  return true;
}

bool CSimplePoint::Save(orvoxmln::CXMLNode* node, CIDManager& ids) {
  orvoreport::SaveRecord(node->CreateChild(u"SimplePt", nullptr), *this, ids);
  return true;
}

bool CRelationPoint::Load(orvoxmln::CXMLNode* node, CIDManager&) {
  RecordWalk walk(node);
  // The text is the number of the enumerator: "3" gives LowerRight, text without a number gives 0,
  // UpperLeft. A missing element leaves the point unchanged.
  if (const char16_t* point = walk.TakeText(u"RelPt"))
    m_point = static_cast<RelationPoint>(StringToInt(point));
  return true;
}

bool CRelationPoint::Save(orvoxmln::CXMLNode* node, CIDManager&) {
  // Files hold the bare number, so renumbering RelationPoint would change the meaning of those
  // already written.
  orvoreport::AddIntChild(node, u"RelPt", m_point);
  return true;
}
