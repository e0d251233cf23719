# Cross build of the Windows x64 module and programs on a Debian machine with mingw-w64.
# The posix thread model compilers: the win32 model has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libgcc, libstdc++, winpthreads) is linked in: a module that needs
# libwinpthread-1.dll beside it fails to load in a host that does not have it.
set(VANTRIX_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
string(JOIN " " VANTRIX_STATIC_RUNTIME_FLAGS ${VANTRIX_STATIC_RUNTIME})
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VANTRIX_STATIC_RUNTIME_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VANTRIX_STATIC_RUNTIME_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${VANTRIX_STATIC_RUNTIME_FLAGS}")
