#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "backends/web/DevicePicture.h"
#include "tests/support/Pictures.h"

namespace {

using web_backend::DevicePicture;
using web_backend::DrawDevicePicture;

constexpr int kWidth = 7;
constexpr int kHeight = 5;

// The canvas's bytes for picture pixel `pixel`: red, green, blue and opaque.
Pixel32 CanvasPixel(Pixel32 pixel) {
  return MakePixel(RedOf(pixel), GreenOf(pixel), BlueOf(pixel), 0xFF);
}

// Ratios of device pixels to picture pixels: whole, the floor rule's halves, and a phone's
// fitted width at 3 device pixels to a CSS pixel.
constexpr double kRatios[] = {1.0, 1.25, 1.5, 2.0, 3.0, 3.0 * 374 / 774};

// Every device pixel, one past the picture's scaled edge in both directions, against the rule
// itself: (x, y) shows (floor(x / ratio), floor(y / ratio)), transparent past the picture.
void ExpectFloorRule(TPixelFormat format) {
  const std::vector<Pixel32> source = NumberedPixels(kWidth * kHeight);
  auto bitmap = MakeBitmap(kWidth, kHeight, source);
  bitmap->SetPixelFormat(format);
  DevicePicture picture;
  for (const double ratio : kRatios) {
    const int width = static_cast<int>(std::ceil(kWidth * ratio)) + 1;
    const int height = static_cast<int>(std::ceil(kHeight * ratio)) + 1;
    DrawDevicePicture(*bitmap, ratio, width, height, picture);
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int column = static_cast<int>(std::floor(x / ratio));
        const int row = static_cast<int>(std::floor(y / ratio));
        const Pixel32 expected =
            column < kWidth && row < kHeight ? CanvasPixel(source[row * kWidth + column]) : 0;
        ASSERT_EQ(picture.pixels[y * width + x], expected)
            << "ratio " << ratio << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(DevicePictureTest, EveryDevicePixelShowsThePicturePixelByTheFloorRule) {
  ExpectFloorRule(TPixelFormat::pf32bit);
  ExpectFloorRule(TPixelFormat::pf24bit);
}

// The rule written out, as a screenshot shows it: at 1.5 every other picture pixel is two
// device pixels wide, never a blend of two.
TEST(DevicePictureTest, AtOneAndAHalfThePicturePixelsAreTwoAndOneWide) {
  auto bitmap = MakeBitmap(4, 1, NumberedPixels(4));
  DevicePicture picture;
  DrawDevicePicture(*bitmap, 1.5, 6, 2, picture);
  const std::vector<Pixel32> n = NumberedPixels(4);
  const std::vector<Pixel32> row = {CanvasPixel(n[0]), CanvasPixel(n[0]), CanvasPixel(n[1]),
                                    CanvasPixel(n[2]), CanvasPixel(n[2]), CanvasPixel(n[3])};
  std::vector<Pixel32> expected = row;
  expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(picture.pixels, expected);
}

TEST(DevicePictureTest, AnEmptyPictureLeavesTheCanvasTransparent) {
  TBitmap empty;
  DevicePicture picture;
  DrawDevicePicture(empty, 2.0, 4, 3, picture);
  EXPECT_EQ(picture.pixels, std::vector<Pixel32>(12, 0));
}

}  // namespace
