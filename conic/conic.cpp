// SPDX-License-Identifier: MIT
// conic's invariants and verdicts: prepare(), agrees() and congruent().
// Checked by tests/conic/{conic,invariants,reference}_test.cpp, fuzz/conic_fuzz.cpp.
#include "conic/conic.hpp"

#include <type_traits>

#include "conic/fast.hpp"

namespace conic {

namespace {

// The exact faster paths, where the chain is computed in software. Both also
// give the stored doubles.
template <class R>
bool integerPath(const Conic& c, InvariantsOf<R>& v, double (&rounded)[3]) {
  if constexpr (std::is_same_v<R, EXT::Float80>)
    return fast::mayBeIntegers(c) && fast::integers(c, v, rounded);
  return false;
}

template <class R>
bool normalPath(const Conic& c, InvariantsOf<R>& v, double (&rounded)[3]) {
  if constexpr (std::is_same_v<R, EXT::Float80>) return fast::normals(c, v, rounded);
  return false;
}

template <class R>
bool byDoubles(double stored, R unrounded, bool& decided) {
  if constexpr (std::is_same_v<R, EXT::Float80>)
    return fast::differenceWithinByDoubles(stored, unrounded, decided);
  decided = false;
  return false;
}

}  // namespace

Invariants prepare(Conic& c) {
  // Halved before the chain, which takes these three as matrix entries. A second call on the same
  // record halves again: a12 = 3 becomes 1.5, then 0.75 if the next test cannot read it anew.
  c.a12 = c.a12 * 0.5;
  c.a13 = c.a13 * 0.5;
  c.a23 = c.a23 * 0.5;
  Invariants v;
  double rounded[3];
  // Integers are tried first. Each path refuses before it writes v or rounded, so a refusal leaves
  // nothing behind; a11 = 0.1 with a12 = 0 is refused by both.
  if (!integerPath(c, v, rounded) && !normalPath(c, v, rounded)) {
    v = invariants<EXT::Real>(c);
    rounded[0] = static_cast<double>(v.trace);
    rounded[1] = static_cast<double>(v.det2);
    rounded[2] = static_cast<double>(v.det3);
  }
  c.trace = rounded[0];
  c.det2 = rounded[1];
  c.det3 = rounded[2];
  return v;
}

bool agrees(double stored, EXT::Real unrounded) {
  bool decided = false;
  const bool equal = byDoubles(stored, unrounded, decided);
  // equal means something only once decided is set.
  return decided ? equal : differenceWithin<EXT::Real>(stored, unrounded);
}

// The sides are not interchangeable: first's values are already rounded to double, second's are
// not, so swapping them can change a verdict near the tolerance.
bool congruent(const Conic& first, const Invariants& second) {
  return agrees(first.trace, second.trace) && agrees(first.det2, second.det2) &&
         agrees(first.det3, second.det3);
}

}  // namespace conic
