// The query search over the sorted thresholds.
#include "vision/search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vision/vision.hpp"

namespace {

TEST(Search, QueriesAreComparedExactlyBeyondDoublePrecision) {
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

TEST(Search, ThresholdsSortedFromAnyOrder) {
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
