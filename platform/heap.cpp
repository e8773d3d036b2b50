#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLATFORM_HEAP_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLATFORM_HEAP_OWN_ALLOCATOR 1
#endif
#endif

#ifndef PLATFORM_HEAP_OWN_ALLOCATOR
namespace {

// The end of the heap already marked, page aligned; 0 while the marking is off.
std::atomic<std::uintptr_t> g_markedEnd{0};

// malloc grows the heap by the request plus this much, so that the few pages it touches before
// the growth is seen (the new chunk's head) spoil only one of many 2 MiB blocks. Setting it stops
// malloc's own raising of its mapping threshold, so the threshold is set to the top of that range:
// large blocks come from the (marked) heap instead of a fresh mapping faulted in page by page.
constexpr int kTopPad = 64 << 20;
constexpr int kMapThreshold = 32 << 20;

std::uintptr_t PageSize() {
  static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Whether a free may have trimmed the heap: the marking is on and the heap is not kept whole.
std::atomic<bool> g_watchShrink{false};
std::atomic<bool> g_keptWhole{false};

// Set on the thread that switched the marking on, whose blocks come from the heap malloc grows
// by the break. Other threads' arenas lie past the marked end by nature and are not counted.
thread_local bool t_marksHeap = false;
// That thread's blocks in a row that lay past the marked end without the break having moved.
thread_local int t_outsideInARow = 0;
// Where malloc cannot move the break (under a memory checker, or with the address space above
// the heap taken) it maps that thread's memory instead: then every block lies past the marked
// end and the heap never grows by the break, so after this many such blocks in a row the
// marking stops rather than asking for the break on every block. Mapped large blocks alone
// never come so many.
constexpr int kOutsideBeforeGivingUp = 4096;

// Marks the heap between the end marked so far and the current break.
[[gnu::noinline]] void MarkGrowthTo(std::uintptr_t marked) {
  const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t end = (brk + PageSize() - 1) & ~(PageSize() - 1);
  if (end <= marked) {
    if (t_marksHeap && ++t_outsideInARow >= kOutsideBeforeGivingUp) {
      g_watchShrink.store(false);
      g_markedEnd.store(0);
    }
    return;
  }
  t_outsideInARow = 0;
  while (end > marked) {
    if (g_markedEnd.compare_exchange_weak(marked, end, std::memory_order_relaxed)) {
      madvise(reinterpret_cast<void*>(marked), end - marked, MADV_HUGEPAGE);
      return;
    }
  }
}

// A block past the end marked so far means the heap grew. Blocks outside the heap (mapped ones,
// other threads' arenas) lie above it and change nothing. Only the block's address is read,
// taken as a number: GCC without optimisation takes a pointer to fresh memory for a read of it.
inline void MarkGrowth(std::uintptr_t block) {
  const std::uintptr_t marked = g_markedEnd.load(std::memory_order_relaxed);
  if (marked == 0 || block < marked) return;
  MarkGrowthTo(marked);
}

// A trimmed heap grows again into pages no longer marked: the marked end follows the break down.
[[gnu::noinline]] void FollowShrink() {
  std::uintptr_t marked = g_markedEnd.load(std::memory_order_relaxed);
  const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t end = (brk + PageSize() - 1) & ~(PageSize() - 1);
  while (end < marked) {
    if (g_markedEnd.compare_exchange_weak(marked, end, std::memory_order_relaxed)) return;
  }
}

inline void NoteShrink() {
  if (g_watchShrink.load(std::memory_order_relaxed)) FollowShrink();
}

bool HugePagesOnRequest() {
  FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (!file) return false;
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // "always [madvise] never": the bracketed choice. Under "always" the system does it unasked.
  return read && std::strstr(line, "[madvise]") != nullptr;
}

}  // namespace
#endif

namespace platform {

bool UseLargePagesForHeap() {
#ifdef PLATFORM_HEAP_OWN_ALLOCATOR
  return false;
#else
  if (g_markedEnd.load() != 0) return true;
  if (!HugePagesOnRequest()) return false;
  mallopt(M_TOP_PAD, kTopPad);
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
  g_markedEnd.store((brk + PageSize() - 1) & ~(PageSize() - 1));
  g_watchShrink.store(!g_keptWhole.load());
  t_marksHeap = true;
  return true;
#endif
}

bool MergeFreedBlocksAtOnce() {
#ifdef PLATFORM_HEAP_OWN_ALLOCATOR
  return false;
#else
  return mallopt(M_MXFAST, 0) == 1;
#endif
}

bool KeepHeapToTheEnd() {
#ifdef PLATFORM_HEAP_OWN_ALLOCATOR
  return false;
#else
  if (mallopt(M_TRIM_THRESHOLD, -1) != 1) return false;
  g_keptWhole.store(true);
  g_watchShrink.store(false);
  return true;
#endif
}

}  // namespace platform

#ifndef PLATFORM_HEAP_OWN_ALLOCATOR
namespace {

// Out of memory: the new handler, as the standard asks, until it gives up or the block comes.
[[gnu::noinline]] void* NewAfterHandler(std::size_t size) {
  for (;;) {
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
    if (void* block = std::malloc(size)) {
      MarkGrowth(reinterpret_cast<std::uintptr_t>(block));
      return block;
    }
  }
}

}  // namespace

// The library's other forms of new (arrays, no-throw) come here.
void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  void* block = std::malloc(size);
  if (!block) [[unlikely]] return NewAfterHandler(size);
  MarkGrowth(reinterpret_cast<std::uintptr_t>(block));
  return block;
}

// The library's other forms of delete (arrays, sized) come here.
void operator delete(void* block) noexcept {
  std::free(block);
  NoteShrink();
}

void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
#endif
