// SPDX-License-Identifier: MIT
// Faster exact ways to invariants<EXT::Float80>(c), bit for bit, or a refusal:
// - integers: twice each coefficient an integer below 2^20, so every step is
//   n / 2^k (k <= 3, |n| < 2^63), exact in x87 and in 64-bit integers; zeros
//   keep their signs (a product's is the xor, a zero sum is -0 only for
//   -0 + -0 or -0 - +0).
// - normals: the normal-operand formulas without branches (but for the rare
//   sum of operands over 61 places apart, taken by the full type); checks
//   gathered on the way mark a step outside them (a zero or special
//   coefficient, 61 places cancelled, a carry out of rounding) and refuse the
//   conic once.
// And same<EXT::Float80> decided from doubles where that is certain.
// conic.cpp takes them where EXT::Real is the software type.
// Checked by tests/conic/invariants_test.cpp.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "conic/invariants.hpp"
#include "toolkit/extended.hpp"

namespace conic::fast {

using EXT::Float80;

namespace detail {

constexpr int kBias = 16383;
constexpr std::uint64_t kInt = std::uint64_t{1} << 63;

// n / 2^k, a zero with sign bit s; no branches, as zeros are common.
inline Float80 scaled(std::int64_t n, unsigned s, int k) {
  const std::uint64_t neg = static_cast<std::uint64_t>(n) >> 63;
  const std::uint64_t mag = (static_cast<std::uint64_t>(n) ^ (0 - neg)) + neg;
  const unsigned zero = mag == 0;
  const int lz = std::countl_zero(mag | 1);
  const unsigned exp = static_cast<unsigned>(kBias + 63 - lz - k) & (zero - 1u);
  const unsigned sign = static_cast<unsigned>(neg) | (zero & s);
  return Float80::fromBits(static_cast<std::uint16_t>((sign << 15) | exp), mag << lz);
}

// n * scale (a power of two) rounded to double, a zero with sign bit s.
inline double toDouble(std::int64_t n, unsigned s, double scale) {
  const double d = static_cast<double>(n) * scale;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) |
                               (static_cast<std::uint64_t>(s & (n == 0)) << 63));
}

// The sign bit of a sum n of operands with sign bits sa and sb.
inline unsigned sumSign(std::int64_t n, unsigned sa, unsigned sb) {
  return static_cast<unsigned>(static_cast<std::uint64_t>(n) >> 63) |
         (static_cast<unsigned>(n == 0) & sa & sb);
}

// (-1)^s m 2^(e - kBias - 63), m normalised. From normal doubles the chain
// stays within 2^-3067..2^3075: no step can overflow or underflow.
struct Unpacked {
  std::uint64_t m;
  int e;
  unsigned s;
};

using EXT::wide::U128;

// What refuses a conic, gathered and tested once: a coefficient that is not a
// normal double; a significand whose top bit is clear (a carry out of
// rounding, or 61 places cancelled).
struct Checks {
  unsigned special = 0;
  std::uint64_t tops = ~std::uint64_t{0};
  bool failed() const { return special != 0 || (tops >> 63) == 0; }
};

inline Float80 pack(Unpacked x) {
  return Float80::fromBits(static_cast<std::uint16_t>((x.s << 15) | static_cast<unsigned>(x.e)),
                           x.m);
}

// a + b or a - b over 61 places apart, where the smaller one no longer fits
// the 128 bits: by the full type, which is exact at any distance. Numbers of
// very different sizes meet here; the result is a normal like the larger one.
[[gnu::noinline]] inline Unpacked farAdd(Unpacked a, Unpacked b, unsigned flip) {
  const Float80 r = flip != 0 ? pack(a) - pack(b) : pack(a) + pack(b);
  return {r.significand(), r.signExp() & 0x7FFF, static_cast<unsigned>(r.signExp() >> 15)};
}

inline Unpacked widen(double x, Checks& k) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto e = static_cast<int>((bits >> 52) & 0x7FF);
  k.special |= static_cast<unsigned>(e - 1) >= 0x7FEu;  // zero, denormal, infinity, NaN
  return {kInt | (bits << 11), e - 1023 + kBias, static_cast<unsigned>(bits >> 63)};
}

// hi rounded to nearest even by the bits below: adding just under a half (a
// half for odd hi) carries exactly when it rounds up. A carry out gives 0.
inline std::uint64_t round(std::uint64_t hi, std::uint64_t rest) {
  const std::uint64_t t = rest + ((kInt - 1) + (hi & 1));
  return hi + static_cast<std::uint64_t>(t < rest);
}

inline Unpacked mul(Unpacked a, Unpacked b, Checks& k) {
  const U128 p = EXT::wide::mul64(a.m, b.m);  // top bit at 127 or 126
  const auto top = static_cast<unsigned>(p.hi >> 63);
  const unsigned up = top ^ 1;  // one place up when the top bit is clear
  const std::uint64_t hi = round((p.hi << up) | ((p.lo >> 63) & up), p.lo << up);
  k.tops &= hi;
  return {hi, a.e + b.e - kBias + static_cast<int>(top), a.s ^ b.s};
}

