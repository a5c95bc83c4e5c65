#include "pixels/RowKernelsWasm.h"

#ifdef __wasm_simd128__

#include <wasm_simd128.h>

#include "pixels/PlainRows.h"

// Four pixels a step: one byte shuffle puts red, green and blue in their canvas order and clears
// the fourth byte (an index past 15 gives a zero), and an or sets it opaque. The pixels after the
// last whole step take the plain loop.
void ToRgbaRowWasmSimd(const Pixel32* source, Pixel32* target, int count) {
  const v128_t order = wasm_i8x16_make(2, 1, 0, 16, 6, 5, 4, 16, 10, 9, 8, 16, 14, 13, 12, 16);
  const v128_t opaque = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const v128_t pixels = wasm_v128_load(source + x);
    wasm_v128_store(target + x, wasm_v128_or(wasm_i8x16_swizzle(pixels, order), opaque));
  }
  ToRgbaRowPlain(source + x, target + x, count - x);
}

#endif
