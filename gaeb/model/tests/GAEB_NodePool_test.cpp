#include "gaeb/model/GAEB_NodePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>


namespace {

// A node class of a given size that takes its memory as the pooled node classes do.
template <std::size_t Bytes>
struct Node {
  static void* operator new(std::size_t bytes) { return GAEB_NodePool::Allocate(bytes); }
  static void operator delete(void* node, std::size_t bytes) { GAEB_NodePool::Free(node, bytes); }
  unsigned char payload[Bytes];
};
using Small = Node<72>;

TEST(GAEB_NodePool, OnlyNodesMadeWithinAScopeOnTheirThreadArePooled) {
  std::unique_ptr<Small> before(new Small);
  std::unique_ptr<Small> inside, nested, large, otherThread, after;
  {
    GAEB_NodePool::Scope scope;
    inside.reset(new Small);
    {
      GAEB_NodePool::Scope again;
      nested.reset(new Small);
    }
    std::unique_ptr<Node<4096>> big(new Node<4096>);
    EXPECT_FALSE(GAEB_NodePool::Owns(big.get()));  // too large for a block
    std::thread([&otherThread] { otherThread.reset(new Small); }).join();
  }
  after.reset(new Small);
  EXPECT_FALSE(GAEB_NodePool::Owns(before.get()));
  EXPECT_TRUE(GAEB_NodePool::Owns(inside.get()));
  EXPECT_TRUE(GAEB_NodePool::Owns(nested.get()));
  EXPECT_FALSE(GAEB_NodePool::Owns(otherThread.get()));
  EXPECT_FALSE(GAEB_NodePool::Owns(after.get()));
  EXPECT_FALSE(GAEB_NodePool::Owns(nullptr));
}

// Nodes made to stay and nodes made to go together never share a block: once every tree has
// gone, only the blocks of the lasting nodes (and the one each use still carves) stay in use,
// and a lasting node made after a tree lies right behind the lasting node before it.
TEST(GAEB_NodePool, LastingNodesAndTreesTakeBlocksOfTheirOwn) {
  const struct {
    const char* name;
    int treeNodes;   // per lasting node
    bool nested;     // the tree's scope within a lasting scope, else beside it
  } cases[] = {{"small trees within", 3, true}, {"large trees within", 40, true}, {"trees beside", 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Small>> lasting;
    std::vector<std::unique_ptr<Node<40>>> trees;
    std::size_t start = 0;
    {
      // Fresh blocks for both uses first.
      for (GAEB_NodePool::Use use : {GAEB_NodePool::Use::Lasting, GAEB_NodePool::Use::Together}) {
        GAEB_NodePool::Scope fresh(use);
        for (int i = 0; i < 8; ++i) std::unique_ptr<Node<512>>(new Node<512>).reset();
      }
      start = GAEB_NodePool::BlocksInUse();
      std::optional<GAEB_NodePool::Scope> outer;
      if (c.nested) outer.emplace(GAEB_NodePool::Use::Lasting);
      for (int i = 0; i < 120; ++i) {
        {
          std::optional<GAEB_NodePool::Scope> own;
          if (!c.nested) own.emplace(GAEB_NodePool::Use::Lasting);
          lasting.emplace_back(new Small);
        }
        GAEB_NodePool::Scope together;
        for (int k = 0; k < c.treeNodes; ++k) trees.emplace_back(new Node<40>);
      }
    }
    // 80 bytes apart (72 rounded up) but where a block of 25 such nodes is full.
    std::size_t behind = 0;
    for (std::size_t i = 0; i < lasting.size(); ++i) {
      ASSERT_TRUE(GAEB_NodePool::Owns(lasting[i].get()));
      if (i > 0 && reinterpret_cast<std::uintptr_t>(lasting[i].get()) ==
                       reinterpret_cast<std::uintptr_t>(lasting[i - 1].get()) + 80)
        ++behind;
    }
    EXPECT_GE(behind, lasting.size() - 1 - 5);
    trees.clear();
    // 120 nodes of 80 bytes fill five blocks; the tree blocks are all back but the one carved.
    EXPECT_LE(GAEB_NodePool::BlocksInUse(), start + 5 + 1);
    lasting.clear();
    EXPECT_LE(GAEB_NodePool::BlocksInUse(), start);
  }
}

TEST(GAEB_NodePool, NodesDoNotOverlapAndKeepTheirBytes) {
  std::vector<std::unique_ptr<Node<40>>> nodes;
  {
    GAEB_NodePool::Scope scope;
    for (int i = 0; i < 500; ++i) {
      nodes.emplace_back(new Node<40>);
      std::memset(nodes.back()->payload, i & 0xFF, sizeof nodes.back()->payload);
    }
  }
  for (int i = 0; i < 500; ++i) {
    const auto* node = nodes[static_cast<std::size_t>(i)].get();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % 16, 0u);
    for (unsigned char byte : node->payload) ASSERT_EQ(byte, i & 0xFF) << "node " << i;
  }
}

// A block goes back once its last node is gone and no thread carves from it any more; the block
// being carved stays until the next one is taken.
TEST(GAEB_NodePool, ABlockGoesBackWithItsLastNode) {
  GAEB_NodePool::Scope scope;
  // Start on a fresh block of our own.
  std::unique_ptr<Node<512>> opener(new Node<512>);
  for (int i = 0; i < 8; ++i) std::unique_ptr<Node<512>>(new Node<512>).reset();
  const std::size_t start = GAEB_NodePool::BlocksInUse();
  std::vector<std::unique_ptr<Small>> nodes;
  for (int i = 0; i < 200; ++i) nodes.emplace_back(new Small);  // several blocks' worth
  const std::size_t filled = GAEB_NodePool::BlocksInUse();
  ASSERT_GT(filled, start + 3);
  // Freed from the back: every block but the one still carved goes back.
  nodes.erase(nodes.begin() + 1, nodes.end());
  EXPECT_LE(GAEB_NodePool::BlocksInUse(), start + 2);
  // One node keeps its block: freeing the others of that block gives nothing back.
  nodes.clear();
  opener.reset();
  EXPECT_LE(GAEB_NodePool::BlocksInUse(), start + 1);
}

TEST(GAEB_NodePool, NodesFreedOnAnotherThreadGiveTheirBlocksBack) {
  std::vector<std::unique_ptr<Small>> nodes;
  const std::size_t start = GAEB_NodePool::BlocksInUse();
  {
    GAEB_NodePool::Scope scope;
    for (int i = 0; i < 200; ++i) nodes.emplace_back(new Small);
  }
  ASSERT_GT(GAEB_NodePool::BlocksInUse(), start + 3);
  std::thread([&nodes] { nodes.clear(); }).join();
  // Only the block this thread still carves from (at most one more than before) remains.
  EXPECT_LE(GAEB_NodePool::BlocksInUse(), start + 1);
}

// Frees within a batch reach their blocks, in whatever order the nodes go: runs of one block,
// blocks taken in turn, nodes from the heap among them, a batch inside a batch. A block goes back
// with its last node, a node kept alive keeps its block and its bytes, and what the batch counted
// of that block is settled when it ends.
TEST(GAEB_NodePool, ABatchGivesBackExactlyTheBlocksItEmptied) {
  struct Order {
    const char* name;
    bool interleaved;  // blocks taken in turn instead of node by node in order
    bool nested;
  };
  for (const Order& order : {Order{"in order", false, false}, Order{"in turn", true, false},
                             Order{"nested", true, true}}) {
    SCOPED_TRACE(order.name);
    std::vector<std::unique_ptr<Small>> nodes;
    std::unique_ptr<Small> kept;
    std::size_t start = 0;
    {
      GAEB_NodePool::Scope scope;
      // A fresh block of our own first.
      for (int i = 0; i < 8; ++i) std::unique_ptr<Node<512>>(new Node<512>).reset();
      start = GAEB_NodePool::BlocksInUse();
      for (int i = 0; i < 200; ++i) nodes.emplace_back(new Small);
      // Several blocks on: the block of `kept` is no longer carved.
      kept.reset(new Small);
      std::memset(kept->payload, 0x5A, sizeof kept->payload);
      for (int i = 0; i < 200; ++i) nodes.emplace_back(new Small);
    }
    ASSERT_GT(GAEB_NodePool::BlocksInUse(), start + 6);
    std::unique_ptr<Small> fromHeap(new Small);
    ASSERT_FALSE(GAEB_NodePool::Owns(fromHeap.get()));
    std::vector<std::size_t> sequence;
    for (std::size_t i = 0, n = nodes.size(); i < n / 2; ++i) {
      if (order.interleaved) {
        sequence.push_back(i);
        sequence.push_back(n - 1 - i);
      } else {
        sequence.push_back(2 * i);
        sequence.push_back(2 * i + 1);
      }
    }
    {
      GAEB_NodePool::Batch batch;
      std::optional<GAEB_NodePool::Batch> inner;
      for (std::size_t k = 0; k < sequence.size(); ++k) {
        if (k == sequence.size() / 3) {
          fromHeap.reset();
          if (order.nested) inner.emplace();
        }
        if (k == 2 * sequence.size() / 3) inner.reset();
        nodes[sequence[k]].reset();
      }
      // Each emptied block went back with its last node.
      EXPECT_EQ(GAEB_NodePool::BlocksInUse(), start + 1);
    }
    EXPECT_TRUE(GAEB_NodePool::Owns(kept.get()));
    for (unsigned char byte : kept->payload) ASSERT_EQ(byte, 0x5A);
    // The block carved at the start has given way to the one carved now; that of `kept` stays.
    EXPECT_EQ(GAEB_NodePool::BlocksInUse(), start + 1);
    kept.reset();
    EXPECT_EQ(GAEB_NodePool::BlocksInUse(), start);
  }
}

}  // namespace

