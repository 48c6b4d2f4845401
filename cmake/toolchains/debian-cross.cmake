# Included by the cross toolchains beside it, which set `triplet`: Debian's
# cross compiler for that triplet, with libraries, headers and CMake packages
# looked up in its sysroot alone, never in the host's.
# GoogleTest's build wants a C compiler too.
set(CMAKE_C_COMPILER ${triplet}-gcc${compiler_suffix})
set(CMAKE_CXX_COMPILER ${triplet}-g++${compiler_suffix})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
