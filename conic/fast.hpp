// SPDX-License-Identifier: MIT
// conic's exact shortcuts to invariants<EXT::Float80>(c), bit for bit, or a refusal.
// Checked by tests/conic/invariants_test.cpp.
//
// - integers: twice each coefficient an integer below 2^20, so every step is
//   n / 2^k (k <= 3, |n| < 2^63), exact in x87 and in 64-bit integers; zeros
//   keep their signs (a product's is the xor, a zero sum is -0 only for
//   -0 + -0 or -0 - +0).
// - normals: the chain once in EXT::normal's + and * of normal operands,
//   without branches; its checks mark a step outside them (a zero or special
//   coefficient, 61 places cancelled, a carry out of rounding) and refuse the
//   conic once.
// - differenceWithinByDoubles: the comparison decided from doubles where that
//   is certain.
// conic.cpp takes them where EXT::Real is the software type.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "conic/invariants.hpp"
#include "toolkit/extended.hpp"

namespace conic::fast {

using EXT::Float80;
using EXT::Unpacked;

namespace detail {

// n / 2^k, a zero with sign bit s; no branches, as zeros are common.
inline Float80 scaled(std::int64_t n, unsigned s, int k) {
  const std::uint64_t neg = static_cast<std::uint64_t>(n) >> 63;
  const std::uint64_t mag = (static_cast<std::uint64_t>(n) ^ (0 - neg)) + neg;
  const unsigned zero = mag == 0;
  const int lz = std::countl_zero(mag | 1);
  const int exp = (EXT::kBias + 63 - lz - k) & -static_cast<int>(zero ^ 1);
  return Float80::pack({mag << lz, exp, static_cast<unsigned>(neg) | (zero & s)});
}

// n * scale (a power of two) as a double, a zero with sign bit s: the
// conversion rounds as the type does, and the scaling is exact.
inline double scaledDouble(std::int64_t n, unsigned s, double scale) {
  const double d = static_cast<double>(n) * scale;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) |
                               (static_cast<std::uint64_t>(s & (n == 0)) << 63));
}

// The sign bit of a sum n of operands with sign bits sa and sb.
inline unsigned sumSign(std::int64_t n, unsigned sa, unsigned sb) {
  return static_cast<unsigned>(static_cast<std::uint64_t>(n) >> 63) |
         (static_cast<unsigned>(n == 0) & sa & sb);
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
  rounded[0] = detail::scaledDouble(trace, z[0], 0.5);
  rounded[1] = detail::scaledDouble(det2, z[1], 0.25);
  rounded[2] = detail::scaledDouble(det3, z[2], 0.125);
  return true;
}

// Also gives the invariants rounded to double.
inline bool normals(const Conic& c, InvariantsOf<Float80>& v, double (&rounded)[3]) {
  using EXT::normal::add;
  using EXT::normal::mul;
  using EXT::normal::widen;
  EXT::normal::Checks k;
  const Unpacked a11 = widen(c.a11, k), a12 = widen(c.a12, k), a22 = widen(c.a22, k),
                 a13 = widen(c.a13, k), a23 = widen(c.a23, k), a33 = widen(c.a33, k);
  // From normal doubles the chain stays within 2^-3067..2^3075: no step can
  // overflow or underflow.
  const Unpacked trace = add(a22, a11, 0, k);
  const Unpacked p = mul(a22, a11, k);  // a22 a11 = a11 a22
  const Unpacked det2 = add(p, mul(a12, a12, k), 1, k);
  // a12 + a12 is exact: one up in the exponent.
  const Unpacked twice12 = {a12.sig, a12.exp + 1, a12.sign};
  Unpacked det3 = add(mul(p, a33, k), mul(mul(twice12, a23, k), a13, k), 0, k);
  det3 = add(det3, mul(a13, mul(a22, a13, k), k), 1, k);
  det3 = add(det3, mul(a23, mul(a11, a23, k), k), 1, k);
  det3 = add(det3, mul(a12, mul(a33, a12, k), k), 1, k);
  if (k.failed()) return false;
  v.trace = Float80::pack(trace);
  v.det2 = Float80::pack(det2);
  v.det3 = Float80::pack(det3);
  rounded[0] = EXT::toDouble(trace);
  rounded[1] = EXT::toDouble(det2);
  rounded[2] = EXT::toDouble(det3);
  return true;
}

// differenceWithin<Float80>(stored, unrounded) from doubles, where that is
// certain; sets decided only then. With u the unrounded value (a normal whose
// double is normal) and r the double nearest it, the difference is
// (stored - r) + (r - u), and r - u = k 2^E exactly, |k| <= 2^10: for stored ==
// r that is the difference itself, else it bounds it, with a margin of two for
// the roundings of stored - r.
inline bool differenceWithinByDoubles(double stored, Float80 unrounded, bool& decided) {
  const Unpacked u = unrounded.unpack();
  decided = false;
  if (!EXT::doubleNormal(u)) return false;
  const EXT::NearestDouble r = EXT::nearestDouble(u);
  if (!std::isfinite(r.value)) return false;
  // 2^E, u's last place, exact in double (0 or a denormal far within the
  // tolerance for the least u).
  const double place = EXT::toDouble({EXT::kIntBit, u.exp - 63, 0});
  const double delta = static_cast<double>(r.error < 0 ? -r.error : r.error) * place;
  if (stored == r.value) {
    decided = true;
    return delta <= kTolerance;
  }
  const double apart = std::fabs(stored - r.value);  // NaN decides nothing
  decided = apart > 2 * (kTolerance + delta) || 2 * (apart + delta) < kTolerance;
  return !(apart > kTolerance);
}

}  // namespace conic::fast
