# SPDX-License-Identifier: MIT
# cmake --install: the programs into bin/, the toolkit headers into
# include/solvers-toolkit/toolkit/ (included as "toolkit/sl.hpp", as in this
# tree), and a package config, so that another project writes
#   find_package(SolversToolkit) ... target_link_libraries(app SolversToolkit::toolkit)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SOLVERS_INCLUDE_SUBDIR solvers-toolkit)
set(SOLVERS_CONFIG_DIR ${CMAKE_INSTALL_DATADIR}/cmake/SolversToolkit)

# The package's maintainer, in its control file and changelog.
set(SOLVERS_PACKAGE_MAINTAINER "batch-solvers maintainers <maintainers@batch-solvers.invalid>"
    CACHE STRING "Name <address> of whoever maintains the Debian package")
set(SOLVERS_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/batch-solvers)

find_program(SOLVERS_HELP2MAN help2man)
find_program(SOLVERS_GZIP gzip)
set(solvers_manpages)
set(solvers_summary_vision "count the positions seen from position 0 for each query height")
set(solvers_summary_motif "most occurrences of a 2-by-3 block over the fillings of a grid")
set(solvers_summary_conic "compare the rotation and translation invariants of two conics")
foreach(program vision motif conic)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  # Stripped installs (cpack, install --strip) also lose the compilers'
  # .comment notes, as Debian's own strip does.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\")
  endif()" COMPONENT programs)
  # The manual page is written from the program's own --help and --version,
  # so it says what the program says; a cross build cannot run the program.
  if(SOLVERS_HELP2MAN AND SOLVERS_GZIP AND NOT CMAKE_CROSSCOMPILING)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${SOLVERS_HELP2MAN} -DGZIP=${SOLVERS_GZIP}
              -DPROGRAM=$<TARGET_FILE:${program}> "-DNAME=${solvers_summary_${program}}"
              -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
      COMMENT "Writing the manual page ${program}.1" VERBATIM)
    list(APPEND solvers_manpages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  endif()
endforeach()
if(solvers_manpages)
  add_custom_target(manpages ALL DEPENDS ${solvers_manpages})
else()
  message(STATUS "no help2man or gzip, or a cross build: no manual pages")
endif()

# The documentation, the copyright file and the changelog, where Debian
# looks for them.
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
               ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
if(SOLVERS_GZIP)
  execute_process(COMMAND ${SOLVERS_GZIP} -9n -c ${CMAKE_BINARY_DIR}/debian/changelog
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${SOLVERS_DOC_DIR}
          COMPONENT programs)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${SOLVERS_DOC_DIR} COMPONENT programs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${SOLVERS_DOC_DIR} COMPONENT programs)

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
