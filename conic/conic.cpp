#include "conic/conic.hpp"

namespace conic {

constinit Conic C1{};
constinit Conic C2{};
constinit int Case = 0;
constinit int MOD = 99990001;

namespace {
// The double nearest 1e-9, widened exactly; not the extended value nearest
// 1e-9, which is smaller.
constexpr EXT::Real kTolerance = EXT::Real(1e-9);
}  // namespace

Invariants invariants(const Conic& c) {
  const EXT::Real a11 = EXT::Real(c.a11);
  const EXT::Real a12 = EXT::Real(c.a12);
  const EXT::Real a22 = EXT::Real(c.a22);
  const EXT::Real a13 = EXT::Real(c.a13);
  const EXT::Real a23 = EXT::Real(c.a23);
  const EXT::Real a33 = EXT::Real(c.a33);
  Invariants v;
  v.trace = a22 + a11;
  v.det2 = a22 * a11 - a12 * a12;
  // a11 a22 a33 + 2 a12 a23 a13 - a22 a13^2 - a11 a23^2 - a33 a12^2, term by term.
  v.det3 =
      ((((a11 * a22) * a33 + ((a12 + a12) * a23) * a13) - a13 * (a22 * a13)) - a23 * (a11 * a23)) -
      a12 * (a33 * a12);
  return v;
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
  const EXT::Real d = EXT::Real(stored) - unrounded;
  return !(d < -kTolerance || d > kTolerance);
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
