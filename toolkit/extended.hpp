// SPDX-License-Identifier: MIT
// x87 extended precision: EXT::Real, native where the platform has it, else EXT::Float80.
// Checked by tests/toolkit/extended_test.cpp (against x87) and extended_check.cpp (replayed).
//
// EXT::Float80    the x87 80-bit format computed with 64/128-bit integers: a 64-bit
//                 significand with an explicit integer bit, a 15-bit exponent (bias
//                 16383), round to nearest even, and the behaviour of the default
//                 control word (every exception masked): extended denormals, signed
//                 zeros and infinities, overflow to infinity.
// EXT::Real       "the extended type" the programs and CG compute in: long double
//                 where it has a 64-bit significand (x86), else Float80. Defining
//                 SOLVERS_SOFT_EXTENDED takes Float80 everywhere.
//
// Both are used the same way, so one source serves both:
//   EXT::Real(x)               exact, from any integer up to 64 bits or a double;
//                              from a long double rounded once to 64 bits, as x87
//                              holds it (exact where long double is x87 or double)
//   + - * / and unary -        each result rounded once to the 64-bit significand
//   == != < <= > >=            false when either side is NaN (!= true)
//   static_cast<double>(v)     round to nearest even, double denormals, overflow to inf
//     EXT::Real(0.1) * 10 == 1                     false: 1 + 2^-54, exact in 64 bits
//     static_cast<double>(EXT::Real(0.1) * 10) == 1 true: rounded once, to double
//
// NaNs follow the x87 rules: an operation on one NaN returns it quieted (bit 62
// set); on two, the quiet one when only one is quiet, else the one with the larger
// significand (the positive one on a tie), quieted; an invalid operation (inf - inf,
// 0 * inf, 0 / 0, inf / inf) returns the default NaN, negative with significand
// 0xC000000000000000. Unary minus flips the sign of anything, NaNs included. A
// double NaN widens quieted; a NaN rounds to a double by keeping its top 52 fraction
// bits, quieted.
//
// Float80 only makes the encodings x87 makes (the integer bit set exactly when the
// exponent field is not 0), but fromBits takes any, and each behaves as on x87: a
// pseudo-denormal (exponent field 0, integer bit set) is the value it denotes, the
// exponent read as 1, and a result from it is canonical; an unnormal, pseudo-zero,
// pseudo-infinity or pseudo-NaN (integer bit clear, exponent field not 0) is an
// invalid operand: arithmetic gives the default NaN, even beside a NaN, comparisons
// are unordered, and it rounds to the default double NaN.
//
// The floating-point state: where EXT::Real is long double its operations are
// x87's own, so they are these answers only with the x87 precision control at
// 64 bits and rounding to nearest (the state every x86 system starts in);
// the doubles everywhere need round to nearest and no flush-to-zero or
// denormals-are-zero. A program linked with start-up code that changes that
// (-mpc32, -mpc64, -ffast-math or -Ofast at link time) sets it back before
// computing; nothing here can (toolkit/exactness.hpp).
//
// One rounding over an unpacked form: EXT::Unpacked is a value taken apart
// (sign, biased exponent, 64-bit significand), EXT::Unrounded one with what
// lies below its last place; roundsUp is the one rule of rounding (to nearest
// even, at any place); Float80::roundPack is the one step from a result to its
// encoding, which every operation and conversion ends in, and EXT::toDouble the
// one rounding to double. EXT::normal offers + and * of normal operands in the
// unpacked form without a branch, for chains that are checked once and redone
// in Float80 where a step left that domain (conic/fast.hpp).
//
// Cost: a few integer operations per + - *, one 128-by-64-bit division per /,
// the 128-bit steps being toolkit/wide.hpp's.
// Tested bit for bit against x87 (tests/toolkit/extended_test.cpp), its 128-bit
// steps against __int128 in both forms (tests/toolkit/wide_steps_test.cpp), and
// replayed on other platforms from recorded x87 results (tests/toolkit/extended_check.cpp).
#pragma once

#include <bit>
#include <cfloat>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "toolkit/exactness.hpp"
#include "toolkit/wide.hpp"

// clang's precise model over this header's code, whatever the command line
// (see exactness.hpp), and no contraction.
#if defined(__clang__) && !defined(__wasm__)  // not on WebAssembly (clang 14)
#pragma float_control(precise, on, push)
#pragma clang fp contract(off)
#endif

