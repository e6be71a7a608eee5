# SPDX-License-Identifier: MIT
# solvers_variant(target name [DEFINITIONS def...] [LINK lib...] [ALTERNATIVE dir]): a
# second build of the library or program `target` from the same sources, named
# `name`, so that one benchmark run sets both builds side by side: computing in
# the software extended type (DEFINITIONS), or with one optimisation left out
# (ALTERNATIVE). It links what `target` links, or LINK in its place (a program
# taking the variant of its library).
#
# An alternative is a folder that mirrors the project's tree: each source in it
# is compiled in place of the source of the same path, each header is found
# before the header of the same path (for every unit of the variant and what
# links it), and each must stand in for a file that exists.
function(solvers_variant target name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ALTERNATIVE" "DEFINITIONS;LINK")
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(absolute)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
    list(APPEND absolute ${source})
  endforeach()
  if(arg_ALTERNATIVE)
    file(GLOB_RECURSE stand_ins RELATIVE ${arg_ALTERNATIVE} CONFIGURE_DEPENDS
         ${arg_ALTERNATIVE}/*.cpp ${arg_ALTERNATIVE}/*.hpp)
    foreach(file IN LISTS stand_ins)
      set(production ${PROJECT_SOURCE_DIR}/${file})
      if(file MATCHES "\\.cpp$")
        list(FIND absolute ${production} at)
        if(at EQUAL -1)
          message(FATAL_ERROR "${arg_ALTERNATIVE}/${file} stands in for no source of ${target}")
        endif()
        list(REMOVE_AT absolute ${at})
        list(APPEND absolute ${arg_ALTERNATIVE}/${file})
      elseif(NOT EXISTS ${production})
        message(FATAL_ERROR "${arg_ALTERNATIVE}/${file} stands in for no header")
      endif()
    endforeach()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    add_executable(${name} ${absolute})
    set(scope PRIVATE)
  else()
    add_library(${name} STATIC ${absolute})
    set(scope PUBLIC)
  endif()
  # The definitions and the alternative's headers reach whatever includes the
  # variant's headers too, so that every unit sees the same declarations.
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} ${scope} ${arg_DEFINITIONS})
  endif()
  if(arg_ALTERNATIVE)
    target_include_directories(${name} BEFORE ${scope} ${arg_ALTERNATIVE})
  endif()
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

# add_bench_without(core bench source dir [lib...]): the benchmark `bench`
# built from `source` against a variant of `core` with the alternative `dir`.
function(add_bench_without core bench source dir)
  solvers_variant(${core} ${core}_${bench} ALTERNATIVE ${dir})
  add_executable(${bench} ${source})
  target_link_libraries(${bench} PRIVATE ${core}_${bench} ${ARGN})
endfunction()
