#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/TBitmap.h"
#include "pixels/Pixel.h"

// Pictures built in code, and their pixels read back, for tests.

// A 32-bit bitmap of the given size whose rows, top to bottom, hold `pixels`.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height, const std::vector<Pixel32>& pixels);
void FillBitmap(TBitmap& bitmap, int width, int height, const std::vector<Pixel32>& pixels);

// Pixel number n (1, 2, ...) with distinct blue, green, red and fourth bytes, so that a moved or
// rewritten byte shows.
Pixel32 NumberedPixel(int n);
std::vector<Pixel32> NumberedPixels(int count);
// The numbered pixels in the order the given numbers list them.
std::vector<Pixel32> PixelsNumbered(const std::vector<int>& numbers);

// Hashed words and bytes: neighbours differ and all 256 values turn up in every byte of a pixel,
// so that a pixel moved to the wrong place, a byte taken from the wrong pixel or a changed
// fourth byte shows. `seed` tells sequences of one length apart.
std::vector<Pixel32> MixedPixels(std::size_t count, std::uint32_t seed);
std::vector<std::byte> MixedBytes(std::size_t count, std::uint32_t seed);

// Sides of rows and pictures for the row paths: narrow and wide, odd and even, on both sides of
// 4- and 8-pixel vectors; odd heights give the half turn its middle row.
inline constexpr int kEdgeSides[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33};

// Every pixel of a bitmap, rows top to bottom, read as 32-bit words (a 24-bit bitmap reads with
// a fourth byte of 0).
std::vector<Pixel32> PixelsOf(const TBitmap& bitmap);
// The same with the fourth byte cleared, for where its value is not part of the result.
std::vector<Pixel32> ColoursOf(const TBitmap& bitmap);
std::vector<Pixel32> ColoursOf(std::vector<Pixel32> pixels);
