// SPDX-License-Identifier: MIT
// The string routines written from their definitions, quadratic and plain:
// prefix table, Z table, occurrence count, containment and palindrome radii.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace reference::strings {

inline int len(const std::string& s) { return static_cast<int>(s.size()); }

inline std::vector<int> naivePi(const std::string& p) {
  std::vector<int> out(std::max<std::size_t>(p.size(), 1), -1);
  for (std::size_t j = 0; j < p.size(); ++j) {
    for (std::size_t b = j; b > 0; --b) {  // proper borders of p[0..j], longest first
      if (p.compare(0, b, p, j + 1 - b, b) == 0) {
        out[j] = static_cast<int>(b) - 1;
        break;
      }
    }
  }
  return out;
}

inline std::vector<int> naiveZ(const std::string& p) {
  std::vector<int> out(std::max<std::size_t>(p.size(), 1), 0);
  out[0] = len(p);
  for (std::size_t i = 1; i < p.size(); ++i) {
    int x = 0;
    while (i + x < p.size() && p[i + x] == p[x]) ++x;
    out[i] = x;
  }
  return out;
}

// Occurrences starting at positions 0 .. max(n, 1) - 1: an empty pattern
// matches once per text character, and once in an empty text.
inline int naiveCount(const std::string& t, const std::string& p) {
  int c = 0;
  for (std::size_t i = 0; i < std::max<std::size_t>(t.size(), 1); ++i)
    if (i + p.size() <= t.size() && t.compare(i, p.size(), p) == 0) ++c;
  return c;
}

inline bool naiveContains(const std::string& t, const std::string& p) {
  return !t.empty() && t.find(p) != std::string::npos;
}

// Radius at transformed position i (1 .. 2len + 1), from palindromes of the
// text itself: every byte, "$" and zero included, is an ordinary character.
inline int naiveRadiusAt(const char* s, int n, int i) {
  const int k = (i - 1) / 2;
  int e = 0;
  if (i % 2 == 1) {  // even palindrome in the gap before s[k]
    while (k - e - 1 >= 0 && k + e < n && s[k - e - 1] == s[k + e]) ++e;
    return 2 * e + 1;
  }
  while (k - e - 1 >= 0 && k + e + 1 < n && s[k - e - 1] == s[k + e + 1]) ++e;
  return 2 * e + 2;  // odd palindrome centred on s[k]
}

// The whole radius table; entry 0 keeps `untouched`.
inline std::vector<int> naiveRadii(const std::string& s, int untouched) {
  std::vector<int> out(2 * s.size() + 2, untouched);
  for (int i = 1; i <= 2 * len(s) + 1; ++i) out[i] = naiveRadiusAt(s.data(), len(s), i);
  return out;
}

}  // namespace reference::strings
