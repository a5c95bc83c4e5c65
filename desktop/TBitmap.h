#pragma once

#include <cstddef>
#include <functional>

#include "desktop/PixelMemory.h"
#include "desktop/TPixelFormat.h"

// A picture in memory: rows top-down, each padded to a multiple of 4 bytes, so that a backend
// can hand them to the screen as they are.
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Resizing keeps the pixels that the old and new sizes share; new pixels are zero.
  void SetWidth(int width);
  void SetHeight(int height);

  TPixelFormat GetPixelFormat() const { return format_; }
  // 24 to 32 bits keeps blue, green and red and sets the fourth byte to 0xFF;
  // 32 to 24 bits drops the fourth byte.
  void SetPixelFormat(TPixelFormat format);

  // Becomes an independent copy of the source's size, format and pixels: later changes to either
  // leave the other unchanged. The pixels are shared until one of the two writes, so this copies
  // nothing. On failure this bitmap is left as it was.
  void Assign(const TBitmap& source);

  // The writable first pixel of `row`, counted from 0 at the top. A bitmap that shares its pixels
  // takes a copy of its own first, so this may raise EOutOfMemory, leaving both as they were.
  void* GetScanline(int row);
  // Reading never copies.
  const void* GetScanline(int row) const;
  std::ptrdiff_t GetStride() const { return stride_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Told after every change of size, format or content made through this class, and when the
  // pixels move to memory of this bitmap's own, so that a view of the old rows lets go of them.
  std::function<void()> OnChange;

 private:
  void Reshape(int width, int height, TPixelFormat format);
  void TakeOwnPixels();
  void CheckRow(int row) const;
  std::byte* Row(int row) const;
  void Changed() const;

  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = TPixelFormat::pf24bit;
  std::ptrdiff_t stride_ = 0;
  PixelMemory pixels_;
  // The pixels are all zero but not written yet: a bitmap that is only sized before it is
  // assigned to, as every click's working copy is, never pays for clearing them. Such pixels
  // are never shared, so clearing them on a read changes no other bitmap.
  mutable bool zero_pending_ = false;
};
