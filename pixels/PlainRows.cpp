/*
 * Scalar loops over pixel rows; vector kernels also hand some of them short rows or leftover
 * pixels, possibly none.
 */
#include "pixels/PlainRows.h"

#include <cstring>
#include <utility>

#include "pixels/RowKernels.h"

void ReverseRowPlain(Pixel32* row, int width) noexcept {
  // Width 0 gives right = -1, so nothing runs.
  for (int left = 0, right = width - 1; left < right; ++left, --right) {
    std::swap(row[left], row[right]);
  }
}

void SwapRowsPlain(Pixel32* __restrict upper, Pixel32* __restrict lower, int width) noexcept {
  for (int x = 0; x < width; ++x)
    std::swap(upper[x], lower[x]);
}

void SwapRowsReversedPlain(Pixel32* __restrict upper, Pixel32* __restrict lower,
                           int width) noexcept {
  // A caller finishing a tail advances `upper` only: after 4 of 6 pixels, upper[4] still meets
  // lower[1].
  for (int x = 0; x < width; ++x)
    std::swap(upper[x], lower[width - 1 - x]);
}

void GrayRowPlain(Pixel32* row, int width) noexcept {
  for (int x = 0; x < width; ++x)
    row[x] = GrayPixel(row[x]);
}

void Expand24To32RowPlain(const std::byte* source, std::byte* target, int count) noexcept {
  for (int x = 0; x < count; ++x) {
    std::memcpy(target + 4 * x, source + 3 * x, 3);
    target[4 * x + 3] = std::byte{0xFF};
  }
}

void ToRgbaRowPlain(const Pixel32* __restrict source, Pixel32* __restrict target,
                    int count) noexcept {
  for (int x = 0; x < count; ++x) {
    const Pixel32 pixel = source[x];
    // MakePixel's first argument is the lowest byte, so red goes first: 0x00112233 becomes
    // 0xFF332211.
    target[x] = MakePixel(RedOf(pixel), GreenOf(pixel), BlueOf(pixel), 0xFF);
  }
}

void Shrink32To24Row(const std::byte* source, std::byte* target, int count) noexcept {
  // Copying three bytes, not a word, keeps the last write within `3 * count`.
  for (int x = 0; x < count; ++x)
    std::memcpy(target + 3 * x, source + 4 * x, 3);
}
