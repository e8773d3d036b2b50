#include "gaeb/model/GAEB_NodePool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#ifdef GAEB_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Blocks are plain heap blocks, so that the heap's free places (those of a model freed while
// another is made above all) take blocks as they would take the nodes. A node finds its block
// through a table: for every 2 KiB window of addresses, where in it a block starts, if one does.
// A block is as long as a window, so the block of an address starts in its window or the one
// before.
constexpr int kWindowShift = 11;
constexpr std::size_t kBlockBytes = std::size_t(1) << kWindowShift;
// Larger nodes are rare and would leave much of a block's end unused.
constexpr std::size_t kLargestNode = 512;
constexpr std::size_t kAlign = 16;

// At the start of each block: its nodes, plus one while a thread still carves from it. Whoever
// takes the count to zero gives the block back.
struct BlockHead {
  std::atomic<std::uint32_t> live;
};
constexpr std::size_t kHeadBytes = (sizeof(BlockHead) + kAlign - 1) / kAlign * kAlign;

// The table in leaves of 2^18 windows, made when first needed; an entry is the block's offset in
// its window plus one, 0 for none. Addresses from 2^47 on (not given out with four-level page
// tables) are never pooled.
constexpr int kLeafShift = 18;
constexpr std::uintptr_t kAddressEnd = std::uintptr_t(1) << 47;
constexpr std::size_t kLeaves = std::size_t(1) << (47 - kWindowShift - kLeafShift);
struct Leaf {
  std::atomic<std::uint16_t> start[std::size_t(1) << kLeafShift];
};
std::atomic<Leaf*> g_leaves[kLeaves];

std::mutex g_mutex;
std::atomic<std::size_t> g_inUse{0};

std::atomic<std::uint16_t>* Entry(std::uintptr_t window, bool make) {
  std::atomic<Leaf*>& slot = g_leaves[window >> kLeafShift];
  Leaf* leaf = slot.load(std::memory_order_acquire);
  if (!leaf) {
    if (!make) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    leaf = slot.load(std::memory_order_acquire);
    if (!leaf) {
      leaf = new Leaf{};
      slot.store(leaf, std::memory_order_release);
    }
  }
  return &leaf->start[window & ((std::uintptr_t(1) << kLeafShift) - 1)];
}

// The block that holds `address`, or null. Nodes are freed far more often than blocks are taken:
// the table is read without the lock, its entries change only for blocks that hold no node.
std::uintptr_t BlockOf(std::uintptr_t address) {
  if (address >= kAddressEnd) return 0;
  constexpr std::uintptr_t kInLeaf = (std::uintptr_t(1) << kLeafShift) - 1;
  const std::uintptr_t window = address >> kWindowShift;
  const Leaf* leaf = g_leaves[window >> kLeafShift].load(std::memory_order_acquire);
  if (leaf) {
    // A block starting in the window at or before the address reaches past the window's end.
    const std::uint16_t start = leaf->start[window & kInLeaf].load(std::memory_order_relaxed);
    const std::uintptr_t block = (window << kWindowShift) + start - 1;
    if (start != 0 && block <= address) return block;
  }
  if (window == 0) return 0;
  const std::uintptr_t before = window - 1;
  if ((before & kInLeaf) == kInLeaf) leaf = g_leaves[before >> kLeafShift].load(std::memory_order_acquire);
  if (!leaf) return 0;
  const std::uint16_t start = leaf->start[before & kInLeaf].load(std::memory_order_relaxed);
  const std::uintptr_t block = (before << kWindowShift) + start - 1;
  return start != 0 && address < block + kBlockBytes ? block : 0;
}

// Under AddressSanitizer a block's memory that holds no node may not be touched.
void SetPoisoned(void* p, std::size_t bytes, bool poisoned) {
#ifdef GAEB_POOL_ASAN
  if (poisoned)
    ASAN_POISON_MEMORY_REGION(p, bytes);
  else
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
  (void)p, (void)bytes, (void)poisoned;
#endif
}

BlockHead* TakeBlock() {
  // Through operator new, which marks the heap's growth for large pages, as every other block is.
  void* memory = ::operator new(kBlockBytes, std::nothrow);
  if (!memory) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(memory);
  if (address >= kAddressEnd) {
    ::operator delete(memory);
    return nullptr;
  }
  // A block's window is its own while it lives: no other block starts there.
  Entry(address >> kWindowShift, true)
      ->store(static_cast<std::uint16_t>((address & (kBlockBytes - 1)) + 1), std::memory_order_release);
  g_inUse.fetch_add(1, std::memory_order_relaxed);
  auto* block = new (memory) BlockHead{};
  block->live.store(1, std::memory_order_relaxed);  // the carving thread's hold
  SetPoisoned(static_cast<char*>(memory) + kHeadBytes, kBlockBytes - kHeadBytes, true);
  return block;
}

void GiveBack(BlockHead* block) {
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  Entry(address >> kWindowShift, false)->store(0, std::memory_order_release);
  g_inUse.fetch_sub(1, std::memory_order_relaxed);
  SetPoisoned(block, kBlockBytes, false);
  block->~BlockHead();
  ::operator delete(static_cast<void*>(block));
}

void Release(BlockHead* block, std::uint32_t nodes = 1) {
  if (block->live.fetch_sub(nodes, std::memory_order_acq_rel) == nodes) GiveBack(block);
}

// A block a thread carves from, kept across scopes: the trees of one import fill it in turn.
struct Cursor {
  BlockHead* block;
  char* next;
  char* end;
};

