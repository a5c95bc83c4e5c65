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

// Every device pixel of `picture` against the rule itself: (x, y) shows
// (floor(x / ratio), floor(y / ratio)) of `source`, `width` x `height`, and is transparent past
// the picture.
void ExpectShows(const DevicePicture& picture, const std::vector<Pixel32>& source, int width,
                 int height, double ratio) {
  ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int column = static_cast<int>(std::floor(x / ratio));
      const int row = static_cast<int>(std::floor(y / ratio));
      const Pixel32 expected =
          column < width && row < height ? CanvasPixel(source[row * width + column]) : 0;
      ASSERT_EQ(picture.pixels[y * picture.width + x], expected)
          << "ratio " << ratio << " at (" << x << ", " << y << ")";
    }
  }
}

// One past the picture's scaled edge in both directions.
void ExpectFloorRule(TPixelFormat format) {
  const std::vector<Pixel32> source = NumberedPixels(kWidth * kHeight);
  auto bitmap = MakeBitmap(kWidth, kHeight, source);
  bitmap->SetPixelFormat(format);
  DevicePicture picture;
  for (const double ratio : kRatios) {
    const int width = static_cast<int>(std::ceil(kWidth * ratio)) + 1;
    const int height = static_cast<int>(std::ceil(kHeight * ratio)) + 1;
    DrawDevicePicture(*bitmap, ratio, width, height, picture);
    ExpectShows(picture, source, kWidth, kHeight, ratio);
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

// A canvas keeps its size while what it shows shrinks: a smaller ratio, a smaller picture. What
// the larger drawing left past the new edge must not show.
TEST(DevicePictureTest, ARedrawAtTheSameSizeShowsNothingOfTheDrawingBefore) {
  struct Drawing {
    int width;
    int height;
    double ratio;
  };
  struct Case {
    Drawing before;
    Drawing after;
  };
  constexpr int kCanvasWidth = 2 * kWidth + 1;
  constexpr int kCanvasHeight = 2 * kHeight + 1;
  const Case cases[] = {
      {{kWidth, kHeight, 2.0}, {kWidth, kHeight, 1.0}},
      {{kWidth, kHeight, 2.0}, {kWidth, kHeight, 1.5}},
      {{kWidth, kHeight, 1.5}, {3, 2, 1.5}},
      {{kWidth, kHeight, 2.0}, {kWidth, 2, 2.0}},
      {{kWidth, kHeight, 2.0}, {3, kHeight, 2.0}},
  };
  for (const Case& c : cases) {
    DevicePicture picture;
    const Drawing& before = c.before;
    DrawDevicePicture(
        *MakeBitmap(before.width, before.height, NumberedPixels(before.width * before.height)),
        before.ratio, kCanvasWidth, kCanvasHeight, picture);
    const Drawing& after = c.after;
    const std::vector<Pixel32> source = NumberedPixels(after.width * after.height);
    DrawDevicePicture(*MakeBitmap(after.width, after.height, source), after.ratio, kCanvasWidth,
                      kCanvasHeight, picture);
    SCOPED_TRACE(testing::Message()
                 << after.width << " x " << after.height << " at " << after.ratio << " after "
                 << before.width << " x " << before.height << " at " << before.ratio);
    ExpectShows(picture, source, after.width, after.height, after.ratio);
  }
}

TEST(DevicePictureTest, AnEmptyPictureLeavesTheCanvasTransparent) {
  TBitmap empty;
  DevicePicture picture;
  // Drawn where a picture was before: nothing of it stays.
  DrawDevicePicture(*MakeBitmap(kWidth, kHeight, NumberedPixels(kWidth * kHeight)), 1.0, 4, 3,
                    picture);
  DrawDevicePicture(empty, 2.0, 4, 3, picture);
  EXPECT_EQ(picture.pixels, std::vector<Pixel32>(12, 0));
}

}  // namespace
