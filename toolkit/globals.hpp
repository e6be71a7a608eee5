// SPDX-License-Identifier: MIT
// The toolkit's globals and random helpers: MT, CLOCK, BIGNUM and RNG.
// Checked by tests/toolkit/globals_test.cpp (no fuzz target: nothing is read).
//
// MT::n                       32-bit int; declared here, defined by each program
//                             that carries it, with that program's starting value.
// CLOCK::s0, s1, rd, k        std::uint64_t, zero at start.
// CLOCK::T                    double, zero at start.
// BIGNUM::__buf               char[112], all zero at start.
// RNG::coin()                 rand() & 1: 0 or 1.
// RNG::dice()                 rand() % 6: 0 to 5, a plain remainder.
//
// The values are static initial values: no start-up code runs for them. Each
// RNG call consumes exactly one draw of the program's one rand() sequence and
// nothing seeds it, so a run repeats the unseeded sequence (that of srand(1)).
// Everything here is inline: a program that uses none of it carries none of it.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace MT {
// The starting value differs between programs, so each defines it.
extern int n;
}  // namespace MT

namespace CLOCK {
inline std::uint64_t s0, s1, rd, k;
inline double T;
}  // namespace CLOCK

namespace BIGNUM {
inline char __buf[112];
}  // namespace BIGNUM

namespace RNG {
inline int coin() { return std::rand() & 1; }
inline int dice() { return std::rand() % 6; }
}  // namespace RNG
