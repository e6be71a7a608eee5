// SPDX-License-Identifier: MIT
// Cases for checking EXT::Float80 against x87: generators of operands, and the
// evaluation of one case with either type, as raw 64-bit words.
//
// A case is a kind and its input words; evaluating it gives its output words.
// The same generator (std::mt19937_64 with our own mappings) gives the same cases
// on every platform, so an x87 machine can record expected outputs that another
// platform replays.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "testing/extended_bits.hpp"
#include "toolkit/extended.hpp"

#if LDBL_MANT_DIG == 64
#define EXT_HAVE_X87 1
#else
#define EXT_HAVE_X87 0
#endif

namespace ext_cases {

using EXT::Float80;

enum Kind : std::uint8_t {
  kAdd,  // in: a (2 words), b (2); out: a op b (2), it rounded to double, comparisons of a, b
  kSub,
  kMul,
  kDiv,
  kToDouble,    // in: a (2); out: double bits, -a (2)
  kFromDouble,  // in: double bits; out: the widened value (2)
  kFromInt,     // in: int64; out: the value (2), of its low 32 bits as int32 (2)
  kKinds
};

inline constexpr const char* kKindNames[kKinds] = {"add",       "sub",         "mul",     "div",
                                                   "to double", "from double", "from int"};
inline constexpr int kInWords[kKinds] = {4, 4, 4, 4, 2, 1, 1};
inline constexpr int kOutWords[kKinds] = {4, 4, 4, 4, 3, 2, 4};
inline constexpr int kMaxWords = 12;

struct Case {
  Kind kind;
  std::uint64_t in[kMaxWords];
};

// --- the two types as raw words -------------------------------------------

template <class T>
T fromWords(std::uint64_t m, std::uint64_t se);
template <class T>
void toWords(T x, std::uint64_t* out);

template <>
inline Float80 fromWords<Float80>(std::uint64_t m, std::uint64_t se) {
  return Float80::fromBits(static_cast<std::uint16_t>(se), m);
}
template <>
inline void toWords<Float80>(Float80 x, std::uint64_t* out) {
  out[0] = x.significand();
  out[1] = x.signExp();
}

#if EXT_HAVE_X87
template <>
inline long double fromWords<long double>(std::uint64_t m, std::uint64_t se) {
  long double x = 0;
  const auto s = static_cast<std::uint16_t>(se);
  std::memcpy(&x, &m, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &s, 2);
  return x;
}
template <>
inline void toWords<long double>(long double x, std::uint64_t* out) {
  std::uint16_t s = 0;
  std::memcpy(&out[0], &x, 8);
  std::memcpy(&s, reinterpret_cast<const char*>(&x) + 8, 2);
  out[1] = s;
}
#endif

using TESTING::bits64;
using TESTING::fromBits64;

// --- evaluation: the same steps for both types -----------------------------

template <class T>
std::uint64_t comparisons(T a, T b) {
  return static_cast<std::uint64_t>(a < b) | static_cast<std::uint64_t>(a <= b) << 1 |
         static_cast<std::uint64_t>(a > b) << 2 | static_cast<std::uint64_t>(a >= b) << 3 |
         static_cast<std::uint64_t>(a == b) << 4 | static_cast<std::uint64_t>(a != b) << 5;
}

// One call per operation: a compiler that saw a - b beside a + b could make it
// a + (-b), which flips the sign of a NaN that x87's subtraction keeps.
template <class T>
[[gnu::noinline]] T add(T a, T b) {
  return a + b;
}
template <class T>
[[gnu::noinline]] T sub(T a, T b) {
  return a - b;
}
template <class T>
[[gnu::noinline]] T mul(T a, T b) {
  return a * b;
}
template <class T>
[[gnu::noinline]] T div(T a, T b) {
  return a / b;
}

template <class T>
void evaluate(const Case& c, std::uint64_t* out) {
  const std::uint64_t* in = c.in;
  switch (c.kind) {
    case kAdd:
    case kSub:
    case kMul:
    case kDiv: {
      const T a = fromWords<T>(in[0], in[1]), b = fromWords<T>(in[2], in[3]);
      const T r = c.kind == kAdd   ? add(a, b)
                  : c.kind == kSub ? sub(a, b)
                  : c.kind == kMul ? mul(a, b)
                                   : div(a, b);
      toWords(r, out);
      out[2] = bits64(static_cast<double>(r));
      out[3] = comparisons(a, b);
      return;
    }
    case kToDouble: {
      const T a = fromWords<T>(in[0], in[1]);
      out[0] = bits64(static_cast<double>(a));
      toWords(T(-a), out + 1);
      return;
    }
    case kFromDouble:
      toWords(T(fromBits64(in[0])), out);
      return;
    case kFromInt:
      toWords(T(static_cast<std::int64_t>(in[0])), out);
      toWords(T(static_cast<std::int32_t>(static_cast<std::uint32_t>(in[0]))), out + 2);
      return;
    case kKinds:
      break;
  }
}

// --- generators ------------------------------------------------------------

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : g_(seed) {}

