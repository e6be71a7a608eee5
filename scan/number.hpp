// SPDX-License-Identifier: MIT
// The reader's "%lf": one lexer, one converter, and the reader of numbers.
// Checked by tests/scan/{lexer,window}_test.cpp, tests/conic/scanner_test.cpp
// (against fscanf) and fuzz/scanner_fuzz.cpp.
//
// "%lf" as glibc's fscanf reads it: the same return value, the same stored
// bits, the same bytes consumed and the same end-of-input state. One lexer
// (Floating::lex, on the "%d" rule's start) fills the record; one converter
// (toDouble) turns it into a double:
//   - at most 19 digits that fit in 53 bits with a power of ten within 22:
//     one exact double operation, correctly rounded (no division for an
//     integer);
//   - else, at most 19 digits: fast_float's Eisel-Lemire step where the build
//     has fast_float;
//   - else (more digits, or a case that step leaves open), the token's bytes:
//     fast_float, else the standard library's from_chars, else strtod (a
//     library without floating from_chars). Hexadecimal numbers and what
//     from_chars finds out of range go to strtod.
#pragma once

#include <cstdint>
#include <cstring>

#include "scan/window.hpp"

#if SOLVERS_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace scan {

// Digit runs read off the digit marks of the 64 bytes from `at`, for a token
// that the white space at `stop` ends among them: a run that reaches `stop`
// ends the token.
struct Marked {
  static constexpr bool kMarked = true;
  const char* at;
  // The bytes that are no digits.
  u64 others;
  const char* stop;
  size_t operator()(const char* q, const char*) const {
    return static_cast<size_t>(std::countr_zero(others >> (q - at)));
  }
};

#if defined(__SSE2__)
// 5^-k modulo 2^64, k = 0..16: a multiple of 5^k times it is the multiple's
// quotient. Newton's step doubles the low bits that are right (5 * 5 = 1
// modulo 8).
inline constexpr auto kInverse5 = [] {
  std::array<u64, 17> t{};
  u64 p = 1;
  for (u64& x : t) {
    u64 y = p;
    for (int i = 0; i < 6; ++i) y *= 2 - p * y;
    x = y;
    p *= 5;
  }
  return t;
}();
// 16 bytes of ones, then 16 of zeros: n kept from kKeep + 16 - n.
alignas(32) inline constexpr char kKeep[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1};
// The value of the n (at most 16) digits at p with no branch on n, which
// varies from token to token: the 16 bytes from p, those after the digits
// made zeros, by pairs, fours and eights; then that value, the digits' times
// 10^(16 - n), divided exactly. Reads 16 bytes.
inline u64 sixteen(const char* p, size_t n) {
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - n));
  const __m128i v = _mm_and_si128(
      _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0')), keep);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ten = _mm_set1_epi32(0x0001000A);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), ten),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), ten));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
  const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
  const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  return ((u64{high} * 100000000 + low) >> (16 - n)) * kInverse5[16 - n];
}
#endif

// The value of the n (at most 19) digits of a fraction at p.
inline u64 fractionValue(const char* p, size_t n) {
#if defined(__SSE2__)
  if (n <= 16) return sixteen(p, n);
#endif
  return value(p, n);
}

// The rest of Floating::lex, out of line: a token of no digits before its end
// or its "." (nan, inf, a sign alone, a byte that begins no number), and a
// hexadecimal one from its "0x" at q.
bool lexOther(const char* q, const char* e, bool final, Number& n);
bool lexHex(const char* q, const char* e, bool final, Number& n);

// "%lf": a sign, digits with one "." among them, and an exponent ("e", a
// sign, digits) after at least one digit; an exponent without digits is
// consumed and ignored. Or "nan", "inf", "infinity" in any case, or a
// hexadecimal number.
struct Floating {
  template <class Runs>
  static bool lex(const char* p, const char* e, bool final, Number& n, Runs runs);
};

