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
if(SOLVERS_SOFT_EXTENDED)
  add_compile_definitions(SOLVERS_SOFT_EXTENDED=1)
  message(STATUS "Extended type: software EXT::Float80 (forced by SOLVERS_SOFT_EXTENDED)")
elseif(SOLVERS_LONG_DOUBLE_IS_X87)
  message(STATUS "Extended type: native long double (x87, 64-bit significand)")
else()
  message(STATUS "Extended type: software EXT::Float80 (long double here is not x87)")
endif()
