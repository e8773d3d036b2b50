// An object the model does not know, kept under its own name with all it holds.
#pragma once

#include "gaeb/model/GAEB_Object.h"

class GAEB_UnknownObject : public GAEB_Object {
 public:
  GAEB_UnknownObject() = default;
  // Named at construction; `initialParent` only serves the name's root and is replaced when the
  // object is attached.
  GAEB_UnknownObject(GAEB_ObjectBase* initialParent, const char16_t* name) {
    SetParent(initialParent);
    SetName(name);
  }
  int GetTypeId() const override { return GAEB_TYPE_UNKNOWN_OBJECT; }
};