template <class Runs>
inline bool Floating::lex(const char* p, const char* e, bool final, Number& n, Runs runs) {
  const char* const q = lexSigned(p, e, n, runs);
  const char* r = q + n.digits;
  n.kind = Number::kDecimal;
  // Digits up to the white space: an integer.
  if (r == runs.stop && n.digits > 0) {
    n.last = n.valueLast = r;
    return true;
  }
  // Marked runs end before the white space at runs.stop, before e.
  constexpr bool kInside = Runs::kMarked;
  char c = kInside || r < e ? *r : '\0';
  const bool hex = (c | 0x20) == 'x' && n.digits == 1 && *q == '0';
  if (hex || (c != '.' && n.digits == 0)) [[unlikely]] {
    if constexpr (Runs::kMarked) return false;
    return hex ? lexHex(q, e, final, n) : lexOther(q, e, final, n);
  }
  if (c == '.') {
    const char* const f = r + 1;
    const size_t fraction = runs(f, e);
    n.digits += static_cast<i64>(fraction);
    if (n.digits <= 19) n.significand = n.significand * kTen[fraction] + fractionValue(f, fraction);
    n.power = -static_cast<i64>(fraction);
    r = f + fraction;
    c = kInside || r < e ? *r : '\0';
    // "." and "-.": consumed, no number.
    if (n.digits == 0) n.kind = Number::kNone;
    if (r == runs.stop) {
      n.last = n.valueLast = r;
      return true;
    }
  }
  n.valueLast = r;
  if ((c | 0x20) == 'e' && n.digits > 0) {
    const char* s = r + 1;
    const bool down = (kInside || s < e) && *s == '-';
    s += (kInside || s < e) && (*s == '-' || *s == '+');
    const size_t digits = runs(s, e);
    if (digits > 0) {
      // Beyond 9 digits it saturates: with at most 19 significant digits
      // the value is then 0 or infinite; with more the bytes decide.
      i64 v = 2'000'000'000;
      if (digits <= 8) {
        // One step for every length: a branch on it would be mispredicted.
        v = static_cast<i64>(lead(word(s), digits));
      } else {
        const char* d = s;
        while (d < s + digits && *d == '0') ++d;
        const auto rest = static_cast<size_t>(s + digits - d);
        if (rest <= 9) v = static_cast<i64>(value(d, rest));
      }
      // -v when down, without a branch: random signs are not foreseen.
      n.power += (v ^ -i64{down}) + i64{down};
      n.valueLast = s + digits;
    }
    r = s + digits;
  }
  if (!kInside && r == e && !final) return false;
  n.last = r;
  return true;
}

// 1e0 to 1e22, each exact, and their negatives.
inline constexpr auto kExact = [] {
  std::array<std::array<double, 23>, 2> t{};
  double v = 1;
  for (size_t i = 0; i < 23; ++i, v *= 10) {
    t[0][i] = v;
    t[1][i] = -v;
  }
  return t;
}();

// The rest of toDouble, out of line: from the token's bytes.
bool convertBytes(const Number& n, double& x);

// The record's value, correctly rounded: false only when the token is no
// number.
inline bool toDouble(const Number& n, double& x) {
  if (n.kind == Number::kDecimal && n.digits <= 19) [[likely]] {
    const u64 m = n.significand;
    const i64 power = n.power;
    if (power >= -22 && power <= 22) {
      if (m <= u64{1} << 53) {
        // One rounding of exact operands, the power's sign the number's: a
        // branch on random signs would be mispredicted.
        const auto& scale = kExact[n.negative];
        const auto v = static_cast<double>(m);
        x = power < 0 ? v / scale[static_cast<size_t>(-power)]
                      : v * scale[static_cast<size_t>(power)];
        return true;
      }
#if SOLVERS_FAST_FLOAT
      // More than 53 bits: with a power within 22, Eisel-Lemire's product
      // decides every case, so the test for one it leaves open goes.
      fast_float::to_float(
          n.negative, fast_float::compute_float<fast_float::binary_format<double>>(power, m), x);
      return true;
#endif
    }
#if SOLVERS_FAST_FLOAT
    const fast_float::adjusted_mantissa am =
        fast_float::compute_float<fast_float::binary_format<double>>(power, m);
    // A negative power: too close to a halfway point to tell from m alone.
    if (am.power2 >= 0) [[likely]] {
      fast_float::to_float(n.negative, am, x);
      return true;
    }
#endif
  }
  // Copies, so that n and x themselves stay out of memory.
  const Number copy = n;
  double y = 0;
  if (!convertBytes(copy, y)) return false;
  x = y;
  return true;
}

