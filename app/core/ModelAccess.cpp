#include "app/core/ModelAccess.h"

#include "gaeb/model/GAEB_Numbers.h"

namespace core {

int IntegerOf(GXML_Object* member) { return Present(member) ? GAEB_StringToInt(GAEB_String(member->GetText())) : 0; }

GXML_BoQ* FirstBoQ(GXML_Object* anyNode) {
  GXML_GAEB* root = anyNode ? anyNode->GetXmlRoot() : nullptr;
  if (!root || !root->Award()) return nullptr;
  return root->Award()->BoQ();
}

GXML_BoQInfo* FirstBoQInfo(GXML_Object* anyNode) {
  GXML_BoQ* boq = FirstBoQ(anyNode);
  return boq ? boq->BoQInfo() : nullptr;
}

void SetProductChild(GXML_Object* element, const char16_t* name, const char16_t* text) {
  if (!element) return;
  if (GXML_Object* child = element->FindQualifiedChild(name, 0))
    child->SetText(text);
  else if (GXML_Object* created = element->CreateQualifiedChild(name, text))
    created->SetText(text);
}

}  // namespace core
