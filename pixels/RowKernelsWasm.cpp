#include "pixels/RowKernelsWasm.h"

#ifdef __wasm_simd128__

#include <wasm_simd128.h>

#include <algorithm>

#include "pixels/PlainRows.h"

namespace {

// Four pixels to a vector. The pixels that do not fill one take the plain loops.
constexpr int kVector = 4;

// A byte index that makes a swizzle write zero. Any index past 15 does in WebAssembly, but one
// with the high bit set does on x86 too, so that the engine makes the swizzle a single pshufb
// instead of first saturating the indices.
constexpr signed char kZero = -128;

v128_t Reversed(v128_t pixels) {
  return wasm_i32x4_shuffle(pixels, pixels, 3, 2, 1, 0);
}

// The upper row's first `width` pixels swapped with the lower row's last `width`, reversed;
// the rows do not overlap, or overlap only where the caller leaves the middle pixel. Four vectors
// a step, each side read through one pointer with constant offsets, keep the engine's per-step
// work (the loop's interrupt check, the address arithmetic) small beside the moves.
void SwapReversedVectors(Pixel32* upper, Pixel32* lower, int width) {
  constexpr int kStep = 4 * kVector;
  int x = 0;
  for (; x + kStep <= width; x += kStep) {
    Pixel32* up = upper + x;
    Pixel32* down = lower + width - x - kStep;
    const v128_t up0 = wasm_v128_load(up);
    const v128_t up1 = wasm_v128_load(up + kVector);
    const v128_t up2 = wasm_v128_load(up + 2 * kVector);
    const v128_t up3 = wasm_v128_load(up + 3 * kVector);
    const v128_t down0 = wasm_v128_load(down);
    const v128_t down1 = wasm_v128_load(down + kVector);
    const v128_t down2 = wasm_v128_load(down + 2 * kVector);
    const v128_t down3 = wasm_v128_load(down + 3 * kVector);
    wasm_v128_store(up, Reversed(down3));
    wasm_v128_store(up + kVector, Reversed(down2));
    wasm_v128_store(up + 2 * kVector, Reversed(down1));
    wasm_v128_store(up + 3 * kVector, Reversed(down0));
    wasm_v128_store(down, Reversed(up3));
    wasm_v128_store(down + kVector, Reversed(up2));
    wasm_v128_store(down + 2 * kVector, Reversed(up1));
    wasm_v128_store(down + 3 * kVector, Reversed(up0));
  }
  for (; x + kVector <= width; x += kVector) {
    Pixel32* from_end = lower + width - x - kVector;
    const v128_t up = wasm_v128_load(upper + x);
    const v128_t down = wasm_v128_load(from_end);
    wasm_v128_store(upper + x, Reversed(down));
    wasm_v128_store(from_end, Reversed(up));
  }
  SwapRowsReversedPlain(upper + x, lower, width - x);
}

// GrayPixel of four pixels, scaled by 32 so that the gray lands in byte 1 of each pixel's 32-bit
// lane and no shift is needed: two multiply-adds of 16-bit pairs, the pixel's words being
// (blue, red) in their low bytes and (green, fourth) in their high ones, weigh blue and red by 32
// and 96 and green and the fourth byte by 128 and 0. The sum stays below 65,536, so byte 2 is
// zero. A swizzle then copies byte 1 into blue, green and red, and the fourth byte is kept.
class GrayVectors {
 public:
  v128_t operator()(v128_t pixels) const {
    const v128_t sum =
        wasm_i32x4_add(wasm_i32x4_dot_i16x8(wasm_v128_and(pixels, low_bytes_), blue_red_),
                       wasm_i32x4_dot_i16x8(wasm_u16x8_shr(pixels, 8), green_fourth_));
    return wasm_v128_or(wasm_i8x16_swizzle(sum, spread_), wasm_v128_and(pixels, fourth_));
  }

 private:
  const v128_t low_bytes_ = wasm_i16x8_splat(0xFF);
  const v128_t blue_red_ = wasm_i16x8_make(32, 96, 32, 96, 32, 96, 32, 96);
  const v128_t green_fourth_ = wasm_i16x8_make(128, 0, 128, 0, 128, 0, 128, 0);
  const v128_t fourth_ = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
  const v128_t spread_ =
      wasm_i8x16_make(1, 1, 1, kZero, 5, 5, 5, kZero, 9, 9, 9, kZero, 13, 13, 13, kZero);
};

}  // namespace

// A row reversed is its left half swapped with its right half reversed; the middle pixel of an
// odd width stays.
void ReverseRowWasmSimd(Pixel32* row, int width) noexcept {
  SwapReversedVectors(row, row + (width + 1) / 2, width / 2);
}

void SwapRowsReversedWasmSimd(Pixel32* upper, Pixel32* lower, int width) noexcept {
  SwapReversedVectors(upper, lower, width);
}

// Four vectors a step, as in the mirrors, then one.
void GrayRowWasmSimd(Pixel32* row, int width) noexcept {
  constexpr int kStep = 4 * kVector;
  const GrayVectors gray;
  int x = 0;
  for (; x + kStep <= width; x += kStep) {
    Pixel32* at = row + x;
    const v128_t gray0 = gray(wasm_v128_load(at));
    const v128_t gray1 = gray(wasm_v128_load(at + kVector));
    const v128_t gray2 = gray(wasm_v128_load(at + 2 * kVector));
    const v128_t gray3 = gray(wasm_v128_load(at + 3 * kVector));
    wasm_v128_store(at, gray0);
    wasm_v128_store(at + kVector, gray1);
    wasm_v128_store(at + 2 * kVector, gray2);
    wasm_v128_store(at + 3 * kVector, gray3);
  }
  for (; x + kVector <= width; x += kVector)
    wasm_v128_store(row + x, gray(wasm_v128_load(row + x)));
  GrayRowPlain(row + x, width - x);
}

// Eight pixels, 24 source bytes, a step, in two 16-byte reads: from the group's first byte for
// pixels 0 to 3 and from its eighth for pixels 4 to 7, so that no read goes past the row. The
// last step of a row whose width is no multiple of eight overlaps the one before, writing some
// pixels twice, the same. Rows of fewer than eight pixels take the plain loop.
void Expand24To32RowWasmSimd(const std::byte* source, std::byte* target, int count) noexcept {
  constexpr int kGroup = 8;
  if (count < kGroup) {
    Expand24To32RowPlain(source, target, count);
    return;
  }
  // The zero bytes are the fourth ones, which the or then sets.
  const v128_t front =
      wasm_i8x16_make(0, 1, 2, kZero, 3, 4, 5, kZero, 6, 7, 8, kZero, 9, 10, 11, kZero);
  const v128_t back =
      wasm_i8x16_make(4, 5, 6, kZero, 7, 8, 9, kZero, 10, 11, 12, kZero, 13, 14, 15, kZero);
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
