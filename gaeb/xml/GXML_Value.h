// Bases of the value classes: leaf elements whose content is one value kept as the node's text.
#pragma once

#include "gaeb/xml/GXML_Object.h"

// A value: empty exactly when its text is; Reset empties the text too.
class GXML_BT_StringValue : public GXML_Object {
 public:
  bool IsEmpty() override { return GetTextObject().GetLength() == 0; }
  int Reset() override;
};

// A text value; MaxLength is the longest text the schema allows, -1 for no limit.
class GXML_BT_String : public GXML_BT_StringValue {
 public:
  virtual int MaxLength() { return -1; }
};
