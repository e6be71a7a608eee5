// SPDX-License-Identifier: MIT
// CG: points, segments, their products in extended precision, the intersection test.
// Checked by tests/toolkit/cg_test.cpp and fuzz/cg_fuzz.cpp.
//
// On double coordinates, x to the right, y up.
//
// CG::Po {x, y}         a point or a vector.    CG::Seg {p1, p2}  a closed segment.
// k * p                 (k*p.x, k*p.y); the scalar stands on the left only.
// a * b, a ^ b          dot and cross product: (1,2)*(3,4) = 11, (1,0)^(0,1) = 1,
//                       (0,1)^(1,0) = -1 (positive: b counter-clockwise from a).
// All three are evaluated in x87 extended precision (EXT::Real) and rounded to double
// on return.
// CG::sgn(v)            -1 if v < -eps, +1 if v > eps, else 0 (so exactly +-eps gives 0
//                       and NaN gives 0); eps is the double nearest 1e-9.
// CG::isIntersect(s, t) whether the closed segments meet, deciding by the first of:
//   1. an endpoint of s and one of t within eps in both x and y -> true;
//   2. bounding boxes strictly apart, compared exactly on the doubles -> false;
//      (a NaN coordinate is within nothing and apart from nothing, in any order)
//   3. both ends of s strictly on one side of t's line -> false;
//   4. true unless both ends of t lie strictly on one side of s's line.
//   Sides are sgn of cross products, so eps bounds twice a triangle's area, not a
//   distance. Differences and cross products of steps 1, 3 and 4 are exact up to
//   the 64-bit significand: integer coordinates below 2^30 decide exactly.
//     ((0,0),(2,0)) vs ((1,0),(1,5)) -> true (T-junction)
//     ((0,0),(2,0)) vs ((1,1e-10),(1,5)) -> false (boxes apart by 1e-10)
// Constant time; no allocation. Exact in the floating-point state every platform
// starts in (round to nearest, no flush-to-zero, x87 at 64 bits): see
// toolkit/extended.hpp for a program whose start-up code changes it. A long
// double argument is rounded once to 64 bits, never through a double.
#pragma once

#include "toolkit/exactness.hpp"
#include "toolkit/extended.hpp"

// clang's precise model over this header's code, whatever the command line
// (see exactness.hpp), and no contraction.
#if defined(__clang__) && !defined(__wasm__)  // not on WebAssembly (clang 14)
#pragma float_control(precise, on, push)
#pragma clang fp contract(off)
#endif

namespace CG {

struct Po {
  double x, y;

  double operator*(const Po& o) const {
    return static_cast<double>(EXT::Real(x) * o.x + EXT::Real(y) * o.y);
  }
  double operator^(const Po& o) const {
    return static_cast<double>(EXT::Real(x) * o.y - EXT::Real(o.x) * y);
  }
};

inline Po operator*(double k, Po p) {
  return {static_cast<double>(EXT::Real(k) * p.x), static_cast<double>(EXT::Real(k) * p.y)};
}

struct Seg {
  Po p1, p2;
};

// The double nearest 1e-9, widened: not 1e-9L, which is a different value.
inline constexpr EXT::Real kEps = EXT::Real(1e-9);

inline int sgn(EXT::Real v) {
  if (v < -kEps) return -1;
  if (v > kEps) return 1;
  return 0;
}

namespace detail {

// (a - o) ^ (b - o) with the differences and products kept in extended precision.
inline EXT::Real cross(const Po& o, const Po& a, const Po& b) {
  const EXT::Real ax = EXT::Real(a.x) - o.x;
  const EXT::Real ay = EXT::Real(a.y) - o.y;
  const EXT::Real bx = EXT::Real(b.x) - o.x;
  const EXT::Real by = EXT::Real(b.y) - o.y;
  return ax * by - bx * ay;
}

inline bool within(EXT::Real d) { return d >= -kEps && d <= kEps; }  // false for NaN

inline bool near(const Po& a, const Po& b) {
  return within(EXT::Real(a.x) - b.x) && within(EXT::Real(a.y) - b.y);
}

// max(c, d) < min(a, b), written as four comparisons so that a NaN makes it
// false whatever the order of the ends (max and min would depend on it).
inline bool below(double c, double d, double a, double b) {
  return c < a && c < b && d < a && d < b;
}

}  // namespace detail

inline bool isIntersect(Seg s, Seg t) {
  const Po P = s.p1, Q = s.p2, R = t.p1, S = t.p2;
  if (detail::near(P, R) || detail::near(P, S) || detail::near(Q, R) || detail::near(Q, S))
    return true;
  if (detail::below(R.x, S.x, P.x, Q.x)) return false;
  if (detail::below(P.x, Q.x, R.x, S.x)) return false;
  if (detail::below(R.y, S.y, P.y, Q.y)) return false;
  if (detail::below(P.y, Q.y, R.y, S.y)) return false;
  const int d1 = sgn(detail::cross(P, R, S));
  const int d2 = sgn(detail::cross(Q, R, S));
  if (d1 * d2 == 1) return false;
  const int d3 = sgn(detail::cross(R, P, Q));
  const int d4 = sgn(detail::cross(S, P, Q));
  return d3 * d4 != 1;
}

}  // namespace CG

#if defined(__clang__) && !defined(__wasm__)
#pragma float_control(pop)
#endif
