// SPDX-License-Identifier: MIT
// A second translation unit for the one-definition check in globals_test.
#include <vector>

#include "toolkit/cg.hpp"
#include "toolkit/globals.hpp"
#include "toolkit/reader.hpp"
#include "toolkit/sl.hpp"

// Lists the addresses of the shared globals and routines as this unit sees them. The test compares
// the two lists entry by entry, so a change here needs the same change there, in the same order.
std::vector<const void*> secondUnitAddresses() {
  return {
      static_cast<const void*>(SL::ss),          static_cast<const void*>(&CLOCK::s0),
      static_cast<const void*>(&CLOCK::T),       static_cast<const void*>(BIGNUM::__buf),
      static_cast<const void*>(&MT::n),          reinterpret_cast<const void*>(&SL::Manacher),
      reinterpret_cast<const void*>(&RNG::coin), reinterpret_cast<const void*>(&CG::isIntersect),
  };
}