// The reader for numbers one after another: the white space and the digits
// of 64 bytes are marked at once, and each token's start, the white space
// after it and its digit runs read off the marks, so that the next token is
// found while this one is still being lexed; the lexer then only has to
// agree. Other tokens, and any the marks do not hold whole, are lexed with
// runs found as needed.
class NumberReader : public Reader {
 public:
  using Reader::Reader;

  // The next token from the marks, made anew from the next byte once when
  // they do not hold it whole; false if they still do not, for
  // scanAfterRefills.
  template <class L>
  bool next(Number& n) {
    for (bool fresh = false;; fresh = true) {
      if (marked<L>(n)) [[likely]]
        return true;
      if (fresh) return false;
      mark(pos_);
    }
  }
  // scanDouble's rest, out of line: the token lexed with runs found as
  // needed, refilling, and converted.
  int scanAfterRefills(double& x);

 private:
  // The next token from the marks, if they hold it whole.
  template <class L>
  bool marked(Number& n) {
    if (starts_ == 0) [[unlikely]]
      return false;
    // The token's start and the white space after it, in the block (before
    // end_, which no white space of the marks reaches).
    const auto start = static_cast<size_t>(std::countr_zero(starts_));
    const u64 after = spaces_ >> start;
    if (after == 0) [[unlikely]]
      return false;
    const char* const at = buf_ + blockAt_;
    const char* const stop = at + start + static_cast<size_t>(std::countr_zero(after));
    if (!L::lex(at + start, buf_ + end_, false, n, Marked{at, others_, stop})) return false;
    starts_ &= starts_ - 1;
    tokenAt_ = blockAt_ + start;
    // A token that ended before the white space after it leaves the marks
    // (by a branch: the next token's start waits for no lexing of this one).
    if (n.last != stop) [[unlikely]] {
      pos_ = static_cast<size_t>(n.last - buf_);
      starts_ = 0;
      return true;
    }
    pos_ = static_cast<size_t>(stop - buf_);
    return true;
  }

  // The white space and the digits of the 64 bytes from i; the bytes from
  // end_ on count as neither, so that a token the marks hold ends before
  // end_ and its lexer reads no byte from there.
  void mark(size_t i) {
    // In locals: a store to a member could alias the bytes read.
    const char* const at = buf_ + i;
    u64 spaces = 0;
    u64 digits = 0;
    for (size_t k = 0; k < 64; k += 16) {
      spaces |= u64{Blocks::mask(at + k, '\t', 4, ' ')} << k;
      digits |= u64{Blocks::mask(at + k, '0', 9, '0')} << k;
    }
    const u64 past = end_ - i < 64 ? ~u64{0} << (end_ - i) : 0;
    blockAt_ = i;
    spaces_ = spaces & ~past;
    others_ = ~digits | past;
    // Where a byte that is not white space follows white space, or i.
    starts_ = ~spaces_ & (spaces_ << 1 | 1);
  }

  // The white space and the bytes other than digits of the 64 bytes from
  // blockAt_ (bit i: byte blockAt_ + i); the token starts are the Reader's
  // starts_.
  size_t blockAt_ = 0;
  u64 spaces_ = 0;
  u64 others_ = 0;
};

// fscanf(in, "%lf", &x): 1 with x stored; 0 (no number) or -1 (the input
// ended before one began) with x unchanged. token() is not set.
inline int scanDouble(NumberReader& in, double& x) {
  Number n;
  if (in.next<Floating>(n)) [[likely]]
    return toDouble(n, x) ? 1 : 0;
  double y = 0;
  const int got = in.scanAfterRefills(y);
  if (got == 1) x = y;
  return got;
}

}  // namespace scan
