// SPDX-License-Identifier: MIT
// Bounded draws for the stress tests: a plain mapping over std::mt19937_64,
// whose output the standard fixes, so a seed gives the same cases with every
// standard library (std::uniform_int_distribution does not).
#pragma once

#include <cstdint>
#include <random>

namespace TESTING {

// 0 .. bound - 1; bound >= 1.
inline std::uint64_t below(std::mt19937_64& g, std::uint64_t bound) { return g() % bound; }

// lo .. hi; lo <= hi.
inline int pick(std::mt19937_64& g, int lo, int hi) {
  return lo + static_cast<int>(below(g, static_cast<std::uint64_t>(hi - lo) + 1));
}

}  // namespace TESTING
