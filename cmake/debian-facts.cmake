# debian/ restates three facts that live elsewhere, for Debian's tools to
# read; the configure stops, quoting both sides, when any of them disagrees:
# - debian/changelog's newest version and date: project(VERSION) and
#   CHANGELOG.md's newest entry (release.cmake);
# - debian/copyright's licence: LICENSE;
# - debian/control's short description: project(DESCRIPTION).
# debian/control is also where the maintainer and the long description live,
# for every package: this sets ODD_PAIR_MAINTAINER and
# ODD_PAIR_LONG_DESCRIPTION from it.
set(debian_dir ${PROJECT_SOURCE_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/changelog
             ${debian_dir}/control ${debian_dir}/copyright ${PROJECT_SOURCE_DIR}/LICENSE)

function(odd_pair_differ what one_side one_value other_side other_value)
  message(FATAL_ERROR "${what} differ\n  ${one_side}: ${one_value}\n  ${other_side}: ${other_value}")
endfunction()

# odd_pair_field_text(LINES OUT): the text of a field's continuation lines, as
# Debian writes it: each line indented by a space, and " ." for an empty one.
function(odd_pair_field_text lines out)
  list(TRANSFORM lines REPLACE "^ \\.$" "")
  list(TRANSFORM lines REPLACE "^ " "")
  string(REPLACE ";" "\n" text "${lines}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# debian/changelog's newest entry: its first line, "odd-pair (VERSION) ...",
# and its trailer, " -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ".
# odd_pair_changelog_field(LINE PATTERN FORM OUT): what PATTERN's group
# matches in LINE; a LINE not of that FORM stops the configure, quoting it.
function(odd_pair_changelog_field line pattern form out)
  if(NOT line MATCHES "${pattern}")
    message(FATAL_ERROR "debian/changelog: the newest entry has no line \"${form}\" where it has\n  ${line}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
file(STRINGS ${debian_dir}/changelog entry_line LIMIT_COUNT 1)
file(STRINGS ${debian_dir}/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
odd_pair_changelog_field("${entry_line}" "^${PROJECT_NAME} \\(([^)]+)\\) "
                         "${PROJECT_NAME} (VERSION) DISTRIBUTION; urgency=URGENCY" debian_version)
odd_pair_changelog_field("${trailer}" "^ -- [^<]+<[^>]+>  ([A-Z][a-z][a-z], [0-9][0-9] [A-Z][a-z][a-z] [0-9]+) "
                         " -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ" debian_day)
if(NOT debian_version STREQUAL PROJECT_VERSION)
  odd_pair_differ("The newest version of debian/changelog and project(VERSION)" debian/changelog
                  ${debian_version} CMakeLists.txt ${PROJECT_VERSION})
endif()
set(release_day "${release_WEEKDAY}, ${release_DAY} ${release_MONTH_NAME} ${release_YEAR}")
if(NOT debian_day STREQUAL release_day)
  odd_pair_differ("The dates of debian/changelog's and CHANGELOG.md's newest entries" debian/changelog
                  "${debian_day}" CHANGELOG.md "${release_day} (${ODD_PAIR_RELEASE_DATE})")
endif()

# debian/control: the binary package's paragraph, its Description's first
# line and the lines after it.
file(STRINGS ${debian_dir}/control control)
list(FIND control "Package: ${PROJECT_NAME}" at)
list(SUBLIST control ${at} -1 package)
list(FILTER control INCLUDE REGEX "^Maintainer: ")
string(REGEX REPLACE "^Maintainer: " "" maintainer "${control}")
set(ODD_PAIR_MAINTAINER "${maintainer}")
list(FILTER package INCLUDE REGEX "^(Description: | )")
list(POP_FRONT package short_description)
string(REGEX REPLACE "^Description: " "" short_description "${short_description}")
if(NOT short_description STREQUAL PROJECT_DESCRIPTION)
  odd_pair_differ("debian/control's short description and project(DESCRIPTION)" debian/control
                  "${short_description}" CMakeLists.txt "${PROJECT_DESCRIPTION}")
endif()
odd_pair_field_text("${package}" ODD_PAIR_LONG_DESCRIPTION)

# debian/copyright: the holder and the licence text, against LICENSE's
# "Copyright (c) HOLDER" line and the text after it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]*)\n\n(.*)" _ "${licence}")
set(licence_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence_text)
file(STRINGS ${debian_dir}/copyright copyright)
list(FILTER copyright INCLUDE REGEX "^(Copyright: | )")
list(POP_FRONT copyright copyright_holder)
string(REGEX REPLACE "^Copyright: " "" copyright_holder "${copyright_holder}")
if(NOT copyright_holder STREQUAL licence_holder)
  odd_pair_differ("The copyright holders of debian/copyright and LICENSE" debian/copyright
                  "${copyright_holder}" LICENSE "${licence_holder}")
endif()
odd_pair_field_text("${copyright}" copyright_text)
if(NOT copyright_text STREQUAL licence_text)
  odd_pair_differ("The licence texts of debian/copyright and LICENSE" debian/copyright
                  "its License: Expat paragraph" LICENSE "the text after its copyright line")
endif()
