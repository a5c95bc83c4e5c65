#include "desktop/TBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "desktop/Exception.h"
#include "desktop/PixelMemory.h"
#include "pixels/RowKernels.h"

namespace {

void CheckDimension(int value, const char* what) {
  if (value < 0) {
    throw Exception(std::string("A picture cannot have a negative ") + what + " (" +
                    std::to_string(value) + ").");
  }
}

[[noreturn]] void ThrowTooLarge(int width, int height) {
  throw EOutOfMemory("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is too large for this computer's memory.");
}

// Bytes from one row to the next: whole pixels rounded up to a multiple of 4.
std::ptrdiff_t RowStride(int width, int height, TPixelFormat format) {
  const auto bytes = static_cast<std::uint64_t>(width) * BytesPerPixel(format);
  const std::uint64_t padded = (bytes + 3) / 4 * 4;
  if (padded > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    ThrowTooLarge(width, height);
  }
  return static_cast<std::ptrdiff_t>(padded);
}

std::size_t PixelBytes(std::ptrdiff_t stride, int width, int height) {
  const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
  if (height != 0 && static_cast<std::uint64_t>(stride) > limit / static_cast<unsigned>(height)) {
    ThrowTooLarge(width, height);
  }
  return static_cast<std::size_t>(stride) * static_cast<unsigned>(height);
}

// Copies `count` pixels of one row from one pixel format into another.
void ConvertRow(const std::byte* source, TPixelFormat source_format, std::byte* target,
                TPixelFormat target_format, int count) noexcept {
  if (source_format == target_format) {
    std::memcpy(target, source, static_cast<std::size_t>(count) * BytesPerPixel(source_format));
  } else if (target_format == TPixelFormat::pf32bit) {
    Expand24To32Row(source, target, count);
  } else {
    Shrink32To24Row(source, target, count);
  }
}

}  // namespace

void TBitmap::SetWidth(int width) {
  CheckDimension(width, "width");
  if (width != width_)
    Reshape(width, height_, format_);
}

void TBitmap::SetHeight(int height) {
  CheckDimension(height, "height");
  if (height != height_)
    Reshape(width_, height, format_);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format != format_)
    Reshape(width_, height_, format);
}

// Builds the new pixels beside the old ones and swaps them in only when complete, so a failed
// allocation leaves the bitmap untouched. The old pixels are only read, so they may be shared.
void TBitmap::Reshape(int width, int height, TPixelFormat format) {
  const std::ptrdiff_t stride = RowStride(width, height, format);
  const std::size_t bytes = PixelBytes(stride, width, height);
  PixelMemory pixels = AllocatePixelMemory(bytes);
  const int kept_width = zero_pending_ ? 0 : std::min(width, width_);
  const int kept_height = zero_pending_ ? 0 : std::min(height, height_);
  const bool keeps_nothing = kept_width == 0 || kept_height == 0;
  if (!keeps_nothing) {
    const std::ptrdiff_t kept_bytes =
        static_cast<std::ptrdiff_t>(kept_width) * BytesPerPixel(format);
    for (int y = 0; y < kept_height; ++y) {
      std::byte* row = pixels.get() + y * stride;
      ConvertRow(pixels_.get() + y * stride_, format_, row, format, kept_width);
      if (kept_bytes < stride)
        std::memset(row + kept_bytes, 0, static_cast<std::size_t>(stride - kept_bytes));
    }
    if (kept_height < height) {
      std::memset(pixels.get() + kept_height * stride, 0,
                  static_cast<std::size_t>(stride) * static_cast<unsigned>(height - kept_height));
    }
  }
  width_ = width;
  height_ = height;
  format_ = format;
  stride_ = stride;
  pixels_ = std::move(pixels);
  // A bitmap without pixels has nothing to clear.
  zero_pending_ = keeps_nothing && bytes != 0;
  Changed();
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this)
    return;
  // Pixels still to be cleared get memory of their own, which needs no copying either.
  PixelMemory pixels =
      source.zero_pending_
          ? AllocatePixelMemory(PixelBytes(source.stride_, source.width_, source.height_))
          : source.pixels_;
  zero_pending_ = source.zero_pending_;
  width_ = source.width_;
  height_ = source.height_;
  format_ = source.format_;
  stride_ = source.stride_;
  pixels_ = std::move(pixels);
  Changed();
}

void* TBitmap::GetScanline(int row) {
  CheckRow(row);
  TakeOwnPixels();
  return Row(row);
}

const void* TBitmap::GetScanline(int row) const {
  CheckRow(row);
  return Row(row);
}

// The copy is complete before it replaces the shared pixels, so a failed allocation leaves this
// bitmap sharing them as before.
void TBitmap::TakeOwnPixels() {
  if (pixels_.use_count() <= 1)
    return;
  const std::size_t bytes = PixelBytes(stride_, width_, height_);
  PixelMemory own = AllocatePixelMemory(bytes);
  std::memcpy(own.get(), pixels_.get(), bytes);
  pixels_ = std::move(own);
  Changed();
}

void TBitmap::CheckRow(int row) const {
  if (row < 0 || row >= height_) {
    throw Exception("Scan line index out of range: row " + std::to_string(row) + " of a picture " +
                    std::to_string(height_) + " rows high.");
  }
}

std::byte* TBitmap::Row(int row) const {
  if (zero_pending_) {
    std::memset(pixels_.get(), 0, PixelBytes(stride_, width_, height_));
    zero_pending_ = false;
  }
  return pixels_.get() + row * stride_;
}

void TBitmap::Changed() const {
  if (OnChange)
    OnChange();
}
