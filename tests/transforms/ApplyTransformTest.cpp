/*
 * Checks which pixels and size ApplyTransform gives the result area, that the source stays as it
 * was, that calls do not build on each other, and what a failed allocation leaves behind. The
 * fixture shows a numbered 24-bit picture in source_ and keeps its colours in source_pixels_.
 * Expected runs the bare transform on a bitmap built from those, so the comparison does not pass
 * through ApplyTransform.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/Exception.h"
#include "desktop/PixelMemory.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"
#include "transforms/Transforms.h"

namespace {

// Two picture areas as the main window has them, with a 24-bit picture of the built-in one's size
// on the left.
class ApplyTransformTest : public testing::Test {
 protected:
  void SetUp() override { ShowInSource(kBuiltInPicture.width, kBuiltInPicture.height); }

  void ShowInSource(int width, int height) {
    // Reduced to colours at once, since 24 bits have no room for a fourth byte and the source is
    // later compared with these pixels.
    source_pixels_ = ColoursOf(NumberedPixels(width * height));
    TBitmap& picture = source_.GetPicture().GetBitmap();
    FillBitmap(picture, width, height, source_pixels_);
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    // Both areas go back to the table's bounds on each call, which undoes any resizing by an
    // earlier ApplyTransform.
    source_.SetWidth(kPictureArea.bounds.width);
    source_.SetHeight(kPictureArea.bounds.height);
    result_.SetWidth(kResultArea.bounds.width);
    result_.SetHeight(kResultArea.bounds.height);
  }

  // What the given transform makes of the source picture, computed on a copy of our own.
  std::vector<Pixel32> Expected(Transform transform) const {
    const TBitmap& picture = source_.GetPicture().GetBitmap();
    auto copy = MakeBitmap(picture.GetWidth(), picture.GetHeight(), source_pixels_);
    transform(*copy);
    return ColoursOf(*copy);
  }

  TImage source_{nullptr};
  TImage result_{nullptr};
  std::vector<Pixel32> source_pixels_;
};

TEST_F(ApplyTransformTest, ShowsEachTransformOfTheSourceAndLeavesTheSourceAlone) {
  for (const ProgramButton& button : kProgramButtons) {
    const Transform transform = button.transform;
    SCOPED_TRACE(button.transform_name);
    ApplyTransform(source_, result_, transform);

    const TBitmap& shown = result_.GetPicture().GetBitmap();
    EXPECT_EQ(shown.GetPixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(ColoursOf(shown), Expected(transform));
    EXPECT_EQ(result_.GetWidth(), kResultArea.bounds.width);
    EXPECT_EQ(result_.GetHeight(), kResultArea.bounds.height);
    const TBitmap& left = source_.GetPicture().GetBitmap();
    EXPECT_EQ(left.GetPixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(PixelsOf(left), source_pixels_);
  }
}

// If results composed, the second call would show a half turn, and the third would be back at the
// top to bottom mirror.
TEST_F(ApplyTransformTest, StartsEveryTimeFromTheSourceSoResultsDoNotCompose) {
  ApplyTransform(source_, result_, MirrorTopBottom);
  ApplyTransform(source_, result_, MirrorLeftRight);
  EXPECT_EQ(ColoursOf(result_.GetPicture().GetBitmap()), Expected(MirrorLeftRight));

  ApplyTransform(source_, result_, MirrorLeftRight);
  EXPECT_EQ(ColoursOf(result_.GetPicture().GetBitmap()), Expected(MirrorLeftRight));
}

TEST_F(ApplyTransformTest, ResultTakesThePicturesSizeNotTheAreas) {
  // The areas stay 336 by 391 around this smaller picture, so a result sized by its area would
  // fail below.
  ShowInSource(200, 100);

  ApplyTransform(source_, result_, MirrorDiagonal);

  const TBitmap& shown = result_.GetPicture().GetBitmap();
  EXPECT_EQ(shown.GetWidth(), 200);
  EXPECT_EQ(shown.GetHeight(), 100);
  EXPECT_EQ(result_.GetWidth(), 200);
  EXPECT_EQ(result_.GetHeight(), 100);
  EXPECT_EQ(ColoursOf(shown), Expected(MirrorDiagonal));
}

// Every allocation the pipeline makes is made to fail once in turn. None comes after the area was
// resized: the result area shares the working copy's pixels.
TEST_F(ApplyTransformTest, AFailedAllocationRaisesAndLeavesTheShownResultAsItWas) {
  ApplyTransform(source_, result_, ConvertToGray);
  const std::vector<Pixel32> shown_before = PixelsOf(result_.GetPicture().GetBitmap());
  ShowInSource(200, 100);

  std::vector<int> resizing_failures;
  int allocations = 0;
  // There is no upper bound: the loop ends at the first call that returns, when the failing number
  // lies past the last allocation.
  for (int failing = 1;; ++failing) {
    PixelAllocationFailure failure(failing);
    try {
      ApplyTransform(source_, result_, MirrorLeftRight);
    } catch (const EOutOfMemory& error) {
      EXPECT_FALSE(error.Message().empty());
      EXPECT_EQ(PixelsOf(result_.GetPicture().GetBitmap()), shown_before) << failing;
      EXPECT_EQ(PixelsOf(source_.GetPicture().GetBitmap()), source_pixels_) << failing;
      // The width is 336 before each attempt and 200 once resized. The numbers are collected so
      // that one message lists them together.
      if (result_.GetWidth() != kResultArea.bounds.width)
        resizing_failures.push_back(failing);
      continue;
    }
    allocations = failure.AllocationsSeen();
    break;
  }
  // Without this, a pipeline that met no failure would end the loop at once and leave the checks
  // in the handler unrun.
  ASSERT_GE(allocations, 2);
  EXPECT_EQ(resizing_failures, std::vector<int>{});
  EXPECT_EQ(ColoursOf(result_.GetPicture().GetBitmap()), Expected(MirrorLeftRight));
}

}  // namespace
