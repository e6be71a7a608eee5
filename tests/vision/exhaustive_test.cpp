// SPDX-License-Identifier: MIT
// Every vision input of up to 6 positions with heights 0..3, and every one of
// up to 4 positions with heights at the 32-bit extremes, against the reference
// layer: the thresholds of the literal elimination in removal order, and the
// answers of the literal program (and, where the heights do not wrap, the
// exact visibility count).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reference/vision.hpp"
#include "vision/vision.hpp"
#include "vision_harness.hpp"

namespace {

// Calls visit(heights) for every vector of n values drawn from `values`, for
// n = 0 .. max_n; heights[0] is unused.
template <class Visit>
void everyInput(const std::vector<std::int32_t>& values, int max_n, Visit visit) {
  for (int n = 0; n <= max_n; ++n) {
    std::vector<std::size_t> digit(n, 0);
    for (;;) {
      std::vector<std::int32_t> heights(n + 1, 0);
      for (int i = 0; i < n; ++i) heights[i + 1] = values[digit[i]];
      visit(heights);
      int i = 0;
      while (i < n && ++digit[i] == values.size()) digit[i++] = 0;
      if (i == n) break;
    }
  }
}

std::string describe(const std::vector<std::int32_t>& heights) {
  std::string s = "heights";
  for (std::size_t i = 1; i < heights.size(); ++i) s += ' ' + std::to_string(heights[i]);
  return s;
}

std::vector<double> eliminated(const std::vector<std::int32_t>& heights) {
  vision::reset();
  vision::n = static_cast<int>(heights.size()) - 1;
  for (int i = 1; i <= vision::n; ++i) vision::A[i] = heights[i];
  vision::eliminate();
  return vision::B;
}

// The program's input text: heights by their 32-bit pattern, then the queries.
std::string inputOf(const std::vector<std::int32_t>& heights,
                    const std::vector<std::string>& queries) {
  std::string s = std::to_string(heights.size() - 1);
  for (std::size_t i = 1; i < heights.size(); ++i)
    s += ' ' + std::to_string(static_cast<std::uint32_t>(heights[i]));
  s += '\n' + std::to_string(queries.size());
  for (const std::string& q : queries) s += ' ' + q;
  return s + '\n';
}

// The thresholds against the literal elimination and the answers against the
// literal program; returns the answers.
std::string agreeWithTheReference(const std::vector<std::int32_t>& heights,
                                  const std::vector<std::string>& queries) {
  EXPECT_EQ(eliminated(heights), reference::vision::Elimination(heights).thresholds())
      << describe(heights);
  const std::string input = inputOf(heights, queries);
  const auto got = vision_testing::runOn(input);
  const auto want = reference::vision::run(input);
  EXPECT_EQ(got.status, want.status) << describe(heights);
  EXPECT_EQ(got.out, want.out) << describe(heights);
  return got.out;
}

TEST(VisionExhaustive, SmallHeightsAgreeWithTheReference) {
  std::vector<std::string> queries;
  for (int h = 0; h <= 20; ++h) queries.push_back(std::to_string(h));
  queries.push_back("9223372036854775807");
  queries.push_back("18446744073709551615");  // -1 at 64 bits
  int inputs = 0;
  everyInput({0, 1, 2, 3}, 6, [&](const std::vector<std::int32_t>& heights) {
    ++inputs;
    const std::string out = agreeWithTheReference(heights, queries);
    ASSERT_FALSE(::testing::Test::HasFailure()) << describe(heights);
    // The exact count for the queries of 0 or more.
    const std::vector<std::int64_t> wide(heights.begin(), heights.end());
    std::string exact;
    for (int h = 0; h <= 20; ++h)
      exact += std::to_string(reference::vision::seenFrom(h, wide)) + '\n';
    exact += std::to_string(reference::vision::seenFrom(INT64_MAX, wide)) + '\n';
    ASSERT_EQ(out.substr(0, exact.size()), exact) << describe(heights);
  });
  EXPECT_EQ(inputs, 1 + 4 + 16 + 64 + 256 + 1024 + 4096);
}

TEST(VisionExhaustive, ExtremeHeightsAgreeWithTheReference) {
  const std::vector<std::string> queries = {"0",
                                            "1",
                                            "2147483647",
                                            "2147483648",
                                            "4294967296",
                                            "9007199254740993",
                                            "9223372036854775807",
                                            "9223372036854775808",
                                            "18446744073709551615"};
  everyInput({INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX}, 4,
             [&](const std::vector<std::int32_t>& heights) {
               agreeWithTheReference(heights, queries);
               ASSERT_FALSE(::testing::Test::HasFailure()) << describe(heights);
             });
}

}  // namespace
