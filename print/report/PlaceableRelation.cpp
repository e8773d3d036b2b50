#include "print/report/PlaceableRelation.h"

#include "print/report/Picture.h"
#include "print/report/ReportRecord.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

using orvoreport::OwnID;
using orvoreport::RecordField;
using orvoreport::RecordPart;
using orvoreport::RecordStep;
using orvoreport::RecordWalk;
using orvoreport::Written;
using orvoxmln::CXMLNode;

namespace {

// The element registered under the ID when it is a T; a new empty T registered under a free ID;
// null for an ID registered for another kind of object.
template <class T>
CPlaceable* ElementOfKind(CIDManager& ids, int id) {
  if (T* element = ids.FindObject<T>(id)) return element;
  if (ids.GetObjectFromID(id)) return nullptr;
  T* element = new T();
  ids.SetObjectWithID(id, element);
  return element;
}

// A zone object: the placeable registered under the ID, else a new one, which the list of
// deletable objects owns. An ID registered for something that is no placeable (a zone that took
// the same number) cannot serve: the relation gets a zone object of its own, left unregistered.
CPlaceable* ZoneObject(CIDManager& ids, int id) {
  CPlaceable* zone = ids.FindObject<CPlaceable>(id);
  if (!zone) {
    auto created = std::make_unique<CPlaceable>();
    if (!ids.GetObjectFromID(id)) ids.SetObjectWithID(id, created.get());
    ids.ClaimOwnership(created.get());  // the list of deletable objects owns it
    zone = created.get();
    CReportRootElement::AddDeletableObject(created.release());
  }
  zone->SetIsZoneObject(true);
  return zone;
}

template <class T>
bool IsKind(const CPlaceable* element) {
  return dynamic_cast<const T*>(element) != nullptr;
}

// No reference at all is written as a zone reference too, under the ID the manager gives null.
bool IsZoneReference(const CPlaceable* element) { return !element || element->IsZoneObject(); }

// The kinds of reference element, by the name of the child that names them, in the order in which
// Save tests an element's class.
struct ReferenceKind {
  const char16_t* name;
  bool (*is)(const CPlaceable* element);
  CPlaceable* (*resolve)(CIDManager& ids, int id);
};
const ReferenceKind kReferenceKinds[] = {
    {u"VHID", IsKind<CValueHolder>, ElementOfKind<CValueHolder>},  // any kind of value holder
    {u"TxID", IsKind<CText>, ElementOfKind<CText>},
    {u"PicID", IsKind<CPicture>, ElementOfKind<CPicture>},
    {u"RectID", IsKind<CRectangle>, ElementOfKind<CRectangle>},
    {u"LineID", IsKind<CLine>, ElementOfKind<CLine>},
    {u"TableCellID", IsKind<CTableCell>, ElementOfKind<CTableCell>},
    {u"ZoneID", IsZoneReference, ZoneObject},
};

}  // namespace

template <>
struct orvoreport::RecordTable<CPlaceableRelation> {
  using R = CPlaceableRelation;

  // The reference child: one of the kinds' names. A child whose ID stands for an object of
  // another kind is passed over, the reference left as it was.
  static void LoadReference(R& relation, RecordWalk& walk, CIDManager& ids) {
    for (const ReferenceKind& kind : kReferenceKinds) {
      if (const CXMLNode* child = walk.Take(kind.name)) {
        if (CPlaceable* reference = kind.resolve(ids, StringToInt(TextOf(child))))
          relation.m_reference = reference;
        return;
      }
    }
  }
  // A plain placeable that is no zone object (the paper of a layout page) writes no reference:
  // read back without one, the page gives the relation its paper again.
  static void SaveReference(R& relation, CXMLNode* node, CIDManager& ids) {
    for (const ReferenceKind& kind : kReferenceKinds) {
      if (!kind.is(relation.m_reference)) continue;
      char16_t text[16];
      ids.GetIDStringFromObject(CIDManager::Identity(relation.m_reference), text);
      AddTextChild(node, kind.name, text);
      return;
    }
  }

  template <CRelationPoint R::*point>
  static void LoadPoint(R& relation, CXMLNode* child, CIDManager& ids) {
    (relation.*point).Load(child, ids);
  }
  template <CRelationPoint R::*point>
  static void SavePoint(R& relation, CXMLNode* node, const char16_t* name, CIDManager& ids) {
    if ((relation.*point).GetRelationPoint() != UpperLeft)
      (relation.*point).Save(node->CreateChild(name, nullptr), ids);
  }
  static void LoadOffset(R& relation, CXMLNode* child, CIDManager& ids) {
    relation.m_offset.Load(child, ids);
  }
  static void SaveOffset(R& relation, CXMLNode* node, const char16_t* name, CIDManager& ids) {
    if (relation.m_offset.GetX() != 0 || relation.m_offset.GetY() != 0)
      relation.m_offset.Save(node->CreateChild(name, nullptr), ids);
  }

  static const auto& Fields() {
    static const RecordField<R> fields[] = {
        {u"PlRelID", OwnID{}},
        {u"reference", RecordStep<R>{LoadReference, SaveReference}},
        {u"SrcRelPt", RecordPart<R>{LoadPoint<&R::m_source>, SavePoint<&R::m_source>}},
        {u"DestRelPt", RecordPart<R>{LoadPoint<&R::m_dest>, SavePoint<&R::m_dest>}},
        {u"RefOffsetPt", RecordPart<R>{LoadOffset, SaveOffset}},
        {u"AdjustHeight", &R::m_adjustHeight, Written::UnlessDefault},
    };
    return fields;
  }
};

std::unique_ptr<CPlaceableRelation> CPlaceableRelation::CreatePlRel(RelationPoint source,
                                                                    RelationPoint dest, float x,
                                                                    float y,
                                                                    CPlaceable* reference) {
  auto relation = std::make_unique<CPlaceableRelation>();
  relation->m_source.SetRelationPoint(source);
  relation->m_dest.SetRelationPoint(dest);
  relation->m_offset.SetX(x);
  relation->m_offset.SetY(y);
  relation->m_reference = reference;
  return relation;
}

bool CPlaceableRelation::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CPlaceableRelation::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"PlRel", *this, ids);
}
