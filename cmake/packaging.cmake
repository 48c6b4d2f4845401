# The Debian package and a tarball, made by CPack: cmake --workflow --preset
# package. The package follows Debian policy: a dynamically linked, stripped
# program, a gzipped manual page and changelog, a machine-readable copyright
# file and its real dependencies, computed by dpkg-shlibdeps.
find_program(ODD_PAIR_GZIP gzip REQUIRED)
find_program(ODD_PAIR_DATE date REQUIRED)

set(ODD_PAIR_MAINTAINER "the odd-pair authors <maintainers@odd-pair.invalid>"
    CACHE STRING "The package's maintainer, as \"name <address>\"")
set(debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
# Both files below are made at configure time: a change to their sources must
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

# changelog: each "## VERSION (YYYY-MM-DD)" section of CHANGELOG.md and its
# "- " items, in Debian's changelog format.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md changelog_lines)
set(changelog "")
set(trailer "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ODD_PAIR_DATE} -R -d ${CMAKE_MATCH_2}
                    OUTPUT_VARIABLE release_date OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "${trailer}${PROJECT_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${ODD_PAIR_MAINTAINER}  ${release_date}\n\n")
  elseif(trailer AND line MATCHES "^- (.*)")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(trailer AND line MATCHES "^  (.*)")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
file(WRITE ${debian_dir}/changelog "${changelog}${trailer}")
execute_process(COMMAND ${ODD_PAIR_GZIP} -9 --no-name --force ${debian_dir}/changelog
                COMMAND_ERROR_IS_FATAL ANY)

# Debian keeps the licence in copyright alone, so LICENSE goes in the tarball
# only; copyright and changelog.gz go in the .deb only.
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_ODD_PAIR_DEB_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/;${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_VENDOR "the odd-pair authors")
set(CPACK_PACKAGE_CONTACT "${ODD_PAIR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "odd-pair holds a list of 32-bit integers, fixed when it is built, in which
every value occurs an even number of times except two, and prints those two
values, one per line. It finds them by exclusive-or alone, in two passes over
the list with constant extra space. The build refuses a list that does not
have exactly two odd-occurring values.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
