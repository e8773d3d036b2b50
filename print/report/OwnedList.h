// The lists through which report-model objects own their parts: a lookup that answers null
// outside the list, and an append that takes ownership and ignores null. Internal.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace orvoreport {

template <class T>
T* OwnedAt(const std::vector<std::unique_ptr<T>>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}

template <class T>
void AppendOwned(std::vector<std::unique_ptr<T>>& list, T* object) {
  std::unique_ptr<T> owned(object);
  if (owned) list.push_back(std::move(owned));
}

}  // namespace orvoreport
