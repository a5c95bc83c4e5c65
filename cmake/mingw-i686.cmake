# Cross-builds the 32-bit Windows program with Debian's MinGW-w64 and runs what it builds under
# Wine, so the same CTest tests run on a Linux machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MINGW_TRIPLET i686-w64-mingw32)
# The win32 thread flavour: the program starts no threads, and the posix one would link
# winpthread into it for nothing, 25 KB and some 35 imported functions.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every 32-bit Windows still in use has SSE2; doing float work in its registers rather than on the
# x87 stack also gives the same rounding as the 64-bit Linux build.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
# GCC 12 misreads libstdc++'s own std::string insert as an overlapping copy once size_t is 32
# bits wide (GCC bug 105329), so every `"text" + std::string(...)` would fail the build here.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -Wno-restrict")
# One self-contained .exe: no libgcc or libstdc++ DLL has to travel with it. The subsystem
# version is the oldest Windows that the program supports, 7 (6.1); terminal-server aware, since
# it keeps no per-machine state that a Remote Desktop session would need shimmed.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--major-subsystem-version,6,--minor-subsystem-version,1,--major-os-version,6,--minor-os-version,1 -Wl,--tsaware")

find_program(MIRROR_GRAY_WINE wine)
if(MIRROR_GRAY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRROR_GRAY_WINE})
endif()
