// conic written from its rules, slow and plain:
//   invariants  trace, det2 and det3 of a conic's symmetric matrix in extended
//               precision, each formula evaluated left to right as written;
//   run         the whole program on an input stream: a count (refused
//               outside int), twelve "%lf" numbers per test, a number that
//               cannot be read keeping its field, every read tried, one
//               verdict line per test.
#pragma once

#include <climits>
#include <cstdio>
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

struct Result {
  int status = 0;
  std::string out;
};

inline Result run(std::FILE* in) {
  long long wide = 0;  // a count outside int is refused, never wrapped
  if (std::fscanf(in, "%lld", &wide) != 1 || wide < 0 || wide > INT_MAX) return {1, ""};
  const int count = static_cast<int>(wide);
  Result res;
  double first[6] = {}, second[6] = {};
  for (int i = 0; i < count; ++i) {
    Invariants v[2];
    double* conics[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
      double* c = conics[k];
      for (int j = 0; j < 6; ++j) {
        double x = 0;
        if (std::fscanf(in, "%lf", &x) == 1)
          c[j] = x;
        else
          res.status = 1;
      }
      c[1] = c[1] * 0.5;
      c[3] = c[3] * 0.5;
      c[4] = c[4] * 0.5;
      v[k] = invariants(c);
    }
    // The first conic's invariants are stored as doubles, the second's not.
    const bool yes = same(static_cast<double>(v[0].trace), v[1].trace) &&
                     same(static_cast<double>(v[0].det2), v[1].det2) &&
                     same(static_cast<double>(v[0].det3), v[1].det3);
    res.out += yes ? "Y\n" : "N\n";
  }
  return res;
}

}  // namespace reference::conic
