// The product extension child "orvo:..." of an element as ProductChild finds it, for the hot
// paths (checks, totals): most elements have no child of a foreign namespace at all, and one
// cheap pass over the children spares them the look-up by name.
#pragma once

class GXML_Object;

namespace core {
GXML_Object* FindProductChild(GXML_Object* element, const char16_t* name);
}  // namespace core
