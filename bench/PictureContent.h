#pragma once

#include <cstddef>
#include <memory>

#include "desktop/TBitmap.h"

// The content of every benchmark's pictures, native and WebAssembly, ours and other libraries'
// alike, so that their times compare.

// Row `y` of a picture with some content, so that no transform meets only zeros.
inline void FillRow(unsigned char* row, std::ptrdiff_t bytes, int y) {
  for (std::ptrdiff_t i = 0; i < bytes; ++i)
    row[i] = static_cast<unsigned char>(y * 31 + i * 7);
}

inline std::unique_ptr<TBitmap> MakePicture(int width, int height, TPixelFormat format) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  for (int y = 0; y < height; ++y)
    FillRow(static_cast<unsigned char*>(bitmap->GetScanline(y)), bitmap->GetStride(), y);
  return bitmap;
}
