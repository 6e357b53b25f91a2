# Cross toolchain for the 64-bit build of the same engine (PE32+): Debian's
# MinGW-w64 for x86_64, run under wine64 on hosts that cannot execute 32-bit
# code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QPK_MINGW_TRIPLET x86_64-w64-mingw32)
set(QPK_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
