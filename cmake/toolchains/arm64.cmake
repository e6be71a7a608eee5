# SPDX-License-Identifier: MIT
# 64-bit arm Linux: long double is binary128, the software extended type.
set(SOLVERS_TRIPLE aarch64-linux-gnu)
set(SOLVERS_SYSTEM Linux)
set(SOLVERS_PROCESSOR aarch64)
set(SOLVERS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
