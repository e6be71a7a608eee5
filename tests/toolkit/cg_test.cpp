// SPDX-License-Identifier: MIT
#include "toolkit/cg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "reference/geometry.hpp"

namespace {

using CG::Po;
using CG::Seg;

static_assert(std::is_trivially_copyable_v<Po> && sizeof(Po) == 2 * sizeof(double));
static_assert(std::is_trivially_copyable_v<Seg> && sizeof(Seg) == 2 * sizeof(Po));

std::string show(const Seg& s) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "((%.17g,%.17g),(%.17g,%.17g))", s.p1.x, s.p1.y, s.p2.x, s.p2.y);
  return buf;
}

// The pair as given and with the segments and the endpoints within each
// exchanged: eight orderings that must all agree away from the tolerance.
std::vector<std::pair<Seg, Seg>> orderings(const Seg& s, const Seg& t) {
  std::vector<std::pair<Seg, Seg>> out;
  for (int m = 0; m < 8; ++m) {
    Seg a = s, b = t;
    if (m & 1) std::swap(a.p1, a.p2);
    if (m & 2) std::swap(b.p1, b.p2);
    if (m & 4) std::swap(a, b);
    out.emplace_back(a, b);
  }
  return out;
}

TEST(ToolkitProducts, ValuesAndExtendedPrecision) {
  const Po m = 2.0 * Po{1, -3};
  EXPECT_EQ(m.x, 2.0);
  EXPECT_EQ(m.y, -6.0);
  EXPECT_EQ((Po{1, 2} * Po{3, 4}), 11.0);
  EXPECT_EQ((Po{1, 0} ^ Po{0, 1}), 1.0);
  EXPECT_EQ((Po{0, 1} ^ Po{1, 0}), -1.0);
  EXPECT_EQ((Po{2, 3} ^ Po{4, 6}), 0.0);  // parallel

  // (1 + 2^-30)^2 - 1 = 2^-29 + 2^-60 survives only if the products are not
  // rounded to double before the sum.
  const double a = 1 + 0x1p-30;
  EXPECT_EQ((Po{a, 1} * Po{a, -1}), 0x1p-29 + 0x1p-60);
  EXPECT_EQ((Po{a, 1} ^ Po{1, a}), 0x1p-29 + 0x1p-60);

  // A product whose extended result lands on a tie at double precision: rounded
  // twice it ends on the even neighbour, below the once-rounded double product.
  const double k = 0x1.3d9209ab8d214p+0, x = 0x1.c1aee864a4e12p+0;
  const Po p = k * Po{x, -x};
  EXPECT_EQ(p.x, 0x1.16eb0e40d3bcap+1);
  EXPECT_EQ(p.y, -0x1.16eb0e40d3bcap+1);
}

TEST(ToolkitSgn, ToleranceIsTheDoubleNearestOneBillionth) {
  const EXT::Real eps = EXT::Real(1e-9);
  const EXT::Real nearest = EXT::Real(1) / 1000000000;  // the extended value nearest 1e-9
  ASSERT_NE(eps, nearest);  // the two candidates differ, so the table below tells them apart
  const EXT::Real step =
      EXT::Real(0x1p-93);  // one unit in the last place of eps (2^-30 < eps < 2^-29)
  const EXT::Real inf = EXT::Real(std::numeric_limits<double>::infinity());
  struct Case {
    EXT::Real v;
    int want;
  };
  const std::vector<Case> cases = {
      {EXT::Real(0.0), 0},
      {EXT::Real(-0.0), 0},
      {eps, 0},
      {-eps, 0},
      {nearest, 0},
      {-nearest, 0},
      {eps + step, 1},
      {-eps - step, -1},
      {eps - step, 0},
      {EXT::Real(1), 1},
      {EXT::Real(-1), -1},
      {inf, 1},
      {-inf, -1},
      {EXT::Real(std::numeric_limits<double>::quiet_NaN()), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.v)));
    EXPECT_EQ(CG::sgn(c.v), c.want);
  }
}

