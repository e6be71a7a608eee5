# SPDX-License-Identifier: MIT
# The WASI system for CMake 3.25, which knows none: static executables named
# <target>.wasm.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
