// Blocks for nodes that are made together and go together: the text tree of a description that
// an import converts from a GAEB 90 or 2000 text. A batch export frees each such tree right after
// converting it back, and a tree has some thirty nodes: from the pool that costs a count per node
// instead of a heap free that merges neighbours. Nodes are carved in turn from 64 KiB blocks of one
// reserved address range; a block goes back to the system when its last node goes, so a tree that
// stays keeps no more than the heap would.
// Outside a scope, for large nodes, or where the range could not be reserved or is used up, nodes
// come from the heap as before.
#pragma once

#include <cstddef>

class GAEB_NodePool {
 public:
  // While one lives on a thread, the nodes made on that thread come from the pool.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // For the class-wide operators new and delete of the pooled node classes.
  static void* Allocate(std::size_t bytes);
  static void Free(void* node, std::size_t bytes);
  // Whether `node` lies in the pool's range (freed ones too).
  static bool Owns(const void* node);

  // For tests: blocks in use (handed out and not yet given back).
  static std::size_t BlocksInUse();
};
