// SPDX-License-Identifier: MIT
// conic: whether two conics have the same invariants under rotation and translation.
// Checked by tests/conic/{conic,reference,io_failures,run_compare}_test.cpp, fuzz/conic_fuzz.cpp.
//
// Conic checker: for each test, two conics given by the coefficients of
// a11 x^2 + a12 xy + a22 y^2 + a13 x + a23 y + a33 = 0. The answer is "Y" when
// their invariants under rotation and translation (trace and determinant of
// the quadratic part, determinant of the full symmetric matrix) agree within
// 1e-9, else "N". Equations that differ by a common factor are not the same:
// nothing is normalised.
#pragma once

#include <cstdio>

#include "conic/invariants.hpp"
#include "toolkit/extended.hpp"

namespace conic {

// The input file that main() opens and run()'s messages name.
inline constexpr const char* kInputName = "conic03.in";
// The output file that main() opens and run()'s write failures name.
inline constexpr const char* kOutputName = "conic03.out";

extern Conic C1;  // first conic of the current test
extern Conic C2;  // second conic
extern int Case;  // carried, never used
extern int MOD;   // carried, never used; 99990001

// An invariant triple in extended precision, before rounding to double.
using Invariants = InvariantsOf<EXT::Real>;

// Halves a12, a13 and a23 in place (stored as doubles), then computes the
// invariants in extended precision, stores them rounded in c and returns
// them unrounded: invariants<EXT::Real> (invariants.hpp), by the exact faster
// paths of fast.hpp where that is the software type and c allows one.
Invariants prepare(Conic& c);

// The verdict's comparison of one invariant: whether a stored invariant and
// an unrounded one count as equal, within the double nearest 1e-9. It is
// differenceWithin<EXT::Real> (invariants.hpp), decided from doubles where
// that is the software type and they settle it.
bool agrees(double stored, EXT::Real unrounded);

// The verdict: first's stored invariants against second's unrounded ones, in
// the order trace, det2, det3.
bool congruent(const Conic& first, const Invariants& second);

// Zeroes C1 and C2, the state a run leaves, so run() can be called again.
void reset();

// The whole program on open streams: a count, then twelve numbers per test;
// one "Y" or "N" line per test to `out`. A coefficient that cannot be read
// keeps its field's previous value and the verdicts are still written, but the
// run then ends with one line on `err` (when not null) and returns 1. A count
// that cannot be read, is negative or lies outside int, a read error or
// running out of memory (never taken for the end of the input: the test it
// cuts off gets no verdict) or a failed write also returns 1; lines already
// written stay. Returns 0 otherwise. Messages name the files as `inName` and
// `outName`. The input is read through the stream (fread) as the scan needs
// it, so the stream's own position means nothing afterwards.
int run(std::FILE* in, std::FILE* out, std::FILE* err, const char* inName = kInputName,
        const char* outName = kOutputName);

// The same on a file descriptor that no stream has read from, read with
// read() as the bytes come (on Windows, _read: the descriptor must be in
// binary mode, or CR LF is read as LF and 0x1A ends the input).
int run(int fd, std::FILE* out, std::FILE* err, const char* inName = kInputName,
        const char* outName = kOutputName);

}  // namespace conic
