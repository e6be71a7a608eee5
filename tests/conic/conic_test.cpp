// SPDX-License-Identifier: MIT
// The invariants, the verdict and the globals (conic/conic.cpp): worked
// values, the fixed order of operations, rounding and tolerance, and motions
// of random conics.
#include "conic/conic.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "conic_harness.hpp"

namespace {

using conic::C1;
using conic::C2;
using conic_test::Equation;
using conic_test::load;
using conic_test::Outcome;
using conic_test::runOn;

// One test's verdict through the library routines, without the text layer.
bool congruentEquations(const Equation& first, const Equation& second) {
  load(C1, first);
  conic::prepare(C1);
  load(C2, second);
  const conic::Invariants v = conic::prepare(C2);
  return conic::congruent(C1, v);
}

TEST(ConicInvariants, HalvingAndTheThreeInvariantsOfTheWorkedExample) {
  conic::Conic c{1, 0, 1, -4, -6, 12, 0, 0, 0};
  conic::Invariants v = conic::prepare(c);
  EXPECT_EQ(c.a13, -2.0);
  EXPECT_EQ(c.a23, -3.0);
  EXPECT_EQ(c.a33, 12.0);  // not halved
  EXPECT_EQ(v.trace, EXT::Real(2));
  EXPECT_EQ(v.det2, EXT::Real(1));
  EXPECT_EQ(v.det3, EXT::Real(-1));  // 12 + 0 - 4 - 9 - 0

  c = {2.5, 3, 2.5, 0, 0, -4, 0, 0, 0};
  v = conic::prepare(c);
  EXPECT_EQ(c.a12, 1.5);
  EXPECT_EQ(c.a11, 2.5);
  EXPECT_EQ(c.a22, 2.5);
  EXPECT_EQ(v.trace, EXT::Real(5));
  EXPECT_EQ(v.det2, EXT::Real(4));    // 6.25 - 2.25
  EXPECT_EQ(v.det3, EXT::Real(-16));  // -25 + 9
  EXPECT_EQ(c.trace, 5.0);
  EXPECT_EQ(c.det2, 4.0);
  EXPECT_EQ(c.det3, -16.0);

  // Every coefficient at work, all products exact: the full expansion with
  // its signs (a11 a22 a33 + 2 a12 a23 a13 - a22 a13^2 - a11 a23^2 - a33 a12^2).
  c = {2, 6, 5, 14, -4, 7, 0, 0, 0};
  v = conic::prepare(c);
  EXPECT_EQ(v.trace, EXT::Real(7));
  EXPECT_EQ(v.det2, EXT::Real(1));  // 10 - 9
  // 2 a12 a23 a13 = 2 * 3 * -2 * 7
  EXPECT_EQ(v.det3, EXT::Real(70 - 84 - 245 - 8 - 63));
}

// Added first, 2 a12 a23 a13 = 2^-29 vanishes into a11 a22 a33 = 2^40 before
// a22 a13^2 = 2^40 cancels it; in any order that subtracts first it would
// survive, 1.86e-9 away from the diagonal conic with the same invariants.
TEST(ConicInvariants, Det3TermsInTheirFixedOrder) {
  const Equation spread = {0x1p20, 0x1p-19, 0x1p20, 0x1p11, 0x1p-19, 1};
  const Equation diagonal = {0x1p20, 0, 0x1p20, 0, 0, -0x1.00001p-60};
  conic::Conic c{};
  load(c, spread);
  EXPECT_EQ(conic::prepare(c).det3, EXT::Real(-0x1.00001p-20));
  EXPECT_TRUE(congruentEquations(diagonal, spread));
}

struct VerdictCase {
  const char* name;
  const char* test;  // the twelve numbers of one test
  char verdict;
};

TEST(ConicVerdict, TableOfCases) {
  const std::vector<VerdictCase> cases = {
      {"translate of the unit circle", "1 0 1 0 0 -1\n1 0 1 -4 -6 12\n", 'Y'},
      {"mirror image in y = x", "3 2 -5 7 -1 4\n-5 2 3 -1 7 4\n", 'Y'},
      {"off-centre circle turned by 90 degrees", "1 0 1 -2 0 0\n1 0 1 0 -2 0\n", 'Y'},
      {"equation times 2", "1 0 1 0 0 -1\n2 0 2 0 0 -2\n", 'N'},
      {"equation times -1", "1 0 4 0 0 -4\n-1 0 -4 0 0 4\n", 'N'},
      {"all invariants about 5e-10 apart", "1 0 1 0 0 -1\n1 0 1.0000000005 0 0 -1\n", 'Y'},
      {"all invariants about 2e-9 apart", "1 0 1 0 0 -1\n1 0 1.000000002 0 0 -1\n", 'N'},
      {"det2 alone about 5e-10 apart", "1 0 1 0 0 0\n1 4.472135955e-5 1 0 0 0\n", 'Y'},
      {"det2 alone about 2e-9 apart", "1 0 1 0 0 0\n1 8.94427191e-5 1 0 0 0\n", 'N'},
      {"det3 alone about 5e-10 apart", "1 0 1 0 0 -1\n1 0 1 0 0 -1.0000000005\n", 'Y'},
      {"det3 alone about 2e-9 apart", "1 0 1 0 0 -1\n1 0 1 0 0 -1.000000002\n", 'N'},
      {"trace exactly the tolerance above", "1e-9 0 0 0 0 0\n0 0 0 0 0 0\n", 'Y'},
      {"trace exactly the tolerance below", "0 0 0 0 0 0\n1e-9 0 0 0 0 0\n", 'Y'},
      // -(1e-9 + 2^-92) exists only unrounded: just past the bound.
      {"trace just past the tolerance", "0 0 0 0 0 0\n-1e-9 0 -0x1p-92 0 0 0\n", 'N'},
      {"NaN coefficients", "nan 0 0 0 0 0\n1 0 1 0 0 -1\n", 'Y'},
      {"infinity minus infinity", "inf 0 0 0 0 0\ninf 0 0 0 0 0\n", 'Y'},
      {"NaN in det3 only, trace differs", "1 0 1 0 0 nan\n2 0 2 0 0 -1\n", 'N'},
      // fscanf reads -0.1234567 and leaves the ":".
      {"a byte just above the digits ends a number",
       "1 0 1 0 0 -0.1234568\n1 0 1 0 0 -0.1234567:\n", 'N'},
      // The second's det2, (2^62 + 1) 2^-91 - 2^36, lies just past a tie of
      // the 64-bit significand, decided by a bit 65 places below 2^36: it
      // rounds to 2^-28 - 2^36, past the tolerance from the first's -2^36.
      {"a difference of terms 65 places apart",
       "0.0005445183254977337 524288 0 0 0 0\n3.442484413085367e-06 524288 0.0005410758410846483 "
       "1.2446030555722283e-60 1.2446030555722283e-60 6.223015277861142e-61\n",
       'N'},
      {"all twelve numbers on one line", "1 0 4 0 0 -4 2.5 3 2.5 0 0 -4\n", 'Y'},
      {"one number per line, tabs and blanks", "\t1\n0\n 4\n\n0\n0\n-4\n2.5\n3\n2.5\n0\n0\n-4",
       'Y'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = runOn(std::string("1\n") + c.test);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, conic_test::lines(std::string(1, c.verdict)));
  }
}

// The first conic's invariants are rounded to double before the comparison,
// the second's are not, and the bound is the double nearest 1e-9. Each case
// flips when one of these is done otherwise.
TEST(ConicVerdict, RoundedFirstAgainstUnroundedSecondAndTheDoubleTolerance) {
  // x^2 exact in extended precision; rounded it moves by 1.63e-9.
  const double x = 4096 + 0x1.8p-15;
  // 1.5 * 2^24 + 1.5 * 2^-30 rounds to 1.5 * 2^24; det2 and det3 are 0.
  const Equation sum = {0x1.8p24, 0.375, 0x1.8p-30, 0, 0, 0};
  const Equation plain = {0x1.8p24, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Equation first, second;
    bool congruent;
  };
  const std::vector<Case> cases = {
      {"a conic against itself", {x, 0, x, 0, 0, 0}, {x, 0, x, 0, 0, 0}, false},
      {"the second's trace is not a double", plain, sum, false},
      {"the first's trace is not a double", sum, plain, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(congruentEquations(c.first, c.second), c.congruent);
  }
  // The comparison alone: at the double bound (past the extended value
  // nearest 1e-9) and one extended step beyond it.
  const EXT::Real t = EXT::Real(1e-9);
  const EXT::Real above = t + EXT::Real(0x1p-93);  // one extended step up (2^-30 < t < 2^-29)
  EXPECT_TRUE(conic::agrees(0.0, t));
  EXPECT_TRUE(conic::agrees(0.0, -t));
  EXPECT_FALSE(conic::agrees(0.0, above));
  EXPECT_FALSE(conic::agrees(0.0, -above));
  EXPECT_TRUE(conic::agrees(1.0, std::nan("")));
}

// Uniform enough on 0..n-1 for small n.
std::uint64_t draw(std::mt19937_64& g, std::uint64_t n) { return g() % n; }
double unit(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1p-53; }

// Coefficients in [-3, 3] on a grid of quarters, the quadratic part not zero.
Equation randomEquation(std::mt19937_64& g) {
  Equation e;
  do {
    for (double& v : e) v = (static_cast<double>(draw(g, 25)) - 12) / 4;
  } while (e[0] == 0 && e[1] == 0 && e[2] == 0);
  return e;
}

// The equation of the image of e's curve under p -> R(angle) p + (tx, ty),
// worked out in double precision.
Equation moved(const Equation& e, double angle, double tx, double ty) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // The image's matrix is S^T M S, S taking new points to old ones.
  const double S[3][3] = {{c, s, -(c * tx + s * ty)}, {-s, c, s * tx - c * ty}, {0, 0, 1}};
  const double M[3][3] = {
      {e[0], e[1] / 2, e[3] / 2}, {e[1] / 2, e[2], e[4] / 2}, {e[3] / 2, e[4] / 2, e[5]}};
  double MS[3][3] = {};
  double R[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) MS[i][j] += M[i][k] * S[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) R[i][j] += S[k][i] * MS[k][j];
  return {R[0][0], 2 * R[0][1], R[1][1], 2 * R[0][2], 2 * R[1][2], R[2][2]};
}

std::string show(const Equation& e) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%a %a %a %a %a %a", e[0], e[1], e[2], e[3], e[4], e[5]);
  return buf;
}

