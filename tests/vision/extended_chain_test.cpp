// SPDX-License-Identifier: MIT
// vision's threshold f instantiated in the software extended type and, where
// long double is x87, in x87 itself: bit for bit over generated positions and
// heights of the capacity runs, with the stored key pair and cmp both ways;
// and 64-bit queries against doubles, the comparison by which the search's
// integer test is checked (tests/vision/search_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "testing/extended_bits.hpp"
#include "testing/random.hpp"
#include "vision/elimination.hpp"
#include "vision/vision.hpp"

namespace {

using EXT::Float80;
using TESTING::below;
using TESTING::bits64;
using TESTING::bits80;

#if SOLVERS_TEST_X87

// Heights of the capacity runs: extremes, random, and arithmetic progressions
// that wrap around 32 bits.
std::int32_t height(std::mt19937_64& g, std::int64_t pos, std::uint32_t base, std::uint32_t step) {
  switch (below(g, 4)) {
    case 0: {
      constexpr std::uint32_t kExtremes[] = {0, 2147483647u, 2147483648u, 4294967295u, 1};
      return static_cast<std::int32_t>(kExtremes[below(g, 5)]);
    }
    case 1:
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(g()));
    default:
      return static_cast<std::int32_t>(base + step * static_cast<std::uint32_t>(pos));
  }
}

// Position i with left neighbour a, as the list links them.
void link(int a, int i, std::int32_t ha, std::int32_t hi) {
  vision::l[i] = a;
  vision::A[a] = ha;
  vision::A[i] = hi;
}

// What the elimination makes of one threshold pair in T, and a query
// against its nearest double and against the rounded threshold.
struct Outcome {
  TESTING::Bits80 fx, fy;
  std::uint64_t rounded, bar;
  bool xBeatsY, yBeatsX;
  bool queryBelow, queryAbove, roundedBelowQuery;
  bool operator==(const Outcome&) const = default;
};

template <class T>
Outcome outcome(int x, int y, std::int64_t query) {
  const T fx = vision::f<T>(x), fy = vision::f<T>(y);
  const double rounded = static_cast<double>(fx);
  const double bar = T(rounded) > fx ? std::nextafter(rounded, -HUGE_VAL) : rounded;
  const double u = static_cast<double>(query);
  return {bits80(fx),      bits80(fy),      bits64(rounded),
          bits64(bar),     T(rounded) > fy, T(static_cast<double>(fy)) > fx,
          T(u) < T(query), T(u) > T(query), T(rounded) < T(query)};
}

TEST(VisionChain, ThresholdsKeysAndComparisonsMatchX87) {
  std::mt19937_64 g(20261222);
  for (long n = 0; n < 1000000 && !HasFailure(); ++n) {
    const auto base = static_cast<std::uint32_t>(g()),
               step = static_cast<std::uint32_t>(g() >> below(g, 32));
    const int i = TESTING::pick(g, 2, vision::kMaxN);
    const int a = below(g, 2) ? i - 1 : TESTING::pick(g, 1, i - 1);
    link(a, i, height(g, a, base, step), height(g, i, base, step));
    // A second pair: the same line seen from a farther position (equal
    // thresholds), or another pair; a removed position now and then.
    int j = 0;
    if (below(g, 2)) {
      j = std::min(i + 1 + static_cast<int>(below(g, 5)), vision::kMaxN + 1);
      vision::l[j] = a;
    } else {
      j = TESTING::pick(g, 2, vision::kMaxN);
      if (j == i || j == a) j = vision::kMaxN + 1;
      vision::l[j] = TESTING::pick(g, 1, j - 1);
    }
    vision::A[j] = height(g, j, base, step);
    if (below(g, 50) == 0) vision::l[j] = -1;
    const std::int64_t query =
        below(g, 2) ? static_cast<std::int64_t>(g())
                    : static_cast<std::int64_t>(below(g, 1ULL << 55)) - (std::int64_t{1} << 54);
    const Outcome want = outcome<long double>(i, j, query), got = outcome<Float80>(i, j, query);
    EXPECT_EQ(got, want) << "a " << a << " i " << i << " j " << j << " l[j] " << vision::l[j]
                         << " heights " << vision::A[a] << " " << vision::A[i] << " "
                         << vision::A[j] << " query " << query;
  }
  vision::reset();  // the links and heights written here
}

#else

TEST(VisionChain, ThresholdsKeysAndComparisonsMatchX87) {
  GTEST_SKIP() << "long double is not x87 here";
}

#endif

}  // namespace
