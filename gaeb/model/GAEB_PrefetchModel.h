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

// For a walk over a whole model that the caches do not hold, in which each part of a child is
// reached only through the one before it: the node, its child array, the array's slots, its
// children, their arrays and slots, and the nodes of those. While the walk is at `at`, the
// siblings behind it are asked for, one step of that chain further for every `Spacing` siblings
// nearer, so each step finds the one before it come in.
template <std::size_t Spacing, std::size_t NodeBytes = kGAEB_CacheLine>
[[gnu::always_inline]] inline void GAEB_FetchSubtreesAhead(std::span<GAEB_ObjectBase* const> siblings, std::size_t at) {
  const auto ahead = [&](std::size_t step) -> const GAEB_ObjectBase* {
    const std::size_t k = Spacing * step;
    return at + k < siblings.size() ? siblings[at + k] : nullptr;
  };
  if (const GAEB_ObjectBase* node = ahead(9)) GAEB_PrefetchBytes(node, NodeBytes);
  if (const GAEB_ObjectBase* node = ahead(8)) GAEB_PrefetchChildStore(node);
  if (const GAEB_ObjectBase* node = ahead(7)) __builtin_prefetch(node->GetChildArray());
  if (const GAEB_ObjectBase* node = ahead(6)) __builtin_prefetch(GAEB_FirstChildren(node).data());
  if (const GAEB_ObjectBase* node = ahead(5))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node)) __builtin_prefetch(child);
  if (const GAEB_ObjectBase* node = ahead(4))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node)) GAEB_PrefetchChildStore(child);
  if (const GAEB_ObjectBase* node = ahead(3))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node)) __builtin_prefetch(child->GetChildArray());
  if (const GAEB_ObjectBase* node = ahead(2))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node)) __builtin_prefetch(GAEB_FirstChildren(child).data());
  if (const GAEB_ObjectBase* node = ahead(1))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node))
      for (const GAEB_ObjectBase* grandchild : GAEB_FirstChildren(child)) __builtin_prefetch(grandchild);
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
