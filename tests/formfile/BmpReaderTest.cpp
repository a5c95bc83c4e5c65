/*
 * Builds small BMP files in memory, loads them with LoadBitmapFromBmp and compares the resulting
 * size, format and pixels with what was written. MakeBmp turns a BmpShape into a well-formed file,
 * and the fault tests start from its output: Spoiled applies one damage from the shared list,
 * while the truncation test cuts the file at successive lengths. A damaged file must raise
 * EInvalidGraphic, and the list-driven test also checks that the target bitmap keeps its content
 * and reports no change.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "desktop/EmbeddedResources.h"
#include "formfile/BmpReader.h"
#include "tests/formfile/BrokenInputs.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"
#include "tests/support/ThrowsMessage.h"

// Declared outside the unnamed namespace, since a declaration inside it would name a different
// function with internal linkage and would not link.
std::span<const EmbeddedFile> TestResourceFiles();

namespace {

using Bytes = std::vector<std::byte>;

enum class RowOrder { kBottomUp, kTopDown };

// Shifts make the bytes little-endian on any host: 0x1234 puts 0x34 at `at` and 0x12 after it.
// Bits above the low 16 are dropped.
void PutU16(Bytes& file, std::size_t at, std::uint32_t value) {
  file[at] = static_cast<std::byte>(value & 0xFF);
  file[at + 1] = static_cast<std::byte>(value >> 8 & 0xFF);
}

void PutU32(Bytes& file, std::size_t at, std::uint32_t value) {
  PutU16(file, at, value & 0xFFFF);
  PutU16(file, at + 2, value >> 16);
}

// Filled by position in the tests, so the order of the members matters. The defaults give 14 + 40
// header bytes and two 12-byte rows, 78 bytes in all.
struct BmpShape {
  int bits_per_pixel = 24;
  int width = 3;
  int height = 2;
  RowOrder order = RowOrder::kBottomUp;
  std::uint32_t header_size = 40;
  std::size_t gap = 0;  // bytes between the headers and the pixels, where a colour table goes
};

// A file as a careful writer makes it, with `pixels` listed top row first. Row padding and the
// gap are filled with a marker so that reading them into the picture would show.
Bytes MakeBmp(const BmpShape& shape, const std::vector<Pixel32>& pixels) {
  const int bytes_per_pixel = shape.bits_per_pixel / 8;
  // Rounds a row up to a multiple of four: 5 pixels of 3 bytes are 15, and (15 + 3) / 4 * 4 is 16.
  const std::size_t stride = (static_cast<std::size_t>(shape.width) * bytes_per_pixel + 3) / 4 * 4;
  const std::size_t offset = 14 + shape.header_size + shape.gap;
  Bytes file(offset + stride * shape.height, std::byte{0xA5});
  file[0] = std::byte{'B'};
  file[1] = std::byte{'M'};
  PutU32(file, 2, static_cast<std::uint32_t>(file.size()));
  PutU32(file, 6, 0);
  PutU32(file, 10, static_cast<std::uint32_t>(offset));
  // Must follow the marker fill and precede the field writes: header fields not set below, such as
  // the compression, then read as zero, while the gap keeps its marker.
  std::fill(file.begin() + 14, file.begin() + 14 + shape.header_size, std::byte{0});
  PutU32(file, 14, shape.header_size);
  PutU32(file, 18, static_cast<std::uint32_t>(shape.width));
  // A negative height marks top-down rows; -2 is stored as 0xFFFFFFFE.
  const int height = shape.order == RowOrder::kTopDown ? -shape.height : shape.height;
  PutU32(file, 22, static_cast<std::uint32_t>(height));
  PutU16(file, 26, 1);
  PutU16(file, 28, static_cast<std::uint32_t>(shape.bits_per_pixel));
  for (int y = 0; y < shape.height; ++y) {
    // With two rows stored bottom-up, the top row y = 0 lands in stored row 1.
    const int stored_row = shape.order == RowOrder::kTopDown ? y : shape.height - 1 - y;
    for (int x = 0; x < shape.width; ++x) {
      const Pixel32 pixel = pixels[static_cast<std::size_t>(y) * shape.width + x];
      const std::size_t at =
          offset + stored_row * stride + static_cast<std::size_t>(x) * bytes_per_pixel;
      // Lowest byte first. At 24 bits the loop stops after three bytes, so the pixel's top byte
      // never reaches the file.
      for (int byte = 0; byte < bytes_per_pixel; ++byte)
        file[at + byte] = static_cast<std::byte>(pixel >> (8 * byte) & 0xFF);
    }
  }
  return file;
}

Bytes MakeBmp(const BmpShape& shape) {
  return MakeBmp(shape, NumberedPixels(shape.width * shape.height));
}

TEST(BmpReaderTest, ReadsEveryPixelOfEveryLayout) {
  const BmpShape shapes[] = {
      {24, 3, 2, RowOrder::kBottomUp},     {24, 3, 2, RowOrder::kTopDown},
      {32, 3, 2, RowOrder::kBottomUp},     {32, 3, 2, RowOrder::kTopDown},
      {24, 1, 3, RowOrder::kBottomUp},     {24, 2, 2, RowOrder::kTopDown},
      {24, 5, 1, RowOrder::kBottomUp},     {24, 3, 2, RowOrder::kBottomUp, 40, 16},
      {32, 2, 2, RowOrder::kTopDown, 108}, {24, 3, 2, RowOrder::kBottomUp, 124, 4},
  };
  for (const BmpShape& shape : shapes) {
    const std::vector<Pixel32> pixels = NumberedPixels(shape.width * shape.height);
    TBitmap bitmap;
    LoadBitmapFromBmp(bitmap, MakeBmp(shape, pixels));

    const bool is32 = shape.bits_per_pixel == 32;
    SCOPED_TRACE(std::to_string(shape.bits_per_pixel) + " bits, " + std::to_string(shape.width) +
                 " x " + std::to_string(shape.height) + ", header " +
                 std::to_string(shape.header_size));
    EXPECT_EQ(bitmap.GetPixelFormat(), is32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap.GetWidth(), shape.width);
    EXPECT_EQ(bitmap.GetHeight(), shape.height);
    // A 24-bit file lacks the fourth byte, so the expected pixels go through ColoursOf first.
    EXPECT_EQ(PixelsOf(bitmap), is32 ? pixels : ColoursOf(pixels));
  }
}

TEST(BmpReaderTest, TheProgramsPictureReads) {
  const EmbeddedResources resources(TestResourceFiles());
  TBitmap bitmap;
  LoadBitmapFromBmp(bitmap, resources.Find("PICTURE"));
  EXPECT_EQ(bitmap.GetWidth(), kBuiltInPicture.width);
  EXPECT_EQ(bitmap.GetHeight(), kBuiltInPicture.height);
  EXPECT_EQ(bitmap.GetPixelFormat(), TPixelFormat::pf24bit);
}

// The broken bitmaps of broken-inputs.txt, which the fuzzers' seeds come from too.
Bytes Spoiled(const BrokenBitmap& broken) {
  // The base is 3 x 2 with a 40-byte header, so pixels begin at byte 54 and the file is 78 bytes
  // long at either depth; the offsets in the list rely on this.
  Bytes file = MakeBmp(
      {broken.bits_per_pixel, 3, 2, broken.top_down ? RowOrder::kTopDown : RowOrder::kBottomUp});
  switch (broken.spoil) {
    case BrokenBitmap::Spoil::kCut:
      file.resize(broken.at);
      break;
    case BrokenBitmap::Spoil::kCutFromEnd:
      file.resize(file.size() - broken.at);
      break;
    case BrokenBitmap::Spoil::kByte:
      file.at(broken.at) = static_cast<std::byte>(broken.value);
      break;
    case BrokenBitmap::Spoil::kU16:
      PutU16(file, broken.at, broken.value);
      break;
    case BrokenBitmap::Spoil::kU32:
      PutU32(file, broken.at, broken.value);
      break;
  }
  return file;
}

TEST(BmpReaderTest, EachFaultIsNamedAndLeavesTheBitmapAsItWas) {
  const EmbeddedResources resources(TestResourceFiles());
  const BrokenInputs inputs = ReadBrokenInputs(resources);
  // With an empty list the loop would check nothing and still pass.
  ASSERT_FALSE(inputs.bitmaps.empty());
  for (const BrokenBitmap& broken : inputs.bitmaps) {
    const Bytes file = Spoiled(broken);
    auto bitmap = MakeBitmap(2, 1, NumberedPixels(2));
    int changes = 0;
    // Hooked up after MakeBitmap, so that building the bitmap is not counted.
    bitmap->OnChange = [&changes] { ++changes; };
    EXPECT_THROW_MESSAGE(LoadBitmapFromBmp(*bitmap, file), EInvalidGraphic, broken.says)
        << broken.name;
    EXPECT_EQ(bitmap->GetPixelFormat(), TPixelFormat::pf32bit) << broken.name;
    EXPECT_EQ(PixelsOf(*bitmap), NumberedPixels(2)) << broken.name;
    EXPECT_EQ(changes, 0) << broken.name;
  }
}

// Whatever a cut-off file holds, the reader must answer with a message, never a crash.
TEST(BmpReaderTest, EveryTruncationRaises) {
  for (const BmpShape& shape : {BmpShape{}, BmpShape{32, 3, 2, RowOrder::kTopDown, 124}}) {
    const Bytes file = MakeBmp(shape);
    // Stops one byte short of the whole file, which would load. For the first shape, lengths 75 to
    // 77 lose nothing but padding of the last row, and must raise too.
    for (std::size_t length = 0; length < file.size(); ++length) {
      EXPECT_THROW(
          LoadBitmapFromBmp(*MakeBitmap(1, 1, NumberedPixels(1)), std::span(file).first(length)),
          EInvalidGraphic)
          << length;
    }
  }
}

}  // namespace
