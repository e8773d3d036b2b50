/*
 * Builds a node's dotted path, passes its messages to the common reporter, and gives the plain
 * answers that stand until a node class overrides them. GetPathName climbs the parent pointers and
 * then writes the names from the top down. Both message methods hand GAEB_ReportMessage the node's
 * root, the node itself and its name, but differ in the position and texts they pass.
 */
#include "gaeb/model/GAEB_Object.h"

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Root.h"

namespace {
// Classes whose path carries the number of their first member field: LVBereich, Position,
// ZuschlPosition (OZ) and KEBereich, KEElement (EleNr).
bool PathCarriesNumber(int typeId) {
  switch (typeId) {
    case 194: case 210: case 255: case 174: case 176: return true;
    default: return false;
  }
}
}  // namespace

// A root holding a node named A, which holds a node of type 210 named B whose first member field
// reads 0010, gives GAEB.A.B(0010). Without such a field the brackets stay empty.
GAEB_String& GAEB_Object::GetPathName(GAEB_String& out) {
  if (GetRoot() == this) {
    out = u"GAEB";
    return out;
  }
  // Collect the chain first: the path is built from the top without recursion.
  std::vector<GAEB_Object*> chain;
  for (GAEB_ObjectBase* p = this; p; p = p->GetParentPointer()) {
    if (!p->IsGaebNode()) break;
    auto* object = static_cast<GAEB_Object*>(p);
    chain.push_back(object);
    if (object->GetRoot() == object) break;
  }
  out = u"";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GAEB_Object* object = *it;
    if (it != chain.rbegin()) out.Append(u".");
    if (object->GetRoot() == object) {
      out.Append(u"GAEB");
      continue;
    }
    if (object->GetNamePointer()) out.Append(object->GetNamePointer());
    if (PathCarriesNumber(object->GetTypeId())) {
      out.Append(u"(");
      if (GAEB_Object* field = object->GetMemberField(0)) out.Append(field->GetText());
      out.Append(u")");
    }
  }
  return out;
}

GAEB_ObjectBase* GAEB_Object::SetElement(int, const GAEB_String*) { return nullptr; }

GAEB_ObjectBase* GAEB_Object::StoreChildByName(const char*, GAEB_ObjectBase*) { return nullptr; }

// An extension alone does not count as content; a child array or something unknown kept in the
// extension does.
bool GAEB_Object::IsEmpty() {
  if (HasChildArray()) return false;
  const GAEB_ObjectExt* ext = GetExtension();
  return !ext || !ext->HasUnknown();
}

int GAEB_Object::AddMessage(int severity, int code, int index, const GAEB_String& a1,
                            const GAEB_String& a2, const GAEB_String& a3, const GAEB_String& a4) {
  if (!EnsureExtension()) return 0;
  GAEB_String name;
  GetName(name);
  GAEB_ReportMessage(GetRoot(), this, severity, code, GetLine(), GetColumn(), name, index, a1, a2,
                     a3, a4);
  return 1;
}

// Passes -1 for line and column instead of the node's position. A null text is reported as an
// empty one.
int GAEB_Object::AddMessageText(int severity, int code, const char16_t* text) {
  GAEB_String name;
  GetName(name);
  GAEB_ReportMessage(GetRoot(), this, severity, code, -1, -1, name, GAEB_MESSAGE_LITERAL,
                     GAEB_String(text ? text : u""));
  return 1;
}

int GAEB_Object::RemoveFromParent() {
  GAEB_ObjectBase* parent = GetParent();
  return parent ? parent->RemoveChild(this) : 0;
}
