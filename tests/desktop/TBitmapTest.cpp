#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "desktop/Exception.h"
#include "desktop/PixelMemory.h"
#include "tests/support/Pictures.h"

namespace {

TEST(TBitmapTest, RowsAreTopDownContiguousAndPaddedToFourBytes) {
  struct Layout {
    TPixelFormat format;
    int width;
    std::ptrdiff_t stride;
  };
  for (const Layout& layout :
       {Layout{TPixelFormat::pf24bit, 1, 4}, Layout{TPixelFormat::pf24bit, 3, 12},
        Layout{TPixelFormat::pf24bit, 4, 12}, Layout{TPixelFormat::pf32bit, 3, 12}}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(layout.format);
    bitmap.SetWidth(layout.width);
    bitmap.SetHeight(3);
    EXPECT_EQ(bitmap.GetStride(), layout.stride);
    const auto* first = static_cast<const std::byte*>(bitmap.GetScanline(0));
    EXPECT_EQ(static_cast<const std::byte*>(bitmap.GetScanline(2)), first + 2 * layout.stride);
  }
}

TEST(TBitmapTest, ScanlineOutsideTheRowsRaises) {
  auto bitmap = MakeBitmap(2, 3, NumberedPixels(6));
  for (int row : {-1, 3, INT_MIN, INT_MAX}) {
    EXPECT_THROW(bitmap->GetScanline(row), Exception) << row;
  }
  EXPECT_THROW(TBitmap{}.GetScanline(0), Exception);
}

TEST(TBitmapTest, AssignMakesAnIndependentCopy) {
  auto original = MakeBitmap(3, 2, NumberedPixels(6));
  TBitmap copy;
  copy.Assign(*original);
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.GetHeight(), 2);
  EXPECT_EQ(copy.GetPixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(PixelsOf(copy), NumberedPixels(6));

  static_cast<Pixel32*>(original->GetScanline(0))[0] = 0;
  static_cast<Pixel32*>(copy.GetScanline(1))[2] = 0;
  original->SetWidth(1);
  std::vector<Pixel32> expected_copy = NumberedPixels(6);
  expected_copy[5] = 0;
  EXPECT_EQ(PixelsOf(copy), expected_copy);
  EXPECT_EQ(PixelsOf(*original), (std::vector<Pixel32>{0, NumberedPixel(4)}));
}

TEST(TBitmapTest, ChangingTheFormatKeepsBlueGreenAndRed) {
  const std::vector<Pixel32> colours = ColoursOf(NumberedPixels(15));
  auto bitmap = MakeBitmap(5, 3, NumberedPixels(15));

  bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(PixelsOf(*bitmap), colours);
  bitmap->SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_EQ(ColoursOf(*bitmap), colours);
  bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(PixelsOf(*bitmap), colours);
}

TEST(TBitmapTest, ResizingKeepsTheSharedPixelsAndClearsTheNewOnes) {
  auto bitmap = MakeBitmap(3, 2, NumberedPixels(6));
  bitmap->SetWidth(2);
  bitmap->SetHeight(3);
  EXPECT_EQ(PixelsOf(*bitmap), (std::vector<Pixel32>{NumberedPixel(1), NumberedPixel(2),
                                                     NumberedPixel(4), NumberedPixel(5), 0, 0}));
}

// Pixel memory is handed out again after a bitmap lets go of it, and a bitmap that was only sized
// clears its pixels when they are first reached; whichever way a bitmap comes to be all zero, it
// must read as zero even in memory that held a picture just before.
TEST(TBitmapTest, NewPixelsAreZeroInMemoryThatHeldAPictureBefore) {
  struct Way {
    const char* name;
    void (*make)(TBitmap& bitmap);
  };
  const Way ways[] = {
      {"sized", [](TBitmap& b) { b.SetWidth(3), b.SetHeight(2); }},
      {"sized, then resized", [](TBitmap& b) { b.SetWidth(3), b.SetHeight(2), b.SetWidth(4); }},
      {"sized, then converted",
       [](TBitmap& b) { b.SetWidth(3), b.SetHeight(2), b.SetPixelFormat(TPixelFormat::pf24bit); }},
      {"assigned from a sized one",
       [](TBitmap& b) {
         TBitmap sized;
         sized.SetPixelFormat(TPixelFormat::pf32bit);
         sized.SetWidth(3);
         sized.SetHeight(2);
         b.Assign(sized);
       }},
  };
  for (const Way& way : ways) {
    for (int round = 0; round < 6; ++round) {
      auto dirty = MakeBitmap(4, 2, NumberedPixels(8));
      auto other_dirty = MakeBitmap(3, 2, NumberedPixels(6));
      dirty.reset();
      other_dirty.reset();
      TBitmap bitmap;
      bitmap.SetPixelFormat(TPixelFormat::pf32bit);
      way.make(bitmap);
      const std::vector<Pixel32> pixels = PixelsOf(bitmap);
      ASSERT_EQ(pixels, std::vector<Pixel32>(pixels.size(), 0)) << way.name;
      ASSERT_EQ(pixels.size(), static_cast<std::size_t>(bitmap.GetWidth()) * bitmap.GetHeight());
    }
  }
}

TEST(TBitmapTest, ImpossibleSizesRaiseWithoutChangingTheBitmap) {
  auto bitmap = MakeBitmap(2, 2, NumberedPixels(4));
  EXPECT_THROW(bitmap->SetWidth(-1), Exception);
  EXPECT_THROW(bitmap->SetHeight(-1), Exception);
  EXPECT_EQ(PixelsOf(*bitmap), NumberedPixels(4));

  // The byte count of this size overflows before any memory is asked for.
  TBitmap huge;
  huge.SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_THROW(
      {
        huge.SetWidth(INT_MAX);
        huge.SetHeight(INT_MAX);
      },
      EOutOfMemory);
  EXPECT_EQ(huge.GetHeight(), 0);
}

TEST(TBitmapTest, FailedAllocationRaisesAndLeavesTheBitmapAsItWas) {
  auto bitmap = MakeBitmap(3, 2, NumberedPixels(6));
  auto other = MakeBitmap(1, 1, NumberedPixels(1));
  {
    PixelAllocationFailure failure(1);
    EXPECT_THROW(bitmap->SetPixelFormat(TPixelFormat::pf24bit), EOutOfMemory);
  }
  {
    PixelAllocationFailure failure(1);
    EXPECT_THROW(bitmap->Assign(*other), EOutOfMemory);
  }
  EXPECT_EQ(bitmap->GetPixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(PixelsOf(*bitmap), NumberedPixels(6));
}

TEST(TBitmapTest, TellsItsOwnerOfEveryChange) {
  TBitmap bitmap;
  int changes = 0;
  bitmap.OnChange = [&changes] { ++changes; };
  bitmap.SetWidth(2);
  bitmap.SetHeight(2);
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  TBitmap other;
  bitmap.Assign(other);
  EXPECT_EQ(changes, 4);
}

}  // namespace
