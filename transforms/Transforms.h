#pragma once

#include "desktop/TBitmap.h"
#include "desktop/TImage.h"
#include "pixels/Pixel.h"

// Rewrites a 32-bit working copy in place, keeping its size.
using Transform = void (*)(TBitmap& working_copy);

// Shows in `result` the given transform of a fresh 32-bit copy of `source`'s picture.
void ApplyTransform(const TImage& source, TImage& result, Transform transform);

// Pixel (x, y) goes to (W - 1 - x, y).
void MirrorLeftRight(TBitmap& working_copy);
// Pixel (x, y) goes to (x, H - 1 - y).
void MirrorTopBottom(TBitmap& working_copy);
// A half turn: pixel (x, y) goes to (W - 1 - x, H - 1 - y), the middle row of an odd height too.
void MirrorDiagonal(TBitmap& working_copy);
// Blue, green and red become one gray, GrayPixel's (pixels/PlainRows.h); the fourth byte stays.
void ConvertToGray(TBitmap& working_copy);

// The row `row` of a 32-bit bitmap as pixels.
inline Pixel32* GetPixelRow(TBitmap& bitmap, int row) {
  return static_cast<Pixel32*>(bitmap.GetScanline(row));
}
