// CGlyphIndexMap: 16-bit keys to 16-bit values (codes to glyphs, glyphs to subset numbers) in pages
// of 256 entries allocated on first use. A look-up is two indexed reads: a TrueType read maps every
// code of the font and every character a print shows is looked up, where a tree costs a node
// allocation per entry and a pointer chase per level. A font that maps few keys keeps few pages.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

class CGlyphIndexMap {
 public:
  bool Find(uint16_t key, uint16_t& value) const {
    const Page* page = PageAt(key >> 8);
    if (!page || !(page->present[(key & 0xFF) >> 6] >> (key & 63) & 1)) return false;
    value = page->values[key & 0xFF];
    return true;
  }
  bool Contains(uint16_t key) const {
    uint16_t value = 0;
    return Find(key, value);
  }
  // Maps the key unless it is mapped already, whose value then stays; true when it was added.
  bool Insert(uint16_t key, uint16_t value) {
    std::unique_ptr<Page>& page = PageSlot(key >> 8);
    if (!page) page = std::make_unique<Page>();
    uint64_t& word = page->present[(key & 0xFF) >> 6];
    const uint64_t bit = uint64_t{1} << (key & 63);
    if (word & bit) return false;
    word |= bit;
    page->values[key & 0xFF] = value;
    return true;
  }
  // Calls `visit(key, value)` for every entry in ascending key order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (int p = 0; p < kPages; ++p) {
      const Page* page = PageAt(p);
      if (!page) continue;
      for (int w = 0; w < 4; ++w) {
        for (uint64_t bits = page->present[w]; bits != 0; bits &= bits - 1) {
          const int slot = w * 64 + std::countr_zero(bits);
          visit(static_cast<uint16_t>(p << 8 | slot), page->values[slot]);
        }
      }
    }
  }

 private:
  static constexpr int kPages = 256;
  struct Page {
    std::array<uint16_t, 256> values{};
    std::array<uint64_t, 4> present{};  // one bit per entry: a value of 0 is a mapping too
  };
  using LaterPages = std::array<std::unique_ptr<Page>, kPages - 1>;

  const Page* PageAt(int index) const {
    if (index == 0) return m_firstPage.get();
    return m_laterPages ? (*m_laterPages)[static_cast<std::size_t>(index - 1)].get() : nullptr;
  }
  std::unique_ptr<Page>& PageSlot(int index) {
    if (index == 0) return m_firstPage;
    if (!m_laterPages) m_laterPages = std::make_unique<LaterPages>();
    return (*m_laterPages)[static_cast<std::size_t>(index - 1)];
  }

  // Keys 0..255 apart from the rest: every font's metrics map the glyphs 0 to 2 when they are made,
  // a font list makes metrics for each of its built-in fonts, and those map nothing else, so the
  // later pages' table (2 KB for each of three maps) is made only when a key needs it.
  std::unique_ptr<Page> m_firstPage;
  std::unique_ptr<LaterPages> m_laterPages;
};
