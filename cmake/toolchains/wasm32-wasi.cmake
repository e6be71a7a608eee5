# SPDX-License-Identifier: MIT
# WebAssembly with WASI (wasm32-wasi): Debian's clang 14 with wasi-libc,
# libc++ and lld, run under Node's node:wasi by scripts/wasi-run. long double
# is binary128 there, so the programs compute in the software extended type.
# These libraries are built without C++ exceptions, and WASI has no signals
# and no dup2: the programs take their WASI paths
# (toolkit/platform.hpp, cli/memory.hpp).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/platform)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
# The stack below the data, so that an overflow traps instead of writing over
# the program's globals, and as large as Linux's default.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--stack-first,-z,stack-size=8388608,--strip-debug")
# Nothing of the build machine's is taken for the target's.
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(SOLVERS_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SOLVERS_NODE} ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wasi-run)
