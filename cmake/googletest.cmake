# GoogleTest for the test suite, as the target odd_pair_gtest: the installed
# package where it links for this target and standard library; otherwise
# built here from Debian's source package (googletest), which fits any
# toolchain. Nothing is downloaded.
include(CheckCXXSourceCompiles)

find_package(GTest QUIET)
if(TARGET GTest::gtest_main)
  set(CMAKE_REQUIRED_LIBRARIES GTest::gtest_main)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#include <gtest/gtest.h>\nTEST(links, here) { EXPECT_EQ(1, 1); }"
                            ODD_PAIR_INSTALLED_GTEST_LINKS)
  unset(CMAKE_REQUIRED_LIBRARIES)
  unset(CMAKE_REQUIRED_QUIET)
endif()

add_library(odd_pair_gtest INTERFACE)
if(ODD_PAIR_INSTALLED_GTEST_LINKS)
  target_link_libraries(odd_pair_gtest INTERFACE GTest::gtest_main)
else()
  set(ODD_PAIR_GTEST_SOURCE /usr/src/googletest
      CACHE PATH "GoogleTest's source, built when no installed GoogleTest fits the target")
  if(NOT EXISTS ${ODD_PAIR_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR
      "No GoogleTest for this target: none is installed that links here, and there is no "
      "source at ODD_PAIR_GTEST_SOURCE (${ODD_PAIR_GTEST_SOURCE}). Install Debian's "
      "googletest package, or set ODD_PAIR_GTEST_SOURCE to GoogleTest's source.")
  endif()
  message(STATUS "Building GoogleTest from ${ODD_PAIR_GTEST_SOURCE}")
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${ODD_PAIR_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its code, its warnings: they are not made errors there, as they are in
  # every target of ours.
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  target_link_libraries(odd_pair_gtest INTERFACE gtest_main)
endif()
