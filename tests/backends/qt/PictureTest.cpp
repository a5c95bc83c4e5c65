#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "pixels/Pixel.h"
#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/ScreenPixels.h"

namespace {

using qt_test::ProgramWindow;

// Every pixel a different mix of blue, green and red, with the given fourth byte.
void FillPattern(TBitmap& bitmap, int width, int height, std::uint8_t fourth) {
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<Pixel32*>(bitmap.GetScanline(y));
    for (int x = 0; x < width; ++x) {
      row[x] = MakePixel(static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 5 + 2),
                         static_cast<std::uint8_t>((x + y) * 3 + 3), fourth);
    }
  }
}

QImage ShownIn(const ProgramWindow& program, const TImage& image) {
  return ShownPixels(program.WindowOf(image));
}

struct PictureCase {
  const char* name;
  TPixelFormat format;
  std::uint8_t fourth;
  int width;
  int height;
};

void PrintTo(const PictureCase& picture_case, std::ostream* out) {
  *out << picture_case.name;
}

class APicture : public testing::TestWithParam<PictureCase> {};

// The fourth byte is no transparency: whatever it holds, blue, green and red show as they are.
// Rows of an odd width in 24 bits end in padding; a picture larger than its area is cut off.
TEST_P(APicture, ShowsItsOwnColoursFromTheTopLeftCornerClippedToTheArea) {
  const PictureCase& picture_case = GetParam();
  ProgramWindow program;
  program.Show();
  TImage& area = *program.Form().Image2;
  TBitmap picture;
  FillPattern(picture, picture_case.width, picture_case.height, picture_case.fourth);
  picture.SetPixelFormat(picture_case.format);

  area.GetPicture().GetBitmap().Assign(picture);

  EXPECT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, picture)));
}

INSTANTIATE_TEST_SUITE_P(
    PictureTest, APicture,
    testing::Values(PictureCase{"FourthByte00", TPixelFormat::pf32bit, 0x00, 5, 3},
                    PictureCase{"FourthByte80", TPixelFormat::pf32bit, 0x80, 5, 3},
                    PictureCase{"FourthByteFF", TPixelFormat::pf32bit, 0xFF, 5, 3},
                    PictureCase{"TwentyFourBitOddWidth", TPixelFormat::pf24bit, 0, 5, 3},
                    PictureCase{"LargerThanTheArea", TPixelFormat::pf32bit, 0x80, 400, 420}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST(PictureTest, ASmallerPictureLeavesNoTraceOfTheLargerOneBefore) {
  ProgramWindow program;
  program.Show();
  TImage& area = *program.Form().Image2;
  TBitmap large;
  FillPattern(large, 300, 300, 0xFF);
  area.GetPicture().GetBitmap().Assign(large);
  ASSERT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, large)));
  TBitmap small;
  FillPattern(small, 20, 10, 0xFF);

  area.GetPicture().GetBitmap().Assign(small);

  EXPECT_TRUE(SameColours(ShownIn(program, area), program.Showing(area, small)));
}

// Qt scales the window on a high-density screen; the picture must stay sharp there.
TEST(PictureTest, OnADenserScreenEachPicturePixelBecomesABlockOfItsColour) {
  ProgramWindow program;
  program.Show();
  const TImage& image = *program.Form().Image1;
  QWidget& view = program.WindowOf(image);
  constexpr int kRatio = 2;
  QImage dense(view.size() * kRatio, QImage::Format_RGB32);
  dense.setDevicePixelRatio(kRatio);
  dense.fill(program.WindowColour());

  view.render(&dense);

  dense.setDevicePixelRatio(1);
  // QImage scales by repeating pixels unless told to smooth.
  const QImage blocks = program.Showing(image, image.GetPicture().GetBitmap()).scaled(dense.size());
  EXPECT_TRUE(SameColours(dense, blocks));
}

}  // namespace
