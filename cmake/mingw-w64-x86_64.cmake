# Cross builds for 64-bit Windows with Debian's MinGW-w64 compilers (the -posix flavour,
# whose std::thread and std::mutex Qt and the standard library need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORLA_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VORLA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLA_MINGW_TRIPLET}-windres)
set(CMAKE_AR /usr/bin/${VORLA_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${VORLA_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Headers and libraries only from the MinGW tree and the prefixes built for Windows;
# programs (moc, rcc, uic, the compilers) from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VORLA_MINGW_TRIPLET} ${VORLA_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Try-compile projects see the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORLA_WINDOWS_PREFIXES)
