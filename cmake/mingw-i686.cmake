# Cross toolchain for the 32-bit Windows engine, the one that ships: Debian's
# MinGW-w64 for i686, run under a 32-bit Wine prefix.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QPK_MINGW_TRIPLET i686-w64-mingw32)
set(QPK_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
