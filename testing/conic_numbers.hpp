// SPDX-License-Identifier: MIT
// Number texts of the shapes conic's benchmarks read, one generator each:
// the same draws wherever they are used, so figures of one input agree.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace TESTING::conic_numbers {

using Gen = std::mt19937_64;

inline double uniform(Gen& g) { return static_cast<double>(g() >> 11) * 0x1p-53; }

inline std::string digit(Gen& g) { return std::to_string(static_cast<int>(g() % 10)); }

inline std::string smallInteger(Gen& g) { return std::to_string(static_cast<int>(g() % 19) - 9); }

inline std::string upTo1e5(Gen& g) {
  return std::to_string(static_cast<long>(g() % 200001) - 100000);
}

inline std::string sixDecimals(Gen& g) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f", (uniform(g) - 0.5) * 2000);
  return b;
}

inline std::string digits17(Gen& g) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", (uniform(g) - 0.5) * 200);
  return b;
}

// The shortest text that reads back as the same double, over every binade.
inline std::string shortest(Gen& g) {
  double d;
  do {
    const std::uint64_t bits = g();
    std::memcpy(&d, &bits, sizeof d);
  } while (!(d - d == 0));
  char b[64];
  return std::string(b, std::to_chars(b, b + sizeof b, d).ptr);
}

// 1 to 17 digits with a power of ten from -300 to 300.
inline std::string exponents(Gen& g) {
  char b[64];
  const int digits = static_cast<int>(1 + g() % 17);
  const int power = static_cast<int>(g() % 601) - 300;
  std::snprintf(b, sizeof b, "%.*fe%d", digits - 1, (uniform(g) - 0.5) * 20, power);
  return b;
}

// Integers, quarters, 6 to 17 significant digits, exponents, signs.
inline std::string mixed(Gen& g) {
  char b[64];
  switch (g() % 6) {
    case 0:
    case 1:
      return std::to_string(static_cast<int>(g() % 201) - 100);
    case 2:
      std::snprintf(b, sizeof b, "%g", (static_cast<double>(g() % 401) - 200) / 4);
      break;
    case 3:
    case 4:
      std::snprintf(b, sizeof b, "%.*g", static_cast<int>(6 + g() % 12),
                    (static_cast<double>(g() % 2000001) - 1000000) / 997);
      break;
    default:
      std::snprintf(b, sizeof b, "%.4e", (static_cast<double>(g() % 20001) - 10000) * 1e-7);
      break;
  }
  return b;
}

}  // namespace TESTING::conic_numbers
