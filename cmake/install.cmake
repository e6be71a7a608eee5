# SPDX-License-Identifier: MIT
# cmake --install: the programs into bin/, the toolkit headers into
# include/solvers-toolkit/toolkit/ (included as "toolkit/sl.hpp", as in this
# tree), a CMake package config and a pkg-config file, so that another
# project writes
#   find_package(SolversToolkit) ... target_link_libraries(app SolversToolkit::toolkit)
# or compiles with `pkg-config --cflags solvers-toolkit`. A Windows build
# installs what a Windows user unpacks: the programs at the top of the
# folder, the README, the licence and the example inputs beside them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SOLVERS_INCLUDE_SUBDIR solvers-toolkit)
set(SOLVERS_CONFIG_DIR ${CMAKE_INSTALL_DATADIR}/cmake/SolversToolkit)
set(SOLVERS_PKGCONFIG_DIR ${CMAKE_INSTALL_DATADIR}/pkgconfig)

# The package's maintainer, in its control file and changelog.
set(SOLVERS_PACKAGE_MAINTAINER "batch-solvers maintainers <maintainers@batch-solvers.invalid>"
    CACHE STRING "Name <address> of whoever maintains the Debian package")
if(WIN32)
  set(SOLVERS_PROGRAM_DIR .)
  set(SOLVERS_DOC_DIR .)
else()
  set(SOLVERS_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
  set(SOLVERS_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/batch-solvers)
endif()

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
  install(TARGETS ${program} RUNTIME DESTINATION ${SOLVERS_PROGRAM_DIR} COMPONENT programs)
  # Stripped installs (cpack, install --strip) also lose the compilers'
  # .comment notes, as Debian's own strip does.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SOLVERS_PROGRAM_DIR}/$<TARGET_FILE_NAME:${program}>\")
  endif()" COMPONENT programs)
  # The manual page is written from the program's own --help and --version,
  # so it says what the program says; a cross build cannot run the program,
  # and Windows has no man.
  if(SOLVERS_MANPAGES AND SOLVERS_HELP2MAN AND SOLVERS_GZIP AND NOT CMAKE_CROSSCOMPILING
     AND NOT WIN32)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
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
elseif(SOLVERS_MANPAGES)
  message(STATUS "no help2man or gzip, or a cross build: no manual pages")
endif()

# The documentation, the copyright file and the changelog, where Debian
# looks for them; in a Windows build the README, the licence, the
# documentation and the example inputs with their answers at the top.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${SOLVERS_DOC_DIR} COMPONENT programs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples COMPONENT programs
          PATTERN CMakeLists.txt EXCLUDE PATTERN *.cmake EXCLUDE)
else()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
                 ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
  if(SOLVERS_GZIP)
    execute_process(COMMAND ${SOLVERS_GZIP} -9n -c ${PROJECT_BINARY_DIR}/debian/changelog
                    OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${SOLVERS_DOC_DIR}
            COMPONENT programs)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${PROJECT_SOURCE_DIR}/README.md
          DESTINATION ${SOLVERS_DOC_DIR} COMPONENT programs)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${SOLVERS_DOC_DIR} COMPONENT programs)

file(GLOB toolkit_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/toolkit/*.hpp)
install(FILES ${toolkit_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${SOLVERS_INCLUDE_SUBDIR}/toolkit
        COMPONENT headers)

# The toolkit target (toolkit/CMakeLists.txt), with the installed include
# folder in place of this tree's.
install(TARGETS toolkit EXPORT SolversToolkitTargets COMPONENT headers
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${SOLVERS_INCLUDE_SUBDIR})
install(EXPORT SolversToolkitTargets NAMESPACE SolversToolkit::
        DESTINATION ${SOLVERS_CONFIG_DIR} COMPONENT headers)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/SolversToolkitConfig.cmake.in
  ${PROJECT_BINARY_DIR}/SolversToolkitConfig.cmake
  INSTALL_DESTINATION ${SOLVERS_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/SolversToolkitConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/SolversToolkitConfig.cmake
              ${PROJECT_BINARY_DIR}/SolversToolkitConfigVersion.cmake
        DESTINATION ${SOLVERS_CONFIG_DIR} COMPONENT headers)

# pkg-config: the include folder and the flags the headers need. Not
# -fno-fast-math, which Debian's checks refuse in a .pc file: the headers
# refuse fast-math themselves (toolkit/exactness.hpp). The prefix is found from
# the file's own place, so that an unpacked package or an install moved
# elsewhere serves as well.
set(solvers_pc_flags -std=c++20 -ffp-contract=off ${SOLVERS_SSE2_DOUBLE_FLAGS})
list(JOIN solvers_pc_flags " " SOLVERS_PC_FLAGS)
if(IS_ABSOLUTE ${SOLVERS_PKGCONFIG_DIR})
  set(SOLVERS_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH solvers_pc_up /prefix/${SOLVERS_PKGCONFIG_DIR} /prefix)
  string(REGEX REPLACE "/$" "" solvers_pc_up "${solvers_pc_up}")
  set(SOLVERS_PC_PREFIX "\${pcfiledir}/${solvers_pc_up}")
endif()
if(IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  set(SOLVERS_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/${SOLVERS_INCLUDE_SUBDIR})
else()
  set(SOLVERS_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/${SOLVERS_INCLUDE_SUBDIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/solvers-toolkit.pc.in
               ${PROJECT_BINARY_DIR}/solvers-toolkit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/solvers-toolkit.pc DESTINATION ${SOLVERS_PKGCONFIG_DIR}
        COMPONENT headers)
