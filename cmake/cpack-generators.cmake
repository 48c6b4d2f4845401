# Read by CPack once for each generator. Every timestamp it and the tools it
# runs write is SOURCE_DATE_EPOCH, and a zip's member times, which are local
# times, are UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ODD_PAIR_SOURCE_DATE_EPOCH})
endif()
set(ENV{TZ} UTC)

# The .deb takes the program and its manual page, with Debian's copyright,
# changelog and gzipped README in place of LICENSE and README.md; the other
# packages take what `cmake --install` installs.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_ODD_PAIR_DEB_PROJECTS}")
endif()
