# The host's compiler, hardened as Debian 12 hardens its packages
# (dpkg-buildflags with hardening=+all, and -fcf-protection on x86, which
# Debian 13 adds), for the packages that debhelper does not make: the RPM and
# the tarball.
set(CMAKE_CXX_FLAGS_INIT "-g -O2 -fPIE -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2")
if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|i[3-6]86)$")
  string(APPEND CMAKE_CXX_FLAGS_INIT " -fcf-protection")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pie -Wl,-z,relro -Wl,-z,now")
