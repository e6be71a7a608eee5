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

TEST(TableOutOfMemory, AFailedInsertionLeavesTheTableAsItWas) {
  // Keys in a row's order, enough for a tree of three levels.
  const auto key = [](int i) {
    int mask = 0;
    for (int b = 0; b < 14; ++b)
      if ((i >> b) & 1) mask |= 1 << (13 - b);
    return mask;
  };
  for (long limit = 0;; ++limit) {
    SCOPED_TRACE("allocations allowed: " + std::to_string(limit));
    motif::reset();
    motif::Table& t = motif::hash[0];
    oom_testing::allowed = limit;
    bool failed = false;
    int done = 0;  // insertions that succeeded
    for (; done < (1 << 14); ++done) {
      try {
        t.findOrInsert(key(done), motif::Entry{done, 1});
      } catch (const std::bad_alloc&) {
        failed = true;
        break;
      }
    }
    oom_testing::allowed = -1;
    Contents model;
    for (int i = 0; i < done; ++i) model.emplace(key(i), motif::Entry{i, 1});
    EXPECT_EQ(Contents(t.begin(), t.end()), model);
    EXPECT_EQ(t.size(), model.size());
    // Usable afterwards: the rest goes in, and everything goes back.
    for (int i = 0; i < (1 << 14); ++i) t.findOrInsert(key(i), motif::Entry{i, 1});
    EXPECT_EQ(t.size(), std::size_t{1} << 14);
    motif::reset();
    if (!failed) break;
  }
}

}  // namespace
