/*
 * Keeps two separate maps, from address to ID for saving and from ID to object for loading;
 * filling one does not fill the other. A third set holds the objects that have an owner. Unowned
 * joins the last two to find what a load left over.
 */
#include "print/report/IDManager.h"

#include <algorithm>
#include <utility>

#include "print/report/Conversions.h"

int CIDManager::GetIDFromObject(void* object) {
  // The counter moves only when the address is new: objects A, B, A get 0, 1, 0.
  const auto [at, added] = m_ids.try_emplace(object, m_nextID);
  if (added) ++m_nextID;
  return at->second;
}

void CIDManager::GetIDStringFromObject(void* object, char16_t* buffer, std::size_t size) {
  IntToString(GetIDFromObject(object), buffer, size);
}

const CIDManager::Entry* CIDManager::Find(int id) const {
  const auto found = m_objects.find(id);
  return found != m_objects.end() ? &found->second : nullptr;
}

void* CIDManager::GetObjectFromID(int id) const {
  const Entry* entry = Find(id);
  return entry ? entry->object : nullptr;
}

void CIDManager::Register(int id, void* object, const std::type_info& kind) {
  m_objects.try_emplace(id, Entry{object, std::type_index(kind)});
}

// An untyped registration has the kind of void, which no typed lookup asks for.
void CIDManager::SetObjectWithID(int id, void* object) { Register(id, object, typeid(void)); }

void CIDManager::Reset() {
  m_ids.clear();
  m_objects.clear();
  m_owned.clear();
}

std::vector<void*> CIDManager::Unowned(const std::type_info& kind) {
  std::vector<std::pair<int, void*>> found;
  for (const auto& [id, entry] : m_objects) {
    if (entry.kind == std::type_index(kind) && !m_owned.count(entry.object)) found.emplace_back(id, entry.object);
  }
  // The hash map has no order of its own, so sorting by ID makes the result repeatable.
  std::sort(found.begin(), found.end());
  std::vector<void*> objects;
  for (const auto& [id, object] : found) {
    // An object registered under two IDs is found twice, but only its first claim succeeds, so it
    // is returned once.
    if (ClaimOwnership(object)) objects.push_back(object);
  }
  return objects;
}
