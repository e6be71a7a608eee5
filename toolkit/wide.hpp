// SPDX-License-Identifier: MIT
// EXT::wide: the 128-bit word steps the software extended type is built from.
// Checked by tests/toolkit/wide_steps_test.cpp (against __int128, both word forms) and,
// through EXT::Float80, tests/toolkit/extended_test.cpp.
//
//   U128                  an unsigned 128-bit number as two 64-bit words (hi, lo)
//   mul64(a, b)           a * b, exact
//   div128(hi, lo, d)     (hi:lo) / d and its remainder, for hi < d
//   countlZero(x)         leading zero bits, 128 for 0
//   shiftLeft(x, n)       x << n, 0 <= n < 128
//   shiftRightJam(x, n)   x >> n, every bit shifted out or-ed into the last place
//   add, sub              modulo 2^128
//   negateIf(x, flip)     -x modulo 2^128 when flip is 1, x when 0, without a branch
//
// The compiler's 128-bit integer where it has one (divq on x86-64), else 64-bit
// words (32-bit arm, i686); defining SOLVERS_PORTABLE_WIDE takes the words
// everywhere, so that x86 tests them against x87.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#if defined(__SIZEOF_INT128__) && !defined(SOLVERS_PORTABLE_WIDE)
#define EXT_WIDE_INT128 1
#else
#define EXT_WIDE_INT128 0
#endif

namespace EXT::wide {

struct U128 {
  std::uint64_t hi = 0, lo = 0;
};

#if EXT_WIDE_INT128
__extension__ using u128 = unsigned __int128;
constexpr u128 join(U128 x) { return (static_cast<u128>(x.hi) << 64) | x.lo; }
constexpr U128 split(u128 x) {
  return {static_cast<std::uint64_t>(x >> 64), static_cast<std::uint64_t>(x)};
}
#endif

constexpr U128 mul64(std::uint64_t a, std::uint64_t b) {
#if EXT_WIDE_INT128
  return split(static_cast<u128>(a) * b);
#else
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Three 32-bit terms and a carry of at most 2: no overflow.
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

struct QuotRem {
  std::uint64_t q = 0, r = 0;
};

constexpr QuotRem div128(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
#if EXT_WIDE_INT128 && defined(__x86_64__)
  if (!std::is_constant_evaluated()) {  // one divq instead of the library's 128-bit division
    __asm__("divq %[d]" : "+a"(lo), "+d"(hi) : [d] "r"(d) : "cc");
    return {lo, hi};
  }
#endif
#if EXT_WIDE_INT128
  const u128 num = join({hi, lo});
  const auto q = static_cast<std::uint64_t>(num / d);
  return {q, static_cast<std::uint64_t>(num - static_cast<u128>(q) * d)};
#else
  // Long division in 32-bit digits: the divisor normalised, then two digits,
  // each estimated from the top digit of the divisor and corrected at most twice.
  const int s = std::countl_zero(d);
  d <<= s;
  if (s != 0) {
    hi = (hi << s) | (lo >> (64 - s));
    lo <<= s;
  }
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t n1 = lo >> 32, n0 = lo & 0xFFFFFFFFu;
  std::uint64_t q1 = hi / d1, rem = hi - q1 * d1;
  while ((q1 >> 32) != 0 || q1 * d0 > ((rem << 32) | n1)) {
    --q1;
    rem += d1;
    if ((rem >> 32) != 0) break;
  }
  const std::uint64_t mid = (hi << 32) + n1 - q1 * d;  // below d: exact modulo 2^64
  std::uint64_t q0 = mid / d1;
  rem = mid - q0 * d1;
  while ((q0 >> 32) != 0 || q0 * d0 > ((rem << 32) | n0)) {
    --q0;
    rem += d1;
    if ((rem >> 32) != 0) break;
  }
  return {(q1 << 32) | q0, ((mid << 32) + n0 - q0 * d) >> s};
#endif
}

constexpr int countlZero(U128 x) {
  return x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo);
}

constexpr U128 shiftLeft(U128 x, int n) {
  if (n == 0) return x;
  if (n >= 64) return {x.lo << (n - 64), 0};
  return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}

constexpr U128 shiftRightJam(U128 x, int n) {
  if (n <= 0) return x;
  if (n >= 128) return {0, (x.hi | x.lo) != 0 ? 1u : 0u};
  if (n >= 64) {
    const std::uint64_t below = n == 64 ? x.lo : (x.hi << (128 - n)) | x.lo;
    return {0, (n == 64 ? x.hi : x.hi >> (n - 64)) | (below != 0 ? 1u : 0u)};
  }
  return {x.hi >> n, (x.hi << (64 - n)) | (x.lo >> n) | ((x.lo << (64 - n)) != 0 ? 1u : 0u)};
}

constexpr U128 add(U128 a, U128 b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1u : 0u), lo};
}

constexpr U128 sub(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo}; }

constexpr U128 negateIf(U128 x, unsigned flip) {
  const std::uint64_t mask = 0 - static_cast<std::uint64_t>(flip);
  return add({x.hi ^ mask, x.lo ^ mask}, {0, flip});
}

}  // namespace EXT::wide
