// Blocks for nodes that are made together and go together: the text tree of a description that
// an import converts from a GAEB 90 or 2000 text. A batch export frees each such tree right after
// converting it back, and a tree has some thirty nodes: from the pool that costs a count per node
// instead of a heap free that merges neighbours. Nodes are carved in turn from 2 KiB heap blocks,
// which take the heap's free places as the nodes would; a block goes back to the heap when its
// last node goes.
// The nodes an import makes to keep (an item with its members, their extensions and attribute
// values) are carved from blocks of their own, in the order they are made: one item's pieces lie
// together as a reader's from a fresh heap do, not in the places of whatever the import freed
// meanwhile, and no text tree freed early holds such a block back from the heap.
// Outside a scope, for large nodes, or where the heap has no block to give, nodes come from the
// heap one by one as before.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GAEB_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAEB_POOL_ASAN 1
#endif
#endif

class GAEB_NodePool {
 public:
  // What the nodes of a scope are made for: to go together (a text tree), or to stay as long as
  // the model does.
  enum class Use { Together, Lasting };

  // While one lives on a thread, the nodes made on that thread come from the pool's blocks for
  // that use; the innermost scope decides.
  class Scope {
   public:
    explicit Scope(Use use = Use::Together);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    void* m_outer;
  };

  // While one lives on a thread, the nodes freed on that thread are counted off their block once
  // per run of nodes of one block instead of once each, the last run when the outermost batch
  // ends: a tree freed as a whole (its nodes made together) takes few blocks. A block still goes
  // back with its last node.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // For the class-wide operators new and delete of the pooled node classes.
  static void* Allocate(std::size_t bytes);
  static void Free(void* node, std::size_t bytes);
  // Whether Free reads its `bytes` (to poison them, under AddressSanitizer): a caller that must
  // measure its block to tell them may skip that otherwise.
#ifdef GAEB_POOL_ASAN
  static constexpr bool kReadsBytes = true;
#else
  static constexpr bool kReadsBytes = false;
#endif
  // For tests: whether `node` lies in one of the pool's blocks still in use.
  static bool Owns(const void* node);
  // For tests: the start of that block, null for none.
  static const void* BlockStart(const void* node);
  // For tests: blocks in use (handed out and not yet given back).
  static std::size_t BlocksInUse();
};
