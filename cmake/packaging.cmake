# The archives that CPack makes: `cmake --workflow --preset package` gives a
# tarball of the installed tree, `--preset package-windows` a .zip. (debhelper
# makes the .deb, from debian/, and rpmbuild the RPM, from rpm/.)
# Each rebuilds bit for bit: every timestamp in them is SOURCE_DATE_EPOCH
# (see the top CMakeLists.txt), and cpack-repack.cmake has GNU tar sort the
# tarball's members and strip-nondeterminism normalise the zip.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(WIN32 AND (epoch LESS 315532800 OR epoch GREATER 4354819199))
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is ${epoch}: a .zip holds times from 315532800 "
                      "(1980-01-01) to 4354819199 (2107-12-31)")
endif()
set(CPACK_ODD_PAIR_SOURCE_DATE_EPOCH ${epoch})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-repack.cmake)

# Named for the machine the compiler builds for, which need not be the one
# it runs on (under linux32, say).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "^[^-]+" processor "${target}")
string(TOLOWER ${CMAKE_SYSTEM_NAME} system)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${odd_pair_version}-${system}-${processor})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  find_program(ODD_PAIR_STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
  set(CPACK_ODD_PAIR_STRIP_NONDETERMINISM ${ODD_PAIR_STRIP_NONDETERMINISM})
else()
  set(CPACK_GENERATOR TGZ)
  find_program(ODD_PAIR_TAR tar REQUIRED)
  find_program(ODD_PAIR_GZIP gzip REQUIRED)
  set(CPACK_ODD_PAIR_TAR ${ODD_PAIR_TAR})
  set(CPACK_ODD_PAIR_GZIP ${ODD_PAIR_GZIP})
endif()
include(CPack)
