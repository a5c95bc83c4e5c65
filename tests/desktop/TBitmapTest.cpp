#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "desktop/Exception.h"
#include "desktop/PixelMemory.h"
#include "formfile/BmpReader.h"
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

// Where the allocator would put them must not decide how fast a kernel runs, so pixels start on
// a cache line: fresh, handed out again after a drop, and copied when a shared bitmap is written.
TEST(TBitmapTest, PixelsStartOnACacheLine) {
  const auto on_a_line = [](const void* pixels) {
    return reinterpret_cast<std::uintptr_t>(pixels) % 64 == 0;
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& [format, width, height] :
         {std::tuple{TPixelFormat::pf32bit, 1, 1}, std::tuple{TPixelFormat::pf24bit, 3, 5},
          std::tuple{TPixelFormat::pf32bit, 336, 391}, std::tuple{TPixelFormat::pf24bit, 17, 2}}) {
      TBitmap bitmap;
      bitmap.SetPixelFormat(format);
      bitmap.SetWidth(width);
      bitmap.SetHeight(height);
      EXPECT_TRUE(on_a_line(bitmap.GetScanline(0))) << width << " x " << height;
      TBitmap copy;
      copy.Assign(bitmap);
      EXPECT_TRUE(on_a_line(copy.GetScanline(0))) << width << " x " << height << ", copied";
    }
  }
}

TEST(TBitmapTest, ScanlineOutsideTheRowsRaises) {
  auto bitmap = MakeBitmap(2, 3, NumberedPixels(6));
  for (int row : {-1, 3, INT_MIN, INT_MAX}) {
    EXPECT_THROW(bitmap->GetScanline(row), Exception) << row;
  }
  EXPECT_THROW(TBitmap{}.GetScanline(0), Exception);
}

// What a bitmap holds, as every user of it sees it.
struct Content {
  int width;
  int height;
  TPixelFormat format;
  std::vector<Pixel32> pixels;
  bool operator==(const Content&) const = default;
};

Content ContentOf(const TBitmap& bitmap) {
  return {bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetPixelFormat(), PixelsOf(bitmap)};
}

void PrintTo(const Content& content, std::ostream* out) {
  *out << content.width << " x " << content.height << ", " << BytesPerPixel(content.format) * 8
       << " bits, " << content.pixels.size() << " pixels";
}

// A 2 x 1 picture, 24 bits, as a BMP file holds it: bottom-up rows padded to 4 bytes.
std::vector<std::byte> TwoPixelBmp() {
  // clang-format off
  const std::uint8_t file[] = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,     // file header: size, pixel offset
      40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,   // info header: 2 x 1, 24 bits
      0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      1, 2, 3, 4, 5, 6, 0, 0};                            // the one row
  // clang-format on
  std::vector<std::byte> bytes(sizeof file);
  std::memcpy(bytes.data(), file, sizeof file);
  return bytes;
}

struct Writer {
  const char* name;
  std::function<void(TBitmap&)> write;
};

// Every way to change a bitmap's size, format or pixels.
const Writer kWriters[] = {
    {"a write through GetScanline",
     [](TBitmap& b) { static_cast<Pixel32*>(b.GetScanline(1))[2] = 0; }},
    {"SetPixelFormat", [](TBitmap& b) { b.SetPixelFormat(TPixelFormat::pf24bit); }},
    {"SetWidth", [](TBitmap& b) { b.SetWidth(1); }},
    {"SetHeight", [](TBitmap& b) { b.SetHeight(5); }},
    {"loading a picture", [](TBitmap& b) { LoadBitmapFromBmp(b, TwoPixelBmp()); }},
    {"Assign from a third bitmap", [](TBitmap& b) { b.Assign(*MakeBitmap(1, 1, {7})); }},
};

