# SPDX-License-Identifier: MIT
# IBM Z Linux, big-endian: long double is binary128, the software extended type.
set(SOLVERS_TRIPLE s390x-linux-gnu)
set(SOLVERS_SYSTEM Linux)
set(SOLVERS_PROCESSOR s390x)
set(SOLVERS_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
