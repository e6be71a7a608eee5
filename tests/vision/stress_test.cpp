// SPDX-License-Identifier: MIT
// The solver against the exact visibility count of the reference layer on
// random inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reference/vision.hpp"
#include "testing/random.hpp"
#include "vision_harness.hpp"

namespace {

using reference::vision::seenFrom;

std::int64_t below(std::mt19937_64& g, std::int64_t bound) {  // 0..bound-1
  return static_cast<std::int64_t>(TESTING::below(g, static_cast<std::uint64_t>(bound)));
}

TEST(VisionStress, MatchesExactVisibilityCount) {
  const std::uint64_t seed = 20261222;
  std::mt19937_64 g(seed);
  for (int iter = 0; iter < 4000; ++iter) {
    // Height spread from tiny (ties everywhere) to 2^30 (no 32-bit wrap in
    // the differences, which exact geometry would not model).
    const std::int64_t spread = std::int64_t{1} << (below(g, 4) * 10);
    const int n = static_cast<int>(below(g, 13));
    std::vector<std::int64_t> a(n + 1, 0);
    std::string input = std::to_string(n);
    for (int i = 1; i <= n; ++i) {
      a[i] = below(g, 2 * spread + 1) - spread;
      // Heights go in as unsigned text; negative ones by their 32-bit wrap.
      input += ' ' + std::to_string(static_cast<std::uint32_t>(a[i]));
    }
    // Queries from 0 upwards, small ones and large ones, many on thresholds.
    std::vector<std::int64_t> q;
    for (int i = 0; i < 12; ++i) q.push_back(below(g, 2 * spread * (n + 1) + 3));
    q.push_back(0);
    q.push_back(INT64_MAX);
    input += ' ' + std::to_string(q.size());
    std::string want;
    for (std::int64_t h : q) {
      input += ' ' + std::to_string(h);
      want += std::to_string(seenFrom(h, a)) + '\n';
    }
    const auto o = vision_testing::runOn(input);
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(o.out, want) << "seed " << seed << " iteration " << iter << " input: " << input;
  }
}

}  // namespace
