// SPDX-License-Identifier: MIT
// The raw bits of extended values, so that results of the software type and
// of x87 compare exactly: a zero's sign and a NaN's payload included.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "toolkit/extended.hpp"

// Where long double is x87's format, results can be checked against it.
#if LDBL_MANT_DIG == 64
#define SOLVERS_TEST_X87 1
#else
#define SOLVERS_TEST_X87 0
#endif

namespace TESTING {

struct Bits80 {
  std::uint16_t signExp;
  std::uint64_t significand;
  bool operator==(const Bits80&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Bits80& b) {
  const auto flags = os.flags();
  os << std::hex << b.signExp << ':' << b.significand;
  os.flags(flags);
  return os;
}

inline Bits80 bits80(EXT::Float80 x) { return {x.signExp(), x.significand()}; }

#if SOLVERS_TEST_X87
inline Bits80 bits80(long double x) {
  Bits80 b{};
  std::memcpy(&b.significand, &x, 8);
  std::memcpy(&b.signExp, reinterpret_cast<const char*>(&x) + 8, 2);
  return b;
}
#endif

inline std::uint64_t bits64(double d) {
  std::uint64_t u = 0;
  std::memcpy(&u, &d, 8);
  return u;
}

inline double fromBits64(std::uint64_t u) {
  double d = 0;
  std::memcpy(&d, &u, 8);
  return d;
}

}  // namespace TESTING
