#include "gaeb/model/GAEB_NodePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

}  // namespace
