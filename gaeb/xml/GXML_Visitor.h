// Visitor over the GAEB DA XML model. A class named in GXML_VISITOR_CLASSES has an enter and a
// leave operation of its own; every other node uses EnterNode and LeaveNode. Every operation
// answers 0 unless a visitor gives it a body. The answer of an enter operation steers the walk:
// 0x4 stops it, 0x8 leaves out the children and the leave operation, 0x10 the children only.
#pragma once

#include "gaeb/xml/GXML_ClassList.h"

class GXML_Object;
#define GXML_FORWARD_CLASS(Name) class GXML_##Name;
GXML_VISITOR_CLASSES(GXML_FORWARD_CLASS)
#undef GXML_FORWARD_CLASS

inline constexpr int GXML_VISIT_STOP = 0x4;
inline constexpr int GXML_VISIT_SKIP = 0x8;
inline constexpr int GXML_VISIT_SKIP_CHILDREN = 0x10;

class GXML_Visitor {
 public:
  virtual ~GXML_Visitor() = default;
  virtual int EnterNode(GXML_Object* /*node*/) { return 0; }
  virtual int LeaveNode(GXML_Object* /*node*/) { return 0; }

#define GXML_VISITOR_ENTER(Name) virtual int Enter##Name(GXML_##Name* /*node*/) { return 0; }
#define GXML_VISITOR_LEAVE(Name) virtual int Leave##Name(GXML_##Name* /*node*/) { return 0; }
#define GXML_VISITOR_PAIR(Name) GXML_VISITOR_ENTER(Name) GXML_VISITOR_LEAVE(Name)
  GXML_VISITOR_CLASSES_1(GXML_VISITOR_ENTER)
  GXML_VISITOR_CLASSES_1(GXML_VISITOR_LEAVE)
  GXML_VISITOR_CLASSES_2(GXML_VISITOR_PAIR)
  // Kept free for later classes; no class calls them.
  virtual int Reserved1(GXML_Object*) { return 0; }
  virtual int Reserved2(GXML_Object*) { return 0; }
  virtual int Reserved3(GXML_Object*) { return 0; }
  virtual int Reserved4(GXML_Object*) { return 0; }
  virtual int Reserved5(GXML_Object*) { return 0; }
  virtual int Reserved6(GXML_Object*) { return 0; }
  virtual int Reserved7(GXML_Object*) { return 0; }
  virtual int Reserved8(GXML_Object*) { return 0; }
  GXML_VISITOR_CLASSES_3(GXML_VISITOR_ENTER)
  GXML_VISITOR_CLASSES_3(GXML_VISITOR_LEAVE)
#undef GXML_VISITOR_ENTER
#undef GXML_VISITOR_LEAVE
#undef GXML_VISITOR_PAIR
};
