# SPDX-License-Identifier: MIT
# solvers_variant(target name [DEFINITIONS def...] [LINK lib...]): a second
# build of the library or program `target` from the same sources, named
# `name`, compiled with the given definitions (a build lacking one
# optimisation, or computing in the software extended type), so that one
# benchmark run sets both builds side by side. It links what `target` links,
# or LINK in its place (a program taking the variant of its library).
function(solvers_variant target name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEFINITIONS;LINK")
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(absolute)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
    list(APPEND absolute ${source})
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    add_executable(${name} ${absolute})
    set(scope PRIVATE)
  else()
    add_library(${name} STATIC ${absolute})
    set(scope PUBLIC)
  endif()
  # The definitions reach whatever includes the variant's headers too, so
  # that every unit sees the same declarations.
  target_compile_definitions(${name} ${scope} ${arg_DEFINITIONS})
  if(NOT arg_LINK)
    get_target_property(arg_LINK ${target} LINK_LIBRARIES)
  endif()
  if(arg_LINK)
    target_link_libraries(${name} ${scope} ${arg_LINK})
  endif()
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(dirs ${target} ${property})
    if(dirs)
      set_property(TARGET ${name} APPEND PROPERTY ${property} ${dirs})
    endif()
  endforeach()
endfunction()

# add_bench_without(core bench source MACRO [lib...]): the benchmark `bench`
# built from `source` against a variant of `core` compiled with MACRO.
function(add_bench_without core bench source macro)
  solvers_variant(${core} ${core}_${bench} DEFINITIONS ${macro})
  add_executable(${bench} ${source})
  target_link_libraries(${bench} PRIVATE ${core}_${bench} ${ARGN})
endfunction()
