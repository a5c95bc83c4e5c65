# Builds the program for the browser with Debian's own emscripten, and runs what it builds
# under node, so that the portable tests run on this machine's standard library and on
# emscripten's libc++ alike.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# A throw that was compiled without exceptions aborts only when it happens, so every object and
# every link has them; -fexceptions alone is emscripten's JavaScript-based form, which every
# browser and node version runs. The module uses WebAssembly SIMD, which the row paths use and
# clang vectorises the plain loops with.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -msimd128")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
