// SPDX-License-Identifier: MIT
// conic written from its rules, slow and plain:
//   invariants  trace, det2 and det3 of a conic's symmetric matrix in extended
//               precision, each formula evaluated left to right as written;
//   readCount   the "%d" read of the number of tests, spelt out with fscanf
//               so that a number outside int is seen whole;
//   run         the whole program on open streams, messages and status
//               included: twelve "%lf" reads per test, a number that cannot
//               be read keeping its field, every read of every test tried
//               (however long that takes), one verdict line per test. It
//               shares nothing with the program's own loop.
#pragma once

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/extended.hpp"

namespace reference::conic {

struct Invariants {
  EXT::Real trace, det2, det3;
};

// Coefficients in the order of the input: x^2, xy, y^2, x, y, constant; the
// xy, x and y ones already halved, so that the matrix is
// (a11 a12 a13 / a12 a22 a23 / a13 a23 a33).
inline Invariants invariants(const double c[6]) {
  const EXT::Real a11 = c[0], a12 = c[1], a22 = c[2], a13 = c[3], a23 = c[4], a33 = c[5];
  Invariants v;
  v.trace = a11 + a22;
  v.det2 = a11 * a22 - a12 * a12;
  v.det3 = a11 * a22 * a33 + EXT::Real(2) * a12 * a23 * a13 - a22 * a13 * a13 - a11 * a23 * a23 -
           a33 * a12 * a12;
  return v;
}

// Equal when the difference, in extended precision, is within the double
// nearest 1e-9 (a NaN difference is equal).
inline bool same(double stored, EXT::Real unrounded) {
  const EXT::Real d = EXT::Real(stored) - unrounded;
  const EXT::Real t = EXT::Real(1e-9);
  return !(d < -t || d > t);
}

// The count as "%d" reads it: white space, a sign, digits.
struct Count {
  enum Kind { kNumber, kEmpty, kNotNumber, kOutOfRange, kError };
  Kind kind = kEmpty;
  int value = 0;     // kNumber
  std::string text;  // kOutOfRange: the sign and digits as written
  int error = 0;     // kError: errno
};

inline Count readCount(std::FILE* in) {
  Count c;
  auto failed = [&] {
    if (std::ferror(in) == 0) return false;
    c.kind = Count::kError;
    c.error = errno;
    return true;
  };
  std::fscanf(in, " ");
  if (failed() || std::feof(in) != 0) return c;
  char sign[2] = {};
  std::fscanf(in, "%1[+-]", sign);
  if (failed()) return c;
  char* digits = nullptr;
  const int got = std::fscanf(in, "%m[0123456789]", &digits);
  if (failed() || got != 1) {
    std::free(digits);
    if (c.kind != Count::kError) c.kind = Count::kNotNumber;
    return c;
  }
  c.text = std::string(sign) + digits;
  std::free(digits);
  // Digit by digit, stopping once past any int.
  long long v = 0;
  for (const char* d = c.text.c_str() + (sign[0] != 0); *d != 0 && v <= 2147483648LL; ++d)
    v = v * 10 + (*d - '0');
  if (sign[0] == '-') v = -v;
  if (v < -2147483648LL || v > 2147483647LL) {
    c.kind = Count::kOutOfRange;
    return c;
  }
  c.kind = Count::kNumber;
  c.value = static_cast<int>(v);
  return c;
}

// One line on err, "conic: " first; status 1.
[[gnu::format(printf, 2, 3)]] inline int say(std::FILE* err, const char* fmt, ...) {
  if (err == nullptr) return 1;
  char line[512];
  std::va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  std::fprintf(err, "conic: %s\n", line);
  return 1;
}

// A count as written, in quotes; beyond 40 characters its first 40 and its
// length, or, when at least 20 leading zeros stand before its other digits,
// those zeros counted and the first 40 other digits shown.
inline std::string shown(const std::string& text) {
  const std::string q(1, '"');
  if (text.size() <= 40) return q + text + q;
  const std::size_t sign = text[0] == '-' || text[0] == '+' ? 1 : 0;
  std::size_t zeros = 0;
  while (sign + zeros < text.size() && text[sign + zeros] == '0') ++zeros;
  const std::string length = " (" + std::to_string(text.size()) + " characters";
  if (zeros < 20) return q + text.substr(0, 40) + "..." + q + length + ")";
  const std::string rest = text.substr(sign + zeros);
  return q + text.substr(0, sign) + "0..." + rest.substr(0, 40) + (rest.size() > 40 ? "..." : "") +
         q + length + ": " + std::to_string(zeros) + " zeros, then " + std::to_string(rest.size()) +
         (rest.size() == 1 ? " digit)" : " digits)");
}

// The program: 0 when every number was read and every line written, else 1
// with one message. The first number that could not be read is the one
// named; a read error ends the run before the test it meets gets a line. A
// failed write is named without the count of lines that reached the output
// (that depends on how the lines were buffered).
inline int run(std::FILE* in, std::FILE* out, std::FILE* err, const char* inName = "conic03.in",
               const char* outName = "conic03.out") {
  const Count c = readCount(in);
  if (c.kind == Count::kError)
    return say(err, "cannot read the number of tests from \"%s\": %s", inName,
               std::strerror(c.error));
  if (c.kind == Count::kEmpty) return say(err, "the input is empty: expected the number of tests");
  if (c.kind == Count::kNotNumber) return say(err, "the number of tests cannot be read");
  if (c.kind == Count::kOutOfRange)
    return say(err, "the number of tests %s is out of range: it must be 0 to 2147483647",
               shown(c.text).c_str());
  const int count = c.value;
  if (count < 0) return say(err, "the number of tests is %d; it must be 0 or more", count);

  auto writeFailed = [&] {
    return say(err, "cannot write the verdicts to \"%s\": %s", outName, std::strerror(errno));
  };
  double first[6] = {}, second[6] = {};
  int badTest = 0, badNumber = 0;  // the first number not read
  bool atEnd = false;
  for (int i = 0; i < count; ++i) {
    Invariants v[2];
    double* conics[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
      double* c6 = conics[k];
      for (int j = 0; j < 6; ++j) {
        double x = 0;
        const int got = std::fscanf(in, "%lf", &x);
        if (std::ferror(in) != 0) {
          const int e = errno;
          if (std::fflush(out) != 0) return writeFailed();
          return say(err, "cannot read number %d of test %d of %d from \"%s\": %s", 6 * k + j + 1,
                     i + 1, count, inName, std::strerror(e));
        }
        if (got == 1) {
          c6[j] = x;
        } else if (badTest == 0) {
          badTest = i + 1;
          badNumber = 6 * k + j + 1;
          atEnd = std::feof(in) != 0;
        }
      }
      c6[1] = c6[1] * 0.5;
      c6[3] = c6[3] * 0.5;
      c6[4] = c6[4] * 0.5;
      v[k] = invariants(c6);
    }
    // The first conic's invariants are stored as doubles, the second's not.
    const bool yes = same(static_cast<double>(v[0].trace), v[1].trace) &&
                     same(static_cast<double>(v[0].det2), v[1].det2) &&
                     same(static_cast<double>(v[0].det3), v[1].det3);
    if (std::fputs(yes ? "Y\n" : "N\n", out) == EOF) return writeFailed();
  }
  if (std::fflush(out) != 0) return writeFailed();
  if (badTest == 0) return 0;
  if (atEnd)
    return say(err,
               "the input ends at number %d of test %d of %d; the fields not read kept their "
               "previous values",
               badNumber, badTest, count);
  return say(err,
             "number %d of test %d of %d is not a number; the fields not read kept their previous "
             "values",
             badNumber, badTest, count);
}

}  // namespace reference::conic
