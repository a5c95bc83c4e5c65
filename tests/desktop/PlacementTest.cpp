/*
 * Runs PlaceOnWorkArea over a table of windows and work areas and compares each returned rectangle
 * with one worked out beforehand; a row's name becomes its test's name.
 */
#include <gtest/gtest.h>

#include "desktop/Placement.h"

namespace {

// Rectangles are left, top, width, height. In At200PercentOn1920x1080 the right edge would be 860
// + 1564 = 2424, past 1920, so left becomes 1920 - 1564 = 356; likewise top becomes 1040 - 990 =
// 50.
struct PlacementCase {
  const char* name;
  ScreenRect window;
  ScreenRect work_area;
  ScreenRect placed;
};

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

// A window too large for an axis keeps its size and starts at the work area's near edge there: in
// WiderOnly, 782 wide on 640, left becomes 0 while top stays 114.
TEST_P(PlacementTest, KeepsTheWholeWindowOnTheWorkArea) {
  EXPECT_EQ(PlaceOnWorkArea(GetParam().window, GetParam().work_area), GetParam().placed);
}

// The stored window is 782 x 495 at 430, 114; at 200 % it is twice that.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    testing::Values(
        PlacementCase{
            "FitsAndStays", {430, 114, 782, 495}, {0, 0, 1920, 1040}, {430, 114, 782, 495}},
        PlacementCase{"TouchesTheCornerAndStays",
                      {242, 245, 782, 495},
                      {0, 0, 1024, 740},
                      {242, 245, 782, 495}},
        PlacementCase{"PastTheRightAndBottomOf1024x768",
                      {430, 114, 782, 495},
                      {0, 0, 1024, 738},
                      {242, 114, 782, 495}},
        PlacementCase{"At200PercentOn1920x1080",
                      {860, 228, 1564, 990},
                      {0, 0, 1920, 1040},
                      {356, 50, 1564, 990}},
        PlacementCase{"LeftOfAndAboveTheWorkArea",
                      {-50, 10, 782, 495},
                      {100, 30, 1024, 768},
                      {100, 30, 782, 495}},
        PlacementCase{"OnASecondMonitor",
                      {1800, 100, 782, 495},
                      {1920, 0, 1280, 1024},
                      {1920, 100, 782, 495}},
        PlacementCase{
            "LargerThanTheWorkArea", {860, 228, 1564, 990}, {0, 40, 1280, 720}, {0, 40, 1564, 990}},
        PlacementCase{"WiderOnly", {430, 114, 782, 495}, {0, 0, 640, 1024}, {0, 114, 782, 495}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
