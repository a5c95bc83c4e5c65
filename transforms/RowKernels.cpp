/*
 * Plain row loops that work in place, one pixel at a time; a width of 0 does nothing.
 */
#include "transforms/RowKernels.h"

#include <utility>

// Stops where the indices meet, so an odd width's middle pixel stays.
void ReverseRow(Pixel32* row, int width) {
  for (int left = 0, right = width - 1; left < right; ++left, --right) {
    std::swap(row[left], row[right]);
  }
}

void SwapRows(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) {
  for (int x = 0; x < width; ++x)
    std::swap(upper[x], lower[x]);
}

// Rows 1 2 3 and 4 5 6 become 6 5 4 and 3 2 1; they must not overlap.
void SwapRowsReversed(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) {
  for (int x = 0; x < width; ++x)
    std::swap(upper[x], lower[width - 1 - x]);
}

void GrayRow(Pixel32* row, int width) {
  for (int x = 0; x < width; ++x)
    row[x] = GrayPixel(row[x]);
}
