// SPDX-License-Identifier: MIT
// x87 extended precision, native where the platform has it, in software elsewhere.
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
//   EXT::Real(x)               exact, from any integer up to 64 bits or a double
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
// Cost: a few integer operations per + - *, one 128-by-64-bit division per /. The
// 128-bit steps are the primitives of EXT::wide: the compiler's 128-bit integer
// where it has one (divq on x86-64), else 64-bit words (32-bit arm, i686);
// defining SOLVERS_PORTABLE_WIDE takes the words everywhere.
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

// clang's precise model over this header's code, whatever the command line
// (see exactness.hpp), and no contraction.
#if defined(__clang__) && !defined(__wasm__)  // not on WebAssembly (clang 14)
#pragma float_control(precise, on, push)
#pragma clang fp contract(off)
#endif

// The compiler's 128-bit integer where it has one, else pairs of 64-bit words.
// SOLVERS_PORTABLE_WIDE takes the words everywhere, so that x86 tests them
// against x87.
#if defined(__SIZEOF_INT128__) && !defined(SOLVERS_PORTABLE_WIDE)
#define EXT_WIDE_INT128 1
#else
#define EXT_WIDE_INT128 0
#endif

namespace EXT {

// The word-level steps Float80's operations are built from.
namespace wide {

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

// a * b, exact.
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

// (hi:lo) / d and its remainder, for a quotient below 2^64 (hi < d).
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

// x << n, 0 <= n < 128.
constexpr U128 shiftLeft(U128 x, int n) {
  if (n == 0) return x;
  if (n >= 64) return {x.lo << (n - 64), 0};
  return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}

// x >> n with every bit shifted out or-ed into the last place (sticky).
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

}  // namespace wide

class Float80 {
 public:
  constexpr Float80() = default;
  // Exact: every double and every integer of up to 64 bits is a Float80.
  constexpr Float80(double d) { *this = fromDouble(d); }  // NOLINT: widening, as a double would
  template <std::integral I>
  constexpr Float80(I i) {  // NOLINT
    if constexpr (std::is_signed_v<I>) {
      const auto v = static_cast<std::int64_t>(i);
      const std::uint64_t mag =
          v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      *this = fromMagnitude(v < 0, mag);
    } else {
      *this = fromMagnitude(false, static_cast<std::uint64_t>(i));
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

  constexpr explicit operator double() const;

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
  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxExp = 0x7FFF;
  static constexpr std::uint64_t kInt = std::uint64_t{1} << 63;  // the integer bit
  static constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;

  std::uint64_t m_ = 0;
  std::uint16_t se_ = 0;

  // Every value the inline conversion leaves: NaNs, infinities, zeros,
  // denormals, values out of the double's normal range, and unsupported encodings.
  [[gnu::noinline]] constexpr double toDoubleSlow() const {
    const std::uint64_t sign = static_cast<std::uint64_t>(neg()) << 63;
    if (unsupported(*this))
      return std::bit_cast<double>(std::uint64_t{0xFFF8} << 48);  // default NaN
    if (exp() == kMaxExp) {
      if (isInf()) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
      return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | (std::uint64_t{1} << 51) |
                                   ((m_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
    }
    if (m_ == 0) return std::bit_cast<double>(sign);
    int e = effExp(*this);
    const int lz = std::countl_zero(m_);
    std::uint64_t m = m_ << lz;
    e -= lz;
    // value = m * 2^(e - kBias - 63); the double's biased exponent for m's top bit:
    int de = e - kBias + 1023;
    std::uint64_t bits = 0;
    if (de >= 1) {
      // Keep 53 bits, round on the 11 below; a carry into the exponent field
      // (up to infinity) comes out of the addition by itself.
      std::uint64_t keep = m >> 11;
      const std::uint64_t low = m & 0x7FF;
      if (low > 0x400 || (low == 0x400 && (keep & 1) != 0)) ++keep;
      if (de >= 0x7FF) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
      bits = (static_cast<std::uint64_t>(de - 1) << 52) + keep;
    } else {
      // A double denormal: the value in units of 2^-1074 is m >> (11 + 1 - de).
      const int shift = 12 - de;
      if (shift >= 66) return std::bit_cast<double>(sign);  // below half the least denormal
      const wide::U128 units = wide::shiftRightJam({m, 0}, shift);
      std::uint64_t keep = units.hi;
      if (units.lo > kInt || (units.lo == kInt && (keep & 1) != 0)) ++keep;
      bits = keep;  // reaching 2^52 makes the least normal double by itself
    }
    return std::bit_cast<double>(sign | bits);
  }

  constexpr bool neg() const { return (se_ & 0x8000u) != 0; }
  constexpr int exp() const { return se_ & 0x7FFF; }
  constexpr bool isNaN() const { return exp() == kMaxExp && (m_ << 1) != 0; }
  constexpr bool isInf() const { return exp() == kMaxExp && (m_ << 1) == 0; }
  // A NaN or an unsupported encoding: compares unordered.
  static constexpr bool unordered(Float80 x) {
    return x.exp() == kMaxExp ? x.m_ != kInt : x.exp() != 0 && (x.m_ >> 63) == 0;
  }

  static constexpr Float80 pack(bool neg, int exp, std::uint64_t m) {
    return fromBits(static_cast<std::uint16_t>((neg ? 0x8000u : 0u) | static_cast<unsigned>(exp)),
                    m);
  }
  static constexpr Float80 inf(bool neg) { return pack(neg, kMaxExp, kInt); }
  static constexpr Float80 defaultNaN() { return pack(true, kMaxExp, kInt | kQuiet); }

  static constexpr Float80 fromMagnitude(bool neg, std::uint64_t mag) {
    if (mag == 0) return Float80{};  // +0, as fild gives for 0
    const int lz = std::countl_zero(mag);
    return pack(neg, kBias + 63 - lz, mag << lz);
  }

  static constexpr Float80 fromDouble(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const bool neg = (bits >> 63) != 0;
    const int e = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
    if (e == 0x7FF) return pack(neg, kMaxExp, kInt | (frac << 11) | (frac != 0 ? kQuiet : 0));
    if (e == 0) {
      if (frac == 0) return pack(neg, 0, 0);
      const int lz = std::countl_zero(frac);  // 12 or more
      return pack(neg, kBias - 1023 - 52 + 63 - lz + 1, frac << lz);
    }
    return pack(neg, e - 1023 + kBias, kInt | (frac << 11));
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
    return e - 1u < 0x7FFEu ? (m >> 63) != 0 : e == 0 && m - 1u < kInt - 1u;
  }

  // x87's choice between NaN operands; at least one of a, b is a NaN.
  static constexpr Float80 propagate(Float80 a, Float80 b) {
    const bool an = a.isNaN(), bn = b.isNaN();
    const Float80 qa = fromBits(a.se_, a.m_ | kQuiet), qb = fromBits(b.se_, b.m_ | kQuiet);
    if (!bn) return qa;
    if (!an) return qb;
    const bool aq = (a.m_ & kQuiet) != 0, bq = (b.m_ & kQuiet) != 0;
    if (aq != bq) return aq ? qa : qb;
    if (qa.m_ != qb.m_) return qa.m_ > qb.m_ ? qa : qb;
    return a.neg() ? qb : qa;
  }

  // Round to nearest even: 1 when sig goes up, given the bits below it
  // (rest: the rounding bit at its top, the others sticky).
  static constexpr std::uint64_t roundsUp(std::uint64_t sig, std::uint64_t rest) {
    return static_cast<std::uint64_t>((rest > kInt) | ((rest == kInt) & ((sig & 1) != 0)));
  }

  // The one rounding-and-packing step of every operation. sig is the result's
  // significand with its integer bit and exp its biased exponent, 1 or more;
  // or, when tiny (a result below the normal range), sig is aligned to the
  // denormal position, integer bit clear. up (0 or 1) is the rounding
  // increment. Overflows to infinity.
  static constexpr Float80 roundPack(bool neg, int exp, std::uint64_t sig, std::uint64_t up,
                                     bool tiny = false) {
    sig += up;
    if (sig == 0) {
      if (up == 0) return pack(neg, 0, 0);  // a tiny result of 0
      sig = kInt;                           // carried out: 1.111...1 rounded up to 10.000...0
      ++exp;
    }
    // A denormal has the exponent field 0, unless it rounded up to the least normal.
    if (tiny) exp = static_cast<int>(sig >> 63);
    if (exp >= kMaxExp) return inf(neg);
    return pack(neg, exp, sig);
  }

  // Normalises sig * 2^(exp - kBias - 127), shifts a result below the normal
  // range to the denormal position (so that it is rounded once, there), then
  // rounds: the significand is the top word, the rest the word below.
  static constexpr Float80 normRoundPack(bool neg, int exp, wide::U128 sig) {
    if ((sig.hi | sig.lo) == 0) return pack(neg, 0, 0);
    const int lz = wide::countlZero(sig);
    sig = wide::shiftLeft(sig, lz);
    exp -= lz;
    const bool tiny = exp < 1;
    if (tiny) sig = wide::shiftRightJam(sig, 1 - exp);
    return roundPack(neg, exp, sig.hi, roundsUp(sig.hi, sig.lo), tiny);
  }

  // The common cases inline, in 64-bit words: both normal and finite, the
  // exponents less than 64 apart and a result that stays normal, or 66 and more
  // apart (the smaller one then moves nothing); or one operand zero and the
  // other not a NaN. Everything else takes addSlow.
  static constexpr Float80 add(Float80 a, Float80 b, bool subtract) {
    const auto seb = static_cast<std::uint16_t>(b.se_ ^ (subtract ? 0x8000u : 0u));
    const unsigned ea = a.se_ & 0x7FFFu, eb = seb & 0x7FFFu;
    if (ea - 1u < 0x7FFEu && eb - 1u < 0x7FFEu && ((a.m_ & b.m_) >> 63) != 0) {
      // Which is larger is data too: selected by masks.
      const bool aBig = (ea > eb) | ((ea == eb) & (a.m_ >= b.m_));
      const std::uint64_t big = 0 - static_cast<std::uint64_t>(aBig);
      const std::uint64_t mBig = b.m_ ^ ((a.m_ ^ b.m_) & big), mSmall = a.m_ ^ b.m_ ^ mBig;
      const unsigned eBig = eb ^ ((ea ^ eb) & static_cast<unsigned>(big)),
                     diff = eBig - (ea ^ eb ^ eBig);
      if (diff < 64) {
        int exp = static_cast<int>(eBig);
        const bool neg = ((seb ^ ((a.se_ ^ seb) & static_cast<unsigned>(big))) & 0x8000u) != 0;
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
        return roundPack(neg, exp, hi, roundsUp(hi, rest));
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
    if (a.neg() == b.neg()) return normRoundPack(a.neg(), ea + 1, wide::add(ma, mb));
    if (ma.hi == mb.hi && ma.lo == mb.lo) return pack(false, 0, 0);  // x - x is +0 to nearest
    return normRoundPack(a.neg(), ea + 1, wide::sub(ma, mb));
  }

  // Inline when both are normal and finite and the product stays normal.
  static constexpr Float80 mul(Float80 a, Float80 b) {
    const unsigned ea = a.se_ & 0x7FFFu, eb = b.se_ & 0x7FFFu;
    if (ea - 1u < 0x7FFEu && eb - 1u < 0x7FFEu && ((a.m_ & b.m_) >> 63) != 0) {
      const wide::U128 p = wide::mul64(a.m_, b.m_);  // top bit at 127 or 126
      const int top = static_cast<int>(p.hi >> 63);
      const int exp = static_cast<int>(ea + eb) - kBias + top;
      if (exp >= 1 && exp < kMaxExp) {
        // Up one place when the top bit is clear, in 64-bit words.
        const auto shift = static_cast<unsigned>(1 - top);
        const std::uint64_t hi = (p.hi << shift) | ((p.lo >> 63) & shift);
        return roundPack(((a.se_ ^ b.se_) & 0x8000u) != 0, exp, hi, roundsUp(hi, p.lo << shift));
      }
    }
    // A zero times anything finite: a signed zero, without the call.
    const bool aZero = (ea | a.m_) == 0 && finite(eb, b.m_),
               bZero = (eb | b.m_) == 0 && finite(ea, a.m_);
    if (aZero | bZero) return pack(((a.se_ ^ b.se_) & 0x8000u) != 0, 0, 0);
    return mulSlow(a, b);
  }

  [[gnu::noinline]] static constexpr Float80 mulSlow(Float80 a, Float80 b) {
    if (unsupported(a) || unsupported(b)) return defaultNaN();
    if (a.isNaN() || b.isNaN()) return propagate(a, b);
    const bool neg = a.neg() != b.neg();
    if (a.exp() == kMaxExp || b.exp() == kMaxExp) {
      if (a.m_ == 0 || b.m_ == 0) return defaultNaN();  // inf * 0
      return inf(neg);
    }
    if (a.m_ == 0 || b.m_ == 0) return pack(neg, 0, 0);
    return normRoundPack(neg, effExp(a) + effExp(b) - kBias + 1, wide::mul64(a.m_, b.m_));
  }

  // Inline when both are normal and finite and the quotient stays normal: the
  // significands are normalised already, so one division and one rounding step.
  static constexpr Float80 div(Float80 a, Float80 b) {
    const unsigned ea = a.se_ & 0x7FFFu, eb = b.se_ & 0x7FFFu;
    if (ea - 1u < 0x7FFEu && eb - 1u < 0x7FFEu && ((a.m_ & b.m_) >> 63) != 0) {
      const std::uint64_t below = a.m_ < b.m_;
      const int exp = static_cast<int>(ea) - static_cast<int>(eb) + kBias - static_cast<int>(below);
      if (exp >= 1 && exp < kMaxExp) {
        // a.m_ 2^(63 + below) / b.m_: a quotient with its top bit set.
        const wide::QuotRem d = wide::div128(a.m_ >> (1 - below), (a.m_ << 63) & (below - 1), b.m_);
        // Up when the remainder is above half the divisor, or a half and q odd
        // (r < b.m_, so b.m_ - r does not wrap; r == 0 is below).
        const std::uint64_t other = b.m_ - d.r;
        const auto up =
            static_cast<std::uint64_t>((d.r > other) | ((d.r == other) & ((d.q & 1) != 0)));
        return roundPack(((a.se_ ^ b.se_) & 0x8000u) != 0, exp, d.q, up);
      }
    }
    return divSlow(a, b);
  }

  [[gnu::noinline]] static constexpr Float80 divSlow(Float80 a, Float80 b) {
    if (unsupported(a) || unsupported(b)) return defaultNaN();
    if (a.isNaN() || b.isNaN()) return propagate(a, b);
    const bool neg = a.neg() != b.neg();
    if (a.exp() == kMaxExp) return b.exp() == kMaxExp ? defaultNaN() : inf(neg);
    if (b.exp() == kMaxExp) return pack(neg, 0, 0);
    if (b.m_ == 0) return a.m_ == 0 ? defaultNaN() : inf(neg);  // x / 0 with the trap masked
    if (a.m_ == 0) return pack(neg, 0, 0);
    int ea = effExp(a), eb = effExp(b);
    std::uint64_t ma = a.m_, mb = b.m_;
    const int la = std::countl_zero(ma), lb = std::countl_zero(mb);
    ma <<= la;
    mb <<= lb;
    ea -= la;
    eb -= lb;
    // A 64-bit quotient of the normalised significands, then what the remainder
    // says of the rest: zero, below a half, a half, above a half.
    int exp = ea - eb + kBias;
    wide::U128 num = {ma >> 1, ma << 63};
    if (ma < mb) {
      num = {ma, 0};
      --exp;
    }
    const wide::QuotRem d = wide::div128(num.hi, num.lo, mb);
    std::uint64_t rest = 0;
    if (d.r != 0) {
      // 2r against mb without overflow: r < mb < 2^64.
      const bool half = d.r == mb - d.r, above = d.r > mb - d.r;
      rest = half ? kInt : above ? kInt | 1 : 1;
    }
    return normRoundPack(neg, exp, {d.q, rest});
  }

  // -1, 0, 1 for less, equal, greater; 2 when unordered. Two normals inline.
  static constexpr int compare(Float80 a, Float80 b) {
    const unsigned ea = a.se_ & 0x7FFFu, eb = b.se_ & 0x7FFFu;
    if (ea - 1u < 0x7FFEu && eb - 1u < 0x7FFEu && ((a.m_ & b.m_) >> 63) != 0) {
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

constexpr Float80::operator double() const {
  // A normal value whose double is normal or rounds up to infinity: one shift
  // and a rounding increment (half to even on the 11 bits dropped); a carry
  // runs into the exponent field by itself. NaNs, infinities, zeros and
  // denormals fall outside the exponent range tested.
  const int de = exp() - kBias + 1023;  // the double's biased exponent
  if (static_cast<unsigned>(de - 1) < 0x7FEu && (m_ >> 63) != 0) {
    const std::uint64_t sign = static_cast<std::uint64_t>(neg()) << 63;
    const std::uint64_t keep = m_ >> 11;
    const std::uint64_t up = ((m_ & 0x7FF) + 0x3FF + (keep & 1)) >> 11;
    return std::bit_cast<double>(sign | ((static_cast<std::uint64_t>(de - 1) << 52) + keep + up));
  }
  return toDoubleSlow();
}

#if defined(SOLVERS_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
using Real = Float80;
inline constexpr bool kSoftware = true;
#else
using Real = long double;
inline constexpr bool kSoftware = false;
#endif

}  // namespace EXT

#if defined(__clang__) && !defined(__wasm__)
#pragma float_control(pop)
#endif
