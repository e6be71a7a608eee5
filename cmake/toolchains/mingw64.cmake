# SPDX-License-Identifier: MIT
# 64-bit Windows with MinGW-w64 (POSIX threads), run under Wine: x87 long double.
set(SOLVERS_TRIPLE x86_64-w64-mingw32)
set(SOLVERS_SYSTEM Windows)
set(SOLVERS_PROCESSOR AMD64)
set(SOLVERS_EMULATOR wine64)
set(SOLVERS_COMPILER_SUFFIX -posix)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