namespace EXT {

// The format: a 15-bit exponent field biased by kBias (kMaxExp for infinities
// and NaNs) and a 64-bit significand whose top bit is the integer bit. A
// double's exponent is biased by kDoubleBias.
inline constexpr int kBias = 16383;
inline constexpr int kMaxExp = 0x7FFF;
inline constexpr int kDoubleBias = 1023;
inline constexpr std::uint64_t kIntBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// A value taken apart: (-1)^sign sig 2^(exp - kBias - 63), normal when sig's
// top bit is set.
struct Unpacked {
  std::uint64_t sig;
  int exp;
  unsigned sign;  // 0 or 1
};

// A result before its rounding: x's significand and what lies below it, a
// word whose top bit is the half of x's last place, the others sticky.
struct Unrounded {
  Unpacked x;
  std::uint64_t rest;
};

// Round to nearest even, the rule of every rounding here: 1 when sig goes up,
// rest being what lies below its last place and half where a tie stands (at
// it, up when sig is odd). By default rest is a word as in Unrounded.
constexpr std::uint64_t roundsUp(std::uint64_t sig, std::uint64_t rest,
                                 std::uint64_t half = kIntBit) {
  return static_cast<std::uint64_t>(rest > half - (sig & 1));
}

// What a remainder r < d of a division by d says of the bits below the
// quotient, as a rest word: 0, under a half, a half, over a half.
constexpr std::uint64_t restOf(std::uint64_t r, std::uint64_t d) {
  const std::uint64_t other = d - r;
  return (static_cast<std::uint64_t>(r >= other) << 63) |
         static_cast<std::uint64_t>((r != other) & (r != 0));
}

// A normal double, exactly (Float80(d) takes any).
constexpr Unpacked widenNormal(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return {kIntBit | (bits << 11), static_cast<int>((bits >> 52) & 0x7FF) - kDoubleBias + kBias,
          static_cast<unsigned>(bits >> 63)};
}

// A double from its sign bit, exponent field and kept significand bits (a bit
// at 2^52 adds one to the field), plus the rounding's increment up: a carry
// runs into the exponent field by itself, up to infinity.
constexpr double packDouble(std::uint64_t sign, std::uint64_t field, std::uint64_t keep,
                            std::uint64_t up) {
  return std::bit_cast<double>(sign | ((field << 52) + (keep + up)));
}

// Whether x, normalised, rounds to a normal double or up to infinity:
// toDouble's inline case.
constexpr bool doubleNormal(Unpacked x) {
  return static_cast<unsigned>(x.exp - (kBias - kDoubleBias) - 1) < 0x7FEu && (x.sig >> 63) != 0;
}

// The double nearest x where doubleNormal(x), and how far it lies from x:
// value - x = error 2^(x.exp - kBias - 63), |error| <= 2^10.
struct NearestDouble {
  double value;
  std::int64_t error;
};

constexpr NearestDouble nearestDouble(Unpacked x) {
  // 53 bits kept, rounded on the 11 below.
  const std::uint64_t keep = x.sig >> 11, low = x.sig & 0x7FF, up = roundsUp(keep, low, 0x400);
  return {packDouble(static_cast<std::uint64_t>(x.sign) << 63,
                     static_cast<std::uint64_t>(x.exp - (kBias - kDoubleBias) - 1), keep, up),
          static_cast<std::int64_t>(up << 11) - static_cast<std::int64_t>(low)};
}

// Zeros, unnormalised significands and results outside the double's normal range.
[[gnu::noinline]] constexpr double toDoubleOutside(Unpacked x) {
  const std::uint64_t sign = static_cast<std::uint64_t>(x.sign) << 63;
  if (x.sig == 0) return std::bit_cast<double>(sign);
  const int lz = std::countl_zero(x.sig);
  const int de = x.exp - lz - (kBias - kDoubleBias);  // the double's biased exponent
  if (de >= 0x7FF) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
  // Below the normal range, in units of 2^-1074: reaching 2^52 makes the least
  // normal by itself.
  const wide::U128 kept = wide::shiftRightJam({x.sig << lz, 0}, de >= 1 ? 11 : 12 - de);
  return packDouble(sign, static_cast<std::uint64_t>(de >= 1 ? de - 1 : 0), kept.hi,
                    roundsUp(kept.hi, kept.lo));
}

// The double nearest a finite x, the one rounding to double: to nearest even,
// double denormals, overflow to infinity. An unnormalised sig counts from
// exp (at least 1: a denormal's).
constexpr double toDouble(Unpacked x) {
  if (doubleNormal(x)) return nearestDouble(x).value;
  return toDoubleOutside(x);
}

namespace normal {

// a * b of normal values, normalised, before its rounding; the exponent may
// leave the normal range, for the caller to know it cannot or to check.
constexpr Unrounded product(Unpacked a, Unpacked b) {
  const wide::U128 p = wide::mul64(a.sig, b.sig);  // top bit at 127 or 126
  const auto top = static_cast<unsigned>(p.hi >> 63);
  const unsigned up = top ^ 1;  // one place up when the top bit is clear
  return {{(p.hi << up) | ((p.lo >> 63) & up), a.exp + b.exp - kBias + static_cast<int>(top),
           a.sign ^ b.sign},
          p.lo << up};
}

}  // namespace normal

class Float80 {
 public:
  constexpr Float80() = default;
  // Exact: every double and every integer of up to 64 bits is a Float80.
  constexpr Float80(double d) { *this = fromDouble(d); }  // NOLINT: widening, as a double would
  // A long double rounded once to the 64-bit significand (exact where it is
  // x87 or double), never through a double first.
  Float80(long double v);  // NOLINT: as x87 holds it
  template <std::integral I>
  constexpr Float80(I i) {  // NOLINT
    if constexpr (std::is_signed_v<I>) {
      const auto v = static_cast<std::int64_t>(i);
      const std::uint64_t mag =
          v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      *this = fromMagnitude(v < 0, mag);
    } else {
      *this = fromMagnitude(0, static_cast<std::uint64_t>(i));
    }
  }

