# The parts the two MinGW-w64 toolchains share; each sets QPK_MINGW_TRIPLET
# and QPK_WINE_ARCH before including this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QPK_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QPK_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${QPK_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QPK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Test binaries run under Wine; the launcher gives each its own throwaway
# prefix of the tree's architecture.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
