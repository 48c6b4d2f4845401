# 64-bit Windows, built by MinGW-w64 (its POSIX threads flavour, which
# GoogleTest needs) and run under Wine, in a prefix kept in the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(compiler_suffix -posix)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# The C++ and threads runtimes linked in: the programs run without MinGW's
# DLLs beside them. No link time in the PE header, so that a build can be
# repeated bit for bit.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine sh
                                  ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