// With coefficients of at most 3 and shifts of at most 2, every invariant
// stays below about 1e4, so working out the moved equation in double changes the
// invariants by about 1e-11: far inside the tolerance, and scaling by 1/2,
// 3/2 or 3 moves a non-zero trace or det2 by at least 1/128.
TEST(ConicProperty, MotionsKeepTheVerdictYAndScalingGivesN) {
  const std::uint64_t seed = 0xC0417C;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 g(seed);
  const double kScales[] = {0.5, 1.5, 3.0};
  for (int trial = 0; trial < 3000; ++trial) {
    const Equation e = randomEquation(g);
    const double angle = 2 * 3.14159265358979323846 * unit(g);
    const Equation m = moved(e, angle, 4 * unit(g) - 2, 4 * unit(g) - 2);
    SCOPED_TRACE("trial " + std::to_string(trial) + ": " + show(e) + " against " + show(m));
    ASSERT_TRUE(congruentEquations(e, m));
    ASSERT_TRUE(congruentEquations(m, e));
    const Equation mirrored = {e[2], e[1], e[0], e[4], e[3], e[5]};
    ASSERT_TRUE(congruentEquations(e, mirrored));

    const double k = kScales[draw(g, 3)];
    Equation scaled = m;
    for (double& v : scaled) v *= k;
    SCOPED_TRACE("scaled by " + std::to_string(k));
    ASSERT_FALSE(congruentEquations(e, scaled));
  }
}

TEST(ConicGlobals, StaticStartingValues) {
  EXPECT_EQ(conic::MOD, 99990001);
  EXPECT_EQ(conic::Case, 0);
}

}  // namespace
