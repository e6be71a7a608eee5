# SPDX-License-Identifier: MIT
# GoogleTest for the tests: Debian's libgtest-dev, or, for a cross build or
# another standard library (libc++), its sources (Debian's googletest) built
# with this build's compiler and flags. The programs and the toolkit need
# none of it: SOLVERS_TESTS AUTO leaves the tests out, in one line, when it is
# missing; SOLVERS_TESTS ON stops and names the package. Leaves SOLVERS_TESTS
# ON or OFF for the rest of the build.
option(SOLVERS_GTEST_FROM_SOURCE "Build GoogleTest from its sources" ${CMAKE_CROSSCOMPILING})
set(SOLVERS_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")

if(SOLVERS_TESTS STREQUAL "AUTO")
  set(solvers_tests_required OFF)
elseif(SOLVERS_TESTS)
  set(solvers_tests_required ON)
else()
  set(SOLVERS_TESTS OFF)
  return()
endif()

if(SOLVERS_GTEST_FROM_SOURCE)
  set(solvers_gtest_package googletest)
else()
  set(solvers_gtest_package libgtest-dev)
endif()
if(CMAKE_DISABLE_FIND_PACKAGE_GTest)
  set(solvers_gtest_found OFF)
  set(solvers_gtest_why "GoogleTest is disabled (CMAKE_DISABLE_FIND_PACKAGE_GTest)")
elseif(SOLVERS_GTEST_FROM_SOURCE)
  if(EXISTS ${SOLVERS_GTEST_SOURCE}/CMakeLists.txt)
    set(solvers_gtest_found ON)
  else()
    set(solvers_gtest_found OFF)
  endif()
  set(solvers_gtest_why "no GoogleTest sources in ${SOLVERS_GTEST_SOURCE} (Debian's googletest)")
else()
  find_package(GTest QUIET)
  set(solvers_gtest_found ${GTest_FOUND})
  set(solvers_gtest_why "no GoogleTest (Debian's libgtest-dev)")
endif()

if(NOT solvers_gtest_found)
  if(solvers_tests_required)
    message(FATAL_ERROR "SOLVERS_TESTS is ON, but ${solvers_gtest_why}: install "
                        "${solvers_gtest_package} (apt-get install ${solvers_gtest_package}), "
                        "or configure with -DSOLVERS_TESTS=OFF")
  endif()
  message(STATUS "Tests skipped: ${solvers_gtest_why}. The programs and the toolkit are built.")
  set(SOLVERS_TESTS OFF)
  return()
endif()
set(SOLVERS_TESTS ON)

if(SOLVERS_GTEST_FROM_SOURCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SOLVERS_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its own code, not ours: warnings there are not errors of this project.
  set_property(TARGET gtest gtest_main APPEND PROPERTY COMPILE_OPTIONS -Wno-error)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
