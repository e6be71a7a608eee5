# The solvers depend on x87 extended precision: long double must carry a
# 64-bit significand. Refuse to configure anywhere else.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64);
int main() { return 0; }
" SOLVERS_LONG_DOUBLE_IS_X87)
if(NOT SOLVERS_LONG_DOUBLE_IS_X87)
  message(FATAL_ERROR
    "long double on this compiler/platform does not have a 64-bit significand. "
    "The solvers need x87 extended precision (x86-64 Linux with g++ or clang).")
endif()