// Plain data, so that reaching it costs no check whether it was made yet.
struct Carving {
  // One cursor per use, so that nodes that stay never share a block with nodes that go early.
  Cursor cursors[2];
  Cursor* current;  // that of the innermost scope, null outside any
  Cursor* currentObjects;  // that of the innermost object scope, null outside any
  // Within a batch: the block whose frees are counted here and not yet off its count (0 for
  // none), and how many.
  int batches;
  std::uintptr_t pending;
  std::uint32_t pendingFrees;
};

constinit thread_local Carving t_carving{};

// Gives the thread's last block its hold back when the thread ends; made with the first block.
struct CarvingEnd {
  ~CarvingEnd() {
    for (Cursor& cursor : t_carving.cursors)
      if (cursor.block) Release(cursor.block);
    t_carving = Carving{};
  }
};

void* CarveFromNewBlock(Cursor& cursor, std::size_t rounded) {
  static thread_local CarvingEnd end;
  (void)end;
  if (cursor.block) Release(cursor.block);
  cursor.block = TakeBlock();
  if (!cursor.block) {
    cursor.next = cursor.end = nullptr;
    return nullptr;
  }
  cursor.next = reinterpret_cast<char*>(cursor.block) + kHeadBytes + rounded;
  cursor.end = reinterpret_cast<char*>(cursor.block) + kBlockBytes;
  cursor.block->live.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<char*>(cursor.block) + kHeadBytes;
}

void ReleasePending(Carving& carving) {
  if (carving.pending) Release(reinterpret_cast<BlockHead*>(carving.pending), carving.pendingFrees);
  carving.pending = 0;
  carving.pendingFrees = 0;
}

// One more free waiting for the pending block. The block goes back with its last node, as it
// would without a batch: the heap is left as it would be. The count is only read here; a count
// that changes meanwhile (a node freed on another thread) is settled by Release.
void CountPending(Carving& carving) {
  const auto* block = reinterpret_cast<const BlockHead*>(carving.pending);
  if (++carving.pendingFrees == block->live.load(std::memory_order_relaxed)) ReleasePending(carving);
}

}  // namespace

GAEB_NodePool::Batch::Batch() { ++t_carving.batches; }

GAEB_NodePool::Batch::~Batch() {
  Carving& carving = t_carving;
  if (--carving.batches == 0) ReleasePending(carving);
}

GAEB_NodePool::Scope::Scope(Use use) : m_outer(t_carving.current) {
  t_carving.current = &t_carving.cursors[use == Use::Lasting ? 1 : 0];
}

GAEB_NodePool::Scope::~Scope() { t_carving.current = static_cast<Cursor*>(m_outer); }

GAEB_NodePool::ObjectScope::ObjectScope() : m_lasting(Use::Lasting), m_outerObjects(t_carving.currentObjects) {
  t_carving.currentObjects = &t_carving.cursors[1];
  if (!s_objectsPooled.load(std::memory_order_relaxed)) s_objectsPooled.store(true, std::memory_order_relaxed);
}

GAEB_NodePool::ObjectScope::~ObjectScope() { t_carving.currentObjects = static_cast<Cursor*>(m_outerObjects); }

namespace {
void* AllocateFrom(Cursor* cursor, std::size_t bytes) {
  if (cursor && bytes <= kLargestNode) {
    const std::size_t rounded = (bytes + kAlign - 1) & ~(kAlign - 1);
    void* node = cursor->next;
    if (static_cast<std::size_t>(cursor->end - cursor->next) >= rounded) {
      cursor->next += rounded;
      cursor->block->live.fetch_add(1, std::memory_order_relaxed);
    } else {
      node = CarveFromNewBlock(*cursor, rounded);
    }
    if (node) {
      SetPoisoned(node, bytes, false);
      return node;
    }
  }
  return ::operator new(bytes);
}
}  // namespace

void* GAEB_NodePool::Allocate(std::size_t bytes) { return AllocateFrom(t_carving.current, bytes); }

void* GAEB_NodePool::AllocateObjectInScope(std::size_t bytes) { return AllocateFrom(t_carving.currentObjects, bytes); }

void GAEB_NodePool::Free(void* node, std::size_t bytes) {
  if (!node) return;
  const auto address = reinterpret_cast<std::uintptr_t>(node);
  Carving& carving = t_carving;
  // The pending block lives while its frees wait, and it alone covers its bytes: no table
  // lookup, no atomic step. Without one the test fails, no node lying below kBlockBytes.
  if (address - carving.pending < kBlockBytes) {
    SetPoisoned(node, bytes, true);
    CountPending(carving);
    return;
  }
  const std::uintptr_t block = BlockOf(address);
  if (!block) {
    ::operator delete(node);
    return;
  }
  SetPoisoned(node, bytes, true);
  if (carving.batches > 0) {
    ReleasePending(carving);
    carving.pending = block;
    CountPending(carving);
    return;
  }
  Release(reinterpret_cast<BlockHead*>(block));
}

bool GAEB_NodePool::Owns(const void* node) { return BlockOf(reinterpret_cast<std::uintptr_t>(node)) != 0; }

const void* GAEB_NodePool::BlockStart(const void* node) {
  return reinterpret_cast<const void*>(BlockOf(reinterpret_cast<std::uintptr_t>(node)));
}

std::size_t GAEB_NodePool::BlocksInUse() { return g_inUse.load(std::memory_order_relaxed); }
