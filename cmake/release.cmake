# The release that CHANGELOG.md's newest entry, "## VERSION (YYYY-MM-DD)",
# describes. project(VERSION) is the one version: the configure stops when the
# entry names another. The entry's date is the release date, which the manual
# page shows: ODD_PAIR_RELEASE_DATE.
set(changelog_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
file(STRINGS ${changelog_file} newest_heading REGEX "^## " LIMIT_COUNT 1)
if(NOT newest_heading MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the newest entry's heading must read \"## VERSION (YYYY-MM-DD)\", "
                      "not \"${newest_heading}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "project(VERSION) is ${PROJECT_VERSION}, but CHANGELOG.md's newest entry is "
                      "${CMAKE_MATCH_1}: give the release an entry, or VERSION the entry's version")
endif()
set(ODD_PAIR_RELEASE_DATE ${CMAKE_MATCH_2})
