/*
 * Checks the list that ShownPicturePixels fills, one picture pixel per device pixel, against a
 * table of small cases and one exact whole-DPI division.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/FloorRule.h"

namespace {

struct FloorCase {
  const char* what;
  int count;
  int length;
  // Device pixels over picture pixels: with {144, 96}, device pixel 5 shows 5 * 96 / 144 = 3.33,
  // so 3.
  PixelRatio ratio;
  // Can be shorter than `count`: at ratio 2 and length 3, device pixel 6 would need picture pixel
  // 3, past the last, 2.
  std::vector<int> shown;
};

TEST(FloorRuleTest, EachDevicePixelShowsTheFloorOfItsPicturePixel) {
  const FloorCase cases[] = {
      {"ratio 1", 4, 10, {1, 1}, {0, 1, 2, 3}},
      {"ratio 1.5 as the page has it", 6, 10, {1.5, 1}, {0, 0, 1, 2, 2, 3}},
      {"144 DPI", 6, 10, {144, 96}, {0, 0, 1, 2, 2, 3}},
      {"ratio 2, stopped by the picture's edge", 9, 3, {2, 1}, {0, 0, 1, 1, 2, 2}},
      {"below 1 skips picture pixels", 4, 10, {0.5, 1}, {0, 2, 4, 6}},
      {"no ratio shows nothing", 4, 10, {0, 1}, {}},
  };
  for (const FloorCase& floor_case : cases) {
    std::vector<int> shown;
    ShownPicturePixels(floor_case.count, floor_case.length, floor_case.ratio, shown);
    EXPECT_EQ(shown, floor_case.shown) << floor_case.what;
  }
}

// A DPI divides as Windows' integers do: at 100 DPI device pixel 125 shows picture pixel 120,
// where 125 / (100 / 96.0) falls just short of it.
TEST(FloorRuleTest, AWholeDpiDividesExactly) {
  std::vector<int> shown;
  ShownPicturePixels(126, 200, {100, 96}, shown);
  // Stops here on a short list, which the index 125 below would overrun.
  ASSERT_EQ(shown.size(), 126U);
  EXPECT_EQ(shown[125], 120);
}

}  // namespace
