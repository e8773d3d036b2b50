// The element and value classes of the GAEB DA XML model, generated from the rows of
// GXML_ClassList.h and the member lists. Each element class has one first-member lookup and
// one Add<Member> factory per member; everything else comes from its class info.
#pragma once

#include "gaeb/xml/GXML_ClassList.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/GXML_MemberNumbers.h"
#include "gaeb/xml/GXML_Members.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_Value.h"
#include "gaeb/xml/GXML_Visitor.h"

#define GXML_FORWARD_CLASS(Name, ...) class GXML_##Name;
GXML_ELEMENT_CLASS_LIST(GXML_FORWARD_CLASS)
GXML_VALUE_CLASS_LIST(GXML_FORWARD_CLASS)
#undef GXML_FORWARD_CLASS

// A template only so that the body compiles where every class is complete; T is always the
// member's class.
// The name is interned once per member, not once per child made.
#define GXML_DECLARE_ADD(Name, Class)                                                 \
  template <class T = GXML_##Class>                                                 \
  T* Add##Name() {                                                                  \
    static const char16_t* const pooled = GAEB_NamePool::Intern(u"" #Name);         \
    return GXML_Protocol::AddMember<T>(this, pooled, GXML_NO_##Name);               \
  }
// The first child of the member, null when there is none. Found among the children rather than
// kept in a pointer per member: an item has 48 members and holds a handful.
#define GXML_DECLARE_FIRST(Name, Class)                                              \
  template <class T = GXML_##Class>                                                 \
  T* Name() const {                                                                 \
    return static_cast<T*>(FirstMember(GXML_NO_##Name, T::kTypeId));                \
  }

#define GXML_DECLARE_ELEMENT_CLASS(Name, TypeId, Base, ByName)      \
  class GXML_##Name : public GXML_ElementNode<Base> {                \
   public:                                                           \
    static constexpr int kTypeId = TypeId;                           \
    static const GXML_ClassInfo kInfo;                               \
    GXML_##Name() = default;                                         \
    /* a GXML_Detachable's parent constructor */                     \
    using GXML_ElementNode<Base>::GXML_ElementNode;                  \
    ~GXML_##Name() override;                                         \
    int GetTypeId() const override { return TypeId; }                \
    const GXML_ClassInfo* Info() const override { return &kInfo; }   \
    int Reset() override;                                            \
    GXML_MEMBERS_##Name(GXML_DECLARE_ADD)                            \
    GXML_MEMBERS_##Name(GXML_DECLARE_FIRST)                          \
  };
GXML_ELEMENT_CLASS_LIST(GXML_DECLARE_ELEMENT_CLASS)
#undef GXML_DECLARE_ELEMENT_CLASS
#undef GXML_DECLARE_ADD
#undef GXML_DECLARE_FIRST

#define GXML_DECLARE_VALUE_CLASS(Name, TypeId, Base, ByName, ...)   \
  class GXML_##Name : public Base {                                  \
   public:                                                           \
    static constexpr int kTypeId = TypeId;                           \
    static const GXML_ClassInfo kInfo;                               \
    int GetTypeId() const override { return TypeId; }                \
    const GXML_ClassInfo* Info() const override { return &kInfo; }   \
  };
GXML_VALUE_CLASS_LIST(GXML_DECLARE_VALUE_CLASS)
#undef GXML_DECLARE_VALUE_CLASS
