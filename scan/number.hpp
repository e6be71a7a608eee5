// SPDX-License-Identifier: MIT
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
//
// Checked by tests/scan/lexer_test.cpp, tests/conic/scanner_test.cpp
// (against fscanf) and fuzz/scanner_fuzz.cpp.
#pragma once

#include <cstdint>
#include <cstring>

#include "scan/window.hpp"

#if SOLVERS_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace scan {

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
  n.ended = false;
  // Digits up to the white space: an integer.
  if (r == runs.stop && n.digits > 0) {
    n.last = n.valueLast = r;
    return true;
  }
  char c = r < e ? *r : '\0';
  const bool hex = (c | 0x20) == 'x' && n.digits == 1 && *q == '0';
  if (hex || (c != '.' && n.digits == 0)) [[unlikely]] {
    if constexpr (Runs::kMarked) return false;
    return hex ? lexHex(q, e, final, n) : lexOther(q, e, final, n);
  }
  if (c == '.') {
    const char* const f = r + 1;
    const size_t fraction = runs(f, e);
    n.digits += static_cast<i64>(fraction);
    if (n.digits <= 19) n.significand = n.significand * kTen[fraction] + value(f, fraction);
    n.power = -static_cast<i64>(fraction);
    r = f + fraction;
    c = r < e ? *r : '\0';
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
    const bool down = s < e && *s == '-';
    s += s < e && (*s == '-' || *s == '+');
    const size_t digits = runs(s, e);
    if (digits > 0) {
      // Beyond 9 digits it saturates: with at most 19 significant digits
      // the value is then 0 or infinite; with more the bytes decide.
      i64 v = 2'000'000'000;
      if (digits <= 9) {
        v = static_cast<i64>(value(s, digits));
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
  if (r == e && !final) return false;
  n.ended = r == e;
  n.last = r;
  return true;
}

inline constexpr double kSigns[2] = {1, -1};
// 1e0 to 1e22, each exact.
inline constexpr auto kExact = [] {
  std::array<double, 23> t{};
  double v = 1;
  for (double& x : t) {
    x = v;
    v *= 10;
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
    if (m <= u64{1} << 53 && power >= -22 && power <= 22) {
      // One rounding of exact operands.
      double v = static_cast<double>(m);
      if (power < 0)
        v /= kExact[static_cast<size_t>(-power)];
      else
        v *= kExact[static_cast<size_t>(power)];
      // The sign without a branch, which random signs would mispredict.
      x = v * kSigns[n.negative];
      return true;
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
  // A copy: n itself stays out of memory.
  const Number copy = n;
  return convertBytes(copy, x);
}

// fscanf(in, "%lf", &x): 1 with x stored; 0 (no number) or -1 (the input
// ended before one began) with x unchanged. token() is not set.
inline int scanDouble(Reader& in, double& x) {
  Number n;
  if (!in.next<Floating>(n)) return -1;
  return toDouble(n, x) ? 1 : 0;
}

}  // namespace scan
