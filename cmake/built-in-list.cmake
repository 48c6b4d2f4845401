# The built-in list, read from the source of main, and the two values that the
# program must print for it, worked out without the program: by counting each
# value, and putting first the one of the two odd-occurring values that has
# their lowest differing bit set. The list is what stands in the braces of
# std::to_array<std::int32_t>({...}); its values must be decimal integers.
#
# Included, for src/main.cpp, it sets ODD_PAIR_LIST (the values, separated by
# ", "), ODD_PAIR_FIRST and ODD_PAIR_SECOND, and ODD_PAIR_LIST_PATTERN, which
# matches the list in the source. As a script it prints the two values, one a
# line, for the source it is given; given a README too, it checks instead that
# the README shows that list and what the program prints for it:
#
#   cmake -D source=path/to/main.cpp [-D readme=README.md] -P cmake/built-in-list.cmake
cmake_minimum_required(VERSION 3.25)

set(ODD_PAIR_LIST_PATTERN "std::to_array<std::int32_t>\\(\\{([^}]*)\\}\\)")

function(odd_pair_read_list source)
  file(READ ${source} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  if(NOT text MATCHES "${ODD_PAIR_LIST_PATTERN}")
    message(FATAL_ERROR "${source}: no list of the form std::to_array<std::int32_t>({...})")
  endif()
  string(REGEX REPLACE "[ \t\r\n']" "" values "${CMAKE_MATCH_1}")  # blanks, and digit separators
  string(REPLACE "," ";" values "${values}")
  list(REMOVE_ITEM values "")  # a trailing comma

  set(canonical "")
  foreach(value IN LISTS values)
    if(NOT value MATCHES "^-?(0|[1-9][0-9]*)$")
      message(FATAL_ERROR "${source}: \"${value}\" in the built-in list is not a decimal integer")
    elseif(value LESS -2147483648 OR value GREATER 2147483647)
      message(FATAL_ERROR "${source}: ${value} in the built-in list does not fit in 32 bits")
    endif()
    if(value STREQUAL "-0")
      set(value 0)
    endif()
    list(APPEND canonical ${value})
  endforeach()
  set(distinct ${canonical})
  list(REMOVE_DUPLICATES distinct)
  set(odd "")
  foreach(value IN LISTS distinct)
    set(copies ${canonical})
    list(FILTER copies INCLUDE REGEX "^${value}$")
    list(LENGTH copies count)
    math(EXPR parity "${count} % 2")
    if(parity)
      list(APPEND odd ${value})
    endif()
  endforeach()
  list(LENGTH odd odd_count)
  if(NOT odd_count EQUAL 2)
    message(FATAL_ERROR "${source}: ${odd_count} values occur an odd number of times in the "
                        "built-in list, not 2")
  endif()

  # 64-bit arithmetic on the sign-extended values: the lowest differing bit
  # is the same as in 32 bits.
  list(GET odd 0 a)
  list(GET odd 1 b)
  math(EXPR differ "${a} ^ ${b}")
  math(EXPR a_has_lowest "${a} & ${differ} & (0 - ${differ})")
  if(a_has_lowest)
    set(ODD_PAIR_FIRST ${a} PARENT_SCOPE)
    set(ODD_PAIR_SECOND ${b} PARENT_SCOPE)
  else()
    set(ODD_PAIR_FIRST ${b} PARENT_SCOPE)
    set(ODD_PAIR_SECOND ${a} PARENT_SCOPE)
  endif()
  string(REPLACE ";" ", " values "${values}")
  set(ODD_PAIR_LIST "${values}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  odd_pair_read_list(${source})
  if(DEFINED readme)
    file(READ ${readme} text)
    set(claim "Its list is `${ODD_PAIR_LIST}`, so it prints `${ODD_PAIR_FIRST}` then `${ODD_PAIR_SECOND}`")
    string(FIND "${text}" "${claim}" shown)
    if(shown EQUAL -1)
      message(FATAL_ERROR "${readme} does not say \"${claim}\", as ${source}'s list gives: bring it and "
                          "its worked example under \"How it works\" up to date")
    endif()
    message("${readme} shows the list in ${source} and the pair it gives")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${ODD_PAIR_FIRST})
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${ODD_PAIR_SECOND})
  endif()
else()
  set(ODD_PAIR_MAIN_SOURCE ${PROJECT_SOURCE_DIR}/src/main.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ODD_PAIR_MAIN_SOURCE})
  odd_pair_read_list(${ODD_PAIR_MAIN_SOURCE})
endif()
