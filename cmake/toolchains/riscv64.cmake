# SPDX-License-Identifier: MIT
# 64-bit RISC-V Linux: long double is binary128, the software extended type.
set(SOLVERS_TRIPLE riscv64-linux-gnu)
set(SOLVERS_SYSTEM Linux)
set(SOLVERS_PROCESSOR riscv64)
set(SOLVERS_EMULATOR qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
