/*
 * Holds the three mirrors to results written out as pixel numbers, for small pictures that include
 * empty, single-row and odd-sized ones. Each MirrorCase becomes one test, which passes its size
 * through Mirrored once per transform and compares the pixels that come back with the case's
 * lists.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"
#include "transforms/Transforms.h"

namespace {

struct MirrorCase {
  // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
  // digits and underscores.
  std::string name;
  // Either side may be 0; each list below holds width * height numbers, so it is then empty.
  int width;
  int height;
  // FourByTwo starts as 1 2 3 4 over 5 6 7 8, so its rows become 4 3 2 1 and 8 7 6 5.
  std::vector<int> left_right;  // pixel numbers, row by row, of the expected result
  std::vector<int> top_bottom;
  // A half turn reverses the whole sequence, so this list counts down from width * height to 1.
  std::vector<int> diagonal;
};

// GoogleTest would otherwise print a case as raw bytes, unset ones included.
void PrintTo(const MirrorCase& c, std::ostream* out) {
  *out << c.name;
}

class MirrorsTest : public testing::TestWithParam<MirrorCase> {};

// Builds a new bitmap on each call, since the mirrors work in place and would otherwise compose.
// The size checks are EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
// returns a value.
std::vector<Pixel32> Mirrored(Transform mirror, int width, int height) {
  auto bitmap = MakeBitmap(width, height, NumberedPixels(width * height));
  mirror(*bitmap);
  EXPECT_EQ(bitmap->GetWidth(), width);
  EXPECT_EQ(bitmap->GetHeight(), height);
  return PixelsOf(*bitmap);
}

TEST_P(MirrorsTest, MovesWholePixelsToTheirMirrorPlace) {
  const MirrorCase& c = GetParam();
  EXPECT_EQ(Mirrored(MirrorLeftRight, c.width, c.height), PixelsNumbered(c.left_right));
  EXPECT_EQ(Mirrored(MirrorTopBottom, c.width, c.height), PixelsNumbered(c.top_bottom));
  EXPECT_EQ(Mirrored(MirrorDiagonal, c.width, c.height), PixelsNumbered(c.diagonal));
}

// Numbered pixels carry distinct fourth bytes, so every expectation also checks that the fourth
// byte travels with its pixel.
INSTANTIATE_TEST_SUITE_P(
    SmallPictures, MirrorsTest,
    testing::Values(MirrorCase{"Empty", 0, 0, {}, {}, {}}, MirrorCase{"NoRows", 3, 0, {}, {}, {}},
                    MirrorCase{"NoColumns", 0, 3, {}, {}, {}},
                    MirrorCase{"OnePixel", 1, 1, {1}, {1}, {1}},
                    MirrorCase{"OneColumn", 1, 3, {1, 2, 3}, {3, 2, 1}, {3, 2, 1}},
                    MirrorCase{"OneRow", 3, 1, {3, 2, 1}, {1, 2, 3}, {3, 2, 1}},
                    MirrorCase{"ThreeByThree",
                               3,
                               3,
                               {3, 2, 1, 6, 5, 4, 9, 8, 7},
                               {7, 8, 9, 4, 5, 6, 1, 2, 3},
                               {9, 8, 7, 6, 5, 4, 3, 2, 1}},
                    MirrorCase{"FourByTwo",
                               4,
                               2,
                               {4, 3, 2, 1, 8, 7, 6, 5},
                               {5, 6, 7, 8, 1, 2, 3, 4},
                               {8, 7, 6, 5, 4, 3, 2, 1}},
                    MirrorCase{"FiveByThree",
                               5,
                               3,
                               {5, 4, 3, 2, 1, 10, 9, 8, 7, 6, 15, 14, 13, 12, 11},
                               {11, 12, 13, 14, 15, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5},
                               {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}),
    [](const testing::TestParamInfo<MirrorCase>& info) { return info.param.name; });

}  // namespace
