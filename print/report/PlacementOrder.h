// The small lists of the placement order: the elements placed relative to one element of a layout
// page (its predecessors), and a height group of a zone, whose elements are printed at one common
// height, the largest any of them needs. Both list elements they do not own, each once.
#pragma once

#include <unordered_set>
#include <vector>

#include "print/report/ReportExport.h"

class CPlaceable;

class ORVOREPORT_API CPredecessors {
 public:
  CPredecessors() = default;
  CPredecessors(const CPredecessors&) = default;
  CPredecessors& operator=(const CPredecessors&) = default;
  virtual ~CPredecessors() = default;

  // Appends the element unless it is listed.
  void AddPredecessor(CPlaceable* element);
  // Position in the list, -1 when absent.
  int GetIndex(CPlaceable* element) const;
  int GetPredecessorCount() const { return static_cast<int>(m_elements.size()); }
  // Null outside 0 to count - 1.
  CPlaceable* GetPredecessorAt(int index) const;
  void ClearPredecessors();

 private:
  std::vector<CPlaceable*> m_elements;
  std::unordered_set<const CPlaceable*> m_members;
};

class ORVOREPORT_API CAdjustHeightElements {
 public:
  CAdjustHeightElements() = default;
  CAdjustHeightElements(const CAdjustHeightElements&) = default;
  CAdjustHeightElements& operator=(const CAdjustHeightElements&) = default;
  virtual ~CAdjustHeightElements() = default;

  // Appends the element unless it is in the group.
  void AddElement(CPlaceable* element);
  // Position in the group, -1 when absent.
  int FindElementIndex(CPlaceable* element) const;
  bool Contains(const CPlaceable* element) const { return m_members.count(element) != 0; }
  // A member's measured height raises the maximum; a smaller one or an outsider changes nothing.
  void SetElementHeight(CPlaceable* element, float height);
  float GetMaxHeight() const { return m_maxHeight; }
  int GetElementCount() const { return static_cast<int>(m_elements.size()); }
  // Null outside 0 to count - 1.
  CPlaceable* GetElementAt(int index) const;

 private:
  std::vector<CPlaceable*> m_elements;
  std::unordered_set<const CPlaceable*> m_members;
  float m_maxHeight = 0;
};
