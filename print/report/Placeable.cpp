/*
 * Reads and writes the box data of an element and manages the parts it owns. Load and Save hand
 * the element to the shared record functions, for which the record table supplies the child names
 * and, for each owned part, a pair of load and save functions. Optional parts are created when
 * their child turns up, and border and colours are left out again on saving when they equal their
 * default. The setters that take a pointer all go through one helper, which frees the part held
 * before.
 */
#include "print/report/Placeable.h"

#include "print/report/Condition.h"
#include "print/report/Geometry.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportRecord.h"

using orvoreport::RecordField;
using orvoreport::RecordPart;
using orvoreport::Written;
using orvoxmln::CXMLNode;

namespace {

// Replaces an owned part unless it is the one already held.
template <class Part>
void Replace(std::unique_ptr<Part>& held, Part* part) {
  // Resetting a unique_ptr to the pointer it already holds would delete the part and keep a
  // dangling pointer. A null part frees the held one and leaves the element without any.
  if (held.get() != part) held.reset(part);
}

}  // namespace

template <>
struct orvoreport::RecordTable<CPlaceable> {
  // "PlRelID" names the relation, whose own "PlRel" record is read later. A relation registered
  // under the ID already belongs to the element that named it first: a second element naming it
  // gets none, so that one relation is never owned twice. An ID registered for another kind of
  // object is passed over. An element whose record comes twice (a damaged file repeating an ID)
  // keeps its first relation: replacing it would free an object still registered under its ID.
  static void LoadRelation(CPlaceable& element, CXMLNode* child, CIDManager& ids) {
    if (element.m_relation) return;
    const int id = StringToInt(TextOf(child));
    if (!ids.GetObjectFromID(id)) {
      auto relation = std::make_unique<CPlaceableRelation>();
      ids.SetObjectWithID(id, relation.get());
      // The element has no relation at this point, as checked on entry, so the setter takes
      // ownership without freeing a registered object.
      element.SetPlaceableRelation(relation.release());
    }
  }
  static void SaveRelation(CPlaceable& element, CXMLNode* node, const char16_t* name,
                           CIDManager& ids) {
    if (!element.m_relation) return;
    char16_t text[16];
    ids.GetIDStringFromObject(CIDManager::Identity(element.m_relation.get()), text);
    AddTextChild(node, name, text);
  }

  static void LoadBorder(CPlaceable& element, CXMLNode* child, CIDManager& ids) {
    // A border already held is loaded in place, so pointers obtained from GetBorder stay valid.
    if (!element.m_border) element.m_border = std::make_unique<CBorder>();
    element.m_border->Load(child, ids);
  }
  static void SaveBorder(CPlaceable& element, CXMLNode* node, const char16_t* name,
                         CIDManager& ids) {
    // A default border leaves no child, so an element read back from such a record has a null
    // border instead of a default one.
    if (element.m_border && !element.m_border->IsDefaultBorder())
      element.m_border->Save(node->CreateChild(name, nullptr), ids);
  }

  // The member pointer is a template argument, so that one body serves both colours and each
  // instance is still a plain function the table can hold.
  template <std::unique_ptr<CRGBColor> CPlaceable::*color>
  static void LoadColor(CPlaceable& element, CXMLNode* child, CIDManager& ids) {
    std::unique_ptr<CRGBColor>& held = element.*color;
    if (!held) held = std::make_unique<CRGBColor>();
    held->Load(child, ids);
  }
  // The default test is a parameter because the defaults differ: white is omitted as a background
  // but written as a text colour.
  template <std::unique_ptr<CRGBColor> CPlaceable::*color, bool (CRGBColor::*isDefault)() const>
  static void SaveColor(CPlaceable& element, CXMLNode* node, const char16_t* name,
                        CIDManager& ids) {
    const std::unique_ptr<CRGBColor>& held = element.*color;
    if (held && !(held.get()->*isDefault)()) held->Save(node->CreateChild(name, nullptr), ids);
  }

  static void LoadCondition(CPlaceable& element, CXMLNode* child, CIDManager& ids) {
    // Unlike border and colours, a condition is replaced by a new one, so nothing of an earlier
    // condition survives and pointers to it become invalid.
    element.m_condition = std::make_unique<CCondition>();
    element.m_condition->Load(child, ids);
  }
  static void SaveCondition(CPlaceable& element, CXMLNode* node, const char16_t* name,
                            CIDManager& ids) {
    if (element.m_condition) element.m_condition->Save(node->CreateChild(name, nullptr), ids);
  }

  // The table is built on the first call and shared by all elements. The zone object flag and the
  // table cell have no entry, so neither survives saving and loading.
  static const auto& Fields() {
    using P = CPlaceable;
    static const RecordField<P> fields[] = {
        {u"PlID", OwnID{}},
        {u"PlRelID", RecordPart<P>{LoadRelation, SaveRelation}},
        {u"Width", &P::m_width, Written::UnlessDefault},
        {u"Height", &P::m_height, Written::UnlessDefault},
        {u"Border", RecordPart<P>{LoadBorder, SaveBorder}},
        {u"TextColor", RecordPart<P>{LoadColor<&P::m_textColor>,
                                     SaveColor<&P::m_textColor, &CRGBColor::IsDefaultTextColor>}},
        {u"BackgroundColor",
         RecordPart<P>{LoadColor<&P::m_backgroundColor>,
                       SaveColor<&P::m_backgroundColor, &CRGBColor::IsDefaultBackgroundColor>}},
        {u"KeepMinWidth", &P::m_keepMinWidth, Written::AboveZero},
        {u"Condition", RecordPart<P>{LoadCondition, SaveCondition}},
    };
    return fields;
  }
};

// Constructor and destructor are defined here because the header only forward-declares the part
// classes, and a unique_ptr needs the complete type to delete its object.
CPlaceable::CPlaceable() = default;

CPlaceable::~CPlaceable() = default;

bool CPlaceable::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CPlaceable::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"Placeable", *this, ids);
}

void CPlaceable::SetPlaceableRelation(CPlaceableRelation* relation) {
  Replace(m_relation, relation);
}

void CPlaceable::SetBorder(CBorder* border) { Replace(m_border, border); }

void CPlaceable::SetTextColor(CRGBColor* color) { Replace(m_textColor, color); }

// Changes a colour already held in place, so pointers from GetTextColor stay valid; the overload
// taking a pointer replaces the object.
void CPlaceable::SetTextColor(float red, float green, float blue) {
  if (!m_textColor) m_textColor = std::make_unique<CRGBColor>();
  m_textColor->SetValues(red, green, blue);
}

void CPlaceable::SetBackgroundColor(CRGBColor* color) { Replace(m_backgroundColor, color); }

void CPlaceable::SetBackgroundColor(float red, float green, float blue) {
  if (!m_backgroundColor) m_backgroundColor = std::make_unique<CRGBColor>();
  m_backgroundColor->SetValues(red, green, blue);
}

void CPlaceable::SetCondition(CCondition* condition) { Replace(m_condition, condition); }

// The distances must be copied before they are cleared: upper 3 and lower 1 become base-line
// distances 3 and 1, with both text distances 0. A second call would copy those zeros over the
// base-line distances, so it may run only once per element.
void CPlaceable::UpdateTextDistancesToVersion2() {
  if (!m_border) return;
  m_border->SetBaseLineToUpperDistance(m_border->GetUpperTextDistance());
  m_border->SetBaseLineToLowerDistance(m_border->GetLowerTextDistance());
  m_border->SetUpperTextDistance(0);
  m_border->SetLowerTextDistance(0);
}
