#include "gaeb/xml/GXML_Value.h"

int GXML_BT_StringValue::Reset() {
  GetTextObject().Empty(true);
  ClearChildren();
  ReleaseMessages();
  return 1;
}
