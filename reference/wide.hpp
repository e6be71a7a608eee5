// SPDX-License-Identifier: MIT
// reference::Wide: a signed integer wide enough for the oracles' exact sums of
// 64-bit products (cross products of grid points, sight-line sides). It is
// the compiler's __int128 where it has one; elsewhere (32-bit targets) two
// 64-bit words in two's complement with the few operations the oracles use,
// each exact whenever the true result fits in 128 bits.
#pragma once

#include <cstdint>

namespace reference {

struct Int128 {
  std::uint64_t hi = 0, lo = 0;

  constexpr Int128() = default;
  constexpr Int128(std::int64_t v)  // NOLINT: converts as the built-in type does
      : hi(v < 0 ? ~std::uint64_t{0} : 0), lo(static_cast<std::uint64_t>(v)) {}

  friend constexpr Int128 operator+(Int128 a, Int128 b) {
    Int128 r;
    r.lo = a.lo + b.lo;
    r.hi = a.hi + b.hi + (r.lo < a.lo ? 1 : 0);
    return r;
  }
  friend constexpr Int128 operator-(Int128 a) {
    Int128 r;
    r.lo = ~a.lo + 1;
    r.hi = ~a.hi + (r.lo == 0 ? 1 : 0);
    return r;
  }
  friend constexpr Int128 operator-(Int128 a, Int128 b) { return a + -b; }
  // The low 128 bits of the product, which are the product when it fits.
  friend constexpr Int128 operator*(Int128 a, Int128 b) {
    const std::uint64_t a0 = a.lo & 0xffffffffu, a1 = a.lo >> 32;
    const std::uint64_t b0 = b.lo & 0xffffffffu, b1 = b.lo >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    Int128 r;
    r.lo = (mid << 32) | (p00 & 0xffffffffu);
    r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32) + a.lo * b.hi + a.hi * b.lo;
    return r;
  }
  friend constexpr bool operator==(Int128 a, Int128 b) { return a.hi == b.hi && a.lo == b.lo; }
  friend constexpr bool operator<(Int128 a, Int128 b) {
    const auto ah = static_cast<std::int64_t>(a.hi), bh = static_cast<std::int64_t>(b.hi);
    return ah != bh ? ah < bh : a.lo < b.lo;
  }
  friend constexpr bool operator>(Int128 a, Int128 b) { return b < a; }
  friend constexpr bool operator<=(Int128 a, Int128 b) { return !(b < a); }
  friend constexpr bool operator>=(Int128 a, Int128 b) { return !(a < b); }
};

#if defined(__SIZEOF_INT128__)
__extension__ using Wide = __int128;
#else
using Wide = Int128;
#endif

}  // namespace reference
