// SPDX-License-Identifier: MIT
// The final answer over the last row's table: the best count, and the sum of
// the ways of the entries that reach it, reduced modulo 1000000007 whenever it
// reaches the modulus, exactly at the modulus included.
#include <gtest/gtest.h>

#include <vector>

#include "motif/motif.hpp"

namespace {

using motif::Entry;
using motif::kMod;

Entry answerOver(const std::vector<std::pair<int, Entry>>& entries) {
  motif::reset();
  for (const auto& [mask, e] : entries) motif::des->emplace(mask, e);
  return motif::answer();
}

TEST(MotifAnswer, WaysOfTheBestEntriesReducedAtTheModulus) {
  struct Case {
    std::vector<std::pair<int, Entry>> entries;
    Entry want;
  };
  const std::vector<Case> cases = {
      {{}, {0, 0}},  // no filling
      {{{0, {0, 1}}}, {0, 1}},
      {{{0, {2, 5}}, {1, {3, 7}}, {2, {3, 9}}}, {3, 16}},    // only the best entries count
      {{{0, {3, 500000000}}, {1, {3, 500000007}}}, {3, 0}},  // exactly the modulus
      {{{0, {3, kMod - 1}}, {5, {3, 1}}, {6, {3, kMod - 1}}}, {3, kMod - 1}},
      {{{0, {1, kMod - 1}}, {1, {1, kMod - 1}}}, {1, kMod - 2}},
  };
  for (const Case& c : cases) {
    const Entry got = answerOver(c.entries);
    EXPECT_EQ(got, c.want) << "entries " << c.entries.size() << ", want ways " << c.want.second;
  }
}

TEST(MotifAnswer, MergedWaysReducedAtTheModulus) {
  // Two states of the row before reach the one filling of "0" with the same
  // count; their ways add up to exactly the modulus.
  motif::reset();
  motif::Map[0] = '0';
  motif::m = 1;
  for (int ways : {kMod - 3, 3}) {
    motif::s0 = 0;
    motif::base = 4;
    motif::counter = ways;
    motif::dfs(0, 0, 0);
  }
  ASSERT_EQ(motif::des->size(), 1u);
  EXPECT_EQ(motif::des->begin()->second, (Entry{4, 0}));
  EXPECT_EQ(motif::answer(), (Entry{4, 0}));
}

}  // namespace