  // The raw fields: significand with its integer bit, then sign (bit 15) and
  // exponent (bits 0..14), as x87 stores them.
  static constexpr Float80 fromBits(std::uint16_t signExp, std::uint64_t significand) {
    Float80 f;
    f.m_ = significand;
    f.se_ = signExp;
    return f;
  }
  constexpr std::uint64_t significand() const { return m_; }
  constexpr std::uint16_t signExp() const { return se_; }

  // The fields as they stand, the exponent field as exp (0 for zeros and
  // denormals); and back, exactly: a normal (exp 1 to kMaxExp - 1, sig's top
  // bit set), a zero or denormal (exp 0), an infinity or NaN (exp kMaxExp).
  constexpr Unpacked unpack() const { return {m_, se_ & 0x7FFF, static_cast<unsigned>(se_ >> 15)}; }
  static constexpr Float80 pack(Unpacked x) {
    return fromBits(static_cast<std::uint16_t>((x.sign << 15) | static_cast<unsigned>(x.exp)),
                    x.sig);
  }

  constexpr explicit operator double() const {
    const Unpacked x = unpack();
    if (doubleNormal(x)) return toDouble(x);
    return toDoubleSlow();
  }

  constexpr Float80 operator-() const {
    return fromBits(static_cast<std::uint16_t>(se_ ^ 0x8000u), m_);
  }

  friend constexpr Float80 operator+(Float80 a, Float80 b) { return add(a, b, false); }
  friend constexpr Float80 operator-(Float80 a, Float80 b) { return add(a, b, true); }
  friend constexpr Float80 operator*(Float80 a, Float80 b) { return mul(a, b); }
  friend constexpr Float80 operator/(Float80 a, Float80 b) { return div(a, b); }
  constexpr Float80& operator+=(Float80 b) { return *this = *this + b; }
  constexpr Float80& operator-=(Float80 b) { return *this = *this - b; }
  constexpr Float80& operator*=(Float80 b) { return *this = *this * b; }
  constexpr Float80& operator/=(Float80 b) { return *this = *this / b; }

  friend constexpr bool operator==(Float80 a, Float80 b) { return compare(a, b) == 0; }
  friend constexpr bool operator<(Float80 a, Float80 b) { return compare(a, b) == -1; }
  friend constexpr bool operator>(Float80 a, Float80 b) { return compare(a, b) == 1; }
  friend constexpr bool operator<=(Float80 a, Float80 b) {
    const int c = compare(a, b);
    return c == 0 || c == -1;
  }
  friend constexpr bool operator>=(Float80 a, Float80 b) {
    const int c = compare(a, b);
    return c == 0 || c == 1;
  }
  // != is the negation of ==: true with a NaN.

 private:
  std::uint64_t m_ = 0;
  std::uint16_t se_ = 0;

