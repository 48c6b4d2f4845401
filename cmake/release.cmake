# The release that CHANGELOG.md's newest entry, "## VERSION (YYYY-MM-DD)",
# describes. project(VERSION) is the one version: the configure stops when the
# entry names another, or when debian/ says otherwise (see
# debian-facts.cmake). Sets ODD_PAIR_RELEASE_DATE, the entry's date, which the
# manual page shows, and ODD_PAIR_RELEASE_EPOCH, its midnight UTC in seconds
# since 1970, from which the packages take their timestamps.
#
# CMake prints an error's text as flowing paragraphs, squeezing blanks; a line
# indented by two spaces is printed as it stands, so the lines quoted from a
# file are.

# odd_pair_parse_date(DATE PREFIX WHERE): splits a YYYY-MM-DD date into
# PREFIX_YEAR and PREFIX_DAY, and sets PREFIX_DAYS (days since
# 1970-01-01), PREFIX_WEEKDAY and PREFIX_MONTH_NAME (as "Tue" and "Dec"). A
# date that no calendar has stops the configure, naming WHERE.
function(odd_pair_parse_date date prefix where)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "${where}: \"${date}\" is not a date of the form YYYY-MM-DD")
  endif()
  # Without leading zeros, which math() would read as octal.
  math(EXPR year "1${CMAKE_MATCH_1} - 10000")
  math(EXPR month "1${CMAKE_MATCH_2} - 100")
  math(EXPR day "1${CMAKE_MATCH_3} - 100")
  set(month_lengths 31 28 31 30 31 30 31 31 30 31 30 31)
  math(EXPR by_4 "${year} % 4")
  math(EXPR by_100 "${year} % 100")
  math(EXPR by_400 "${year} % 400")
  set(leap NO)
  if(by_400 EQUAL 0 OR (by_4 EQUAL 0 AND NOT by_100 EQUAL 0))
    set(leap YES)
  endif()
  set(month_length "")
  if(month GREATER_EQUAL 1 AND month LESS_EQUAL 12)
    math(EXPR at "${month} - 1")
    list(GET month_lengths ${at} month_length)
    if(month EQUAL 2 AND leap)
      set(month_length 29)
    endif()
  endif()
  if(NOT month_length OR day LESS 1 OR day GREATER month_length)
    message(FATAL_ERROR "${where}: ${date} is not a date: there is no day ${day} in month ${month} "
                        "of ${year}")
  endif()
  # Days since 1970-01-01 in the proleptic Gregorian calendar, counting years
  # from March so that a leap day ends its year.
  set(shifted_year ${year})
  if(month LESS_EQUAL 2)
    math(EXPR shifted_year "${year} - 1")
  endif()
  math(EXPR era "${shifted_year} / 400")
  math(EXPR year_of_era "${shifted_year} - ${era} * 400")
  math(EXPR month_from_march "(${month} + 9) % 12")
  math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR weekday "(${days} + 4) % 7")  # 1970-01-01 was a Thursday
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR at "${month} - 1")
  list(GET months ${at} month_name)
  set(${prefix}_YEAR ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${prefix}_DAY ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(${prefix}_DAYS ${days} PARENT_SCOPE)
  set(${prefix}_WEEKDAY ${weekday_name} PARENT_SCOPE)
  set(${prefix}_MONTH_NAME ${month_name} PARENT_SCOPE)
endfunction()

set(changelog_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
# An entry's heading; the pattern's two groups are its version and its date.
set(ODD_PAIR_CHANGELOG_HEADING "^## ([^ ]+) \\(([^)]*)\\)$")
file(STRINGS ${changelog_file} newest_heading REGEX "^##" LIMIT_COUNT 1)
if(NOT newest_heading MATCHES "${ODD_PAIR_CHANGELOG_HEADING}")
  message(FATAL_ERROR "CHANGELOG.md: the newest entry's heading must read \"## VERSION (YYYY-MM-DD)\", "
                      "not the line\n  ${newest_heading}")
endif()
set(newest_version ${CMAKE_MATCH_1})
set(ODD_PAIR_RELEASE_DATE ${CMAKE_MATCH_2})
if(NOT newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "project(VERSION) is ${PROJECT_VERSION}, but CHANGELOG.md's newest entry is "
                      "${newest_version}: give the release an entry, or VERSION the entry's version")
endif()
odd_pair_parse_date(${ODD_PAIR_RELEASE_DATE} release "CHANGELOG.md, the newest entry")
math(EXPR ODD_PAIR_RELEASE_EPOCH "${release_DAYS} * 86400")