  std::uint64_t bits() { return g_(); }
  // Uniform in [0, n) by multiplication: the same on every platform.
  std::uint64_t below(std::uint64_t n) { return EXT::wide::mul64(g_(), n).hi; }
  std::int64_t range(std::int64_t lo, std::int64_t hi) {  // inclusive
    return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo) + 1));
  }

  // A canonical x87 encoding: any exponent, specials and denormals often.
  void any80(std::uint64_t* w) {
    std::uint64_t exp = 0;
    switch (below(8)) {
      case 0:
        exp = below(0x8000);
        break;
      case 1:
        exp = below(4);
        break;  // zeros, denormals, least normals
      case 2:
        exp = 0x7FFF - below(3);
        break;  // NaN, inf, the largest
      case 3:
        exp = static_cast<std::uint64_t>(16383 + range(-80, 80));
        break;
      case 4:
        exp = static_cast<std::uint64_t>(16383 - 1022 + range(-70, 8));
        break;  // double denormals
      case 5:
        exp = static_cast<std::uint64_t>(16383 + 1023 + range(-3, 3));
        break;  // double overflow
      default:
        exp = static_cast<std::uint64_t>(16383 + range(-8000, 8000));
        break;
    }
    std::uint64_t m = bits();
    switch (below(6)) {
      case 0:
        m = 0;
        break;
      case 1:
        m = ~std::uint64_t{0};
        break;
      case 2:
        m = m >> below(64);
        break;  // few bits set
      case 3:
        m = m << below(64);
        break;  // low bits clear
      case 4:
        m = (m & 0xFFFFFFFFFFFFF800u) | (0x400u + static_cast<std::uint64_t>(range(-1, 1)));
        break;
      default:
        break;
    }
    if (exp == 0)
      m &= ~(std::uint64_t{1} << 63);
    else
      m |= std::uint64_t{1} << 63;
    if (exp == 0x7FFF && below(3) == 0) m = std::uint64_t{1} << 63;   // inf more often
    if (exp == 0x7FFF && below(2) == 0) m |= std::uint64_t{1} << 62;  // quiet NaNs, and the default
    w[0] = m;
    w[1] = exp | (below(2) << 15);
  }

  // A double of the programs' ranges: small integers, halves, decimals, extremes.
  double programDouble() {
    switch (below(8)) {
      case 0:
        return static_cast<double>(range(-9, 9));
      case 1:
        return static_cast<double>(range(-2147483648LL, 4294967295LL));
      case 2:
        return static_cast<double>(range(-1000000, 1000000)) / 1000.0;
      case 3:
        return std::ldexp(static_cast<double>(range(-(1LL << 53), 1LL << 53)),
                          static_cast<int>(range(-80, 40)));
      case 4:
        return static_cast<double>(range(-99, 99)) * 1e-9;
      case 5:
        return fromBits64(bits());
      case 6:
        return std::ldexp(1.0, static_cast<int>(range(-1074, 1023))) * (below(2) ? 1 : -1);
      default:
        return static_cast<double>(range(-1000, 1000)) * 0.1;
    }
  }
  void programValue(std::uint64_t* w) {
    if (below(3) == 0) {
      // Products and quotients as vision forms them.
      const Float80 v = Float80(range(0, 100008)) * Float80(range(-4294967295LL, 4294967295LL)) /
                        Float80(range(1, 100008));
      toWords(v, w);
    } else {
      toWords(Float80(programDouble()), w);
    }
  }

  // Operands whose exact result lies on or next to a rounding midpoint.
  void nearTie(Kind kind, std::uint64_t* a, std::uint64_t* b) {
    const std::uint64_t top = std::uint64_t{1} << 63;
    const auto exp = static_cast<std::uint64_t>(16383 + range(-200, 200));
    const std::uint64_t sa = below(2) << 15, sb = below(2) << 15;
    if (kind == kAdd || kind == kSub) {
      // b about half an ulp of a, or a small multiple of it.
      a[0] = top | bits();
      a[1] = exp | sa;
      const auto shift = static_cast<std::uint64_t>(range(62, 66));
      b[0] = top | (below(2) ? 0 : (bits() >> range(1, 63)));
      b[1] = (exp - shift) | sb;
      return;
    }
    if (kind == kMul) {
      // Two 33-bit odd factors: the product's bits below the 64th are few.
      const int wa = static_cast<int>(range(20, 40)), wb = static_cast<int>(range(20, 45));
      const std::uint64_t fa = (bits() >> (64 - wa)) | 1 | (std::uint64_t{1} << (wa - 1));
      const std::uint64_t fb = (bits() >> (64 - wb)) | 1 | (std::uint64_t{1} << (wb - 1));
      a[0] = fa << (64 - wa);
      b[0] = fb << (64 - wb);
      a[1] = exp | sa;
      b[1] = static_cast<std::uint64_t>(16383 + range(-200, 200)) | sb;
      return;
    }
    // Division: a = b * q truncated, for a 65-bit q ending in 1 (a midpoint).
    b[0] = top | bits();
    // q = 2x + 1; q * (b >> 32) / 2^33, about b * q / 2^65, in 64 bits.
    const std::uint64_t x = top | bits(), m = b[0] >> 32;
    const EXT::wide::U128 p =
        EXT::wide::add(EXT::wide::shiftLeft(EXT::wide::mul64(x, m), 1), {0, m});
    a[0] = ((p.hi << 31) | (p.lo >> 33)) | top;
    a[0] += static_cast<std::uint64_t>(range(-2, 2));
    a[0] |= top;
    a[1] = exp | sa;
    b[1] = static_cast<std::uint64_t>(16383 + range(-200, 200)) | sb;
  }

  // Operands whose result falls below the double (or extended) normal range.
  void tiny(Kind kind, std::uint64_t* a, std::uint64_t* b) {
    const std::uint64_t top = std::uint64_t{1} << 63;
    const std::int64_t target = below(2) ? 16383 - 1022 - range(0, 60) : range(-70, 2);
    const std::int64_t ea = 16383 + range(-300, 300);
    std::int64_t eb = 0;
    if (kind == kMul)
      eb = target - ea + 16383;
    else if (kind == kDiv)
      eb = ea - target + 16383;
    else
      eb = target;
    a[0] = top | bits();
    if (below(4) == 0) a[0] &= 0xFFFFFFFFFFFFF000u;
    b[0] = top | bits();
    if (below(4) == 0) b[0] = top | (bits() << 40);
    if (kind == kAdd || kind == kSub) {
      a[0] = top | bits();
      const std::int64_t e = target + range(0, 2);
      a[1] = static_cast<std::uint64_t>(e < 1 ? 0 : e);
      if (e < 1) a[0] &= ~top;
      b[1] = static_cast<std::uint64_t>(target < 1 ? 0 : target);
      if (target < 1) b[0] &= ~top;
      a[1] |= below(2) << 15;
      b[1] |= below(2) << 15;
      return;
    }
    if (eb < 1 || eb > 0x7FFE) eb = 1;
    a[1] = static_cast<std::uint64_t>(ea) | (below(2) << 15);
    b[1] = static_cast<std::uint64_t>(eb) | (below(2) << 15);
  }

  Case arithmetic(Kind kind) {
    Case c{kind, {}};
    switch (below(5)) {
      case 0:
        any80(c.in);
        any80(c.in + 2);
        break;
      case 1:
        programValue(c.in);
        programValue(c.in + 2);
        break;
      case 2:
        nearTie(kind, c.in, c.in + 2);
        break;
      case 3:
        tiny(kind, c.in, c.in + 2);
        break;
      default:
        any80(c.in);
        programValue(c.in + 2);
        if (below(2)) std::swap(c.in[0], c.in[2]), std::swap(c.in[1], c.in[3]);
        break;
    }
    return c;
  }

  Case toDouble() {
    Case c{kToDouble, {}};
    any80(c.in);
    return c;
  }
  Case fromDouble() {
    Case c{kFromDouble, {}};
    c.in[0] = below(2) ? bits() : bits64(programDouble());
    if (below(8) == 0) c.in[0] &= 0x800FFFFFFFFFFFFFu;  // denormals and zeros
    if (below(8) == 0) c.in[0] |= 0x7FF0000000000000u;  // NaNs and infinities
    return c;
  }
  Case fromInt() {
    Case c{kFromInt, {}};
    c.in[0] = bits() >> below(64);
    if (below(2)) c.in[0] = 0 - c.in[0];
    return c;
  }

  Case next(Kind kind) {
    switch (kind) {
      case kToDouble:
        return toDouble();
      case kFromDouble:
        return fromDouble();
      case kFromInt:
        return fromInt();
      default:
        return arithmetic(kind);
    }
  }

 private:
  std::mt19937_64 g_;
};

}  // namespace ext_cases
