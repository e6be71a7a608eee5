// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/globals.hpp"
#include "vision/vision.hpp"

namespace {

// Runs the elimination on the given heights and returns the thresholds in
// the order they were recorded.
std::vector<double> thresholds(const std::vector<std::int32_t>& heights) {
  vision::reset();
  vision::n = static_cast<int>(heights.size());
  for (std::size_t i = 0; i < heights.size(); ++i) vision::A[i + 1] = heights[i];
  vision::eliminate();
  return vision::B;
}

TEST(VisionGlobals, StartingValues) {
  EXPECT_EQ(MT::n, 10);
  EXPECT_EQ(vision::____Case, 0);
}

TEST(VisionElimination, RecordsThresholdsInRemovalOrder) {
  struct Case {
    std::vector<std::int32_t> heights;
    std::vector<double> recorded;
  };
  const std::vector<Case> cases = {
      {{}, {}},               // no position
      {{7}, {-1.0}},          // position 1 alone: no tree
      {{5, 2}, {-1.0, 8.0}},  // f(2) = 2*A1 - A2
      {{5, 9}, {-1.0, 1.0}},
      {{3, 1, 4, 2}, {-1.0, 10.0, 5.0, 2.5}},  // 4 first, then 2, then 3 against 1
      {{0, 0, 0}, {-1.0, 0.0, 0.0}},
      {{1, 2, 3, 4}, {-1.0, 0.0, 0.0, 0.0}},  // all on one line through the origin
      {{-5, -3}, {-1.0, -7.0}},               // a negative live threshold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.heights));
    EXPECT_EQ(thresholds(c.heights), c.recorded);
  }
}

TEST(VisionElimination, HeightDifferenceWrapsAt32Bits) {
  // 2e9 - (-2e9) wraps to -294967296, so f(2) = 2e9 - 294967296.
  EXPECT_EQ(thresholds({2000000000, -2000000000}), (std::vector<double>{-1.0, 1705032704.0}));
  // INT32_MIN - INT32_MAX wraps to 1.
  EXPECT_EQ(thresholds({INT32_MIN, INT32_MAX}), (std::vector<double>{-1.0, -2147483647.0}));
}

TEST(VisionElimination, CompareRoundsOnlyTheLeftThreshold) {
  vision::reset();
  // Position 11 against 1 at distance 10 and position 21 against 1 at
  // distance 20 both have the threshold 1/10 in extended precision; rounding
  // 1/10 to double raises it, so each beats the other.
  vision::A[1] = 0;
  vision::A[11] = -1;
  vision::A[21] = -2;
  vision::l[11] = 1;
  vision::l[21] = 1;
  EXPECT_EQ(vision::f(11), vision::f(21));
  EXPECT_TRUE(vision::cmp(11, 21));
  EXPECT_TRUE(vision::cmp(21, 11));
  // 1/3 rounds down to double: neither beats the other.
  vision::A[4] = -1;
  vision::A[7] = -2;
  vision::l[4] = 1;
  vision::l[7] = 1;
  EXPECT_EQ(vision::f(4), vision::f(7));
  EXPECT_FALSE(vision::cmp(4, 7));
  EXPECT_FALSE(vision::cmp(7, 4));
  // Exactly representable ties never win.
  vision::A[3] = -2;
  vision::l[3] = 1;
  vision::A[5] = -4;
  vision::l[5] = 1;
  EXPECT_FALSE(vision::cmp(3, 5));
  // A removed position loses to a live one with a negative threshold.
  vision::l[6] = -1;
  vision::A[2] = 1000;
  vision::l[2] = 1;
  EXPECT_LT(vision::f(2), EXT::Real(0));
  EXPECT_TRUE(vision::cmp(2, 6));
  EXPECT_FALSE(vision::cmp(6, 2));
}

TEST(VisionElimination, ThresholdIsComputedInExtendedPrecision) {
  vision::reset();
  // 1 + 2*(1 - 0)/3 = 5/3: the quotient and the sum rounded to 64 bits, not 53.
  vision::A[2] = 1;
  vision::A[5] = 0;
  vision::l[5] = 2;
  const EXT::Real want = EXT::Real(1) + (EXT::Real(2) * 1) / 3;
  EXPECT_EQ(vision::f(5), want);
  EXPECT_NE(vision::f(5), EXT::Real(static_cast<double>(want)));
}

// The tree as a fresh build from the current links would leave it, using
// the comparison rule directly.
int referenceNode(std::vector<int>& tree, int k, int lo, int hi) {
  if (lo == hi) return tree[k] = lo;
  const int mid = (lo + hi) / 2;
  const int left = referenceNode(tree, 2 * k, lo, mid);
  const int right = referenceNode(tree, 2 * k + 1, mid + 1, hi);
  return tree[k] = vision::cmp(right, left) ? right : left;
}

TEST(VisionElimination, TreeAfterEveryStepIsTheRebuiltTree) {
  const std::uint64_t seed = 7;
  std::mt19937_64 g(seed);
  for (int iter = 0; iter < 300; ++iter) {
    vision::reset();
    vision::n = 2 + static_cast<int>(g() % 60);
    const std::int64_t spread = iter % 3 == 0 ? 3 : (iter % 3 == 1 ? 1000 : 2000000000);
    for (int i = 1; i <= vision::n; ++i)
      vision::A[i] =
          static_cast<std::int32_t>(static_cast<std::int64_t>(g() % (2 * spread + 1)) - spread);
    vision::prepare();
    std::vector<int> tree(4 * vision::n + 4);
    for (int step = 1; step < vision::n; ++step) {
      vision::Process();
      referenceNode(tree, 1, 2, vision::n);
      for (int k = 1; k < static_cast<int>(tree.size()); ++k)
        if (tree[k] != 0) {
          ASSERT_EQ(vision::T[k], tree[k])
              << "seed " << seed << ", iteration " << iter << " step " << step << " node " << k;
        }
      std::fill(tree.begin(), tree.end(), 0);
    }
  }
}

}  // namespace
