# add_bench_without(core bench source MACRO): a copy of the library `core`
# compiled with MACRO defined (a build that lacks one optimisation), and the
# benchmark `bench` built from `source` against it, so that a report can set
# the two builds side by side.
function(add_bench_without core bench source macro)
  get_target_property(sources ${core} SOURCES)
  get_target_property(dir ${core} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${dir}/)
  add_library(${core}_${bench} STATIC ${sources})
  target_link_libraries(${core}_${bench} PUBLIC toolkit)
  target_compile_definitions(${core}_${bench} PRIVATE ${macro})
  add_executable(${bench} ${source})
  target_link_libraries(${bench} PRIVATE ${core}_${bench} ${ARGN})
endfunction()
