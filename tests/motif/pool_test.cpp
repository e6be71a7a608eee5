// The node pool of the two tables' trees.
#include "motif/pool.hpp"

#include <gtest/gtest.h>

#include <new>

#include "motif/motif.hpp"

namespace {

TEST(NodePool, EmptiedTablesAreRefilledFromTheirFormerNodes) {
  motif::reset();
  EXPECT_EQ(motif::pool.capacity(), 0u);
  std::size_t nodes = 0;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5000; ++i)
      motif::hash[round % 2].emplace(i * 7919 % 5000, motif::Entry{0, 1});
    if (round == 0) nodes = motif::pool.live();
    EXPECT_GT(nodes, 5000u / 30);  // the tree's nodes
    EXPECT_EQ(motif::pool.live(), nodes);
    const std::size_t capacity = motif::pool.capacity();
    EXPECT_GE(capacity, nodes);
    motif::hash[round % 2].clear();
    EXPECT_EQ(motif::pool.live(), 0u);
    EXPECT_EQ(motif::pool.capacity(), capacity) << "the nodes stay for the next row";
  }
  motif::hash[0].emplace(1, motif::Entry{0, 1});
  motif::pool.release();  // a node is live: nothing is returned
  EXPECT_NE(motif::pool.capacity(), 0u);
  EXPECT_EQ(motif::hash[0].at(1), (motif::Entry{0, 1}));
  motif::reset();  // empties the tables and returns the storage
  EXPECT_EQ(motif::pool.capacity(), 0u);
}

TEST(NodePool, ServesOneBlockSize) {
  motif::reset();
  motif::hash[0].emplace(1, motif::Entry{0, 1});  // fixes the block size
  motif::NodeAllocator<double> doubles;
  EXPECT_THROW((void)doubles.allocate(1), std::bad_alloc);  // another size
  motif::NodeAllocator<motif::Table::value_type> entries;
  EXPECT_THROW((void)entries.allocate(2), std::bad_alloc);  // an array
  EXPECT_EQ(motif::pool.live(), 1u);
  motif::reset();
}

}  // namespace
