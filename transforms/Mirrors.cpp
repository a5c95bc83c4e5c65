#include <cstddef>

#include "pixels/RowKernels.h"
#include "transforms/Transforms.h"

// The bitmap is asked for its first row only, and the rest follow at its stride: asking for
// each row, with its checks, costs a tenth of the time of a picture that the cache holds.
void MirrorLeftRight(TBitmap& working_copy) {
  const int width = working_copy.GetWidth();
  const int height = working_copy.GetHeight();
  if (height == 0)
    return;
  Pixel32* row = GetPixelRow(working_copy, 0);
  const std::ptrdiff_t step = working_copy.GetStride() / std::ptrdiff_t{sizeof(Pixel32)};
  for (int y = 0; y < height; ++y, row += step)
    ReverseRow(row, width);
}

void MirrorTopBottom(TBitmap& working_copy) {
  const int width = working_copy.GetWidth();
  const int height = working_copy.GetHeight();
  for (int y = 0; y < height / 2; ++y) {
    SwapRows(GetPixelRow(working_copy, y), GetPixelRow(working_copy, height - 1 - y), width);
  }
}

void MirrorDiagonal(TBitmap& working_copy) {
  const int width = working_copy.GetWidth();
  const int height = working_copy.GetHeight();
  for (int y = 0; y < height / 2; ++y) {
    SwapRowsReversed(GetPixelRow(working_copy, y), GetPixelRow(working_copy, height - 1 - y),
                     width);
  }
  // The middle row of an odd height has no partner; turning it on itself completes the half turn.
  if (height % 2 == 1)
    ReverseRow(GetPixelRow(working_copy, height / 2), width);
}
