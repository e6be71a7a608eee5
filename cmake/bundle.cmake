# SPDX-License-Identifier: MIT
# `bundle` writes each program as one self-contained source into
# ${PROJECT_BINARY_DIR}/bundle/<program>.cpp (scripts/bundle), for a judge that
# takes a single file. The sources come from the program's target and the
# project libraries it links, libraries first, so a file added to a target is
# bundled without further notice.
find_package(Python3 3.9 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "no Python 3: the bundle target is not available")
  return()
endif()

# Appends the .cpp sources of `target` and of the project libraries it links
# (depth first: a library before what links it) to the list named `out`.
function(solvers_collect_sources target out)
  set(result ${${out}})
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR type STREQUAL "INTERFACE_LIBRARY")
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    foreach(lib IN LISTS links)
      if(TARGET ${lib})
        solvers_collect_sources(${lib} result)
      endif()
    endforeach()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\$<")
      message(FATAL_ERROR "bundle: ${target} has a generated source list (${src})")
    endif()
    if(src MATCHES "\\.(cpp|cc|cxx)$")
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE)
      if(NOT src IN_LIST result)
        list(APPEND result ${src})
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A new commit changes the first line of each bundle: the reflog of HEAD
# moves with every commit and checkout.
set(bundle_git_deps)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(git_status EQUAL 0 AND EXISTS ${git_dir}/logs/HEAD)
    set(bundle_git_deps ${git_dir}/logs/HEAD)
  endif()
endif()

# The internal-name check compiles each source alone; g++ records where
# every symbol is defined (clang leaves data without a location), so it is
# preferred whichever compiler builds the project.
find_program(SOLVERS_BUNDLE_CHECK_CXX NAMES g++)
if(NOT SOLVERS_BUNDLE_CHECK_CXX)
  set(SOLVERS_BUNDLE_CHECK_CXX ${CMAKE_CXX_COMPILER})
endif()

set(SOLVERS_BUNDLE_DIR ${PROJECT_BINARY_DIR}/bundle)
set(SOLVERS_BUNDLED_PROGRAMS)
set(bundle_outputs)
foreach(program vision motif conic)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(sources)
  solvers_collect_sources(${program} sources)
  set(output ${SOLVERS_BUNDLE_DIR}/${program}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/bundle
            --root ${PROJECT_SOURCE_DIR} --program ${program} --output ${output}
            --depfile ${SOLVERS_BUNDLE_DIR}/${program}.d --cxx ${SOLVERS_BUNDLE_CHECK_CXX} ${sources}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/bundle ${sources} ${bundle_git_deps}
    DEPFILE ${SOLVERS_BUNDLE_DIR}/${program}.d
    COMMENT "Writing the one-file ${program}.cpp"
    VERBATIM)
  list(APPEND bundle_outputs ${output})
  list(APPEND SOLVERS_BUNDLED_PROGRAMS ${program})
endforeach()
# Part of every build that runs the tests, which compile and compare them.
if(SOLVERS_TESTS)
  add_custom_target(bundle ALL DEPENDS ${bundle_outputs})
else()
  add_custom_target(bundle DEPENDS ${bundle_outputs})
endif()
