# The host's compiler, hardened as Debian hardens its packages, for the one
# package that debhelper does not make: the tarball. The flags are what the
# building system's dpkg-buildflags gives with every hardening feature, so
# that they are that Debian release's own, but for dpkg's path maps: the
# project maps its own paths (ODD_PAIR_RELATIVE_PATHS). CMake reads no
# CPPFLAGS, so they go with the compiler's flags.
find_program(ODD_PAIR_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CXXFLAGS CPPFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
            ${ODD_PAIR_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(CMAKE_CXX_FLAGS_INIT "${debian_CXXFLAGS} ${debian_CPPFLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${debian_LDFLAGS}")
