// SPDX-License-Identifier: MIT
// The state table when memory runs out in the middle of an insertion: the
// table stays whole, holding exactly the entries inserted before.
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>

#include "motif/motif.hpp"

namespace oom_testing {
extern long allowed;
extern long made;
}  // namespace oom_testing

namespace {

using Contents = std::map<int, motif::Entry>;

TEST(MotifTableOutOfMemory, AFailedInsertionLeavesTheTableAsItWas) {
  // Keys in a row's order, enough for a tree of three levels. Each insertion
  // is tried with 0, 1, 2, ... allocations allowed until it succeeds, so
  // that every allocation of every split fails once.
  const auto key = [](int i) {
    int mask = 0;
    for (int b = 0; b < 14; ++b)
      if ((i >> b) & 1) mask |= 1 << (13 - b);
    return mask;
  };
  motif::reset();
  motif::Table& t = motif::hash[0];
  Contents model;
  long failures = 0;
  for (int i = 0; i < (1 << 14); ++i) {
    for (long limit = 0;; ++limit) {
      oom_testing::allowed = limit;
      bool failed = false;
      try {
        t.findOrInsert(key(i), motif::Entry{i, 1});
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      oom_testing::allowed = -1;
      if (!failed) break;
      ++failures;
      ASSERT_EQ(t.size(), model.size()) << "key " << i << ", allocations allowed " << limit;
      ASSERT_EQ(t.find(key(i)), t.end());
      if (failures % 64 == 0) {
        ASSERT_EQ(Contents(t.begin(), t.end()), model);
      }
    }
    model.emplace(key(i), motif::Entry{i, 1});
  }
  EXPECT_GT(failures, (1 << 14) / 30);  // at least one for each new leaf
  EXPECT_EQ(Contents(t.begin(), t.end()), model);
  motif::reset();
}

}  // namespace
