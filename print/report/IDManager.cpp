#include "print/report/IDManager.h"

#include "print/report/Conversions.h"

int CIDManager::GetIDFromObject(void* object) {
  const auto [at, added] = m_ids.try_emplace(object, m_nextID);
  if (added) ++m_nextID;
  return at->second;
}

void CIDManager::GetIDStringFromObject(void* object, char16_t* buffer, std::size_t size) {
  IntToString(GetIDFromObject(object), buffer, size);
}

void* CIDManager::GetObjectFromID(int id) const {
  const auto found = m_objects.find(id);
  return found != m_objects.end() ? found->second : nullptr;
}

void CIDManager::SetObjectWithID(int id, void* object) { m_objects.try_emplace(id, object); }

void CIDManager::Reset() {
  m_ids.clear();
  m_objects.clear();
}
