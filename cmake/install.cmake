# cmake --install: the programs into bin/, the toolkit headers into
# include/solvers-toolkit/toolkit/ (included as "toolkit/sl.hpp", as in this
# tree), and a package config, so that another project writes
#   find_package(SolversToolkit) ... target_link_libraries(app SolversToolkit::toolkit)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SOLVERS_INCLUDE_SUBDIR solvers-toolkit)
set(SOLVERS_CONFIG_DIR ${CMAKE_INSTALL_DATADIR}/cmake/SolversToolkit)

foreach(program vision motif conic)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  endif()
endforeach()

file(GLOB toolkit_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/toolkit/*.hpp)
install(FILES ${toolkit_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${SOLVERS_INCLUDE_SUBDIR}/toolkit
        COMPONENT headers)

# The installed target: the include folder, C++20 and the exactness flags the
# headers rely on (the same as this project's own builds: no contraction into
# fused multiply-adds, no fast-math). It is a target of its own, separate from
# the in-tree `toolkit`, whose users get the flags from the project.
add_library(solvers_toolkit_installed INTERFACE)
set_target_properties(solvers_toolkit_installed PROPERTIES EXPORT_NAME toolkit)
target_include_directories(solvers_toolkit_installed INTERFACE
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${SOLVERS_INCLUDE_SUBDIR}>)
target_compile_features(solvers_toolkit_installed INTERFACE cxx_std_20)
target_compile_options(solvers_toolkit_installed INTERFACE
  $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang,AppleClang>:-ffp-contract=off;-fno-fast-math>)
if(SOLVERS_TARGET_X86_32)
  target_compile_options(solvers_toolkit_installed INTERFACE ${SOLVERS_SSE2_DOUBLE_FLAGS})
endif()
install(TARGETS solvers_toolkit_installed EXPORT SolversToolkitTargets COMPONENT headers)
install(EXPORT SolversToolkitTargets NAMESPACE SolversToolkit::
        DESTINATION ${SOLVERS_CONFIG_DIR} COMPONENT headers)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/SolversToolkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/SolversToolkitConfig.cmake
  INSTALL_DESTINATION ${SOLVERS_CONFIG_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SolversToolkitConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SolversToolkitConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/SolversToolkitConfigVersion.cmake
        DESTINATION ${SOLVERS_CONFIG_DIR} COMPONENT headers)
