/*
 * Finds, reads and writes members of the XML model for callers that may hold a null or incomplete
 * tree: a missing step on the way yields null or 0 instead of a failure.
 */
#include "app/core/ModelAccess.h"

#include "app/core/ProductChild.h"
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

GXML_Object* FindProductChild(GXML_Object* element, const char16_t* name) {
  if (!element || !name) return nullptr;
  // A prefixed name finds only a child of a foreign namespace. Most elements have none: one
  // pass over the children spares them the look-up by name.
  if (name[0] && std::u16string_view(name + 1).find(u':') != std::u16string_view::npos) {
    // Reached only for a name with a colon after its first character; a plain name goes straight
    // to the look-up below.
    const GAEB_ChildArray* children = element->GetChildArray();
    bool foreign = false;
    if (children)
      for (GAEB_ObjectBase* node : children->Items())
        if (node && node->IsXmlNode() && GXML_NamespaceKind(node) == 1) {
          foreign = true;
          break;
        }
    if (!foreign) return nullptr;
  }
  return element->FindQualifiedChild(name, 0);
}

// An existing child is overwritten, so repeated calls do not add further children. A null element
// is ignored.
void SetProductChild(GXML_Object* element, const char16_t* name, const char16_t* text) {
  if (!element) return;
  if (GXML_Object* child = element->FindQualifiedChild(name, 0))
    child->SetText(text);
  else if (GXML_Object* created = element->CreateQualifiedChild(name, text))
    created->SetText(text);
}

}  // namespace core
