/*
 * Grays the bitmap in place, handing GrayRow one full row at a time.
 */
#include "pixels/RowKernels.h"
#include "transforms/Transforms.h"

void ConvertToGray(TBitmap& working_copy) {
  const int width = working_copy.GetWidth();
  for (int y = 0; y < working_copy.GetHeight(); ++y)
    GrayRow(GetPixelRow(working_copy, y), width);
}
