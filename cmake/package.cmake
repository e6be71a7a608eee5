# SPDX-License-Identifier: MIT
# cpack -G DEB (from the release build): one Debian package with the
# programs in /usr/bin, the toolkit headers and the package config;
# `apt install ./batch-solvers_<version>_amd64.deb` installs it.
# cpack -G ZIP in a Windows build (mingw64): batch-solvers-<version>-win64.zip,
# one folder holding the install's Windows layout (cmake/install.cmake).
set(CPACK_PACKAGE_NAME batch-solvers)
set(CPACK_PACKAGE_VENDOR "batch solvers")
set(CPACK_PACKAGE_CONTACT "${SOLVERS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "batch programs vision, motif and conic, and their header-only toolkit")
# After the summary, which CPack puts first: lines of at most 79
# characters; an empty line becomes Debian's " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Three batch console programs. Each reads one fixed input file in the working
directory, computes and writes one answer per line:
 - vision counts, for each query height, the positions that a viewer at
   position 0 and that height sees;
 - motif finds, for each grid of the cells 0, 1 and ?, the most occurrences
   of a 2-by-3 block over all fillings of the ? cells, and how many fillings
   reach it;
 - conic tells, for each pair of conics, whether they have the same
   invariants under rotation and translation.

Their answers are those of x87 extended precision on every platform. The
package also holds the header-only C++20 toolkit that the programs share
(string matching, plane geometry, a byte-level integer reader and the
extended type) with its CMake package configuration.")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # The archive holds the install's own layout, with no /usr above it.
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  # The library versions the programs link against, worked out from the
  # binaries where dpkg-dev is there; otherwise what a g++ 12 build needs.
  find_program(SOLVERS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(SOLVERS_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  endif()
endif()
include(CPack)
