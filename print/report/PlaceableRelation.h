// Where an element goes: the point of its box (source) placed at a point of a reference element's
// box (destination), moved by an offset in millimetres. The reference is another element, a zone
// object standing for the element's zone, or (on a layout page) the paper. The element owns its
// relation; the relation does not own its reference. Read and written as the "PlRel" record, which
// the report file and the layout pages write after their element records.
#pragma once

#include <memory>

#include "print/report/Geometry.h"
#include "print/report/RecordDeclarations.h"
#include "print/report/ReportExport.h"

class CPlaceable;

class ORVOREPORT_API CPlaceableRelation {
 public:
  CPlaceableRelation() = default;
  CPlaceableRelation(const CPlaceableRelation&) = default;
  CPlaceableRelation& operator=(const CPlaceableRelation&) = default;
  virtual ~CPlaceableRelation() = default;

  // A new relation with adjust height off.
  static std::unique_ptr<CPlaceableRelation> CreatePlRel(RelationPoint source, RelationPoint dest,
                                                         float x, float y, CPlaceable* reference);

  const CRelationPoint& GetSourceRelPt() const { return m_source; }
  void SetSourceRelPt(const CRelationPoint& point) { m_source = point; }
  const CRelationPoint& GetDestRelPt() const { return m_dest; }
  void SetDestRelPt(const CRelationPoint& point) { m_dest = point; }
  const CSimplePoint& GetRefOffset() const { return m_offset; }
  void SetRefOffset(const CSimplePoint& offset) { m_offset = offset; }
  // The element and its reference get one common height (unless the reference is a zone object).
  bool GetAdjustHeight() const { return m_adjustHeight; }
  void SetAdjustHeight(bool adjust) { m_adjustHeight = adjust; }
  CPlaceable* GetRelationObject() const { return m_reference; }
  void SetRelationObject(CPlaceable* reference) { m_reference = reference; }

  // `node` is the "PlRel" element. A reference ID not yet registered creates an empty element of
  // the kind the child names, registered under it; a "ZoneID" creates a zone object, which the
  // list of deletable objects (CReportRootElement) owns. Save creates "PlRel" under `node`.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  virtual bool Save(orvoxmln::CXMLNode* node, CIDManager& ids);

 private:
  friend struct orvoreport::RecordTable<CPlaceableRelation>;
  CRelationPoint m_dest;
  CSimplePoint m_offset;
  CRelationPoint m_source;
  CPlaceable* m_reference = nullptr;
  bool m_adjustHeight = false;
};