// Whichever of the two is written, the other keeps what both held, and the written one ends as
// if it had never shared.
TEST(TBitmapTest, AfterAssignEveryWriterChangesOnlyTheBitmapItWrites) {
  for (const Writer& writer : kWriters) {
    auto alone = MakeBitmap(3, 2, NumberedPixels(6));
    writer.write(*alone);
    const Content written = ContentOf(*alone);
    for (const bool write_the_source : {true, false}) {
      auto source = MakeBitmap(3, 2, NumberedPixels(6));
      const Content before = ContentOf(*source);
      TBitmap copy;
      copy.Assign(*source);
      ASSERT_EQ(ContentOf(copy), before);

      writer.write(write_the_source ? *source : copy);

      const TBitmap& other = write_the_source ? copy : *source;
      const TBitmap& changed = write_the_source ? *source : copy;
      EXPECT_EQ(ContentOf(other), before) << writer.name << (write_the_source ? ", source" : "");
      EXPECT_EQ(ContentOf(changed), written) << writer.name << (write_the_source ? ", source" : "");
    }
  }
}

// A view of the pixels, such as a face painting them, reads them through the const rows.
TEST(TBitmapTest, ReadingRowsCopiesNothingAndAWriteAfterwardsStillCopies) {
  auto source = MakeBitmap(3, 2, NumberedPixels(6));
  TBitmap copy;
  int changes = 0;
  copy.OnChange = [&changes] { ++changes; };
  copy.Assign(*source);
  const TBitmap& read_only = copy;
  const void* shared = read_only.GetScanline(0);
  EXPECT_EQ(shared, std::as_const(*source).GetScanline(0));
  EXPECT_EQ(read_only.GetScanline(1), std::as_const(*source).GetScanline(1));
  EXPECT_EQ(changes, 1);

  static_cast<Pixel32*>(copy.GetScanline(0))[0] = 0;

  // The copy's rows moved, and its owner was told, so that a view of the old rows lets go.
  EXPECT_NE(read_only.GetScanline(0), shared);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(PixelsOf(*source), NumberedPixels(6));
}

// The last holder of shared pixels writes them where they are.
TEST(TBitmapTest, AWriteAfterTheOtherHolderIsGoneCopiesNothing) {
  auto source = MakeBitmap(3, 2, NumberedPixels(6));
  TBitmap copy;
  copy.Assign(*source);
  source.reset();
  const void* row = std::as_const(copy).GetScanline(0);
  PixelAllocationFailure failure(1);
  EXPECT_EQ(copy.GetScanline(0), row);
  EXPECT_EQ(failure.AllocationsSeen(), 0);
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
  TBitmap sized;
  sized.SetWidth(2);
  sized.SetHeight(2);
  for (const Writer& writer :
       {Writer{"SetPixelFormat", [](TBitmap& b) { b.SetPixelFormat(TPixelFormat::pf24bit); }},
        Writer{"SetHeight", [](TBitmap& b) { b.SetHeight(3); }},
        Writer{"Assign from a bitmap still to be cleared",
               [&sized](TBitmap& b) { b.Assign(sized); }}}) {
    PixelAllocationFailure failure(1);
    EXPECT_THROW(writer.write(*bitmap), EOutOfMemory) << writer.name;
  }
  EXPECT_EQ(bitmap->GetPixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(PixelsOf(*bitmap), NumberedPixels(6));
}

// Taking a copy of shared pixels is the one write that can fail for want of memory.
TEST(TBitmapTest, AFailedCopyOfSharedPixelsLeavesBothBitmapsAsTheyWere) {
  for (const bool write_the_source : {true, false}) {
    auto source = MakeBitmap(3, 2, NumberedPixels(6));
    TBitmap copy;
    copy.Assign(*source);
    TBitmap& written = write_the_source ? *source : copy;
    {
      PixelAllocationFailure failure(1);
      EXPECT_THROW(written.GetScanline(1), EOutOfMemory);
    }
    EXPECT_EQ(PixelsOf(*source), NumberedPixels(6));
    EXPECT_EQ(PixelsOf(copy), NumberedPixels(6));
    // Still shared, so the next write is independent once more.
    static_cast<Pixel32*>(written.GetScanline(1))[0] = 0;
    EXPECT_EQ(PixelsOf(write_the_source ? copy : *source), NumberedPixels(6));
  }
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