// m as a 128-bit number c places below 2^128 (2 <= c <= 63 when used).
inline U128 placed(std::uint64_t m, unsigned c) {
  return {m >> c, m << ((64 - c) & 63)};  // 64 - c in 1..62 for the c used
}

// x negated when flip is 1 (two's complement), kept when 0.
inline U128 negatedIf(U128 x, unsigned flip) {
  const std::uint64_t mask = 0 - static_cast<std::uint64_t>(flip);
  return EXT::wide::add({x.hi ^ mask, x.lo ^ mask}, {0, flip});
}

// a + b, or a - b with flip 1: both placed 2 below the top, then down to the
// larger exponent (exact up to 61 apart, else farAdd), b negated for unlike
// signs; the sum stays below 2^127 in magnitude, and its sign flips a's.
inline Unpacked add(Unpacked a, Unpacked b, unsigned flip, Checks& k) {
  const int e = a.e > b.e ? a.e : b.e;
  const unsigned ca = static_cast<unsigned>(e - a.e) + 2, cb = static_cast<unsigned>(e - b.e) + 2;
  if ((ca | cb) > 63) [[unlikely]]
    return farAdd(a, b, flip);
  const U128 sum =
      EXT::wide::add(placed(a.m, ca & 63), negatedIf(placed(b.m, cb & 63), a.s ^ b.s ^ flip));
  const auto neg = static_cast<unsigned>(sum.hi >> 63);
  const U128 mag = negatedIf(sum, neg);
  // With 61 places or more cancelled (or none left) the top bit stays clear.
  const auto msb = static_cast<unsigned>(std::bit_width(mag.hi | 1)) - 1;
  const unsigned lz = 63 - msb;
  const std::uint64_t top = (mag.hi << lz) | ((mag.lo >> 1) >> msb);
  k.tops &= top;
  const std::uint64_t hi = round(top, mag.lo << lz);
  k.tops &= hi;
  return {hi, e + 2 - static_cast<int>(lz), a.s ^ neg};
}

// 2x, and whether it is an integer below 2^20: adding 1.5 * 2^52 puts the
// integer nearest 2x in the low bits, and gives 2x back only if it is one.
inline std::int64_t twice(double x, bool& ok) {
  constexpr double kShift = 0x1.8p52;
  const double t = x * 2;  // exact, or infinite
  const double r = t + kShift;
  ok = (r - kShift == t) & (std::fabs(t) < 0x1p20);  // false for NaNs and infinities
  const std::uint64_t low = std::bit_cast<std::uint64_t>(r) & ((std::uint64_t{1} << 52) - 1);
  return static_cast<std::int64_t>(low) - (std::int64_t{1} << 51);
}

}  // namespace detail

// Twice an integer below 2^20 has at most 21 significant bits, so the low 32
// bits of its double are clear: false for most conics the integer path
// refuses, cheaply (inline, before calling integers, which is exact without it).
inline bool mayBeIntegers(const Conic& c) {
  const std::uint64_t tails =
      std::bit_cast<std::uint64_t>(c.a11) | std::bit_cast<std::uint64_t>(c.a12) |
      std::bit_cast<std::uint64_t>(c.a22) | std::bit_cast<std::uint64_t>(c.a13) |
      std::bit_cast<std::uint64_t>(c.a23) | std::bit_cast<std::uint64_t>(c.a33);
  return (tails & 0xFFFFFFFFu) == 0;
}

// Also gives the invariants rounded to double.
inline bool integers(const Conic& c, InvariantsOf<Float80>& v, double (&rounded)[3]) {
  using detail::scaled;
  using detail::sumSign;
  bool k11 = false, k12 = false, k22 = false, k13 = false, k23 = false, k33 = false;
  const std::int64_t m11 = detail::twice(c.a11, k11), m12 = detail::twice(c.a12, k12),
                     m22 = detail::twice(c.a22, k22), m13 = detail::twice(c.a13, k13),
                     m23 = detail::twice(c.a23, k23), m33 = detail::twice(c.a33, k33);
  if (!(k11 & k12 & k22 & k13 & k23 & k33)) return false;
  const unsigned s11 = std::signbit(c.a11), s12 = std::signbit(c.a12), s22 = std::signbit(c.a22),
                 s13 = std::signbit(c.a13), s23 = std::signbit(c.a23), s33 = std::signbit(c.a33);

  // trace in halves, det2 in quarters, det3 in eighths. a12 + a12 is m12.
  const std::int64_t trace = m22 + m11;
  const std::int64_t p22 = m22 * m11;  // a22 a11 = a11 a22
  const std::int64_t det2 = p22 - m12 * m12;
  const std::int64_t t2 = p22 * m33;
  const std::int64_t u3 = 2 * m12 * m23 * m13;
  const std::int64_t t3 = t2 + u3;
  const std::int64_t t4 = t3 - m13 * (m22 * m13);
  const std::int64_t t5 = t4 - m23 * (m11 * m23);
  const std::int64_t det3 = t5 - m12 * (m33 * m12);
  // Sign bits: a22 a11 s22 ^ s11, a12 a12 +, a13 (a22 a13) s22, a23 (a11 a23)
  // s11, a12 (a33 a12) s33.
  const unsigned st3 = sumSign(t3, s11 ^ s22 ^ s33, s12 ^ s23 ^ s13);
  const unsigned st4 = sumSign(t4, st3, s22 ^ 1);
  const unsigned st5 = sumSign(t5, st4, s11 ^ 1);
  const unsigned z[3] = {s22 & s11, s22 ^ s11, st5 & (s33 ^ 1)};
  v.trace = scaled(trace, z[0], 1);
  v.det2 = scaled(det2, z[1], 2);
  v.det3 = scaled(det3, z[2], 3);
  rounded[0] = detail::toDouble(trace, z[0], 0.5);
  rounded[1] = detail::toDouble(det2, z[1], 0.25);
  rounded[2] = detail::toDouble(det3, z[2], 0.125);
  return true;
}

