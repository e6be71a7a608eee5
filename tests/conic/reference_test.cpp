// SPDX-License-Identifier: MIT
// conic against the reference layer: the invariants bit for bit on values
// that are not exact (where a regrouped product shows), and whole runs against
// the literal program, messages and statuses included, on inputs with failed
// reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "conic_harness.hpp"
#include "testing/random.hpp"

namespace {

using conic_test::kLiteral;
using conic_test::runOn;

// Equal values (no NaN arises from these inputs): a regrouped product differs.
bool sameBits(EXT::Real a, EXT::Real b) { return a == b; }

TEST(ConicReference, InvariantsBitForBitOnInexactValues) {
  const std::uint64_t seed = 1222;
  std::mt19937_64 g(seed);
  for (int it = 0; it < 20000; ++it) {
    double c[6];
    // Three decimals (not binary fractions) and magnitudes far apart.
    for (double& x : c)
      x = (static_cast<double>(TESTING::below(g, 2000001)) / 1000.0 - 1000.0) *
          (it % 2 == 0 ? 1.0 : 1e-3 * static_cast<double>(TESTING::below(g, 1000000)));
    // As read: prepare() halves the xy, x and y coefficients back to c's (exactly).
    conic::Conic k{c[0], c[1] * 2, c[2], c[3] * 2, c[4] * 2, c[5], 0, 0, 0};
    const conic::Invariants got = conic::prepare(k);
    const reference::conic::Invariants want = reference::conic::invariants(c);
    ASSERT_TRUE(sameBits(got.trace, want.trace)) << "seed " << seed << ", iteration " << it;
    ASSERT_TRUE(sameBits(got.det2, want.det2)) << "seed " << seed << ", iteration " << it;
    ASSERT_TRUE(sameBits(got.det3, want.det3)) << "seed " << seed << ", iteration " << it;
  }
}

// The first conic's det3 rounded to double moves by more than 1e-9 from the
// second's unrounded one: a conic compared with itself is "N".
TEST(ConicReference, AConicAgainstItselfCanBeN) {
  const std::string six =
      "-979.54300000000001 -188.42899999999997 -436.07500000000005 147.14100000000008 "
      "-953.31600000000003 999.13400000000001";
  const std::string input = "1\n" + six + "\n" + six + "\n";
  const auto got = runOn(input);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "N\n");
  EXPECT_EQ(kLiteral.onMemory(input).out, "N\n");
}

// Runs whose reads fail, some after consuming bytes ("-", "+", "0x", "1e",
// "nan(", "inf" cut short), followed by good numbers: the literal program
// tries every read, so every verdict, the status and the message must agree
// with it.
TEST(ConicReference, FailedReadsAgreeWithTheLiteralProgram) {
  const std::vector<std::string> tokens = {"1", "-2.5", "0",   "3e2", "0x1p-3", "1e-9", "7",
                                           "-", "+",    "0x",  "1e",  "nan(",   "infx", "word",
                                           ".", "-.",   "1e+", "nan", "-inf",   "x1",   "--1"};
  const std::uint64_t seed = 77;
  std::mt19937_64 g(seed);
  for (int it = 0; it < 3000; ++it) {
    const int count = TESTING::pick(g, 0, 4);
    std::string input = std::to_string(count);
    const int numbers = TESTING::pick(g, 0, 12 * count + 2);
    for (int i = 0; i < numbers; ++i) {
      const bool bad = TESTING::below(g, 6) == 0;
      input += ' ' + tokens[static_cast<std::size_t>(TESTING::below(g, bad ? tokens.size() : 7))];
    }
    const auto got = runOn(input);
    const auto want = kLiteral.onMemory(input);
    ASSERT_EQ(got.out, want.out) << "seed " << seed << ", input: " << input;
    ASSERT_EQ(got.status, want.status) << "seed " << seed << ", input: " << input;
    ASSERT_EQ(got.err, want.err) << "seed " << seed << ", input: " << input;
  }
  // One consuming failure ("-"), then good numbers: the y^2 term of the first
  // conic keeps its 0 (trace 1 against 2, "N"), and the reads go on, so the
  // second test is the worked example's "Y".
  const std::string input = "2\n1 0 - 0 0 -1 1 0 1 0 0 -1\n1 0 1 0 0 -1 1 0 1 -4 -6 12\n";
  EXPECT_EQ(runOn(input).out, "N\nY\n");
  EXPECT_EQ(kLiteral.onMemory(input).out, "N\nY\n");
}

// Counts of every shape that can fall outside int: a sign, runs of leading
// zeros around the point where they are counted rather than shown, digits
// around the 40 that are quoted. The message must be the literal program's.
TEST(ConicReference, CountsOutOfRangeAreQuotedAsTheLiteralProgramQuotesThem) {
  const std::uint64_t seed = 78;
  std::mt19937_64 g(seed);
  for (int it = 0; it < 2000; ++it) {
    std::string count;
    const int sign = TESTING::pick(g, 0, 2);
    if (sign != 0) count += sign == 1 ? '-' : '+';
    count.append(static_cast<std::size_t>(TESTING::pick(g, 0, 60)), '0');
    // At least 11 significant digits: outside int, so no test is run.
    const int digits = TESTING::pick(g, 11, 50);
    for (int i = 0; i < digits; ++i)
      count += static_cast<char>('0' + TESTING::pick(g, i == 0 ? 1 : 0, 9));
    const std::string input = count + " 1 0 1 0 0 -1 1 0 1 0 0 -1\n";
    const auto got = runOn(input);
    const auto want = kLiteral.onMemory(input);
    ASSERT_EQ(got.status, want.status) << "seed " << seed << ", input: " << input;
    ASSERT_EQ(got.err, want.err) << "seed " << seed << ", input: " << input;
    ASSERT_EQ(got.out, want.out) << "seed " << seed << ", input: " << input;
  }
}

}  // namespace
