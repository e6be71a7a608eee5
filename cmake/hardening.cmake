# SPDX-License-Identifier: MIT
# The shipped programs are hardened as Debian hardens its own builds:
# fortified libc calls (checked where the sizes are known at compile time)
# and relocations made read-only and bound at start-up. Their answers and the
# measured figures are the same with and without (README, "Use it
# elsewhere"). Left out of the sanitizer builds, which check more, and of
# builds without optimisation, where fortification does nothing.
option(SOLVERS_HARDENING "Harden the shipped programs (fortify, relro, bind now)" ON)

# solvers_harden(target): the compile flag for a program's code (its library
# or its executable), and the link flags for an executable.
function(solvers_harden target)
  if(NOT SOLVERS_HARDENING OR SOLVERS_SANITIZE OR WIN32
     OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  target_compile_options(${target} PRIVATE $<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
  endif()
endfunction()
