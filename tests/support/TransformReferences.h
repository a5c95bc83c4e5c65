#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pixels/Pixel.h"

// Each transform the slow, obvious way, one pixel at a time and apart from the product code and
// its row functions, so that the tests can hold every row path, the plain one included, to it.

// A picture's pixels, rows top to bottom.
struct PixelGrid {
  std::span<const Pixel32> pixels;
  int width;
  int height;

  Pixel32 At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What a transform makes pixel (x, y) of the picture.
using TransformReference = Pixel32 (*)(const PixelGrid& source, int x, int y);

inline Pixel32 MirroredLeftRight(const PixelGrid& source, int x, int y) {
  return source.At(source.width - 1 - x, y);
}

inline Pixel32 MirroredTopBottom(const PixelGrid& source, int x, int y) {
  return source.At(x, source.height - 1 - y);
}

inline Pixel32 TurnedHalfway(const PixelGrid& source, int x, int y) {
  return source.At(source.width - 1 - x, source.height - 1 - y);
}

inline Pixel32 Grayed(const PixelGrid& source, int x, int y) {
  const Pixel32 pixel = source.At(x, y);
  const int gray = (BlueOf(pixel) + 4 * GreenOf(pixel) + 3 * RedOf(pixel)) / 8;
  const auto level = static_cast<std::uint8_t>(gray);
  return MakePixel(level, level, level, FourthOf(pixel));
}
