/*
 * Feeds arbitrary bytes to the BMP reader and checks both outcomes. A refused file must leave a
 * prepared 1 by 1 bitmap unchanged, while an accepted one must yield the size, format and pixels
 * that the file's own headers describe. Those headers are decoded here a second time, without the
 * reader's help, and a mismatch aborts through Require.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "formfile/BmpReader.h"
#include "fuzz/FuzzCheck.h"

namespace {

std::uint32_t U32(std::span<const std::byte> file, std::size_t at) {
  std::uint32_t value = 0;
  // Little-endian: the bytes 78 56 34 12 give 0x12345678.
  for (std::size_t byte = 0; byte < 4; ++byte)
    value |= std::to_integer<std::uint32_t>(file[at + byte]) << (8 * byte);
  return value;
}

// Reads the headers again the plain way, so that a pixel taken from the wrong place shows.
void RequireThePixelsOfTheFile(const TBitmap& bitmap, std::span<const std::byte> file) {
  // The fixed header offsets below are read unchecked, so this may run only after a successful
  // load.
  const std::size_t bytes_per_pixel = BytesPerPixel(bitmap.GetPixelFormat());
  Require(bytes_per_pixel == std::to_integer<std::size_t>(file[28]) / 8, "format of the file");
  const auto declared_height = static_cast<std::int32_t>(U32(file, 22));
  Require(static_cast<std::int32_t>(U32(file, 18)) == bitmap.GetWidth(), "width of the file");
  Require(declared_height == bitmap.GetHeight() || declared_height == -bitmap.GetHeight(),
          "height of the file");
  const std::size_t row_bytes = static_cast<std::size_t>(bitmap.GetWidth()) * bytes_per_pixel;
  // Stored rows are padded to four bytes: three 24-bit pixels take 9 bytes, so the stride is 12.
  const std::size_t stride = (row_bytes + 3) / 4 * 4;
  const std::size_t offset = U32(file, 10);
  for (int row = 0; row < bitmap.GetHeight(); ++row) {
    // A positive height stores the bottom row first, so row 0 of 3 is stored row 2; a negative
    // height stores the top row first.
    const int stored = declared_height < 0 ? row : bitmap.GetHeight() - 1 - row;
    const auto* line = static_cast<const std::byte*>(bitmap.GetScanline(row));
    // Compares pixel bytes only, leaving the file's padding out.
    Require(std::memcmp(line, file.data() + offset + stored * stride, row_bytes) == 0,
            "pixels as stored in the file");
    for (std::size_t pad = row_bytes; pad < static_cast<std::size_t>(bitmap.GetStride()); ++pad)
      Require(line[pad] == std::byte{0}, "row padding stays zero");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> file = std::as_bytes(std::span(data, size));
  // A failed read must leave what the bitmap held before.
  TBitmap bitmap;
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  bitmap.SetWidth(1);
  bitmap.SetHeight(1);
  const std::uint32_t before = 0x12345678;
  std::memcpy(bitmap.GetScanline(0), &before, sizeof before);
  try {
    LoadBitmapFromBmp(bitmap, file);
  } catch (const Exception&) {
    std::uint32_t after = 0;
    std::memcpy(&after, bitmap.GetScanline(0), sizeof after);
    Require(bitmap.GetWidth() == 1 && bitmap.GetHeight() == 1 &&
                bitmap.GetPixelFormat() == TPixelFormat::pf32bit && after == before,
            "a failed read leaves the bitmap as it was");
    return 0;
  }
  RequireThePixelsOfTheFile(bitmap, file);
  return 0;
}
