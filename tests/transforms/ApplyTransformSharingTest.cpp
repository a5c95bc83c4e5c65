#include <gtest/gtest.h>

#include <vector>

#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"
#include "transforms/Transforms.h"

namespace {

// A source picture already of 32 bits needs no conversion, so the working copy shares its pixels
// until the transform writes them: the transform must write into a copy of its own.
TEST(ApplyTransformSharingTest, ATransformOfA32BitPictureLeavesThePictureAlone) {
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  const std::vector<Pixel32> pixels = NumberedPixels(kWidth * kHeight);
  for (const ProgramButton& button : kProgramButtons) {
    TImage source(nullptr);
    TImage result(nullptr);
    FillBitmap(source.GetPicture().GetBitmap(), kWidth, kHeight, pixels);
    auto expected = MakeBitmap(kWidth, kHeight, pixels);
    button.transform(*expected);

    ApplyTransform(source, result, button.transform);

    EXPECT_EQ(PixelsOf(source.GetPicture().GetBitmap()), pixels) << button.transform_name;
    EXPECT_EQ(PixelsOf(result.GetPicture().GetBitmap()), PixelsOf(*expected))
        << button.transform_name;
  }
}

// The result area is the last holder of the working copy's pixels; writing them changes no
// other picture, and a second click gives it new ones without touching what the first showed.
TEST(ApplyTransformSharingTest, TheResultOwnsItsPixelsOnceTheWorkingCopyIsGone) {
  TImage source(nullptr);
  TImage result(nullptr);
  FillBitmap(source.GetPicture().GetBitmap(), 3, 2, NumberedPixels(6));
  source.GetPicture().GetBitmap().SetPixelFormat(TPixelFormat::pf24bit);
  TBitmap first;

  ApplyTransform(source, result, MirrorLeftRight);
  first.Assign(result.GetPicture().GetBitmap());
  ApplyTransform(source, result, MirrorTopBottom);
  static_cast<Pixel32*>(result.GetPicture().GetBitmap().GetScanline(0))[0] = 0;

  EXPECT_EQ(ColoursOf(first), ColoursOf(PixelsNumbered({3, 2, 1, 6, 5, 4})));
  EXPECT_EQ(ColoursOf(source.GetPicture().GetBitmap()), ColoursOf(NumberedPixels(6)));
}

}  // namespace
