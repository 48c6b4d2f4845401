# Prints the platforms, one a line: the configure presets in CMakePresets.json
# that inherit "platform". Each builds with cmake/toolchains/<its name>.cmake.
#
#   cmake -P cmake/platforms.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
string(JSON last_preset LENGTH "${presets}" configurePresets)
math(EXPR last_preset "${last_preset} - 1")
foreach(at RANGE ${last_preset})
  string(JSON preset GET "${presets}" configurePresets ${at})
  # "inherits" is one name or an array of names.
  string(JSON type ERROR_VARIABLE no_parents TYPE "${preset}" inherits)
  set(parents "")
  if(type STREQUAL "STRING")
    string(JSON parents GET "${preset}" inherits)
  elseif(type STREQUAL "ARRAY")
    string(JSON last_parent LENGTH "${preset}" inherits)
    math(EXPR last_parent "${last_parent} - 1")
    foreach(parent_at RANGE ${last_parent})
      string(JSON parent GET "${preset}" inherits ${parent_at})
      list(APPEND parents ${parent})
    endforeach()
  endif()
  if("platform" IN_LIST parents)
    string(JSON name GET "${preset}" name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${name})
  endif()
endforeach()
