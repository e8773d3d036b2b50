// Visitor over the GAEB 90/2000 model: one operation for fields, one enter and one leave
// operation per element name. Every operation answers 0 unless a visitor gives it a body.
// The answer of an enter operation steers the walk: 0x4 stops it, 0x8 leaves out the children
// and the leave operation, 0x10 leaves out the children only.
#pragma once

#include "gaeb/model/GAEB_ClassList.h"

class GAEB_ObjectBase;
class GAEB_GAEB;
class GAEB_UnknownObject;
#define GAEB_FORWARD_CLASS(Name, ...) class GAEB_##Name;
GAEB_CLASS_LIST(GAEB_FORWARD_CLASS)
#undef GAEB_FORWARD_CLASS

inline constexpr int GAEB_VISIT_STOP = 0x4;
inline constexpr int GAEB_VISIT_SKIP = 0x8;
inline constexpr int GAEB_VISIT_SKIP_CHILDREN = 0x10;

class GAEB_Visitor {
 public:
  virtual ~GAEB_Visitor() = default;
  virtual int VisitElement(GAEB_ObjectBase* /*field*/) { return 0; }
#define GAEB_VISITOR_ENTER(Name) virtual int Enter##Name(GAEB_##Name* /*object*/) { return 0; }
  GAEB_VISITOR_NAMES(GAEB_VISITOR_ENTER)
#undef GAEB_VISITOR_ENTER
#define GAEB_VISITOR_LEAVE(Name) virtual int Leave##Name(GAEB_##Name* /*object*/) { return 0; }
  GAEB_VISITOR_NAMES(GAEB_VISITOR_LEAVE)
#undef GAEB_VISITOR_LEAVE
};
