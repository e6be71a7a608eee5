# cpack -G DEB (from the release build): one Debian package with the
# programs in /usr/bin, the toolkit headers and the package config;
# `apt install ./batch-solvers_<version>_amd64.deb` installs it.
set(CPACK_PACKAGE_NAME batch-solvers)
set(CPACK_PACKAGE_VENDOR "batch solvers")
set(CPACK_PACKAGE_CONTACT "batch solvers maintainers <solvers@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "batch programs vision, motif and conic, and their header-only toolkit")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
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
include(CPack)
