#include "conic/conic.hpp"

#include <type_traits>

#include "conic/fast.hpp"

namespace conic {

constinit Conic C1{};
constinit Conic C2{};
constinit int Case = 0;
constinit int MOD = 99990001;

namespace {

// The exact faster paths, where the chain is computed in software.
template <class R>
bool fastPath(const Conic& c, InvariantsOf<R>& v) {
  if constexpr (std::is_same_v<R, EXT::Float80>)
    return fast::integers(c, v) || fast::normals(c, v);
  else
    return false;
}

}  // namespace

Invariants invariants(const Conic& c) {
  Invariants v;
  if (fastPath(c, v)) return v;
  return invariants<EXT::Real>(c);
}

Invariants prepare(Conic& c) {
  c.a12 = c.a12 * 0.5;
  c.a13 = c.a13 * 0.5;
  c.a23 = c.a23 * 0.5;
  const Invariants v = invariants(c);
  c.trace = static_cast<double>(v.trace);
  c.det2 = static_cast<double>(v.det2);
  c.det3 = static_cast<double>(v.det3);
  return v;
}

bool same(double stored, EXT::Real unrounded) {
  if constexpr (std::is_same_v<EXT::Real, EXT::Float80>) {
    bool decided = false;
    const bool equal = fast::sameOnAGrid(stored, unrounded, decided);
    if (decided) return equal;
  }
  return same<EXT::Real>(stored, unrounded);
}

bool congruent(const Conic& first, const Invariants& second) {
  return same(first.trace, second.trace) && same(first.det2, second.det2) &&
         same(first.det3, second.det3);
}

void reset() {
  C1 = Conic{};
  C2 = Conic{};
}

}  // namespace conic
