// SPDX-License-Identifier: MIT
// The state table: a B+ tree over the masks with the entries in insertion
// order, set beside std::map.
#include "motif/table.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "motif/motif.hpp"

namespace {

using Contents = std::map<int, motif::Entry>;

using motif::Entry;
using motif::Table;

std::vector<int> ascending(int n) {
  std::vector<int> keys;
  for (int i = 0; i < n; ++i) keys.push_back(i);
  return keys;
}

std::vector<int> descending(int n) {
  std::vector<int> keys;
  for (int i = n - 1; i >= 0; --i) keys.push_back(i * 3 - n);
  return keys;
}

// The order in which a row of `bits` free cells meets its masks: the last
// cell changes fastest, and it is the highest bit.
std::vector<int> bitReversed(int bits) {
  std::vector<int> keys;
  for (int k = 0; k < (1 << bits); ++k) {
    int mask = 0;
    for (int b = 0; b < bits; ++b)
      if ((k >> b) & 1) mask |= 1 << (bits - 1 - b);
    keys.push_back(mask << 3 | 5);
  }
  return keys;
}

// Keys of every sign and both extremes, many repeated.
std::vector<int> scattered(int n) {
  std::vector<int> keys = {INT_MAX, INT_MIN, 0, -1, INT_MAX - 1, INT_MIN + 1};
  std::uint32_t x = 12345;
  for (int i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    const int k = static_cast<int>(x >> 1) % 3000 - 1500;
    keys.push_back(i % 5 == 0 ? static_cast<int>(x) : k);
    if (i % 97 == 0) keys.push_back(i % 2 ? INT_MAX : INT_MIN);
  }
  return keys;
}

struct OrderCase {
  const char* what;
  std::vector<int> keys;
};

// Inserts every key into `t` (which may hold entries already) beside the
// model, checking each answer, every earlier index and the whole order.
void fillAndCompare(Table& t, Contents& model, const std::vector<int>& keys) {
  std::map<int, std::uint32_t> index_of;
  for (const auto& [key, e] : model) index_of[key] = t.findOrInsert(key, e).first;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int key = keys[i];
    const Entry init{static_cast<int>(i), key};
    const auto [index, inserted] = t.findOrInsert(key, init);
    const bool is_new = model.emplace(key, init).second;
    ASSERT_EQ(inserted, is_new) << "key " << key;
    if (is_new) {
      index_of[key] = index;
    } else {
      ASSERT_EQ(index, index_of[key]) << "key " << key;
    }
  }
  ASSERT_EQ(t.size(), model.size());
  // Ascending signed order, and every index still names its entry.
  EXPECT_EQ(Contents(t.begin(), t.end()), model);
  auto it = t.begin();
  for (const auto& [key, e] : model) {
    ASSERT_EQ(it->first, key);
    ++it;
    EXPECT_EQ(t.entry(index_of[key]).first, key);
    EXPECT_EQ(t.entry(index_of[key]).second, e);
    EXPECT_EQ(t.at(key), e);
    ASSERT_NE(t.find(key), t.end());
    EXPECT_EQ(t.find(key)->second, e);
  }
  EXPECT_EQ(it, t.end());
}

TEST(MotifTable, KeepsSignedOrderAndStableEntriesUnderEveryInsertionOrder) {
  const std::vector<OrderCase> cases = {
      {"ascending", ascending(5000)},
      {"descending, negative keys", descending(5000)},
      {"a row's fillings (bit-reversed)", bitReversed(14)},
      {"scattered, repeated, extreme keys", scattered(20000)},
      {"one key", {INT_MAX}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    motif::reset();
    Table& t = motif::hash[0];
    Contents model;
    fillAndCompare(t, model, c.keys);
    // A second round into the same table meets only present keys, then new ones.
    fillAndCompare(t, model, c.keys);
    fillAndCompare(t, model, scattered(3000));
  }
  motif::reset();
}

TEST(MotifTable, LookupsOfAbsentKeys) {
  motif::reset();
  Table& t = motif::hash[0];
  EXPECT_EQ(t.begin(), t.end());
  EXPECT_EQ(t.find(0), t.end());
  EXPECT_THROW((void)t.at(0), std::out_of_range);
  for (int k : bitReversed(12)) t.emplace(k, Entry{1, 2});
  for (int k : {INT_MIN, -1, 0, 4, 6, INT_MAX}) {
    EXPECT_EQ(t.find(k), t.end()) << k;
    EXPECT_THROW((void)t.at(k), std::out_of_range) << k;
  }
  EXPECT_FALSE(t.emplace(5, Entry{7, 7}).second);  // present: left as it was
  EXPECT_EQ(t.at(5), (Entry{1, 2}));
  EXPECT_EQ(t.size(), 4096u);
  motif::reset();
}

TEST(MotifTable, ClearEmptiesOneTableAndChangesItsGeneration) {
  motif::reset();
  Table& a = motif::hash[0];
  Table& b = motif::hash[1];
  EXPECT_NE(a.generation(), b.generation());
  for (int k : bitReversed(13)) a.emplace(k, Entry{0, 1});
  b.emplace(3, Entry{4, 5});
  const std::uint64_t before = a.generation();
  a.clear();
  EXPECT_NE(a.generation(), before);
  EXPECT_NE(a.generation(), b.generation());
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.begin(), a.end());
  EXPECT_EQ(a.find(5), a.end());
  EXPECT_EQ(b.at(3), (Entry{4, 5}));
  // Refilled, the indexes start again from 0.
  Contents model;
  fillAndCompare(a, model, bitReversed(13));
  EXPECT_EQ(a.findOrInsert(5, Entry{}).first, 0u);
  motif::reset();
}

TEST(MotifTable, EqualityComparesKeysAndEntriesInOrder) {
  motif::reset();
  Table& a = motif::hash[0];
  Table& b = motif::hash[1];
  EXPECT_TRUE(a == b);
  for (int k : bitReversed(10)) a.emplace(k, Entry{k % 3, 1});
  for (int k : ascending(1024)) b.emplace((k << 3) | 5, Entry{((k << 3) | 5) % 3, 1});
  EXPECT_TRUE(a == b);  // the same contents, inserted in another order
  b.at(5).second = 2;
  EXPECT_FALSE(a == b);
  b.at(5).second = 1;
  b.emplace(6, Entry{0, 1});
  EXPECT_FALSE(a == b);
  motif::reset();
}

}  // namespace
