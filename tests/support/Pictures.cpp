/*
 * Builds test bitmaps from pixel lists and reads them back as lists, going through GetScanline row
 * by row in both directions. The generated pixels depend only on their number or on index plus
 * seed, so a test can produce the same input again.
 */
#include "tests/support/Pictures.h"

#include <cstring>
#include <stdexcept>

std::unique_ptr<TBitmap> MakeBitmap(int width, int height, const std::vector<Pixel32>& pixels) {
  auto bitmap = std::make_unique<TBitmap>();
  FillBitmap(*bitmap, width, height, pixels);
  return bitmap;
}

void FillBitmap(TBitmap& bitmap, int width, int height, const std::vector<Pixel32>& pixels) {
  if (pixels.size() != static_cast<std::size_t>(width) * height) {
    throw std::invalid_argument("pixel count does not match the size");
  }
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
  // With no columns there is nothing to copy, and the pointers memcpy would receive might be null.
  if (width == 0)
    return;
  for (int y = 0; y < height; ++y) {
    std::memcpy(bitmap.GetScanline(y), pixels.data() + static_cast<std::size_t>(y) * width,
                sizeof(Pixel32) * width);
  }
}

// Pixel 1 is made of 1, 51, 101 and 151. The casts wrap at 256, so pixel 257 equals pixel 1.
Pixel32 NumberedPixel(int n) {
  return MakePixel(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n + 50),
                   static_cast<std::uint8_t>(n + 100), static_cast<std::uint8_t>(n + 150));
}

std::vector<Pixel32> NumberedPixels(int count) {
  std::vector<Pixel32> pixels;
  for (int n = 1; n <= count; ++n)
    pixels.push_back(NumberedPixel(n));
  return pixels;
}

std::vector<Pixel32> PixelsNumbered(const std::vector<int>& numbers) {
  std::vector<Pixel32> pixels;
  for (int n : numbers)
    pixels.push_back(NumberedPixel(n));
  return pixels;
}

namespace {

// Each step can be undone in 32 bits, the multiplier being odd, so different inputs never give the
// same word.
std::uint32_t MixedWord(std::uint32_t n) {
  n = (n ^ (n >> 16)) * 0x45D9F3Bu;
  n = (n ^ (n >> 16)) * 0x45D9F3Bu;
  return n ^ (n >> 16);
}

}  // namespace

std::vector<Pixel32> MixedPixels(std::size_t count, std::uint32_t seed) {
  std::vector<Pixel32> pixels(count);
  for (std::size_t i = 0; i < count; ++i)
    pixels[i] = MixedWord(static_cast<std::uint32_t>(i) + seed);
  return pixels;
}

std::vector<std::byte> MixedBytes(std::size_t count, std::uint32_t seed) {
  std::vector<std::byte> bytes(count);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::byte>(MixedWord(static_cast<std::uint32_t>(i) + seed));
  return bytes;
}

std::vector<Pixel32> PixelsOf(const TBitmap& bitmap) {
  const int bytes_per_pixel = BytesPerPixel(bitmap.GetPixelFormat());
  std::vector<Pixel32> pixels;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const auto* row = static_cast<const unsigned char*>(bitmap.GetScanline(y));
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      // Starting from zero matters for 24-bit rows, where memcpy fills three bytes and leaves the
      // fourth as it was.
      Pixel32 pixel = 0;
      std::memcpy(&pixel, row + x * bytes_per_pixel, bytes_per_pixel);
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

std::vector<Pixel32> ColoursOf(const TBitmap& bitmap) {
  return ColoursOf(PixelsOf(bitmap));
}

// The vector is taken by value, so the caller's pixels keep their fourth byte: 0xFF102030 comes
// back as 0x00102030.
std::vector<Pixel32> ColoursOf(std::vector<Pixel32> pixels) {
  for (Pixel32& pixel : pixels)
    pixel &= 0x00FFFFFFu;
  return pixels;
}
