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
// The GAEB 90/2000 model's objects (and child arrays) are pooled only in a scope of their own: a
// bid's output model, made after the import and kept to the end. An import's source model is
// freed while the XML model is made, and its objects stay on the heap.
// Outside a scope, for large nodes, or where the heap has no block to give, nodes come from the
// heap one by one as before.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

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

  // A lasting scope that takes the GAEB 90/2000 model's objects and child arrays too
  // (AllocateObject): for a model kept to the end, a bid's output model. A Scope within it
  // decides for the nodes it takes; objects keep to this one.
  class ObjectScope {
   public:
    ObjectScope();
    ~ObjectScope();
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

   private:
    Scope m_lasting;
    void* m_outerObjects;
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
  // The same for a GAEB 90/2000 object or a child array: from the pool only within an
  // ObjectScope. Until the process opens one, objects go to and from the heap without a look at
  // the thread's scopes or the table of blocks: an import's source model is made and freed
  // before any bid's output model.
  static void* AllocateObject(std::size_t bytes) {
    return s_objectsPooled.load(std::memory_order_relaxed) ? AllocateObjectInScope(bytes) : ::operator new(bytes);
  }
  static void FreeObject(void* object, std::size_t bytes) {
    if (s_objectsPooled.load(std::memory_order_relaxed))
      Free(object, bytes);
    else
      ::operator delete(object);
  }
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

 private:
  static void* AllocateObjectInScope(std::size_t bytes);
  // Set for good when the first ObjectScope opens.
  static inline std::atomic<bool> s_objectsPooled{false};
};
