// A list (or stack) of pointers that keeps its first entries in place: the checks gather
// siblings and repetitions of one node at a time and the tree searches their pending nodes,
// nearly always a handful, and must not ask the heap for each node of a bill.
#pragma once

#include <cstddef>
#include <vector>

template <class T, std::size_t N>
class GAEB_SmallList {
 public:
  GAEB_SmallList() = default;
  GAEB_SmallList(const GAEB_SmallList&) = delete;
  GAEB_SmallList& operator=(const GAEB_SmallList&) = delete;

  void reserve(std::size_t count) {
    if (count > N) m_more.reserve(count - N);
  }
  void push_back(T* item) {
    if (m_size < N)
      m_inline[m_size] = item;
    else
      m_more.push_back(item);
    ++m_size;
  }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // The last entry, taken off the list; the list must not be empty.
  T* pop_back() {
    --m_size;
    if (m_size < N) return m_inline[m_size];
    T* item = m_more.back();
    m_more.pop_back();
    return item;
  }
  T* operator[](std::size_t i) const { return i < N ? m_inline[i] : m_more[i - N]; }

 private:
  T* m_inline[N];
  std::vector<T*> m_more;
  std::size_t m_size = 0;
};
