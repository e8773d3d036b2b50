// Cache hints for walks over a model far larger than the caches.
#pragma once

#include <cstddef>

inline constexpr std::size_t kGAEB_CacheLine = 64;

// Asks for the cache lines of [from, from + bytes). A hint only: it neither faults nor changes
// what is read. Always inlined: GCC drops a call to a function that does nothing but prefetch,
// as free of effects.
[[gnu::always_inline]] inline void GAEB_PrefetchBytes(const void* from, std::size_t bytes) {
  const char* at = static_cast<const char*>(from);
  for (std::size_t offset = 0; offset < bytes; offset += kGAEB_CacheLine) __builtin_prefetch(at + offset);
}
