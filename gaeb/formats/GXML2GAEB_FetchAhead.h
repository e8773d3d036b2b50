// Fetching ahead of a walk over nodes made in the order it visits them.
#pragma once

#include <cstdint>

#include "gaeb/model/GAEB_Prefetch.h"

// The nodes of a document read or converted in document order lie at rising addresses, each
// item's after the one before, and by the time a walk of the whole document reaches them they
// have long left the caches. A walk item by item asks for the memory from the node it is at up
// to `ahead` bytes on: the lines come in together, while the walk is still busy, rather than
// one cache miss at a time as it follows the pointers. Each line is asked for once; a walk that
// jumps (a node made elsewhere, a later block of the heap) starts over from where it is.
// A fetch neither faults nor changes what a walk reads: a wrong guess costs time only.
class GXML2GAEB_FetchAhead {
 public:
  static constexpr std::uintptr_t kLine = kGAEB_CacheLine;

  // `ahead` is rounded down to whole lines.
  explicit GXML2GAEB_FetchAhead(std::uintptr_t ahead) : m_ahead(ahead & ~(kLine - 1)) {}

  // The lines [from, to) not yet asked for, for a walk now at `at`; remembers them as asked.
  struct Lines {
    std::uintptr_t from;
    std::uintptr_t to;
  };
  Lines Advance(const void* at) {
    const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(at) & ~(kLine - 1);
    const std::uintptr_t end = here + m_ahead;
    const std::uintptr_t from = m_askedTo >= here && m_askedTo <= end ? m_askedTo : here;
    m_askedTo = end;
    return {from, end};
  }

  void Fetch(const void* at) {
    const Lines lines = Advance(at);
    GAEB_PrefetchBytes(reinterpret_cast<const void*>(lines.from), lines.to - lines.from);
  }

 private:
  std::uintptr_t m_ahead;
  std::uintptr_t m_askedTo = 0;
};
