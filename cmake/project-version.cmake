# Prints the project's version, project(VERSION), as the cache of a build
# directory that CMake has configured holds it.
#
#   cmake -D BUILD_DIR=build/dev -P cmake/project-version.cmake
cmake_minimum_required(VERSION 3.25)
load_cache(${BUILD_DIR} READ_WITH_PREFIX cached_ CMAKE_PROJECT_VERSION)
if(NOT cached_CMAKE_PROJECT_VERSION)
  message(FATAL_ERROR "${BUILD_DIR} holds no configured build of the project")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${cached_CMAKE_PROJECT_VERSION})
