// SPDX-License-Identifier: MIT
// The oracles' two-word integer (reference/wide.hpp), which 32-bit targets
// compute with, against the compiler's __int128 on the sums of products the
// oracles form: extremes of int64 and random operands.
#include "reference/wide.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#if defined(__SIZEOF_INT128__)

namespace {

// __extension__ keeps pedantic builds from warning about __int128, which is not standard C++.
__extension__ using I128 = __int128;

// Compares bit patterns, not values: the conversion to unsigned is modulo 2^128, so -1 must show
// as two words of all ones.
bool same(reference::Int128 w, I128 v) {
  const auto u = static_cast<unsigned __int128>(v);
  return w.lo == static_cast<std::uint64_t>(u) && w.hi == static_cast<std::uint64_t>(u >> 64);
}

TEST(ReferenceInt128, SumsOfProductsAndOrderAsInt128) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::vector<std::int64_t> values = {0,
                                      1,
                                      -1,
                                      2,
                                      -2,
                                      kMax,
                                      kMin,
                                      kMax - 1,
                                      kMin + 1,
                                      std::int64_t{1} << 32,
                                      -(std::int64_t{1} << 32),
                                      0xffffffff,
                                      -0xffffffffLL,
                                      100008,
                                      -100008};
  std::mt19937_64 g(7);
  for (int i = 0; i < 200; ++i) values.push_back(static_cast<std::int64_t>(g()));
  // The shift, at most 63, varies the operands' bit length, so short values meet full-width ones.
  for (int i = 0; i < 50; ++i) values.push_back(static_cast<std::int64_t>(g() >> (g() % 64)));
  // Every ordered pair is tried, each value with itself too, which gives the equality checks below
  // their true cases.
  for (std::int64_t a : values) {
    for (std::int64_t b : values) {
      using reference::Int128;
      // Widening a first keeps the product from overflowing int64; the largest, kMin * kMin, is
      // 2^126, so negating it fits as well.
      const I128 p = I128{a} * b;
      ASSERT_TRUE(same(Int128(a) * Int128(b), p)) << a << " * " << b;
      ASSERT_TRUE(same(Int128(a) + Int128(b), I128{a} + b)) << a << " + " << b;
      ASSERT_TRUE(same(Int128(a) - Int128(b), I128{a} - b)) << a << " - " << b;
      ASSERT_TRUE(same(-(Int128(a) * Int128(b)), -p)) << "-(" << a << " * " << b << ")";
      // A side of the sight-line test: two products and a sum.
      const I128 side = p - I128{b} * 100007 + I128{a};
      // The terms after the first product stay below 2^81 in magnitude, so the sum cannot overflow
      // 128 bits.
      const Int128 w = Int128(a) * Int128(b) - Int128(b) * Int128(100007) + Int128(a);
      ASSERT_TRUE(same(w, side)) << a << ", " << b;
      // Zero must be neither above nor below: a = 100008, b = -100008 gives -100008 * (100008 -
      // 100007) + 100008 = 0 out of large products that cancel.
      ASSERT_EQ(w > Int128(0), side > 0) << a << ", " << b;
      ASSERT_EQ(w < Int128(0), side < 0) << a << ", " << b;
      // Mixed signs matter here: with the high words compared as unsigned, -1 would come out above
      // 0.
      ASSERT_EQ(Int128(a) < Int128(b), a < b);
      ASSERT_EQ(Int128(a) <= Int128(b), a <= b);
      ASSERT_EQ(Int128(a) == Int128(b), a == b);
    }
  }
}

}  // namespace

#endif
