/*
 * Keeps two lists of elements without duplicates, each as a vector for order and index access and
 * a set for quick membership tests. Both containers must always change together.
 */
#include "print/report/PlacementOrder.h"

#include <algorithm>

namespace {

int IndexIn(const std::vector<CPlaceable*>& list, const CPlaceable* element) {
  const auto found = std::find(list.begin(), list.end(), element);
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

CPlaceable* At(const std::vector<CPlaceable*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

void CPredecessors::AddPredecessor(CPlaceable* element) {
  // The insertion reports true only for a new element, which keeps the vector free of duplicates.
  if (m_members.insert(element).second) m_elements.push_back(element);
}

int CPredecessors::GetIndex(CPlaceable* element) const {
  // The set answers for absent elements without a search through the vector.
  return m_members.count(element) ? IndexIn(m_elements, element) : -1;
}

CPlaceable* CPredecessors::GetPredecessorAt(int index) const { return At(m_elements, index); }

void CPredecessors::ClearPredecessors() {
  m_elements.clear();
  m_members.clear();
}

void CAdjustHeightElements::AddElement(CPlaceable* element) {
  if (m_members.insert(element).second) m_elements.push_back(element);
}

int CAdjustHeightElements::FindElementIndex(CPlaceable* element) const {
  return Contains(element) ? IndexIn(m_elements, element) : -1;
}

void CAdjustHeightElements::SetElementHeight(CPlaceable* element, float height) {
  // Heights 12, 8 and 15 give maxima of 12, 12 and 15.
  if (Contains(element)) m_maxHeight = std::max(m_maxHeight, height);
}

CPlaceable* CAdjustHeightElements::GetElementAt(int index) const { return At(m_elements, index); }
