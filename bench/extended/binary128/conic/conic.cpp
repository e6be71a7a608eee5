// SPDX-License-Identifier: MIT
// conic computing its chain in binary128 (__float128, libgcc's routines): extended_bench's peer.
// Stands in for conic/conic.cpp in conic_binary128 (bench/extended/CMakeLists.txt).
//
// What a port to a platform whose long double is binary128 (arm64, s390x)
// would run: the literal chain and comparison in that type, no shortcut. Its
// verdicts are binary128's, not x87's, so they are timed, not compared.
#include "conic/conic.hpp"

namespace conic {

namespace {

__extension__ using Binary128 = __float128;

// The unrounded invariants of the conic prepared last: the run prepares C1,
// then C2, and compares them.
InvariantsOf<Binary128> last{};

}  // namespace

Invariants prepare(Conic& c) {
  c.a12 = c.a12 * 0.5;
  c.a13 = c.a13 * 0.5;
  c.a23 = c.a23 * 0.5;
  last = invariants<Binary128>(c);
  c.trace = static_cast<double>(last.trace);
  c.det2 = static_cast<double>(last.det2);
  c.det3 = static_cast<double>(last.det3);
  return {};
}

bool congruent(const Conic& first, const Invariants&) {
  return differenceWithin<Binary128>(first.trace, last.trace) &&
         differenceWithin<Binary128>(first.det2, last.det2) &&
         differenceWithin<Binary128>(first.det3, last.det3);
}

}  // namespace conic
