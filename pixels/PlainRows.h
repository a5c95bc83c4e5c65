#pragma once

#include <cstddef>

#include "pixels/Pixel.h"

// The plain path, one pixel at a time: the reference that every faster path must match exactly.
void ReverseRowPlain(Pixel32* row, int width) noexcept;
void SwapRowsPlain(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) noexcept;
void SwapRowsReversedPlain(Pixel32* __restrict upper, Pixel32* __restrict lower,
                           int width) noexcept;
void GrayRowPlain(Pixel32* row, int width) noexcept;
void Expand24To32RowPlain(const std::byte* source, std::byte* target, int count) noexcept;
void ToRgbaRowPlain(const Pixel32* __restrict source, Pixel32* __restrict target,
                    int count) noexcept;

constexpr Pixel32 GrayPixel(Pixel32 pixel) {
  const Pixel32 gray =
      (BlueOf(pixel) + 4 * Pixel32{GreenOf(pixel)} + 3 * Pixel32{RedOf(pixel)}) >> 3;
  return (pixel & 0xFF000000u) | gray * 0x010101u;
}
