/*
 * Converts a row between 24 and 32 bits by copying each pixel's first three bytes in order, or
 * copies it whole when both formats agree.
 */
#include "platform/PixelRows.h"

#include <cstring>

namespace {

constexpr std::byte kOpaque{0xFF};

void Shrink32To24Row(const std::byte* source, std::byte* target, int count) {
  for (int x = 0; x < count; ++x)
    std::memcpy(target + 3 * x, source + 4 * x, 3);
}

}  // namespace

void Expand24To32Row(const std::byte* source, std::byte* target, int count) {
  for (int x = 0; x < count; ++x) {
    std::memcpy(target + 4 * x, source + 3 * x, 3);
    // Pixel 2, for example, takes source bytes 6 to 8 into target bytes 8 to 10, and this fills
    // byte 11.
    target[4 * x + 3] = kOpaque;
  }
}

void ConvertRow(const std::byte* source, TPixelFormat source_format, std::byte* target,
                TPixelFormat target_format, int count) {
  if (source_format == target_format) {
    std::memcpy(target, source, static_cast<std::size_t>(count) * BytesPerPixel(source_format));
  } else if (target_format == TPixelFormat::pf32bit) {
    Expand24To32Row(source, target, count);
  } else {
    Shrink32To24Row(source, target, count);
  }
}
