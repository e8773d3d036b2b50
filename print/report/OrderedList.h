// The list of placed elements while a placement order is worked out: positions are asked for and
// elements inserted anywhere, thousands of times for a long chain of relations. The list is kept
// in blocks of bounded size, each element knowing its block, so that finding an element's position
// and inserting at a position cost the square root of the length, not the length. Internal.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class CPlaceable;

namespace orvoreport {

class OrderedList {
 public:
  int Size() const { return m_size; }
  // The position of the element, -1 when it is not in the list.
  int Find(const CPlaceable* element) const;
  // Null outside 0 to Size() - 1.
  CPlaceable* At(int position) const;
  // Inserts at 0 to Size(); an element already in the list is not inserted again.
  void Insert(int position, CPlaceable* element);
  void Clear();

  // Calls `visit(position, element)` from `position` on to the end, or back to the start when
  // `backwards`, until it answers false.
  template <class Visit>
  void Walk(int position, bool backwards, Visit visit) const;

 private:
  using Block = std::vector<CPlaceable*>;
  static constexpr std::size_t kBlockSize = 256;
  // The block holding the position (the last one for the end) and the position of its first element.
  std::size_t BlockAt(int position, int& first) const;
  void Flatten() const;

  std::vector<std::unique_ptr<Block>> m_blocks;
  std::unordered_map<const CPlaceable*, const Block*> m_blockOf;
  int m_size = 0;
  // The whole list in order for lookups by position, made again after a change.
  mutable std::vector<CPlaceable*> m_flat;
  mutable bool m_flatValid = true;
};

template <class Visit>
void OrderedList::Walk(int position, bool backwards, Visit visit) const {
  if (position < 0 || position >= m_size) return;
  int first = 0;
  std::size_t block = BlockAt(position, first);
  int at = position - first;
  for (;;) {
    const Block& elements = *m_blocks[block];
    if (backwards) {
      for (; at >= 0; --at, --position) {
        if (!visit(position, elements[static_cast<std::size_t>(at)])) return;
      }
      if (block == 0) return;
      --block;
      at = static_cast<int>(m_blocks[block]->size()) - 1;
    } else {
      for (; at < static_cast<int>(elements.size()); ++at, ++position) {
        if (!visit(position, elements[static_cast<std::size_t>(at)])) return;
      }
      if (++block == m_blocks.size()) return;
      at = 0;
    }
  }
}

}  // namespace orvoreport
