# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix or win32
# thread flavour, whichever is installed).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
foreach(_flavour posix win32 "")
    set(_suffix "")
    if(_flavour)
        set(_suffix "-${_flavour}")
    endif()
    find_program(_mingw_cxx NAMES ${_mingw}-g++${_suffix} NO_CACHE)
    if(_mingw_cxx)
        find_program(_mingw_cc NAMES ${_mingw}-gcc${_suffix} NO_CACHE)
        break()
    endif()
endforeach()
if(NOT _mingw_cxx)
    message(FATAL_ERROR "${_mingw}-g++ not found: install g++-mingw-w64-x86-64-posix")
endif()
set(CMAKE_C_COMPILER ${_mingw_cc})
set(CMAKE_CXX_COMPILER ${_mingw_cxx})
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Headers and libraries come from the MinGW sysroot and from the prefixes given
# in CMAKE_PREFIX_PATH (the cross-built freeglut), never from the Linux host.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's pkg-config would report the Linux GLUT.
set(CMAKE_DISABLE_FIND_PACKAGE_PkgConfig TRUE)
