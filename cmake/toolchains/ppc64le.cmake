# SPDX-License-Identifier: MIT
# 64-bit POWER Linux, little-endian: long double is double-double, the software extended type.
set(SOLVERS_TRIPLE powerpc64le-linux-gnu)
set(SOLVERS_SYSTEM Linux)
set(SOLVERS_PROCESSOR ppc64le)
set(SOLVERS_EMULATOR qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
