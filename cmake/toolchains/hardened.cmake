# The host's compiler, hardened as Debian 12 hardens its packages
# (dpkg-buildflags with hardening=+all), for the packages that debhelper does
# not make: the RPM and the tarball.
set(CMAKE_CXX_FLAGS_INIT "-g -O2 -fPIE -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pie -Wl,-z,relro -Wl,-z,now")
