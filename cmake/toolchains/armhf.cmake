# SPDX-License-Identifier: MIT
# 32-bit arm Linux, hard float: long double is double, the software extended type.
set(SOLVERS_TRIPLE arm-linux-gnueabihf)
set(SOLVERS_SYSTEM Linux)
set(SOLVERS_PROCESSOR armv7)
set(SOLVERS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
