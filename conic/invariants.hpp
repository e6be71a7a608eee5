// SPDX-License-Identifier: MIT
// conic's record, and its invariants and their comparison in any type computing as x87 does.
// Checked by tests/conic/invariants_test.cpp.
//
// The chain as the program evaluates it, written once, so that tests can run
// it in long double and in EXT::Float80; the program's prepare() and agrees()
// (conic.hpp) are these in EXT::Real, by conic/fast.hpp's shortcuts where
// that is the software type.
#pragma once

#include <type_traits>

namespace conic {

// After halving, the first six fields are the symmetric matrix
// (a11 a12 a13 / a12 a22 a23 / a13 a23 a33).
struct Conic {
  double a11;    // x^2, as read
  double a12;    // xy, halved
  double a22;    // y^2, as read
  double a13;    // x, halved
  double a23;    // y, halved
  double a33;    // constant term, as read
  double trace;  // invariants, rounded to double when stored
  double det2;
  double det3;
};

// An invariant triple before rounding to double.
template <class T>
struct InvariantsOf {
  T trace;
  T det2;
  T det3;
};

// The invariants of c's six stored coefficients in T, each + - * rounded
// once, in the fixed order of operations; c is not changed.
template <class T>
InvariantsOf<T> invariants(const Conic& c) {
  const T a11 = T(c.a11), a12 = T(c.a12), a22 = T(c.a22);
  const T a13 = T(c.a13), a23 = T(c.a23), a33 = T(c.a33);
  InvariantsOf<T> v;
  v.trace = a22 + a11;
  v.det2 = a22 * a11 - a12 * a12;
  // a11 a22 a33 + 2 a12 a23 a13 - a22 a13^2 - a11 a23^2 - a33 a12^2, term by term.
  v.det3 =
      ((((a11 * a22) * a33 + ((a12 + a12) * a23) * a13) - a13 * (a22 * a13)) - a23 * (a11 * a23)) -
      a12 * (a33 * a12);
  return v;
}

// The tolerance of the comparison: the double nearest 1e-9.
inline constexpr double kTolerance = 1e-9;

// Whether a stored (rounded) invariant and an unrounded one count as equal:
// their difference, taken in T (named, never deduced), lies within the closed
// interval [-t, t], t being the double nearest 1e-9 (widened exactly, not the T
// nearest 1e-9). A NaN difference is equal.
template <class T>
bool differenceWithin(double stored, std::type_identity_t<T> unrounded) {
  const T tolerance = T(kTolerance);
  const T d = T(stored) - unrounded;
  return !(d < -tolerance || d > tolerance);
}

}  // namespace conic
