// SPDX-License-Identifier: MIT
// vision's cached keys: each position's threshold as the two doubles cmp needs.
// Checked by tests/vision/{elimination,exhaustive}_test.cpp and fuzz/vision_fuzz.cpp.
//
// Kept in step with each position's left link, so that the tree compares
// stored values instead of recomputing f at every node:
//   rounded: f(i) rounded to double, the left side of cmp;
//   bar:     the largest double that does not beat f(i): a double c beats
//            f(i) exactly when c > bar. bar is round(f(i)) unless that
//            rounding went up, and then the double just below it.
// Included by the elimination alone (vision/elimination.cpp).
#pragma once

#include <cmath>

#include "vision/elimination.hpp"

namespace vision::keys {

struct Key {
  double rounded;
  double bar;
};
inline Key K[kMaxN + 2];

// After every change of i's left link.
inline void refresh(int i) {
  const EXT::Real v = f(i);
  K[i].rounded = static_cast<double>(v);
  K[i].bar = EXT::Real(K[i].rounded) > v ? std::nextafter(K[i].rounded, -HUGE_VAL) : K[i].rounded;
}

// cmp(x, y), from the keys.
inline bool beats(int x, int y) { return K[x].rounded > K[y].bar; }

// f(i) rounded to double, as of i's last refresh.
inline double recorded(int i) { return K[i].rounded; }

}  // namespace vision::keys
