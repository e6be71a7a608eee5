# SPDX-License-Identifier: MIT
# 32-bit x86 Linux: x87 long double, as on x86-64; SSE2 doubles.
set(SOLVERS_TRIPLE i686-linux-gnu)
set(SOLVERS_SYSTEM Linux)
set(SOLVERS_PROCESSOR i686)
set(SOLVERS_EMULATOR qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
