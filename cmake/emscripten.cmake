# Builds the program for the browser with Debian's own emscripten, and runs what it builds
# under node, so that the portable tests run on this machine's standard library and on
# emscripten's libc++ alike.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# A throw that was compiled without exceptions aborts only when it happens, so every object and
# every link has them; -fexceptions alone is emscripten's JavaScript-based form. WebAssembly's own
# would be smaller and quicker, but WebKit (2.50) then lets an EOutOfMemory from a press pass a
# handler's catch of an Exception, depending on how desktop/ is optimised. The module uses WebAssembly SIMD, which the row paths use and
# clang vectorises the plain loops with, and the instructions that copy and fill memory a block at
# a time, where memcpy and memset would otherwise be loops.
# The module is optimised as a whole at the link (-flto), which leaves out what the page never
# calls and a tenth of its code.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -msimd128 -mbulk-memory -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -mbulk-memory -flto -sALLOW_MEMORY_GROWTH=1")
