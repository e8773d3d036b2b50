/*
 * Keeps the elements in blocks in list order, with m_blockOf leading from an element to its block.
 * Insert updates both, splits a block that reaches 512 elements and marks the flat copy stale. At
 * rebuilds that copy when next asked, so lookups in a row share one rebuild, while alternating At
 * and Insert rebuilds it each time.
 */
#include "print/report/OrderedList.h"

#include <algorithm>

namespace orvoreport {

int OrderedList::Find(const CPlaceable* element) const {
  const auto found = m_blockOf.find(element);
  if (found == m_blockOf.end()) return -1;
  int first = 0;
  for (const auto& block : m_blocks) {
    if (block.get() == found->second) {
      const auto at = std::find(block->begin(), block->end(), element);
      return first + static_cast<int>(at - block->begin());
    }
    first += static_cast<int>(block->size());
  }
  return -1;
}

CPlaceable* OrderedList::At(int position) const {
  if (position < 0 || position >= m_size) return nullptr;
  if (!m_flatValid) Flatten();
  return m_flat[static_cast<std::size_t>(position)];
}

std::size_t OrderedList::BlockAt(int position, int& first) const {
  first = 0;
  for (std::size_t i = 0; i < m_blocks.size(); ++i) {
    const int size = static_cast<int>(m_blocks[i]->size());
    // The last block also takes the position behind the end, so that Insert can append. With
    // blocks of 256 and 300 elements, positions 256 and 556 both give the second block and first =
    // 256.
    if (position < first + size || i + 1 == m_blocks.size()) return i;
    first += size;
  }
  return 0;
}

void OrderedList::Insert(int position, CPlaceable* element) {
  if (position < 0 || position > m_size || m_blockOf.count(element)) return;
  if (m_blocks.empty()) m_blocks.push_back(std::make_unique<Block>());
  int first = 0;
  const std::size_t index = BlockAt(position, first);
  Block& block = *m_blocks[index];
  block.insert(block.begin() + (position - first), element);
  m_blockOf[element] = &block;
  ++m_size;
  m_flatValid = false;
  if (block.size() < 2 * kBlockSize) return;
  // A full block gives its second half to a new one behind it.
  auto half = std::make_unique<Block>(block.begin() + static_cast<std::ptrdiff_t>(kBlockSize), block.end());
  block.resize(kBlockSize);
  // Must come before half is moved from. The block itself stays at its heap address when its
  // pointer moves into m_blocks, so these entries remain valid.
  for (CPlaceable* moved : *half) m_blockOf[moved] = half.get();
  m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(half));
}

void OrderedList::Clear() {
  m_blocks.clear();
  m_blockOf.clear();
  m_size = 0;
  m_flat.clear();
  m_flatValid = true;
}

void OrderedList::Flatten() const {
  m_flat.clear();
  m_flat.reserve(static_cast<std::size_t>(m_size));
  for (const auto& block : m_blocks) m_flat.insert(m_flat.end(), block->begin(), block->end());
  m_flatValid = true;
}

}  // namespace orvoreport