inline bool integers(const Conic& c, InvariantsOf<Float80>& v) {
  double rounded[3];
  return integers(c, v, rounded);
}

// Also gives the invariants rounded to double.
inline bool normals(const Conic& c, InvariantsOf<Float80>& v, double (&rounded)[3]) {
  using detail::add;
  using detail::mul;
  detail::Checks k;
  const detail::Unpacked a11 = detail::widen(c.a11, k), a12 = detail::widen(c.a12, k),
                         a22 = detail::widen(c.a22, k), a13 = detail::widen(c.a13, k),
                         a23 = detail::widen(c.a23, k), a33 = detail::widen(c.a33, k);
  const detail::Unpacked trace = add(a22, a11, 0, k);
  const detail::Unpacked p = mul(a22, a11, k);  // a22 a11 = a11 a22
  const detail::Unpacked det2 = add(p, mul(a12, a12, k), 1, k);
  // a12 + a12 is exact: one up in the exponent.
  const detail::Unpacked twice12 = {a12.m, a12.e + 1, a12.s};
  detail::Unpacked det3 = add(mul(p, a33, k), mul(mul(twice12, a23, k), a13, k), 0, k);
  det3 = add(det3, mul(a13, mul(a22, a13, k), k), 1, k);
  det3 = add(det3, mul(a23, mul(a11, a23, k), k), 1, k);
  det3 = add(det3, mul(a12, mul(a33, a12, k), k), 1, k);
  if (k.failed()) return false;
  v.trace = detail::pack(trace);
  v.det2 = detail::pack(det2);
  v.det3 = detail::pack(det3);
  rounded[0] = static_cast<double>(v.trace);
  rounded[1] = static_cast<double>(v.det2);
  rounded[2] = static_cast<double>(v.det3);
  return true;
}

inline bool normals(const Conic& c, InvariantsOf<Float80>& v) {
  double rounded[3];
  return normals(c, v, rounded);
}

// same<Float80>(stored, unrounded) from doubles, where that is certain; sets
// decided only then. With u the unrounded value (a normal of the double's
// range) and r the double nearest it, the difference is (stored - r) + (r - u),
// and r - u = k 2^E exactly, |k| <= 2^10: for stored == r that is the
// difference itself, else it bounds it, with a margin of two for the
// roundings of stored - r.
inline bool same(double stored, Float80 unrounded, bool& decided) {
  const std::uint64_t m = unrounded.significand();
  const int de = (unrounded.signExp() & 0x7FFF) - detail::kBias + 1023;  // the double's exponent
  decided = false;
  if (static_cast<unsigned>(de - 1) >= 0x7FDu || (m >> 63) == 0) return false;
  const std::uint64_t low = m & 0x7FF;
  const std::uint64_t up = (low + 0x3FF + ((m >> 11) & 1)) >> 11;
  const auto k = static_cast<std::int64_t>(up << 11) - static_cast<std::int64_t>(low);
  // 2^E, E = de - 1023 - 63 >= -1085: below 2^-1022 the difference is far
  // within the tolerance, so 2^-1022 stands in.
  const int e = de - 63 < 1 ? 1 : de - 63;
  const double delta = static_cast<double>(k < 0 ? -k : k) *
                       std::bit_cast<double>(static_cast<std::uint64_t>(e) << 52);
  const double r = static_cast<double>(unrounded);
  if (stored == r) {
    decided = true;
    return delta <= kTolerance;
  }
  const double apart = std::fabs(stored - r);  // NaN decides nothing
  decided = apart > 2 * (kTolerance + delta) || 2 * (apart + delta) < kTolerance;
  return !(apart > kTolerance);
}

}  // namespace conic::fast
