#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "desktop/PixelMemory.h"
#include "desktop/TApplication.h"
#include "tests/app/HeadlessProgram.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/Pictures.h"

namespace {

// Runs the real program on a backend without windows, with one pixel allocation made to fail.
class FailureInjectionTest : public testing::Test {
 protected:
  int Run() { return program_.Run(); }

  // What the window shows, read while the loop runs.
  struct Shown {
    std::vector<Pixel32> left;
    std::vector<Pixel32> right;
    int right_width = 0;
  };
  static Shown ShownNow() {
    return {PixelsOf(Form1->Image1->GetPicture().GetBitmap()),
            PixelsOf(Form1->Image2->GetPicture().GetBitmap()), Form1->Image2->GetWidth()};
  }

  HeadlessProgram program_;
  RecordingBackend& backend_ = program_.GetBackend();
};

TEST_F(FailureInjectionTest, EveryFailingStartUpAllocationIsReportedOnceAndEndsWithOne) {
  int allocations = 0;
  // Ends once the failing allocation is past the last one that start-up makes, so a start-up
  // that fails for another reason cannot keep the loop going.
  for (int failing = 1;; ++failing) {
    backend_.messages.clear();
    PixelAllocationFailure failure(failing);
    const int exit_code = Run();
    if (failure.AllocationsSeen() < failing) {
      EXPECT_EQ(exit_code, 0);
      EXPECT_EQ(backend_.messages, std::vector<std::string>{});
      allocations = failure.AllocationsSeen();
      break;
    }
    EXPECT_EQ(exit_code, 1) << failing;
    ASSERT_EQ(backend_.messages.size(), 1u) << failing;
    ASSERT_NE(backend_.messages[0].find("memory"), std::string::npos) << backend_.messages[0];
  }
  EXPECT_GE(allocations, 1);
}

class AFailingClick : public FailureInjectionTest,
                      public testing::WithParamInterface<TPixelFormat> {};

// After a click on "Gray", each allocation of a click on "대각대칭" is made to fail in turn;
// then the same click without a failure shows the half turn. A 24-bit picture is converted into
// new memory; a 32-bit one is shared with the working copy until the transform writes, when the
// copy takes pixels of its own, and that allocation fails in turn too.
TEST_P(AFailingClick, IsShownOnceAndLeavesTheWindowAsItWas) {
  const TPixelFormat picture_format = GetParam();
  int failed_clicks = 0;
  std::string copy_size;
  backend_.loop = [this, &failed_clicks, &copy_size, picture_format](TForm&) {
    TBitmap& picture = Form1->Image1->GetPicture().GetBitmap();
    picture.SetPixelFormat(picture_format);
    copy_size = std::to_string(picture.GetStride() * picture.GetHeight() / 1024) + " KiB";
    Form1->Button4->Click();
    const Shown before = ShownNow();

    for (int failing = 1;; ++failing) {
      const std::size_t messages = backend_.messages.size();
      bool failed = false;
      {
        PixelAllocationFailure failure(failing);
        Application->HandleEvent([] { Form1->Button3->Click(); });
        failed = failure.AllocationsSeen() >= failing;
      }
      if (!failed)
        break;
      ++failed_clicks;
      EXPECT_EQ(backend_.messages.size(), messages + 1) << failing;
      const Shown after = ShownNow();
      EXPECT_EQ(after.left, before.left) << failing;
      EXPECT_EQ(after.right, before.right) << failing;
      EXPECT_EQ(after.right_width, before.right_width) << failing;
    }
    const Presses presses = {ButtonNamed("Button4"), ButtonNamed("Button3")};
    EXPECT_EQ(ColoursOf(ShownNow().right), WindowAfter(presses).result.value().pixels);
  };

  EXPECT_EQ(Run(), 0);

  EXPECT_GE(failed_clicks, 2);
  ASSERT_EQ(backend_.messages.size(), static_cast<std::size_t>(failed_clicks));
  for (const std::string& message : backend_.messages) {
    EXPECT_NE(message.find("memory"), std::string::npos) << message;
  }
  if (picture_format == TPixelFormat::pf32bit) {
    // Only the working copy's own copy of the picture is that large: no conversion runs.
    EXPECT_TRUE(std::any_of(backend_.messages.begin(), backend_.messages.end(),
                            [&copy_size](const std::string& message) {
                              return message.find(copy_size) != std::string::npos;
                            }))
        << copy_size;
  }
}

INSTANTIATE_TEST_SUITE_P(FailureInjectionTest, AFailingClick,
                         testing::Values(TPixelFormat::pf24bit, TPixelFormat::pf32bit),
                         [](const testing::TestParamInfo<TPixelFormat>& info) {
                           return info.param == TPixelFormat::pf24bit ? "OnTheBuiltIn24BitPicture"
                                                                      : "OnA32BitPicture";
                         });

}  // namespace
