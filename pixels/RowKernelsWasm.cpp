#include "pixels/RowKernelsWasm.h"

#ifdef __wasm_simd128__

#include <wasm_simd128.h>

#include <algorithm>

#include "pixels/PlainRows.h"

namespace {

// Four pixels to a vector. The pixels that do not fill one take the plain loops.
constexpr int kVector = 4;

v128_t Reversed(v128_t pixels) {
  return wasm_i32x4_shuffle(pixels, pixels, 3, 2, 1, 0);
}

// The upper row's first `width` pixels swapped with the lower row's last `width`, reversed;
// the rows do not overlap, or overlap only where the caller leaves the middle pixel.
void SwapReversedVectors(Pixel32* upper, Pixel32* lower, int width) {
  int x = 0;
#pragma clang loop unroll_count(2)
  for (; x + kVector <= width; x += kVector) {
    Pixel32* from_end = lower + width - x - kVector;
    const v128_t up = wasm_v128_load(upper + x);
    const v128_t down = wasm_v128_load(from_end);
    wasm_v128_store(upper + x, Reversed(down));
    wasm_v128_store(from_end, Reversed(up));
  }
  SwapRowsReversedPlain(upper + x, lower, width - x);
}

}  // namespace

// A row reversed is its left half swapped with its right half reversed; the middle pixel of an
// odd width stays.
void ReverseRowWasmSimd(Pixel32* row, int width) {
  SwapReversedVectors(row, row + (width + 1) / 2, width / 2);
}

void SwapRowsReversedWasmSimd(Pixel32* upper, Pixel32* lower, int width) {
  SwapReversedVectors(upper, lower, width);
}

// GrayPixel with two multiply-adds of 16-bit pairs: each pixel's words are (blue, red) in its
// low bytes and (green, fourth) in its high ones, so that one weighs blue and red by 1 and 3 and
// the other green and the fourth byte by 4 and 0, each into the pixel's 32-bit lane. The sum's
// low byte is then copied into blue, green and red; the fourth byte stays.
void GrayRowWasmSimd(Pixel32* row, int width) {
  const v128_t low_bytes = wasm_i16x8_splat(0xFF);
  const v128_t blue_red = wasm_i16x8_make(1, 3, 1, 3, 1, 3, 1, 3);
  const v128_t green_fourth = wasm_i16x8_make(4, 0, 4, 0, 4, 0, 4, 0);
  const v128_t fourth = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
  // An index past 15 gives a zero.
  const v128_t spread = wasm_i8x16_make(0, 0, 0, 16, 4, 4, 4, 16, 8, 8, 8, 16, 12, 12, 12, 16);
  int x = 0;
#pragma clang loop unroll_count(2)
  for (; x + kVector <= width; x += kVector) {
    const v128_t pixels = wasm_v128_load(row + x);
    const v128_t sum =
        wasm_i32x4_add(wasm_i32x4_dot_i16x8(wasm_v128_and(pixels, low_bytes), blue_red),
                       wasm_i32x4_dot_i16x8(wasm_u16x8_shr(pixels, 8), green_fourth));
    const v128_t gray = wasm_i8x16_swizzle(wasm_u32x4_shr(sum, 3), spread);
    wasm_v128_store(row + x, wasm_v128_or(gray, wasm_v128_and(pixels, fourth)));
  }
  GrayRowPlain(row + x, width - x);
}

// Eight pixels, 24 source bytes, a step, in two 16-byte reads: from the group's first byte for
// pixels 0 to 3 and from its eighth for pixels 4 to 7, so that no read goes past the row. The
// last step of a row whose width is no multiple of eight overlaps the one before, writing some
// pixels twice, the same. Rows of fewer than eight pixels take the plain loop.
void Expand24To32RowWasmSimd(const std::byte* source, std::byte* target, int count) {
  constexpr int kGroup = 8;
  if (count < kGroup) {
    Expand24To32RowPlain(source, target, count);
    return;
  }
  // An index past 15 gives a zero byte, which the or then sets.
  const v128_t front = wasm_i8x16_make(0, 1, 2, 16, 3, 4, 5, 16, 6, 7, 8, 16, 9, 10, 11, 16);
  const v128_t back = wasm_i8x16_make(4, 5, 6, 16, 7, 8, 9, 16, 10, 11, 12, 16, 13, 14, 15, 16);
  const v128_t fourth = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
  for (int x = 0; x < count; x += kGroup) {
    const int group = std::min(x, count - kGroup);
    const std::byte* from = source + 3 * group;
    std::byte* to = target + 4 * group;
    wasm_v128_store(to, wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(from), front), fourth));
    wasm_v128_store(to + 16,
                    wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(from + 8), back), fourth));
  }
}

#endif
