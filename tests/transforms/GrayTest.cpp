/*
 * Holds ConvertToGray to known grays on two small bitmaps, one of chosen colours and one of the
 * 256 gray levels, with varied fourth bytes that must come through unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/Pictures.h"
#include "transforms/Transforms.h"

namespace {

struct GrayCase {
  std::uint8_t blue, green, red, gray;
};

TEST(ConvertToGrayTest, WeighsBlueGreenRedInEighthsRoundingDown) {
  // {10, 20, 30} gives (10 + 80 + 90) / 8 = 22.5, hence 22, and {0, 0, 255} gives 765 / 8, hence
  // 95.
  const GrayCase cases[] = {
      {255, 255, 255, 255}, {0, 0, 0, 0},     {0, 0, 255, 95}, {0, 255, 0, 127},
      {255, 0, 0, 31},      {10, 20, 30, 22}, {1, 1, 2, 1},    {7, 0, 0, 0},
  };
  std::vector<Pixel32> pixels;
  std::vector<Pixel32> expected;
  std::uint8_t fourth = 0x5A;
  for (const GrayCase& c : cases) {
    pixels.push_back(MakePixel(c.blue, c.green, c.red, fourth));
    expected.push_back(MakePixel(c.gray, c.gray, c.gray, fourth));
    // The cast wraps at 256: 0x5A is 90, and 271 becomes 15.
    fourth = static_cast<std::uint8_t>(fourth * 3 + 1);
  }
  const int width = static_cast<int>(pixels.size());
  auto bitmap = MakeBitmap(width, 1, pixels);

  ConvertToGray(*bitmap);

  EXPECT_EQ(PixelsOf(*bitmap), expected);
}

TEST(ConvertToGrayTest, LeavesEveryGrayLevelAsItIsOnEveryRow) {
  std::vector<Pixel32> pixels;
  // The weights add up to 8, so (v + 4v + 3v) / 8 is exactly v.
  for (int v = 0; v < 256; ++v) {
    const auto level = static_cast<std::uint8_t>(v);
    pixels.push_back(MakePixel(level, level, level, static_cast<std::uint8_t>(255 - v)));
  }
  auto bitmap = MakeBitmap(16, 16, pixels);

  ConvertToGray(*bitmap);

  EXPECT_EQ(PixelsOf(*bitmap), pixels);
}

}  // namespace
