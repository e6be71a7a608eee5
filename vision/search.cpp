// SPDX-License-Identifier: MIT
// vision's queries: the thresholds sorted, and each query's count by an exact search.
// Checked by tests/vision/{search,exhaustive,extended_chain}_test.cpp and fuzz/vision_fuzz.cpp.
#include "vision/search.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "vision/elimination.hpp"

namespace vision {

void sortThresholds() {
  // Thresholds come out nearly non-increasing: reversed, they are usually
  // sorted already, and a check costs far less than a sort.
  if (B.size() > 1) std::reverse(B.begin() + 1, B.end());
  if (!std::is_sorted(B.begin(), B.end())) std::sort(B.begin(), B.end());
}

namespace {

// Whether the double u, an integer of magnitude 2^53 or more, is below x.
// Every such double below 2^63 converts to int64 exactly, and 2^63 itself
// is above every int64: compared as integers, no wider type is needed.
bool integerBelow(double u, std::int64_t x) {
  constexpr double kTwo63 = 9223372036854775808.0;
  return u < kTwo63 && static_cast<std::int64_t>(u) < x;
}

}  // namespace

int countBelow(std::int64_t x) {
  // For a double b and the exact value x, b < x exactly when b < u, with u
  // the least double not below x: the search then compares doubles only.
  double u = static_cast<double>(x);
  constexpr std::int64_t kExact = std::int64_t{1} << 53;
  if ((x > kExact || x < -kExact) && integerBelow(u, x)) {
    // One step up: |u| >= 2^53 here, so it is finite and not zero.
    const auto bits = std::bit_cast<std::uint64_t>(u);
    u = std::bit_cast<double>(u > 0 ? bits + 1 : bits - 1);
  }
  // The first entry not below u, by halving without branches. (Fetching
  // both possible next probes ahead measured slower: docs/performance.md.)
  if (B.empty() || u <= B.front()) return 0;
  if (u > B.back()) return static_cast<int>(B.size());
  const double* base = B.data();
  std::size_t len = B.size();
  while (len > 1) {
    const std::size_t half = len / 2;
    base = base[half] < u ? base + half : base;
    len -= half;
  }
  return static_cast<int>(static_cast<std::size_t>(base - B.data()) + (*base < u));
}

}  // namespace vision
