# SPDX-License-Identifier: MIT
# The answers are those of x87 extended arithmetic (64-bit significand, round
# to nearest even). Where long double is that format the programs compute in it
# natively; elsewhere, or when SOLVERS_SOFT_EXTENDED forces it, they compute in
# the software type EXT::Float80 (toolkit/extended.hpp), with the same answers.
option(SOLVERS_SOFT_EXTENDED "Compute in the software extended type even where long double is x87" OFF)
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64);
int main() { return 0; }
" SOLVERS_LONG_DOUBLE_IS_X87)
# The software type's 64x64->128-bit products and 128/64-bit divisions use the
# compiler's 128-bit integer where it has one, else 64-bit words; this option
# takes the words everywhere, so that an x86 build tests them against x87.
option(SOLVERS_PORTABLE_WIDE "Compute the software extended type in 64-bit words only" OFF)
if(SOLVERS_PORTABLE_WIDE)
  add_compile_definitions(SOLVERS_PORTABLE_WIDE=1)
  message(STATUS "Software extended type: 64-bit words only (SOLVERS_PORTABLE_WIDE)")
endif()
if(SOLVERS_SOFT_EXTENDED)
  add_compile_definitions(SOLVERS_SOFT_EXTENDED=1)
  message(STATUS "Extended type: software EXT::Float80 (forced by SOLVERS_SOFT_EXTENDED)")
elseif(SOLVERS_LONG_DOUBLE_IS_X87)
  message(STATUS "Extended type: native long double (x87, 64-bit significand)")
else()
  message(STATUS "Extended type: software EXT::Float80 (long double here is not x87)")
endif()

# 32-bit x86 computes doubles in the x87 registers by default (FLT_EVAL_METHOD
# 2), so a rounding to double the programs rely on may be skipped: doubles go
# to SSE2 there. Keyed on what the compiler targets, so -m32 counts too.
check_cxx_source_compiles("
#if !defined(__i386__)
#error not 32-bit x86
#endif
int main() { return 0; }
" SOLVERS_TARGET_X86_32)
set(SOLVERS_SSE2_DOUBLE_FLAGS)
if(SOLVERS_TARGET_X86_32)
  set(SOLVERS_SSE2_DOUBLE_FLAGS -msse2 -mfpmath=sse)
  add_compile_options(${SOLVERS_SSE2_DOUBLE_FLAGS})
  message(STATUS "32-bit x86: doubles in SSE2 (${SOLVERS_SSE2_DOUBLE_FLAGS})")
endif()
