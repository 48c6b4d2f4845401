# Read by CPack once for each generator: the .deb takes the program, its
# manual page and README with Debian's copyright and changelog in place of
# LICENSE; the tarball takes what `cmake --install` installs.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_ODD_PAIR_DEB_PROJECTS}")
endif()
