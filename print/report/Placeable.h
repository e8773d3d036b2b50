// The base of every report element: a box of a given width and height in millimetres that may carry
// a border, a text colour, a background colour, a print condition, a minimum width and a placement
// relation that fixes where the box goes. Every element record embeds its "Placeable" record.
//
// Elements are not copyable: they own their parts, which a member-wise copy would share.
#pragma once

#include <memory>

#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

class CBorder;
class CCondition;
class CPlaceableRelation;
class CRGBColor;
class CTableCell;

class ORVOREPORT_API CPlaceable {
 public:
  // Every element class is registered under its IDs as a placeable (see CIDManager).
  using IDFamily = CPlaceable;

  CPlaceable();
  CPlaceable(const CPlaceable&) = delete;
  CPlaceable& operator=(const CPlaceable&) = delete;
  virtual ~CPlaceable();

  // Load is given the "Placeable" element; Save the element kind's record, under which it creates
  // "Placeable". Both answer true.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

  float GetWidth() const { return m_width; }
  void SetWidth(float width) { m_width = width; }
  float GetHeight() const { return m_height; }
  void SetHeight(float height) { m_height = height; }
  // The width below which the element's text box does not shrink; 0 for none.
  float GetKeepMinWidth() const { return m_keepMinWidth; }
  void SetKeepMinWidth(float width) { m_keepMinWidth = width; }
  // A plain placeable that stands for a whole report zone as the reference of relations; never
  // written as a record.
  bool IsZoneObject() const { return m_isZoneObject; }
  void SetIsZoneObject(bool isZoneObject) { m_isZoneObject = isZoneObject; }
  // The cell whose element list holds the element; not owned.
  CTableCell* GetTableCell() const { return m_tableCell; }
  void SetTableCell(CTableCell* cell) { m_tableCell = cell; }

  // The parts the element owns, null when it has none. Each setter deletes the part held so far
  // and takes the given one; handing over the part already held keeps it.
  CPlaceableRelation* GetPlaceableRelation() const { return m_relation.get(); }
  void SetPlaceableRelation(CPlaceableRelation* relation);
  CBorder* GetBorder() const { return m_border.get(); }
  void SetBorder(CBorder* border);
  // A missing colour counts as the default of its kind: black text, white background.
  CRGBColor* GetTextColor() const { return m_textColor.get(); }
  void SetTextColor(CRGBColor* color);
  void SetTextColor(float red, float green, float blue);
  CRGBColor* GetBackgroundColor() const { return m_backgroundColor.get(); }
  void SetBackgroundColor(CRGBColor* color);
  void SetBackgroundColor(float red, float green, float blue);
  CCondition* GetCondition() const { return m_condition.get(); }
  void SetCondition(CCondition* condition);

  // Files of version 1 kept the base-line distances in the upper and lower text distance: they
  // move there, and the two text distances become 0. Without a border nothing changes.
  void UpdateTextDistancesToVersion2();

 private:
  friend struct orvoreport::RecordTable<CPlaceable>;
  std::unique_ptr<CPlaceableRelation> m_relation;
  float m_width = 0;
  float m_height = 0;
  std::unique_ptr<CBorder> m_border;
  std::unique_ptr<CRGBColor> m_textColor;
  std::unique_ptr<CRGBColor> m_backgroundColor;
  bool m_isZoneObject = false;
  float m_keepMinWidth = 0;
  std::unique_ptr<CCondition> m_condition;
  CTableCell* m_tableCell = nullptr;
};
