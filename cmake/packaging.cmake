# The packages, made by CPack: cmake --workflow --preset package gives the
# Debian package, an RPM where rpmbuild is found and a tarball;
# cmake --workflow --preset package-windows gives a .zip. Each rebuilds bit for
# bit: every timestamp in them is SOURCE_DATE_EPOCH, from the environment
# where it is set, else the release date (CHANGELOG.md's newest entry) at
# midnight UTC, and cpack-repack.cmake makes the archives again with sorted,
# root-owned members and normalised modes.
find_program(ODD_PAIR_DATE date REQUIRED)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CPACK_ODD_PAIR_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND ${ODD_PAIR_DATE} -u -d ${ODD_PAIR_RELEASE_DATE} +%s
                  OUTPUT_VARIABLE CPACK_ODD_PAIR_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-repack.cmake)

set(ODD_PAIR_MAINTAINER "the odd-pair authors <maintainers@odd-pair.invalid>"
    CACHE STRING "The packages' maintainer, as \"name <address>\"")
set(CPACK_PACKAGE_VENDOR "the odd-pair authors")
set(CPACK_PACKAGE_CONTACT "${ODD_PAIR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "odd-pair holds a list of 32-bit integers, fixed when it is built, in which
every value occurs an even number of times except two, and prints those two
values, one per line. It finds them by exclusive-or alone, in two passes over
the list with constant extra space. The build refuses a list that does not
have exactly two values that occur an odd number of times.")
string(TOLOWER ${CMAKE_SYSTEM_NAME} system)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${system}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)

# The README ships in every package, so it must show the list that the
# program is built with and what it prints for it.
set(claim "Its list is `${ODD_PAIR_LIST}`, so it prints `${ODD_PAIR_FIRST}` then `${ODD_PAIR_SECOND}`")
string(FIND "${readme}" "${claim}" shown)
if(shown EQUAL -1)
  message(FATAL_ERROR "README.md does not say \"${claim}\", as src/main.cpp's list gives: "
                      "bring it and its worked example up to date")
endif()

if(WIN32)
  find_program(ODD_PAIR_ZIP zip REQUIRED)
  set(CPACK_ODD_PAIR_ZIP ${ODD_PAIR_ZIP})
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

find_program(ODD_PAIR_GZIP gzip REQUIRED)
find_program(ODD_PAIR_TAR tar REQUIRED)
find_program(ODD_PAIR_DPKG_DEB dpkg-deb REQUIRED)
find_program(ODD_PAIR_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(CPACK_ODD_PAIR_GZIP ${ODD_PAIR_GZIP})
set(CPACK_ODD_PAIR_TAR ${ODD_PAIR_TAR})
set(CPACK_ODD_PAIR_DPKG_DEB ${ODD_PAIR_DPKG_DEB})

# The packaged program is built as Debian builds its programs: with the flags
# that dpkg-buildflags gives with all hardening on, and no build type's flags
# beside them (the package preset's build type is None). Debian 12's
# dpkg-buildflags does not yet give -fcf-protection (Debian 13's does, as
# hardening=+branch), so it is added on x86. Debian strips the .comment
# section, which names the compiler, from what it ships.
foreach(flags IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${ODD_PAIR_DPKG_BUILDFLAGS} --get ${flags}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE ${flags}
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(${flags} UNIX_COMMAND "${${flags}}")
endforeach()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|i.86)$")
  list(APPEND CXXFLAGS -fcf-protection)
endif()
target_compile_options(odd-pair PRIVATE ${CPPFLAGS} ${CXXFLAGS})
target_link_options(odd-pair PRIVATE ${LDFLAGS})
add_custom_command(TARGET odd-pair POST_BUILD
                   COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:odd-pair>)

set(debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
# The files below are made at configure time: a change to their sources must
# configure again (release.cmake sees to CHANGELOG.md).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)

# copyright: the licence in Debian's machine-readable format, made from LICENSE
# so that the two cannot disagree. Debian calls the MIT licence "Expat".
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n\n(.*)" _ "${licence}")
set(copyright_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
file(WRITE ${debian_dir}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_holder}\n"
  "License: Expat\n"
  " ${licence_text}\n")

# The changelogs: each "## VERSION (YYYY-MM-DD)" section of CHANGELOG.md and
# its "- " items, in Debian's format and in RPM's.
file(STRINGS ${changelog_file} changelog_lines)
set(debian_changelog "")
set(debian_trailer "")
set(rpm_changelog "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    set(version ${CMAKE_MATCH_1})
    # Debian's date, then RPM's: a list of two.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C ${ODD_PAIR_DATE}
                            -d ${CMAKE_MATCH_2} "+%a, %d %b %Y %T %z;%a %b %d %Y"
                    OUTPUT_VARIABLE dates OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    list(GET dates 0 debian_date)
    list(GET dates 1 rpm_date)
    string(APPEND debian_changelog
           "${debian_trailer}${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
    set(debian_trailer "\n -- ${ODD_PAIR_MAINTAINER}  ${debian_date}\n\n")
    string(APPEND rpm_changelog "* ${rpm_date} ${ODD_PAIR_MAINTAINER} - ${version}-1\n")
  elseif(debian_trailer AND line MATCHES "^- (.*)")
    string(APPEND debian_changelog "  * ${CMAKE_MATCH_1}\n")
    string(APPEND rpm_changelog "- ${CMAKE_MATCH_1}\n")
  elseif(debian_trailer AND line MATCHES "^  (.*)")
    string(APPEND debian_changelog "    ${CMAKE_MATCH_1}\n")
    string(APPEND rpm_changelog "  ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
file(WRITE ${debian_dir}/changelog "${debian_changelog}${debian_trailer}")
execute_process(COMMAND ${ODD_PAIR_GZIP} -9 --no-name --force ${debian_dir}/changelog
                COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/rpm/changelog "${rpm_changelog}")

# Debian keeps the licence in copyright alone, so LICENSE goes in the tarball
# and the RPM only; copyright and changelog.gz go in the .deb only, with the
# README gzipped, as Debian does with documents over 4 KiB.
configure_file(${ODD_PAIR_USER_README} ${debian_dir}/README.md COPYONLY)
execute_process(COMMAND ${ODD_PAIR_GZIP} -9 --no-name --force ${debian_dir}/README.md
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz ${debian_dir}/README.md.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_ODD_PAIR_DEB_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/;${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

find_program(ODD_PAIR_RPMBUILD rpmbuild)
if(ODD_PAIR_RPMBUILD)
  list(APPEND CPACK_GENERATOR RPM)
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  # RPM's summaries begin with a capital letter.
  string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 initial)
  string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
  string(TOUPPER "${initial}" initial)
  set(CPACK_RPM_PACKAGE_SUMMARY "${initial}${rest}")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGE_RELOCATABLE OFF)  # on by default, and RPM reads it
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
  # build-id links under /usr/lib.
  set(CPACK_RPM_SPEC_MORE_DEFINE
      "%define packager ${ODD_PAIR_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")
endif()
include(CPack)
