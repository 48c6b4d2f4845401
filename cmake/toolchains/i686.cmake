# 32-bit x86 Linux. An x86-64 kernel runs it natively, with the host's 32-bit
# C and C++ runtimes (Debian's libc6-i386 and lib32stdc++6).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triplet i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
