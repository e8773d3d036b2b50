// Cache hints for the parts of a model node, for walks that ask for the nodes ahead of the one
// they are at, one step of the chain node -> child array -> slots -> children -> texts further
// for each node nearer. Each walk keeps its own stages; these are the steps they share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_ObjectBase.h"
#include "gaeb/model/GAEB_Prefetch.h"

// The node's first `most` children: all of an item's, not the many of a range among the items.
[[gnu::always_inline]] inline std::span<GAEB_ObjectBase* const> GAEB_FirstChildren(const GAEB_ObjectBase* node,
                                                                                   std::size_t most = 8) {
  const GAEB_ChildArray* array = node->GetChildArray();
  const std::span<GAEB_ObjectBase* const> items = array ? array->Items() : std::span<GAEB_ObjectBase* const>();
  return items.first(std::min(items.size(), most));
}

// The block that holds a node's child array: the extension when it has one, else the array.
[[gnu::always_inline]] inline void GAEB_PrefetchChildStore(const GAEB_ObjectBase* node) {
  if (const GAEB_ObjectExt* extension = node->GetExtension())
    __builtin_prefetch(extension);
  else
    __builtin_prefetch(node->GetChildArray());
}

// The first `chars` characters of a text, in the form it is held: asking for the other would
// make it. A scan over a longer text brings the rest in sequence.
[[gnu::always_inline]] inline void GAEB_PrefetchText(GAEB_String* value, std::size_t chars) {
  if (!value) return;
  const std::size_t length = std::min<std::size_t>(value->GetLength(), chars);
  if (value->IsWide())
    GAEB_PrefetchBytes(value->GetWide(), 2 * length);
  else if (value->IsNarrow())
    GAEB_PrefetchBytes(value->GetNarrow(), length);
}

// The same for a field's text; a node with children has none.
[[gnu::always_inline]] inline void GAEB_PrefetchFieldText(GAEB_ObjectBase* node, std::size_t chars) {
  if (!node->IsCompound()) GAEB_PrefetchText(static_cast<GAEB_NumAlphanum*>(node)->GetValue(), chars);
}
