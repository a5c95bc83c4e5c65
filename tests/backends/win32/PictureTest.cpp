#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"

namespace {

using win32_test::Click;
using win32_test::ProgramWindow;

// What `area` shows with `picture` in it, on the form's colour.
std::vector<Pixel32> Showing(const PictureColours& picture, const Capture& area) {
  return AreaShowing(picture, area.width, area.height, SystemColourPixel(COLOR_BTNFACE));
}

std::vector<Pixel32> Showing(const TBitmap& picture, const Capture& area) {
  return Showing(ColoursOfPicture(picture), area);
}

// Both areas as the window shows them now, and as they must after `presses`.
void ExpectShowing(const ProgramWindow& program, const Presses& presses) {
  const WindowShows shows = WindowAfter(presses);
  const Capture left = PaintedClient(program.WindowOf("Image1"));
  const Capture right = PaintedClient(program.WindowOf("Image2"));
  EXPECT_EQ(Differences(left.pixels, Showing(shows.picture, left)), 0u) << "the picture area";
  EXPECT_EQ(Differences(right.pixels, Showing(shows.result.value_or(PictureColours{}), right)), 0u)
      << "the result area";
}

TEST(PictureTest, BeforeAnyClickThePictureIsShownAndTheResultAreaIsBlank) {
  const ProgramWindow program;

  ExpectShowing(program, {});
}

TEST(PictureTest, EachClickShowsItsTransformOfThePicture) {
  const ProgramWindow program;
  Presses presses;

  // Every button, then the first again.
  for (std::size_t turn = 0; turn <= kProgramButtons.size(); ++turn) {
    const ProgramButton& button = kProgramButtons[turn % kProgramButtons.size()];
    SCOPED_TRACE(testing::Message() << "click " << turn + 1 << " on " << button.name);
    Click(program.WindowOf(button.name));
    presses.emplace_back(button);

    ExpectShowing(program, presses);
  }
  EXPECT_TRUE(program.Messages().empty());
}

// The picture areas paint every pixel themselves, so that no background shows under them
// first: they erase nothing, and say so, that Windows erases nothing either.
TEST(PictureTest, ThePictureAreasEraseNothingBeneathWhatTheyPaint) {
  const ProgramWindow program;
  for (const ProgramImage* area : {&kPictureArea, &kResultArea}) {
    bool erased = false;
    const Capture shown = ErasedClient(program.WindowOf(area->name), erased);
    EXPECT_TRUE(erased) << area->name;
    EXPECT_EQ(
        Differences(shown.pixels, std::vector<Pixel32>(shown.pixels.size(), UnpaintedPixel())), 0u)
        << area->name;
  }
}

class FourthByte : public testing::TestWithParam<std::uint8_t> {};

// Only blue, green and red show, opaque, whatever the fourth byte of a 32-bit pixel holds.
TEST_P(FourthByte, NeverShows) {
  const ProgramWindow program;
  TBitmap picture;
  picture.Assign(program.Form().Image1->GetPicture().GetBitmap());
  picture.SetPixelFormat(TPixelFormat::pf32bit);
  for (int y = 0; y < picture.GetHeight(); ++y) {
    auto* row = static_cast<std::uint8_t*>(picture.GetScanline(y));
    for (int x = 0; x < picture.GetWidth(); ++x)
      row[4 * x + 3] = GetParam();
  }

  program.Form().Image2->GetPicture().GetBitmap().Assign(picture);

  const Capture shown = PaintedClient(program.WindowOf("Image2"));
  EXPECT_EQ(Differences(shown.pixels, Showing(picture, shown)), 0u);
}

INSTANTIATE_TEST_SUITE_P(PictureTest, FourthByte, testing::Values(0x00, 0x80, 0xFF));

struct PictureSize {
  int width;
  int height;
  TPixelFormat format;
};

void PrintTo(const PictureSize& size, std::ostream* out) {
  *out << size.width << " x " << size.height << " at " << 8 * BytesPerPixel(size.format) << " bits";
}

class PictureSizes : public testing::TestWithParam<PictureSize> {};

// A picture of any size and either depth shows unscaled from the area's top-left corner; the
// area does not follow the picture's size.
TEST_P(PictureSizes, ShowUnscaledFromTheTopLeftCornerClippedToTheArea) {
  const ProgramWindow program;
  const PictureSize size = GetParam();
  auto picture = MakeBitmap(size.width, size.height, NumberedPixels(size.width * size.height));
  picture->SetPixelFormat(size.format);

  program.Form().Image2->GetPicture().GetBitmap().Assign(*picture);

  const Capture shown = PaintedClient(program.WindowOf("Image2"));
  EXPECT_EQ(shown.width, kResultArea.bounds.width);
  EXPECT_EQ(shown.height, kResultArea.bounds.height);
  EXPECT_EQ(Differences(shown.pixels, Showing(*picture, shown)), 0u);
}

// 201 x 3 bytes is no multiple of 4: the rows are padded as DIBs expect them.
INSTANTIATE_TEST_SUITE_P(PictureTest, PictureSizes,
                         testing::Values(PictureSize{201, 100, TPixelFormat::pf24bit},
                                         PictureSize{201, 100, TPixelFormat::pf32bit},
                                         PictureSize{kResultArea.bounds.width + 64,
                                                     kResultArea.bounds.height + 59,
                                                     TPixelFormat::pf24bit}));

}  // namespace
