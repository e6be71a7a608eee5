// SPDX-License-Identifier: MIT
// The reader's rare forms: nan, infinity, hexadecimal, and numbers from their bytes.
// Checked by tests/scan/lexer_test.cpp, tests/conic/scanner_test.cpp and fuzz/scanner_fuzz.cpp.
#include "scan/number.hpp"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace scan {

namespace {

// strtod on [first, last), NUL-terminated in place (the window has room
// after its last byte), so that a long token needs no copy.
bool viaStrtod(const char* first, const char* last, double& x) {
  char* const text = const_cast<char*>(first);
  char* const end = const_cast<char*>(last);
  const char after = *end;
  *end = '\0';
  char* stop = nullptr;
  const int saved = errno;
  const double v = std::strtod(text, &stop);
  errno = saved;
  *end = after;
  if (stop == text) return false;
  x = v;
  return true;
}

}  // namespace

bool lexOther(const char* q, const char* e, bool final, Number& n) {
  n.kind = Number::kNone;
  const char* r = q;
  const int c = q < e ? *q | 0x20 : -1;
  if (c == 'n' || c == 'i') {
    // "nan", "inf" or "infinity" in any case. A byte that breaks the word
    // is consumed; the byte after "inf" is looked at and left unless it
    // begins "inity", which must then follow whole.
    const char* const word = c == 'n' ? "nan" : "infinity";
    const size_t most = c == 'n' ? 3 : 8;
    size_t k = 1;
    while (k < most && q + k < e && (q[k] | 0x20) == word[k]) ++k;
    const bool ended = k < most && q + k == e;
    if (ended && !final) return false;
    if (k == most || (c == 'i' && k == 3)) {
      n.kind = c == 'n' ? Number::kNan : Number::kInf;
      r = q + k;
    } else {
      r = q + k + !ended;
    }
  } else if (q == e && !final) {
    // A sign alone at the end: the byte after it is needed.
    return false;
  }
  n.last = n.valueLast = r;
  return true;
}

bool lexHex(const char* q, const char* e, bool final, Number& n) {
  const char* r = q + 2;
  bool digit = false;
  bool dot = false;
  bool exponent = false;  // "p" seen
  bool afterExponent = false;
  for (;; ++r) {
    if (r == e) {
      if (!final) return false;
      break;
    }
    const int c = static_cast<unsigned char>(*r);
    if (c >= '0' && c <= '9') {
      digit = digit || !exponent;
      afterExponent = false;
    } else if (!exponent && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      digit = true;
    } else if (afterExponent && (c == '-' || c == '+')) {
      afterExponent = false;
    } else if (digit && !exponent && (c | 0x20) == 'p') {
      exponent = dot = afterExponent = true;
    } else if (!dot && c == '.') {
      dot = true;
    } else {
      break;
    }
  }
  // "0x" alone: both bytes consumed, no number.
  n.kind = r == q + 2 ? Number::kNone : Number::kHex;
  n.last = n.valueLast = r;
  return true;
}

int NumberReader::scanAfterRefills(double& x) {
  if (!nextAfterRefills(&Floating::lex<Unmarked<>>)) return -1;
  return toDouble(token_, x) ? 1 : 0;
}

bool convertBytes(const Number& n, double& x) {
  if (n.kind == Number::kNone) return false;
  if (n.kind == Number::kHex) return viaStrtod(n.first, n.last, x);
  if (n.kind != Number::kDecimal) {
    const double v = n.kind == Number::kNan ? std::numeric_limits<double>::quiet_NaN()
                                            : std::numeric_limits<double>::infinity();
    x = n.negative ? -v : v;
    return true;
  }
  // from_chars takes no "+"; what it finds out of range goes to strtod.
  [[maybe_unused]] const char* const first = n.first + (*n.first == '+');
  double v = 0;
#if SOLVERS_FAST_FLOAT
  const auto r = fast_float::from_chars(first, n.valueLast, v);
#elif defined(__cpp_lib_to_chars)
  const auto r = std::from_chars(first, n.valueLast, v);
#else
  // No floating from_chars here (libc++): strtod, which rounds correctly.
  const struct {
    std::errc ec;
    const char* ptr;
  } r{std::errc::invalid_argument, nullptr};
#endif
  if (r.ec == std::errc() && r.ptr == n.valueLast) {
    x = v;
    return true;
  }
  return viaStrtod(n.first, n.valueLast, x);
}

}  // namespace scan
