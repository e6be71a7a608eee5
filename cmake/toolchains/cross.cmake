# SPDX-License-Identifier: MIT
# Shared part of the cross toolchain files: each sets SOLVERS_TRIPLE (Debian's
# compiler prefix), SOLVERS_SYSTEM, SOLVERS_PROCESSOR and SOLVERS_EMULATOR,
# then includes this. The programs and tests are linked statically, so that
# the emulator (qemu-user, or Wine) runs them without a target root file
# system, and the emulator is what CTest and the end-to-end tests start them
# through.
set(CMAKE_SYSTEM_NAME ${SOLVERS_SYSTEM})
set(CMAKE_SYSTEM_PROCESSOR ${SOLVERS_PROCESSOR})
if(NOT DEFINED SOLVERS_COMPILER_SUFFIX)
  set(SOLVERS_COMPILER_SUFFIX "")
endif()
set(CMAKE_C_COMPILER ${SOLVERS_TRIPLE}-gcc${SOLVERS_COMPILER_SUFFIX})
set(CMAKE_CXX_COMPILER ${SOLVERS_TRIPLE}-g++${SOLVERS_COMPILER_SUFFIX})
set(CMAKE_FIND_ROOT_PATH /usr/${SOLVERS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
find_program(SOLVERS_EMULATOR_PROGRAM ${SOLVERS_EMULATOR} PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SOLVERS_EMULATOR_PROGRAM})