  // NaNs, infinities, unsupported encodings, and the finite values the inline
  // conversion leaves to toDouble's outside path.
  [[gnu::noinline]] constexpr double toDoubleSlow() const {
    const std::uint64_t s = static_cast<std::uint64_t>(sign()) << 63;
    if (unsupported(*this))
      return std::bit_cast<double>(std::uint64_t{0xFFF8} << 48);  // default NaN
    if (exp() == kMaxExp) {
      if (isInf()) return std::bit_cast<double>(s | (std::uint64_t{0x7FF} << 52));
      return std::bit_cast<double>(s | (std::uint64_t{0x7FF} << 52) | (std::uint64_t{1} << 51) |
                                   ((m_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
    }
    return toDouble({m_, effExp(*this), sign()});
  }

  constexpr bool neg() const { return (se_ & 0x8000u) != 0; }
  constexpr unsigned sign() const { return static_cast<unsigned>(se_ >> 15); }
  constexpr int exp() const { return se_ & 0x7FFF; }
  constexpr bool isNaN() const { return exp() == kMaxExp && (m_ << 1) != 0; }
  constexpr bool isInf() const { return exp() == kMaxExp && (m_ << 1) == 0; }
  // A NaN or an unsupported encoding: compares unordered.
  static constexpr bool unordered(Float80 x) {
    return x.exp() == kMaxExp ? x.m_ != kIntBit : x.exp() != 0 && (x.m_ >> 63) == 0;
  }

  static constexpr Float80 zero(unsigned sign) { return pack({0, 0, sign}); }
  static constexpr Float80 inf(unsigned sign) { return pack({kIntBit, kMaxExp, sign}); }
  static constexpr Float80 defaultNaN() { return pack({kIntBit | kQuietBit, kMaxExp, 1}); }

  // The one step from a result to its encoding, every operation's and
  // conversion's: x rounded by roundsUp(x.sig, rest, half), a carry out
  // (1.11...1 up to 10.00...0) moving the exponent, infinity past the range.
  // x.exp is 1 or more; or, when tiny (a result below the normal range), sig
  // sits at the denormal position, its top bit clear, and the exponent field
  // stays 0 unless it rounds up to the least normal.
  static constexpr Float80 roundPack(Unpacked x, std::uint64_t rest, std::uint64_t half = kIntBit,
                                     bool tiny = false) {
    const std::uint64_t up = roundsUp(x.sig, rest, half);
    x.sig += up;
    if (x.sig == 0) {
      if (up == 0) return zero(x.sign);  // a tiny result of 0
      x.sig = kIntBit;
      ++x.exp;
    }
    if (tiny) x.exp = static_cast<int>(x.sig >> 63);
    if (x.exp >= kMaxExp) return inf(x.sign);
    return pack(x);
  }

  // Normalises sig 2^(exp - kBias - 127), shifts a result below the normal
  // range to the denormal position (so that it is rounded once, there), then
  // rounds: the significand is the top word, the rest the word below.
  static constexpr Float80 normRoundPack(unsigned sign, int exp, wide::U128 sig) {
    if ((sig.hi | sig.lo) == 0) return zero(sign);
    const int lz = wide::countlZero(sig);
    sig = wide::shiftLeft(sig, lz);
    exp -= lz;
    const bool tiny = exp < 1;
    if (tiny) sig = wide::shiftRightJam(sig, 1 - exp);
    return roundPack({sig.hi, exp, sign}, sig.lo, kIntBit, tiny);
  }

  static constexpr Float80 fromMagnitude(unsigned sign, std::uint64_t mag) {
    if (mag == 0) return Float80{};  // +0, as fild gives for 0
    const int lz = std::countl_zero(mag);
    return roundPack({mag << lz, kBias + 63 - lz, sign}, 0);
  }

  static constexpr Float80 fromDouble(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const auto sign = static_cast<unsigned>(bits >> 63);
    const auto e = static_cast<unsigned>((bits >> 52) & 0x7FF);
    const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
    if (e - 1u < 0x7FEu) return roundPack(widenNormal(d), 0);
    if (e == 0x7FF)
      return pack({kIntBit | (frac << 11) | (frac != 0 ? kQuietBit : 0), kMaxExp, sign});
    if (frac == 0) return zero(sign);
    const int lz = std::countl_zero(frac);  // 12 or more: a double denormal, normal here
    return roundPack({frac << lz, kBias - kDoubleBias - 52 + 64 - lz, sign}, 0);
  }

  // The exponent field of x taken as a value: denormals and zeros count as 1.
  static constexpr int effExp(Float80 x) { return x.exp() == 0 ? 1 : x.exp(); }

  // An encoding x87 refuses as an operand, the integer bit clear where the
  // exponent field is not 0: an unnormal, a pseudo-zero, a pseudo-infinity or a
  // pseudo-NaN. Arithmetic on one gives the default NaN.
  static constexpr bool unsupported(Float80 x) { return x.exp() != 0 && (x.m_ >> 63) == 0; }
  // Finite and supported: a zero, a denormal, a pseudo-denormal or a normal.
  static constexpr bool finite(unsigned e, std::uint64_t m) {
    return e - 1u < 0x7FFEu ? (m >> 63) != 0 : e == 0;
  }
  // Finite, not zero, and in the encoding x87 gives it: returned as it stands by x + 0.
  static constexpr bool canonicalNonzero(unsigned e, std::uint64_t m) {
    return e - 1u < 0x7FFEu ? (m >> 63) != 0 : e == 0 && m - 1u < kIntBit - 1u;
  }
  // Both normal and finite: the inline paths' operands.
  static constexpr bool bothNormal(unsigned ea, std::uint64_t ma, unsigned eb, std::uint64_t mb) {
    return ea - 1u < 0x7FFEu && eb - 1u < 0x7FFEu && ((ma & mb) >> 63) != 0;
  }

  // x87's choice between NaN operands; at least one of a, b is a NaN.
  static constexpr Float80 propagate(Float80 a, Float80 b) {
    const bool an = a.isNaN(), bn = b.isNaN();
    const Float80 qa = fromBits(a.se_, a.m_ | kQuietBit), qb = fromBits(b.se_, b.m_ | kQuietBit);
    if (!bn) return qa;
    if (!an) return qb;
    const bool aq = (a.m_ & kQuietBit) != 0, bq = (b.m_ & kQuietBit) != 0;
    if (aq != bq) return aq ? qa : qb;
    if (qa.m_ != qb.m_) return qa.m_ > qb.m_ ? qa : qb;
    return a.neg() ? qb : qa;
  }

  // The common cases inline, in 64-bit words: both normal and finite, the
  // exponents less than 64 apart and a result that stays normal, or 66 and more
  // apart (the smaller one then moves nothing); or one operand zero and the
  // other not a NaN. Everything else takes addSlow.
  static constexpr Float80 add(Float80 a, Float80 b, bool subtract) {
    const auto seb = static_cast<std::uint16_t>(b.se_ ^ (subtract ? 0x8000u : 0u));
    const unsigned ea = a.se_ & 0x7FFFu, eb = seb & 0x7FFFu;
    if (bothNormal(ea, a.m_, eb, b.m_)) {
      // Which is larger is data too: selected by masks.
      const bool aBig = (ea > eb) | ((ea == eb) & (a.m_ >= b.m_));
      const std::uint64_t big = 0 - static_cast<std::uint64_t>(aBig);
      const std::uint64_t mBig = b.m_ ^ ((a.m_ ^ b.m_) & big), mSmall = a.m_ ^ b.m_ ^ mBig;
      const unsigned eBig = eb ^ ((ea ^ eb) & static_cast<unsigned>(big)),
                     diff = eBig - (ea ^ eb ^ eBig);
      if (diff < 64) {
        int exp = static_cast<int>(eBig);
        const unsigned sign = (seb ^ ((a.se_ ^ seb) & static_cast<unsigned>(big))) >> 15;
        // The smaller significand aligned: whole units of the larger one's last
        // place, and the bits shifted out, at the top of a word.
        const std::uint64_t small = mSmall >> diff;
        const std::uint64_t lost = (mSmall << (63 - diff)) << 1;
        std::uint64_t hi = 0, rest = 0;  // the result's significand, and the bits below it
        if (((a.se_ ^ seb) & 0x8000u) == 0) {
          const std::uint64_t sum = mBig + small;
          // A carry moves one place up, the sum's last bit going below; by
          // masks, as carries are data.
          const std::uint64_t carry = sum < mBig;
          hi = (sum >> carry) | (carry << 63);
          rest = (lost >> carry) | (lost & carry) | ((sum << 63) & (0 - carry));
          exp += static_cast<int>(carry);
        } else {
          // mBig 2^64 - mSmall 2^(64 - diff) exactly, as top:low words.
          const std::uint64_t low = 0 - lost;
          const std::uint64_t top = mBig - small - (lost != 0 ? 1 : 0);
          if (top == 0) {
            if (low == 0) return Float80{};  // x - x is +0 when rounding to nearest
            return addSlow(a, b, subtract);
          }
          // More than one place cancels only when diff < 2, and then low has
          // at most its top bit: the shift loses nothing.
          const int lz = std::countl_zero(top);
          hi = (top << lz) | ((low >> 1) >> (63 - lz));
          rest = low << lz;
          exp -= lz;
          if (exp < 1) return addSlow(a, b, subtract);
        }
        return roundPack({hi, exp, sign}, rest);
      }
      // Below a quarter of the larger one's last place, even where the
      // larger one is a power of two and a difference falls a binade.
      if (diff >= 66) return aBig ? a : fromBits(seb, b.m_);
    }
    if ((eb | b.m_) == 0 && canonicalNonzero(ea, a.m_)) return a;  // x + 0 = x, denormals included
    if ((ea | a.m_) == 0 && canonicalNonzero(eb, b.m_)) return fromBits(seb, b.m_);
    return addSlow(a, b, subtract);
  }

  [[gnu::noinline]] static constexpr Float80 addSlow(Float80 a, Float80 b, bool subtract) {
    if (unsupported(a) || unsupported(b)) return defaultNaN();
    if (a.isNaN() || b.isNaN()) return propagate(a, b);
    if (subtract) b.se_ ^= 0x8000u;
    if (a.exp() == kMaxExp) {
      if (b.exp() == kMaxExp && a.neg() != b.neg()) return defaultNaN();
      return a;
    }
    if (b.exp() == kMaxExp) return b;
    int ea = effExp(a), eb = effExp(b);
    if (ea < eb || (ea == eb && a.m_ < b.m_)) {
      const Float80 t = a;
      a = b;
      b = t;
      const int te = ea;
      ea = eb;
      eb = te;
    }
    // |a| >= |b|. Significands sit one bit below the top, leaving room for a carry.
    const wide::U128 ma = {a.m_ >> 1, a.m_ << 63};
    const wide::U128 mb = wide::shiftRightJam({b.m_ >> 1, b.m_ << 63}, ea - eb);
    if (a.neg() == b.neg()) return normRoundPack(a.sign(), ea + 1, wide::add(ma, mb));
    if (ma.hi == mb.hi && ma.lo == mb.lo) return Float80{};  // x - x is +0 to nearest
    return normRoundPack(a.sign(), ea + 1, wide::sub(ma, mb));
  }

  // Inline when both are normal and finite and the product stays normal.
  static constexpr Float80 mul(Float80 a, Float80 b) {
    const unsigned ea = a.se_ & 0x7FFFu, eb = b.se_ & 0x7FFFu;
    if (bothNormal(ea, a.m_, eb, b.m_)) {
      const Unrounded p = normal::product(a.unpack(), b.unpack());
      if (p.x.exp >= 1 && p.x.exp < kMaxExp) return roundPack(p.x, p.rest);
    }
    // A zero times anything finite: a signed zero, without the call.
    const bool aZero = (ea | a.m_) == 0 && finite(eb, b.m_),
               bZero = (eb | b.m_) == 0 && finite(ea, a.m_);
    if (aZero | bZero) return zero(a.sign() ^ b.sign());
    return mulSlow(a, b);
  }

  [[gnu::noinline]] static constexpr Float80 mulSlow(Float80 a, Float80 b) {
    if (unsupported(a) || unsupported(b)) return defaultNaN();
    if (a.isNaN() || b.isNaN()) return propagate(a, b);
    const unsigned sign = a.sign() ^ b.sign();
    if (a.exp() == kMaxExp || b.exp() == kMaxExp) {
      if (a.m_ == 0 || b.m_ == 0) return defaultNaN();  // inf * 0
      return inf(sign);
    }
    if (a.m_ == 0 || b.m_ == 0) return zero(sign);
    return normRoundPack(sign, effExp(a) + effExp(b) - kBias + 1, wide::mul64(a.m_, b.m_));
  }

  // Inline when both are normal and finite and the quotient stays normal: the
  // significands are normalised already, so one division and one rounding step.
  static constexpr Float80 div(Float80 a, Float80 b) {
    const unsigned ea = a.se_ & 0x7FFFu, eb = b.se_ & 0x7FFFu;
    if (bothNormal(ea, a.m_, eb, b.m_)) {
      const std::uint64_t below = a.m_ < b.m_;
      const int exp = static_cast<int>(ea) - static_cast<int>(eb) + kBias - static_cast<int>(below);
      if (exp >= 1 && exp < kMaxExp) {
        // a.m_ 2^(63 + below) / b.m_: a quotient with its top bit set.
        const wide::QuotRem d = wide::div128(a.m_ >> (1 - below), (a.m_ << 63) & (below - 1), b.m_);
        // The remainder against what is left of the divisor: equal at a half.
        return roundPack({d.q, exp, a.sign() ^ b.sign()}, d.r, b.m_ - d.r);
      }
    }
    return divSlow(a, b);
  }

  [[gnu::noinline]] static constexpr Float80 divSlow(Float80 a, Float80 b) {
    if (unsupported(a) || unsupported(b)) return defaultNaN();
    if (a.isNaN() || b.isNaN()) return propagate(a, b);
    const unsigned sign = a.sign() ^ b.sign();
    if (a.exp() == kMaxExp) return b.exp() == kMaxExp ? defaultNaN() : inf(sign);
    if (b.exp() == kMaxExp) return zero(sign);
    if (b.m_ == 0) return a.m_ == 0 ? defaultNaN() : inf(sign);  // x / 0 with the trap masked
    if (a.m_ == 0) return zero(sign);
    int ea = effExp(a), eb = effExp(b);
    std::uint64_t ma = a.m_, mb = b.m_;
    const int la = std::countl_zero(ma), lb = std::countl_zero(mb);
    ma <<= la;
    mb <<= lb;
    ea -= la;
    eb -= lb;
    // A 64-bit quotient of the normalised significands, the remainder telling
    // the rest.
    int exp = ea - eb + kBias;
    wide::U128 num = {ma >> 1, ma << 63};
    if (ma < mb) {
      num = {ma, 0};
      --exp;
    }
    const wide::QuotRem d = wide::div128(num.hi, num.lo, mb);
    return normRoundPack(sign, exp, {d.q, restOf(d.r, mb)});
  }

  // -1, 0, 1 for less, equal, greater; 2 when unordered. Two normals inline.
  static constexpr int compare(Float80 a, Float80 b) {
    const unsigned ea = a.se_ & 0x7FFFu, eb = b.se_ & 0x7FFFu;
    if (bothNormal(ea, a.m_, eb, b.m_)) {
      if (a.neg() != b.neg()) return a.neg() ? -1 : 1;
      if (ea == eb && a.m_ == b.m_) return 0;
      const bool less = ea < eb || (ea == eb && a.m_ < b.m_);
      return less != a.neg() ? -1 : 1;
    }
    return compareSlow(a, b);
  }

  // A pseudo-denormal ranks as the value it denotes (the exponent field read as 1).
  [[gnu::noinline]] static constexpr int compareSlow(Float80 a, Float80 b) {
    if (unordered(a) || unordered(b)) return 2;
    if (a.m_ == 0 && b.m_ == 0) return 0;  // +0 == -0
    if (a.neg() != b.neg()) return a.neg() ? -1 : 1;
    const int xa = effExp(a), xb = effExp(b);
    if (xa == xb && a.m_ == b.m_) return 0;
    const bool less = xa < xb || (xa == xb && a.m_ < b.m_);
    return less != a.neg() ? -1 : 1;
  }
};

inline Float80::Float80(long double v) {
#if LDBL_MANT_DIG == 53
  *this = fromDouble(static_cast<double>(v));
#elif LDBL_MANT_DIG == 106  // double-double: the exact sum of two doubles, rounded once
  const double hi = static_cast<double>(v), lo = static_cast<double>(v - hi);
  *this = lo == 0 || hi - hi != 0 ? fromDouble(hi) : Float80(hi) + Float80(lo);
#elif LDBL_MANT_DIG == 64 || LDBL_MANT_DIG == 113
  struct Bytes {
    unsigned char b[sizeof(long double)];
  };
  const Bytes bytes = std::bit_cast<Bytes>(v);
  const bool little = std::endian::native == std::endian::little;
  const auto word = [&](int at) {  // the 64-bit word at byte `at`, in the machine's order
    std::uint64_t w = 0;
    for (int i = 0; i < 8; ++i)
      w |= std::uint64_t{bytes.b[at + i]} << (little ? 8 * i : 56 - 8 * i);
    return w;
  };
#if LDBL_MANT_DIG == 64
  // x87 itself: the significand, then the sign and exponent.
  *this = fromBits(static_cast<std::uint16_t>(bytes.b[8] | bytes.b[9] << 8), word(0));
#else
  // binary128: the sign, the same 15-bit exponent, 112 fraction bits.
  const std::uint64_t hi = word(little ? 8 : 0), lo = word(little ? 0 : 8);
  const bool neg = (hi >> 63) != 0;
  const int e = static_cast<int>((hi >> 48) & kMaxExp);
  const std::uint64_t top = ((hi & 0xFFFFFFFFFFFFu) << 15) | (lo >> 49), rest = lo << 15;
  if (e == kMaxExp)  // a NaN keeps the top of its payload, quieted
    *this = pack({kIntBit | top | ((top | rest) != 0 ? kQuietBit : 0), kMaxExp, neg});
  else if (e == 0)  // subnormal: a denormal, rounded in place
    *this = roundPack({top, 0, neg}, rest, kIntBit, true);
  else
    *this = roundPack({kIntBit | top, e, neg}, rest);
#endif
#else
  static_assert(sizeof(long double) == 0, "no conversion from this long double format");
#endif
}

#if defined(SOLVERS_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
using Real = Float80;
inline constexpr bool kSoftware = true;
#else
using Real = long double;
inline constexpr bool kSoftware = false;
#endif

namespace normal {

// What sends a chain back to Float80, gathered on the way and tested once: an
// operand that is not a normal double; a significand whose top bit is clear (a
// sum that cancelled 61 places or more, or a rounding that carried out).
struct Checks {
  unsigned special = 0;
  std::uint64_t tops = ~std::uint64_t{0};
  constexpr bool failed() const { return special != 0 || (tops >> 63) == 0; }
};

// x taken apart; marks a zero, denormal, infinity or NaN.
constexpr Unpacked widen(double x, Checks& k) {
  const auto e = static_cast<unsigned>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7FF);
  k.special |= static_cast<unsigned>(e - 1u >= 0x7FEu);
  return widenNormal(x);
}

// r rounded as Float80 rounds, without a branch; a carry out (1.11...1 up to
// 10.00...0) leaves 0, marked.
constexpr Unpacked round(Unrounded r, Checks& k) {
  const std::uint64_t sig = r.x.sig + roundsUp(r.x.sig, r.rest);
  k.tops &= sig;
  return {sig, r.x.exp, r.x.sign};
}

// a + b or a - b over 61 places apart, where the smaller one no longer fits
// the 128 bits: by the full type, exact at any distance. The result is a
// normal like the larger one.
[[gnu::noinline]] constexpr Unpacked farAdd(Unpacked a, Unpacked b, unsigned flip) {
  const Float80 x = Float80::pack(a), y = Float80::pack(b);
  return (flip != 0 ? x - y : x + y).unpack();
}

// a + b, or a - b with flip 1, of normal values, normalised, before its
// rounding: both placed 2 below the top of 128 bits, then down to the larger
// exponent (exact up to 61 apart, else farAdd, rounded already), b negated for
// unlike signs; the sum stays below 2^127 in magnitude, and its sign flips
// a's. Marks a sum that cancelled 61 places or more (or to 0).
constexpr Unrounded sum(Unpacked a, Unpacked b, unsigned flip, Checks& k) {
  const int e = a.exp > b.exp ? a.exp : b.exp;
  const unsigned ca = static_cast<unsigned>(e - a.exp) + 2,
                 cb = static_cast<unsigned>(e - b.exp) + 2;
  if ((ca | cb) > 63) [[unlikely]]
    return {farAdd(a, b, flip), 0};
  // c places below 2^128, 64 - c in 1..62 for the c used.
  const auto placed = [](std::uint64_t m, unsigned c) -> wide::U128 {
    return {m >> c, m << ((64 - c) & 63)};
  };
  const wide::U128 s = wide::add(placed(a.sig, ca & 63),
                                 wide::negateIf(placed(b.sig, cb & 63), a.sign ^ b.sign ^ flip));
  const auto neg = static_cast<unsigned>(s.hi >> 63);
  const wide::U128 mag = wide::negateIf(s, neg);
  // With 61 places or more cancelled (or none left) the top bit stays clear.
  const auto msb = static_cast<unsigned>(std::bit_width(mag.hi | 1)) - 1;
  const unsigned lz = 63 - msb;
  const std::uint64_t top = (mag.hi << lz) | ((mag.lo >> 1) >> msb);
  k.tops &= top;
  return {{top, e + 2 - static_cast<int>(lz), a.sign ^ neg}, mag.lo << lz};
}

// The chain's steps, rounded. Each add inline where it is used: a chain of them
// as calls runs about a sixth slower.
constexpr Unpacked mul(Unpacked a, Unpacked b, Checks& k) { return round(product(a, b), k); }
[[gnu::always_inline]] constexpr Unpacked add(Unpacked a, Unpacked b, unsigned flip, Checks& k) {
  return round(sum(a, b, flip, k), k);
}

}  // namespace normal

}  // namespace EXT

#if defined(__clang__) && !defined(__wasm__)
#pragma float_control(pop)
#endif
