# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which std::thread needs), its programs run under Wine. The libraries
# come from QUATRO_WINDOWS_PREFIX, built by cmake/windows_setup.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
# Wine's prefix in the build folder, wherever ctest or the build runs from;
# the command line's words read as UTF-8 whatever the caller's locale.
set(CMAKE_CROSSCOMPILING_EMULATOR env LC_ALL=C.UTF-8 WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
                                  ${CMAKE_CURRENT_LIST_DIR}/wine-run)

if(NOT QUATRO_WINDOWS_PREFIX)
  get_filename_component(QUATRO_WINDOWS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../build-windows-dependencies/prefix ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH ${QUATRO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One file to unzip: the compiler's own runtime linked in too.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
