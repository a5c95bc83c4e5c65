#pragma once

#include "pixels/Pixel.h"

// The per-row work of each transform. `width` pixels a row; distinct rows never overlap.
// Each call takes the fastest path this CPU has (see RowPaths.h), picked at the first call.
void ReverseRow(Pixel32* row, int width);
void SwapRows(Pixel32* __restrict upper, Pixel32* __restrict lower, int width);
void SwapRowsReversed(Pixel32* __restrict upper, Pixel32* __restrict lower, int width);
void GrayRow(Pixel32* row, int width);

constexpr Pixel32 GrayPixel(Pixel32 pixel) {
  const Pixel32 gray =
      (BlueOf(pixel) + 4 * Pixel32{GreenOf(pixel)} + 3 * Pixel32{RedOf(pixel)}) >> 3;
  return (pixel & 0xFF000000u) | gray * 0x010101u;
}
