# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, which std::thread and Qt need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OMBREL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OMBREL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OMBREL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OMBREL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OMBREL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Qt for Windows lives outside the compiler's root, where CMAKE_PREFIX_PATH
# names it; its package files name its libraries by their full paths.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
