# The packages that CPack makes: `cmake --workflow --preset package` gives an
# RPM, where rpmbuild is found, and a tarball; `--preset package-windows` a
# .zip. (debhelper makes the .deb, from debian/.) Each rebuilds bit for bit:
# every timestamp in them is SOURCE_DATE_EPOCH, from the environment where it
# is set, else the release date at midnight UTC, and cpack-repack.cmake has
# GNU tar sort the tarball's members and strip-nondeterminism normalise the
# zip.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(epoch_source "SOURCE_DATE_EPOCH is \"${epoch}\"")
else()
  set(epoch ${ODD_PAIR_RELEASE_EPOCH})
  set(epoch_source "SOURCE_DATE_EPOCH is unset, and CHANGELOG.md's date, ${ODD_PAIR_RELEASE_DATE}, gives ${epoch}")
endif()
# The zip's times start in 1980; RPM's are signed 32-bit.
set(earliest 315532800)
set(latest 2147483647)
if(NOT epoch MATCHES "^[0-9]+$" OR epoch LESS earliest OR epoch GREATER latest)
  message(FATAL_ERROR "${epoch_source}: the packages take SOURCE_DATE_EPOCH as a whole number of seconds "
                      "from ${earliest} (1980-01-01, the earliest a zip can hold) to ${latest} "
                      "(2038-01-19, the latest an RPM can hold)")
endif()
set(CPACK_ODD_PAIR_SOURCE_DATE_EPOCH ${epoch})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-repack.cmake)

# Named for the machine the compiler builds for, which need not be the one
# it runs on (under linux32, say).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "^[^-]+" processor "${target}")

set(CPACK_PACKAGE_VENDOR "the odd-pair authors")
set(CPACK_PACKAGE_CONTACT "${ODD_PAIR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "${ODD_PAIR_LONG_DESCRIPTION}")
string(TOLOWER ${CMAKE_SYSTEM_NAME} system)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${system}-${processor})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  find_program(ODD_PAIR_STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
  set(CPACK_ODD_PAIR_STRIP_NONDETERMINISM ${ODD_PAIR_STRIP_NONDETERMINISM})
  include(CPack)
  return()
endif()

find_program(ODD_PAIR_TAR tar REQUIRED)
find_program(ODD_PAIR_GZIP gzip REQUIRED)
set(CPACK_ODD_PAIR_TAR ${ODD_PAIR_TAR})
set(CPACK_ODD_PAIR_GZIP ${ODD_PAIR_GZIP})
set(CPACK_GENERATOR TGZ)

find_program(ODD_PAIR_RPMBUILD rpmbuild)
if(ODD_PAIR_RPMBUILD)
  if(CMAKE_BINARY_DIR MATCHES " ")
    message(FATAL_ERROR "The build directory, \"${CMAKE_BINARY_DIR}\", has a space in its path, and rpmbuild "
                        "cannot build there: configure a build directory whose path has none, with "
                        "cmake --preset package -B /path/without/spaces")
  endif()
  list(APPEND CPACK_GENERATOR RPM)
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${processor})
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  # RPM's summaries begin with a capital letter.
  string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 initial)
  string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
  string(TOUPPER "${initial}" initial)
  set(CPACK_RPM_PACKAGE_SUMMARY "${initial}${rest}")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGE_RELOCATABLE OFF)  # on by default, and RPM reads it

  # The changelog: each "## VERSION (YYYY-MM-DD)" section of CHANGELOG.md and
  # its "- " items, in RPM's format.
  file(STRINGS ${changelog_file} changelog_lines)
  set(rpm_changelog "")
  set(in_entry NO)
  foreach(line IN LISTS changelog_lines)
    if(line MATCHES "${ODD_PAIR_CHANGELOG_HEADING}")
      set(version ${CMAKE_MATCH_1})
      odd_pair_parse_date(${CMAKE_MATCH_2} entry "CHANGELOG.md, the entry for ${version}")
      string(APPEND rpm_changelog "* ${entry_WEEKDAY} ${entry_MONTH_NAME} ${entry_DAY} ${entry_YEAR} "
                                  "${ODD_PAIR_MAINTAINER} - ${version}-1\n")
      set(in_entry YES)
    elseif(in_entry AND line MATCHES "^(- |  )")
      string(APPEND rpm_changelog "${line}\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/rpm/changelog "${rpm_changelog}")
  set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/rpm/changelog)

  # The package owns its own files and directories, not the manual's. It
  # installs under /usr, as the .deb does.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/${CMAKE_INSTALL_MANDIR}
                                                    /usr/${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_RPM_USER_FILELIST "%license /usr/${CMAKE_INSTALL_DOCDIR}/LICENSE")
  # Its directories are 0755 whatever the umask: CPack stages some of them
  # itself, and RPM would take their modes from there.
  set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  # The packager is the maintainer; the build time and host in the header
  # are SOURCE_DATE_EPOCH and a fixed name; file times are clamped to it; no
  # build-id links under /usr/lib. rpmbuild's own strip steps after the
  # install are off: CPack has stripped the program, and those steps strip
  # its .comment section or leave it depending on the path they run at (a
  # path with non-ASCII characters defeats them).
  set(CPACK_RPM_SPEC_MORE_DEFINE
      "%define packager ${ODD_PAIR_MAINTAINER}
%define __os_install_post %{nil}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")
endif()
include(CPack)
