#include "pixels/RowKernels.h"
#include "transforms/Transforms.h"

void MirrorLeftRight(TBitmap& working_copy) {
  const int width = working_copy.GetWidth();
  for (int y = 0; y < working_copy.GetHeight(); ++y)
    ReverseRow(GetPixelRow(working_copy, y), width);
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
