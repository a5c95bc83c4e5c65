#include "formfile/BmpReader.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
// BITMAPINFOHEADER and its V4 and V5 extensions; the fields read here are common to all three.
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kV4HeaderBytes = 108;
constexpr std::uint32_t kV5HeaderBytes = 124;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

// Where the fields sit in the file, counted from its first byte.
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kHeaderSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kPlanesAt = 26;
constexpr std::size_t kBitsPerPixelAt = 28;
constexpr std::size_t kCompressionAt = 30;

[[noreturn]] void ThrowTruncated() {
  throw EInvalidGraphic("bitmap data truncated");
}

std::uint32_t ReadU16(std::span<const std::byte> file, std::size_t at) {
  if (file.size() < at + 2)
    ThrowTruncated();
  return std::to_integer<std::uint32_t>(file[at]) | std::to_integer<std::uint32_t>(file[at + 1])
                                                        << 8;
}

std::uint32_t ReadU32(std::span<const std::byte> file, std::size_t at) {
  return ReadU16(file, at) | ReadU16(file, at + 2) << 16;
}

std::int32_t ReadI32(std::span<const std::byte> file, std::size_t at) {
  return static_cast<std::int32_t>(ReadU32(file, at));
}

// Where the pixels are and how they are laid out, as the headers declare it.
struct BmpLayout {
  int width = 0;
  int height = 0;
  bool top_down = false;
  TPixelFormat format = TPixelFormat::pf24bit;
  std::size_t pixel_offset = 0;
  std::size_t stride = 0;
};

void CheckSignature(std::span<const std::byte> file) {
  if (file.size() < 2 || file[0] != std::byte{'B'} || file[1] != std::byte{'M'}) {
    throw EInvalidGraphic("not a BMP file (no 'BM' signature)");
  }
}

std::uint32_t ReadHeaderSize(std::span<const std::byte> file) {
  const std::uint32_t size = ReadU32(file, kHeaderSizeAt);
  if (size != kInfoHeaderBytes && size != kV4HeaderBytes && size != kV5HeaderBytes) {
    throw EInvalidGraphic("unsupported bitmap header size: " + std::to_string(size) +
                          " (40, 108 or 124 expected)");
  }
  if (file.size() < kFileHeaderBytes + size)
    ThrowTruncated();
  return size;
}

TPixelFormat ReadFormat(std::span<const std::byte> file) {
  const std::uint32_t planes = ReadU16(file, kPlanesAt);
  if (planes != 1) {
    throw EInvalidGraphic("invalid number of colour planes: " + std::to_string(planes));
  }
  const std::uint32_t bits = ReadU16(file, kBitsPerPixelAt);
  if (bits != 24 && bits != 32) {
    throw EInvalidGraphic("unsupported bits per pixel: " + std::to_string(bits));
  }
  const std::uint32_t compression = ReadU32(file, kCompressionAt);
  if (compression != kUncompressed) {
    throw EInvalidGraphic("compressed bitmaps are not supported (compression method " +
                          std::to_string(compression) + ")");
  }
  return bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
}

void ReadSize(std::span<const std::byte> file, BmpLayout& layout) {
  const std::int32_t width = ReadI32(file, kWidthAt);
  if (width <= 0)
    throw EInvalidGraphic("invalid bitmap width: " + std::to_string(width));
  // A negative height marks rows stored top to bottom; INT_MIN has no positive counterpart.
  const std::int32_t height = ReadI32(file, kHeightAt);
  if (height == 0 || height == INT32_MIN) {
    throw EInvalidGraphic("invalid bitmap height: " + std::to_string(height));
  }
  layout.width = width;
  layout.height = height < 0 ? -height : height;
  layout.top_down = height < 0;
}

// The whole pixel array must lie in the file after the headers. The file's own size field is
// not consulted: writers disagree on it (some leave it 0), and the offsets checked here already
// bound every byte that is read. Sizes are compared by division so that nothing can overflow.
void ReadPixelPlacement(std::span<const std::byte> file, std::uint32_t header_size,
                        BmpLayout& layout) {
  const std::uint64_t offset = ReadU32(file, kPixelOffsetAt);
  if (offset < kFileHeaderBytes + header_size) {
    throw EInvalidGraphic("pixel data offset " + std::to_string(offset) +
                          " lies inside the bitmap headers");
  }
  if (offset > file.size())
    ThrowTruncated();
  const std::uint64_t bits_per_row =
      static_cast<std::uint64_t>(layout.width) * (BytesPerPixel(layout.format) * 8);
  const std::uint64_t stride = (bits_per_row + 31) / 32 * 4;
  const std::uint64_t available = file.size() - offset;
  if (stride > available || static_cast<std::uint64_t>(layout.height) > available / stride) {
    ThrowTruncated();
  }
  layout.pixel_offset = static_cast<std::size_t>(offset);
  layout.stride = static_cast<std::size_t>(stride);
}

BmpLayout ReadLayout(std::span<const std::byte> file) {
  CheckSignature(file);
  const std::uint32_t header_size = ReadHeaderSize(file);
  BmpLayout layout;
  layout.format = ReadFormat(file);
  ReadSize(file, layout);
  ReadPixelPlacement(file, header_size, layout);
  return layout;
}

// Copies the pixels but not the file's row padding, which the bitmap keeps zero.
void CopyRows(std::span<const std::byte> file, const BmpLayout& layout, TBitmap& target) {
  const std::size_t row_bytes =
      static_cast<std::size_t>(layout.width) * BytesPerPixel(layout.format);
  for (int row = 0; row < layout.height; ++row) {
    const int target_row = layout.top_down ? row : layout.height - 1 - row;
    const std::byte* source = file.data() + layout.pixel_offset + row * layout.stride;
    std::memcpy(target.GetScanline(target_row), source, row_bytes);
  }
}

}  // namespace

void LoadBitmapFromBmp(TBitmap& bitmap, std::span<const std::byte> file) {
  const BmpLayout layout = ReadLayout(file);
  TBitmap loaded;
  loaded.SetPixelFormat(layout.format);
  loaded.SetWidth(layout.width);
  loaded.SetHeight(layout.height);
  CopyRows(file, layout, loaded);
  bitmap.Assign(loaded);
}
