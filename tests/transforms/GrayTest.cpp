/*
 * Holds the gray conversion to a slow per-pixel reference and to properties that need no
 * reference. One test converts a single row of chosen colours, the other a square holding the 256
 * gray levels, which must come back unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/Pictures.h"
#include "tests/support/TransformReferences.h"
#include "transforms/Transforms.h"

namespace {

struct Colour {
  std::uint8_t blue, green, red;
};

// The pure colours, each at full strength, and colours whose weighted sum falls just below a
// whole gray, where a rounding up or a weight off by one shows.
constexpr Colour kColours[] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0},
    {10, 20, 30},    {1, 1, 2}, {7, 0, 0},   {254, 1, 0}, {0, 254, 255},
};

std::vector<Pixel32> ColourPixels() {
  std::vector<Pixel32> pixels;
  std::uint8_t fourth = 0x5A;
  // The fourth bytes run 0x5A, 0x0F, 0x2E and so on, all ten different, so one that is overwritten
  // or taken from a neighbour shows.
  for (const Colour& c : kColours) {
    pixels.push_back(MakePixel(c.blue, c.green, c.red, fourth));
    fourth = static_cast<std::uint8_t>(fourth * 3 + 1);
  }
  return pixels;
}

TEST(ConvertToGrayTest, GivesTheReferencesGrayKeepingTheFourthByte) {
  const std::vector<Pixel32> pixels = ColourPixels();
  const int width = static_cast<int>(pixels.size());
  // The grid only views `pixels`, which must outlive it and stay unconverted.
  const PixelGrid source{pixels, width, 1};
  auto bitmap = MakeBitmap(width, 1, pixels);

  ConvertToGray(*bitmap);

  const std::vector<Pixel32> shown = PixelsOf(*bitmap);
  for (int x = 0; x < width; ++x) {
    const Pixel32 pixel = shown[static_cast<std::size_t>(x)];
    SCOPED_TRACE(::testing::Message() << "colour " << x);
    // For example, 10, 20, 30 sums to 10 + 80 + 90 = 180, and 180 / 8 truncates to 22.
    EXPECT_EQ(pixel, Grayed(source, x, 0));
    EXPECT_EQ(BlueOf(pixel), GreenOf(pixel));
    EXPECT_EQ(GreenOf(pixel), RedOf(pixel));
    EXPECT_EQ(FourthOf(pixel), FourthOf(pixels[static_cast<std::size_t>(x)]));
  }
  EXPECT_EQ(RedOf(shown[0]), 255) << "white stays white";
  EXPECT_EQ(RedOf(shown[1]), 0) << "black stays black";
}

// The weights 1, 4 and 3 add up to 8, so level v gives 8v / 8 = v exactly.
TEST(ConvertToGrayTest, LeavesEveryGrayLevelAsItIsOnEveryRow) {
  std::vector<Pixel32> pixels;
  for (int v = 0; v < 256; ++v) {
    const auto level = static_cast<std::uint8_t>(v);
    pixels.push_back(MakePixel(level, level, level, static_cast<std::uint8_t>(255 - v)));
  }
  auto bitmap = MakeBitmap(16, 16, pixels);

  ConvertToGray(*bitmap);

  EXPECT_EQ(PixelsOf(*bitmap), pixels);
}

}  // namespace
