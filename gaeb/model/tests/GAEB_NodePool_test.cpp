#include "gaeb/model/GAEB_NodePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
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