TEST(ToolkitIsIntersect, DocumentedCasesInEveryOrdering) {
  struct Case {
    Seg s, t;
    bool want;
  };
  const std::vector<Case> cases = {
      {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true},           // crossing diagonals
      {{{0, 0}, {2, 0}}, {{1, 0}, {1, 5}}, true},           // T-junction
      {{{0, 0}, {1, 0}}, {{1, 0}, {2, 3}}, true},           // shared endpoint
      {{{0, 0}, {1, 1}}, {{1 + 5e-10, 1}, {5, -3}}, true},  // endpoints 5e-10 apart
      {{{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, true},           // collinear overlap
      {{{0, 0}, {4, 0}}, {{1, 0}, {2, 0}}, true},           // collinear, one inside
      {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, true},           // collinear end to end
      {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, false},          // collinear with a gap
      {{{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false},          // parallel, boxes apart
      {{{0, 0}, {2, 2}}, {{1, 0}, {3, 2}}, false},          // parallel, boxes overlap
      {{{0, 0}, {4, 4}}, {{3, 0}, {3.5, 1}}, false},        // stops short
      {{{0, 0}, {2, 2}}, {{1, 1.1}, {0, 3}}, false},        // fails the second straddle
      {{{0, 0}, {2, 0}}, {{1, 1e-10}, {1, 5}}, false},      // boxes apart by 1e-10
      {{{0, 0}, {2, 2}}, {{1, 1 + 1e-10}, {0, 3}}, true},   // within the tolerance
      {{{1, 1}, {1, 1}}, {{0, 0}, {2, 2}}, true},           // a point on the segment
      {{{1, 1.5}, {1, 1.5}}, {{0, 0}, {2, 2}}, false},      // a point off it
      {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}, true},           // the same point twice
      {{{0, 0}, {2, 2}}, {{2 + 2e-9, 2}, {5, -1}}, false},  // 2e-9 apart: no shared end
      // Ends exactly the tolerance apart (the double nearest 1e-9) share an end;
      // the boxes alone would keep these apart.
      {{{0, 0}, {-1, -1}}, {{1e-9, 0}, {5, 5}}, true},
      {{{0, 0}, {-1, -1}}, {{1e-9, 1e-9}, {5, 5}}, true},
      {{{0, 0}, {-1, -1}}, {{std::nextafter(1e-9, 1.0), 0}, {5, 5}}, false},
  };
  for (const Case& c : cases) {
    for (const auto& [a, b] : orderings(c.s, c.t)) {
      SCOPED_TRACE(show(a) + " vs " + show(b));
      EXPECT_EQ(CG::isIntersect(a, b), c.want);
    }
  }
}

// The four rules decided exactly on integer coordinates.
using IPo = reference::GridPoint;
using reference::exactIntersect;

Po toPo(IPo p, double scale) {
  return {static_cast<double>(p.x) * scale, static_cast<double>(p.y) * scale};
}

// Small grids, where collinear, touching and degenerate pairs are common. The
// quarter grid keeps every value exact while the cross products stay far from
// the tolerance (multiples of 1/16).
TEST(ToolkitIsIntersect, NaNAndInfinitiesGiveOneAnswerInEveryOrdering) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Seg s, t;
    bool want;
  };
  const std::vector<Case> cases = {
      // Found by fuzzing: a NaN end made the box test depend on the order of
      // the ends.
      {{{-1.1368475169018289e+294, nan}, {-6.6173716046151961e+95, -6.6173716014804655e+95}},
       {{-1.1506997737560568e+294, 8.1915273812819497e-317}, {0, 0}},
       true},
      // A NaN end is on no side of any line, so no straddle test separates.
      {{{nan, 0}, {1, 1}}, {{nan, 0}, {5, 5}}, true},
      {{{0, 0}, {2, nan}}, {{1, 0}, {1, 5}}, true},  // nothing strictly apart, no side
      {{{0, 0}, {inf, inf}}, {{1, 0}, {1, 5}}, true},
      {{{0, 0}, {1, 1}}, {{2, 2}, {inf, 3}}, false},  // boxes apart in y
  };
  for (const Case& c : cases) {
    for (const auto& [a, b] : orderings(c.s, c.t)) {
      SCOPED_TRACE(show(a) + " vs " + show(b));
      EXPECT_EQ(CG::isIntersect(a, b), c.want);
    }
  }
}

TEST(ToolkitIsIntersect, RandomSmallGridsAgainstExactDecision) {
  const std::uint64_t seed = 424242;
  std::mt19937_64 rng(seed);
  for (int it = 0; it < 200000; ++it) {
    const double scale = it % 2 == 0 ? 1.0 : 0.25;
    const std::uint64_t span = it % 3 == 0 ? 3 : 7;  // coordinates in [-(span/2), span/2]
    auto coord = [&] {
      return static_cast<std::int64_t>(rng() % span) - static_cast<std::int64_t>(span / 2);
    };
    IPo q[4];
    for (IPo& p : q) p = {coord(), coord()};
    const bool want = exactIntersect(q[0], q[1], q[2], q[3]);
    const Seg s{toPo(q[0], scale), toPo(q[1], scale)}, t{toPo(q[2], scale), toPo(q[3], scale)};
    for (const auto& [a, b] : orderings(s, t)) {
      ASSERT_EQ(CG::isIntersect(a, b), want)
          << "seed " << seed << ", iteration " << it << ": " << show(a) << " vs " << show(b);
    }
  }
}

// Coordinates near 2^27 with a cross product of exactly +-1 or 0: the products
// need 55 bits, so a cross product rounded to double loses the answer.
TEST(ToolkitIsIntersect, LargeCoordinatesDecideExactly) {
  const std::uint64_t seed = 99;
  std::mt19937_64 rng(seed);
  int checked = 0;
  for (int it = 0; checked < 2000; ++it) {
    const std::int64_t a = (std::int64_t{1} << 27) + static_cast<std::int64_t>(rng() % (1u << 20));
    const std::int64_t b = (std::int64_t{1} << 27) - static_cast<std::int64_t>(rng() % (1u << 20));
    // Solve a*d - b*c = 1 by the extended Euclidean algorithm (when gcd(a, b) = 1).
    std::int64_t r0 = a, r1 = b, s0 = 1, s1 = 0, t0 = 0, t1 = 1;
    while (r1 != 0) {
      const std::int64_t qt = r0 / r1;
      std::tie(r0, r1) = std::make_pair(r1, r0 - qt * r1);
      std::tie(s0, s1) = std::make_pair(s1, s0 - qt * s1);
      std::tie(t0, t1) = std::make_pair(t1, t0 - qt * t1);
    }
    if (r0 != 1) continue;  // s0*a + t0*b = 1, so d = s0 and c = -t0
    std::int64_t c = -t0, d = s0;
    while (c < 0) c += a, d += b;
    while (c >= a) c -= a, d -= b;
    const IPo P{0, 0}, Q{a, b}, left{c, d}, right{a - c, b - d}, on{a, b};
    const IPo pairs[][2] = {
        {left, {c + a, d + b}},        // both a unit of area to the left: apart
        {left, right},                 // one each side: they cross
        {{c - 1, d}, {c + 1, d}},      // a short piece across the line
        {on, {on.x + 5, on.y - 3}},    // shares Q
        {{a - c, b - d}, {a, b + 1}},  // right of the line, ends above Q
    };
    for (const auto& pr : pairs) {
      const bool want = exactIntersect(P, Q, pr[0], pr[1]);
      const Seg s{toPo(P, 1), toPo(Q, 1)}, t{toPo(pr[0], 1), toPo(pr[1], 1)};
      for (const auto& [u, v] : orderings(s, t)) {
        ASSERT_EQ(CG::isIntersect(u, v), want)
            << "seed " << seed << ", iteration " << it << ": " << show(u) << " vs " << show(v);
      }
    }
    ++checked;
  }
}

// Every pair of segments with ends on a 4 by 4 integer grid, in every
// ordering, against the exact decision.
TEST(ToolkitIsIntersect, EveryPairOnAFourByFourGrid) {
  std::vector<IPo> points;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) points.push_back({x, y});
  for (IPo P : points)
    for (IPo Q : points)
      for (IPo R : points)
        for (IPo S : points) {
          const bool want = exactIntersect(P, Q, R, S);
          const Seg s{toPo(P, 1), toPo(Q, 1)}, t{toPo(R, 1), toPo(S, 1)};
          for (const auto& [a, b] : orderings(s, t)) {
            ASSERT_EQ(CG::isIntersect(a, b), want) << show(a) << " vs " << show(b);
          }
        }
}

}  // namespace
