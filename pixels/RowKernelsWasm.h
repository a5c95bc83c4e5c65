#pragma once

#include "pixels/Pixel.h"

#ifdef __wasm_simd128__
// The WebAssembly SIMD forms of the row functions that clang does not vectorise by itself.
void ToRgbaRowWasmSimd(const Pixel32* source, Pixel32* target, int count);
#endif
