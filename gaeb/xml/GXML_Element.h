// The element class protocol of the GAEB DA XML model, driven by each class's rows in the tables
// (GXML_ClassList.h, GXML_Members.h, GXML_MemberNumbers.h) rather than written out per class.
#pragma once

#include <span>

#include "gaeb/xml/GXML_Object.h"
#include "gaeb/xml/GXML_Value.h"

class GXML_Visitor;

// One member of an element class: element name, member number, class of the child, and the
// class's Add<Member> factory.
struct GXML_MemberInfo {
  const char16_t* name;
  int number;
  int childTypeId;
  GXML_Object* (*add)(GXML_Object* owner);
  // The member's first child, null when there is none.
  GXML_Object* First(const GXML_Object* owner) const { return owner->FirstMember(number, childTypeId); }
};

struct GXML_ClassInfo {
  const char16_t* name;
  int typeId;
  bool byName;
  bool isElement;  // element class (members, element Reset) rather than value class
  std::span<const GXML_MemberInfo> members;
  std::span<const char16_t* const> attributes;
  GXML_Object* (*create)();
  int (*enter)(GXML_Visitor* visitor, GXML_Object* node);
  int (*leave)(GXML_Visitor* visitor, GXML_Object* node);
  GXML_ValueFacts value;  // facts of a value class's row; defaults for element classes
};

// One row of the attribute table: the class's name and its declared attributes.
struct GXML_AttributeRow {
  const char16_t* className;
  std::span<const char16_t* const> names;
};
std::span<const GXML_AttributeRow> GXML_AttributeRows();

// Base of an element class that the application may keep outside its parent's children while
// it knows the parent, so that root lookups work while it is edited (a contractor record under
// a temporary root). The parent does not own it.
class GXML_Detachable : public GXML_Object {
 public:
  GXML_Detachable() = default;
  explicit GXML_Detachable(GXML_Object* parent) { SetParent(parent); }
};

// Base of every element class. An element node mostly holds children, so its child array
// lives in the node's own block instead of a heap block of its own: a node with children takes
// one heap chunk of the size the two would take, and a subtree's teardown frees one block per
// element fewer.
template <class Base>
class GXML_ElementNode : public Base {
 public:
  GXML_ElementNode() = default;
  using Base::Base;
  // The element classes empty their children first; this covers a class that does not.
  ~GXML_ElementNode() override {
    if (m_room.InOwnersBlock()) this->ClearChildren();
  }

 protected:
  GAEB_ChildArray* ChildRoom() override { return &m_room; }

 private:
  GAEB_ChildArray m_room;
};

namespace GXML_Protocol {
// Appends a new member child, named (`pooled` from GAEB_NamePool::Intern) and numbered.
template <class T>
T* AddMember(GXML_Object* owner, const char16_t* pooled, int number) {
  auto* child = new T;
  owner->AddChild(child);
  child->SetPooledName(pooled);
  child->SetMemberNumber(number);
  return child;
}
}  // namespace GXML_Protocol

// Every class of the tables (element and value classes), in table order.
std::span<const GXML_ClassInfo* const> GXML_AllClassInfos();
const GXML_ClassInfo* GXML_FindClassInfo(int typeId);
// The class CreateChildByName makes for an element name (ignoring case), null when none.
const GXML_ClassInfo* GXML_FindClassByElementName(const char16_t* name);
// The class's member of that element name, ignoring the case of A-Z; of members whose names
// differ only in case the first listed. Null when the class has none (or a null name).
const GXML_MemberInfo* GXML_FindMemberByName(const GXML_ClassInfo& info, const char16_t* name);
