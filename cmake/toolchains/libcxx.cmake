# clang++ with LLVM's C++ standard library, libc++, on the host.
set(CMAKE_C_COMPILER clang)  # for GoogleTest's build
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
