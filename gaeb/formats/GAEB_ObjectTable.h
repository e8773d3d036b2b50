// Values by object address for the readers and converters of large bills.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class GAEB_ObjectBase;

// Open addressing over a table of at least twice its entries, with no block per entry: a
// node-based map missed the caches at every item of a large bill. Entries are never removed.
template <class V>
class GAEB_ObjectTable {
 public:
  // The value of `object`, null when it has none.
  const V* Find(const GAEB_ObjectBase* object) const {
    if (m_slots.empty()) return nullptr;
    const Slot& slot = m_slots[IndexOf(object)];
    return slot.object ? &slot.value : nullptr;
  }
  // The value of `object`; one it has none yet starts as `initial`.
  V& Insert(const GAEB_ObjectBase* object, V initial) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    Slot& slot = m_slots[IndexOf(object)];
    if (!slot.object) {
      slot = {object, initial};
      ++m_count;
    }
    return slot.value;
  }
  std::size_t Count() const { return m_count; }
  // Asks for the slot where a look-up of `object` starts; a hint only.
  void Prefetch(const GAEB_ObjectBase* object) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[HomeOf(object)], 1);
  }

 private:
  struct Slot {
    const GAEB_ObjectBase* object = nullptr;
    V value{};
  };
  // The object's slot, or the empty one where it would go.
  std::size_t IndexOf(const GAEB_ObjectBase* object) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = HomeOf(object);
    while (m_slots[at].object && m_slots[at].object != object) at = (at + 1) & mask;
    return at;
  }
  std::size_t HomeOf(const GAEB_ObjectBase* object) const {
    return (reinterpret_cast<std::uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >> m_shift;
  }
  void Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    m_shift = 64 - std::countr_zero(m_slots.size());
    for (const Slot& slot : old)
      if (slot.object) m_slots[IndexOf(slot.object)] = slot;
  }
  std::vector<Slot> m_slots;
  std::size_t m_count = 0;
  int m_shift = 64;
};