namespace {

// An object class that takes its memory as the GAEB 90/2000 objects do.
template <std::size_t Bytes>
struct Object {
  static void* operator new(std::size_t bytes) { return GAEB_NodePool::AllocateObject(bytes); }
  static void operator delete(void* object, std::size_t bytes) { GAEB_NodePool::FreeObject(object, bytes); }
  unsigned char payload[Bytes];
};
using SmallObject = Object<72>;

}  // namespace

// Objects come from the pool only while an object scope lives on their thread, from its lasting
// blocks in the order made, whatever plain scope lies within or around it. Wherever an object
// was made and wherever it goes (in its scope, after it, in a batch, on another thread), it
// keeps its bytes, and its block goes back with it.
TEST(GAEB_NodePool, ObjectsArePooledOnlyWithinAnObjectScopeAndGoWhereverFreed) {
  enum class Made { NoScope, ObjectScope, TogetherWithin, LastingOnly, OtherThread, ObjectWithinTogether };
  enum class Freed { After, Within, InBatch, OtherThread };
  const struct {
    const char* name;
    Made made;
    bool pooled;
  } makes[] = {{"no scope", Made::NoScope, false},
               {"object scope", Made::ObjectScope, true},
               {"together scope within", Made::TogetherWithin, true},
               {"lasting scope only", Made::LastingOnly, false},
               {"other thread", Made::OtherThread, false},
               {"object scope within a together scope", Made::ObjectWithinTogether, true}};
  const struct {
    const char* name;
    Freed freed;
  } frees[] = {{"after", Freed::After},
               {"within", Freed::Within},
               {"in a batch", Freed::InBatch},
               {"on another thread", Freed::OtherThread}};
  for (const auto& m : makes) {
    for (const auto& f : frees) {
      SCOPED_TRACE(std::string(m.name) + ", freed " + f.name);
      std::vector<std::unique_ptr<SmallObject>> objects;
      std::vector<std::unique_ptr<Small>> nodes;  // XML nodes made beside them
      std::size_t start = 0;
      const auto check = [&] {
        for (std::size_t i = 0; i < objects.size(); ++i) {
          const SmallObject* object = objects[i].get();
          ASSERT_EQ(GAEB_NodePool::Owns(object), m.pooled) << "object " << i;
          for (unsigned char byte : object->payload) ASSERT_EQ(byte, i & 0xFF) << "object " << i;
          // Pooled objects lie in the order made: right behind the one before, or a block on.
          const SmallObject* before = i > 0 ? objects[i - 1].get() : nullptr;
          if (m.pooled && before && GAEB_NodePool::BlockStart(object) == GAEB_NodePool::BlockStart(before)) {
            EXPECT_EQ(reinterpret_cast<const char*>(object) - reinterpret_cast<const char*>(before), 80)
                << "object " << i;
          }
        }
        // Nodes made together never share a block with the objects.
        if (m.made != Made::TogetherWithin) return;
        for (const auto& node : nodes) {
          for (const auto& object : objects)
            ASSERT_NE(GAEB_NodePool::BlockStart(node.get()), GAEB_NodePool::BlockStart(object.get()));
        }
      };
      const auto make = [&] {
        for (int i = 0; i < 100; ++i) {  // several blocks' worth
          std::optional<GAEB_NodePool::Scope> together;
          if (m.made == Made::TogetherWithin) together.emplace(GAEB_NodePool::Use::Together);
          objects.emplace_back(new SmallObject);
          std::memset(objects.back()->payload, i & 0xFF, sizeof objects.back()->payload);
          if (together) nodes.emplace_back(new Small);
        }
      };
      const auto freeAll = [&] {
        objects.clear();
        nodes.clear();
      };
      {
        std::optional<GAEB_NodePool::Scope> outer;
        std::optional<GAEB_NodePool::ObjectScope> scope;
        std::optional<GAEB_NodePool::Scope> lasting;
        if (m.made == Made::ObjectWithinTogether) outer.emplace(GAEB_NodePool::Use::Together);
        if (m.made == Made::LastingOnly)
          lasting.emplace(GAEB_NodePool::Use::Lasting);
        else if (m.made != Made::NoScope)
          scope.emplace();
        // Fresh blocks for both uses first.
        for (GAEB_NodePool::Use use : {GAEB_NodePool::Use::Lasting, GAEB_NodePool::Use::Together}) {
          GAEB_NodePool::Scope fresh(use);
          for (int i = 0; i < 8; ++i) std::unique_ptr<Node<512>>(new Node<512>).reset();
        }
        start = GAEB_NodePool::BlocksInUse();
        if (m.made == Made::OtherThread)
          std::thread(make).join();
        else
          make();
        check();
        if (f.freed == Freed::Within) freeAll();
      }
      check();
      if (f.freed == Freed::InBatch) {
        GAEB_NodePool::Batch batch;
        freeAll();
      } else if (f.freed == Freed::OtherThread) {
        std::thread(freeAll).join();
      }
      freeAll();
      // Only the blocks this thread still carves from (one per use) remain.
      EXPECT_LE(GAEB_NodePool::BlocksInUse(), start + 2);
    }
  }
}
