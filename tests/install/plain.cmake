# SPDX-License-Identifier: MIT
# The first build a new user makes, `cmake -S . -B build && cmake --build
# build`, with CMake's own defaults (its default generator, Unix Makefiles
# here; no build type, no options) into a fresh folder, then `cmake --install`
# into a fresh prefix: everything the presets build is built and installed,
# and the three programs run from the prefix on the examples. Arguments:
# SOURCE_DIR, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/examples.cmake)

# What the environment may choose in CMake's place.
foreach(var CMAKE_GENERATOR CMAKE_GENERATOR_PLATFORM CMAKE_GENERATOR_TOOLSET CMAKE_BUILD_TYPE
            CMAKE_CONFIGURATION_TYPES CMAKE_TOOLCHAIN_FILE CMAKE_INSTALL_PREFIX DESTDIR)
  unset(ENV{${var}})
endforeach()
if("$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" STREQUAL "")
  set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 4)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build})
file(STRINGS ${build}/CMakeCache.txt cache REGEX "^(CMAKE_GENERATOR|CMAKE_BUILD_TYPE|SOLVERS_TESTS):")
foreach(wanted "CMAKE_GENERATOR:INTERNAL=Unix Makefiles" "CMAKE_BUILD_TYPE:STRING=Release")
  if(NOT wanted IN_LIST cache)
    message(FATAL_ERROR "a plain configure should give ${wanted}:\n${cache}")
  endif()
endforeach()
step(${CMAKE_COMMAND} --build ${build})
step(${CMAKE_COMMAND} --install ${build} --prefix ${prefix})

# What the presets build: the tests (not run here: they include this one),
# the one-file programs and the manual pages, each where its tool is found.
step(ctest --test-dir ${build} -N)
if(NOT out MATCHES "Total Tests: [1-9]")
  message(FATAL_ERROR "the plain build registered no tests:\n${out}")
endif()
set(required bin/vision bin/motif bin/conic include/solvers-toolkit/toolkit/sl.hpp
             share/cmake/SolversToolkit/SolversToolkitConfig.cmake
             share/pkgconfig/solvers-toolkit.pc share/doc/batch-solvers/copyright)
find_program(help2man help2man)
find_program(python3 python3)
foreach(program vision motif conic)
  if(help2man)
    list(APPEND required share/man/man1/${program}.1.gz)
  endif()
  if(python3 AND NOT EXISTS ${build}/bundle/${program}.cpp)
    message(FATAL_ERROR "the plain build did not write the one-file ${program}.cpp")
  endif()
endforeach()
foreach(path IN LISTS required)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "the plain install lacks ${path}")
  endif()
endforeach()

run_examples(PROGRAMS ${prefix}/bin/<program> EXAMPLES ${SOURCE_DIR}/examples WORK ${WORK_DIR})
