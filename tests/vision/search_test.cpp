// SPDX-License-Identifier: MIT
// The query search over the sorted thresholds.
#include "vision/search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/extended.hpp"
#include "vision/vision.hpp"

namespace {

TEST(VisionSearch, QueriesAreComparedExactlyBeyondDoublePrecision) {
  vision::reset();
  // 2^53 + 1 and -(2^53 + 3) are not doubles; rounding them would move them
  // onto an entry.
  vision::B = {-9007199254740996.0, -1.0, 9007199254740992.0, 9007199254740994.0};
  vision::sortThresholds();
  struct Case {
    std::int64_t x;
    int below;
  };
  const std::vector<Case> cases = {
      {INT64_MIN, 0},
      {-9007199254740997, 0},
      {-9007199254740996, 0},
      {-9007199254740995, 1},
      {-2, 1},
      {-1, 1},
      {0, 2},
      {9007199254740992, 2},
      {9007199254740993, 3},
      {9007199254740994, 3},
      {9007199254740995, 4},
      {INT64_MAX, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(vision::countBelow(c.x), c.below) << c.x;
  vision::B.clear();
  EXPECT_EQ(vision::countBelow(INT64_MAX), 0);
}

// Entries at the ends of the 64-bit range and around powers of two, where
// the nearest double to a query is above it, below it, or 2^63 itself;
// every count is checked against comparisons in the extended type.
TEST(VisionSearch, QueriesNearTheEndsOfTheRangeCountAsTheExtendedComparison) {
  vision::reset();
  std::vector<double> entries = {-9223372036854775808.0, 9223372036854775808.0, -0.0, 0.5};
  for (const double p : {0x1p53, 0x1p54, 0x1p62, 0x1p63}) {
    for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)}) {
      entries.push_back(v);
      entries.push_back(-v);
    }
  }
  std::mt19937_64 g(7);
  for (int k = 0; k < 40; ++k)
    entries.push_back(static_cast<double>(static_cast<std::int64_t>(g())));
  vision::B = entries;
  vision::sortThresholds();

  std::vector<std::int64_t> queries = {INT64_MIN, INT64_MIN + 1, INT64_MAX, INT64_MAX - 1};
  for (const double e : entries) {
    if (std::fabs(e) >= 0x1p63) continue;
    const auto at = static_cast<std::int64_t>(e);
    for (std::int64_t d = -3; d <= 3; ++d) {
      if ((d < 0 && at < INT64_MIN - d) || (d > 0 && at > INT64_MAX - d)) continue;
      queries.push_back(at + d);
    }
  }
  for (int k = 0; k < 2000; ++k) queries.push_back(static_cast<std::int64_t>(g() >> (g() % 64)));
  for (const std::int64_t x : queries) {
    int below = 0;
    for (const double b : entries) below += EXT::Float80(b) < EXT::Float80(x);
    EXPECT_EQ(vision::countBelow(x), below) << x;
  }
}

TEST(VisionSearch, ThresholdsSortedFromAnyOrder) {
  vision::reset();
  // Reversed after the first entry, as the elimination leaves them, and not.
  for (const std::vector<double>& recorded :
       {std::vector<double>{-1.0, 9.0, 5.5, 2.0}, std::vector<double>{-1.0, 2.0, 9.0, -3.0}}) {
    vision::B = recorded;
    vision::sortThresholds();
    std::vector<double> want = recorded;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(vision::B, want);
  }
}

}  // namespace
