// SPDX-License-Identifier: MIT
// A long double given to the software extended type: rounded once to x87's
// 64-bit significand, never through a double. The expected encodings are the
// same on every platform: where long double is x87 the value was rounded so
// when it was made (a literal, ldexp), and Float80 keeps it; where it is
// binary128 or double-double, the conversion rounds it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "toolkit/cg.hpp"
#include "toolkit/extended.hpp"

namespace {

using EXT::Float80;

constexpr std::uint64_t kInt = std::uint64_t{1} << 63;

TEST(ToolkitLongDouble, TheSignOfAValueBetweenTwoDoublesIsItsOwn) {
#if LDBL_MANT_DIG > 53
  // Exact in every long double wider than double; through a double it
  // would be the tolerance itself, and its sign 0.
  const long double v = 1e-9 + 0x1p-90L;
  EXPECT_EQ(CG::sgn(v), 1);
  EXPECT_EQ(CG::sgn(-v), -1);
  EXPECT_EQ(CG::sgn(static_cast<long double>(1e-9)), 0);
#else
  GTEST_SKIP() << "long double is double here";
#endif
}

TEST(ToolkitLongDouble, RoundedOnceToTheSignificandOfX87) {
#if LDBL_MANT_DIG >= 64
  struct Case {
    const char* what;
    long double value;
    std::uint16_t signExp;
    std::uint64_t significand;
  };
  std::vector<Case> cases = {
      {"1", 1.0L, 0x3FFF, kInt},
      {"1 + 2^-64, a tie: to even", 0x1.0000000000000001p0L, 0x3FFF, kInt},
      {"1 + 2^-64 + 2^-100, above the tie", 0x1.00000000000000010000000001p0L, 0x3FFF, kInt | 1},
      {"1 + 3 2^-64, a tie: to even, up", 0x1.0000000000000003p0L, 0x3FFF, kInt | 2},
      {"-(1 + 2^-63 + 2^-65), below the tie", -0x1.00000000000000028p0L, 0xBFFF, kInt | 1},
      {"2 - 2^-65, up into the next binade", 0x1.ffffffffffffffff8p0L, 0x4000, kInt},
      {"-0", -0.0L, 0x8000, 0},
      {"infinity", std::numeric_limits<long double>::infinity(), 0x7FFF, kInt},
      {"-infinity", -std::numeric_limits<long double>::infinity(), 0xFFFF, kInt},
  };
#if LDBL_MAX_EXP == 16384  // x87's exponent range: its denormals
  const std::vector<Case> tiny = {
      {"2^-16400, an x87 denormal", std::ldexp(1.0L, -16400), 0, std::uint64_t{1} << 45},
      {"2^-16446, half the least denormal: to even, 0", std::ldexp(1.0L, -16446), 0, 0},
      {"3 2^-16447, three quarters of it: up", std::ldexp(3.0L, -16447), 0, 1},
      {"2^-16382 - 2^-16446, up to the least normal",
       std::ldexp(1.0L, -16382) - std::ldexp(1.0L, -16446), 1, kInt},
  };
  cases.insert(cases.end(), tiny.begin(), tiny.end());
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Float80 f(c.value);
    EXPECT_EQ(f.signExp(), c.signExp);
    EXPECT_EQ(f.significand(), c.significand);
  }
  // A NaN stays one; from a wider format, quieted as a conversion quiets it
  // (x87's own is held as it is).
  const Float80 nan(std::numeric_limits<long double>::signaling_NaN());
  EXPECT_EQ(nan.signExp() & 0x7FFF, 0x7FFF);
  EXPECT_NE(nan.significand() << 1, 0u);
  EXPECT_FALSE(nan == nan);
  if (LDBL_MANT_DIG > 64) {
    EXPECT_EQ(nan.significand() & (kInt | kInt >> 1), kInt | kInt >> 1);
  }
#else
  // long double is double: exact, as a double is.
  const Float80 f(0.1L), g(0.1);
  EXPECT_EQ(f.signExp(), g.signExp());
  EXPECT_EQ(f.significand(), g.significand());
#endif
}

}  // namespace
