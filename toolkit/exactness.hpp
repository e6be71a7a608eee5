// SPDX-License-Identifier: MIT
// What the floating-point headers need of the compiler, refused by name when missing.
// Checked by the refuses.* and header_alone.* tests (tests/CMakeLists.txt).
//
// extended.hpp and cg.hpp need C++20, doubles computed in double, and none of
// the flags that change answers. The preprocessor's tests come first, so that
// under an older standard it speaks first.
//
// g++ announces -ffast-math, -ffinite-math-only, -fassociative-math (and
// -funsafe-math-optimizations), -freciprocal-math and -fno-signed-zeros by
// macros; clang announces only the first two, and the headers undo the others
// (with -fno-honor-nans and -fno-honor-infinities) by its precise model. Neither
// announces -ffp-contract=fast, which matters only where the target has a fused
// multiply-add (not x86-64 without -march). g++'s -fsingle-precision-constant
// makes every unsuffixed constant a float (1e-9 the float nearest it, 1e11
// rounded): no macro says so, but the type of a constant does.
//
// What no compile-time test can see is the floating-point state the program
// starts in: -mpc32 and -mpc64 (g++, x86) link start-up code that lowers the
// x87 precision, and -ffast-math, -Ofast or -funsafe-math-optimizations at
// link time one that sets flush-to-zero, whatever the compile lines said.
// The headers need round to nearest, no flush-to-zero or denormals-are-zero,
// and on x86 the x87 precision control at 64 bits: the state every platform
// starts in otherwise. A program linked so sets it back first, as the
// solvers' own programs do at the top of main.
#pragma once

#if __cplusplus < 202002L
#error "the solvers toolkit needs C++20: build with -std=c++20"
#endif
#if defined(__FAST_MATH__)
#error "-ffast-math changes the answers; build without it"
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "-ffinite-math-only changes the answers; build without it"
#endif
#if defined(__ASSOCIATIVE_MATH__)
#error "-fassociative-math (or -funsafe-math-optimizations) changes the answers; build without it"
#endif
#if defined(__RECIPROCAL_MATH__)
#error "-freciprocal-math changes the answers; build without it"
#endif
#if defined(__NO_SIGNED_ZEROS__)
#error "-fno-signed-zeros changes the answers; build without it"
#endif
static_assert(sizeof(0.5) == sizeof(double),
              "-fsingle-precision-constant changes the answers; build without it");
#if defined(__i386__) && !defined(__SSE2_MATH__)
#if !defined(SOLVERS_SSE2_BY_PRAGMA)  // a one-file program's target pragma
#error "32-bit x86 computes doubles in x87 registers; build with -msse2 -mfpmath=sse"
#endif
#elif defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#error "doubles must be evaluated in double, not in a wider format"
#endif
