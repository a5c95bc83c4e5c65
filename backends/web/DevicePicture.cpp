#include "backends/web/DevicePicture.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "pixels/RowKernels.h"

namespace web_backend {

namespace {

// The picture pixel that each device pixel from the first on shows, as far as the picture of
// `length` pixels reaches or `count` device pixels go. The division is the one a script does,
// in doubles, so that a test in the page computes the same pixels.
void SourceIndices(int count, int length, double ratio, std::vector<int>& indices) {
  indices.clear();
  for (int device = 0; device < count; ++device) {
    const double source = std::floor(device / ratio);
    if (source >= length)
      break;
    indices.push_back(static_cast<int>(source));
  }
}

// Row `row` of the bitmap as 32-bit words: where they lie, or spread into `words`.
const Pixel32* RowAsWords(const TBitmap& bitmap, int row, std::vector<Pixel32>& words) {
  const void* scanline = bitmap.GetScanline(row);
  if (bitmap.GetPixelFormat() == TPixelFormat::pf32bit)
    return static_cast<const Pixel32*>(scanline);
  Expand24To32Row(static_cast<const std::byte*>(scanline),
                  reinterpret_cast<std::byte*>(words.data()), bitmap.GetWidth());
  return words.data();
}

// The horizontal stretch: device pixel x of the row shows `row[columns[x]]`.
void StretchRow(const Pixel32* row, const std::vector<int>& columns, Pixel32* out) {
  for (const int column : columns)
    *out++ = row[column];
}

}  // namespace

void DrawDevicePicture(const TBitmap& bitmap, double ratio, int width, int height,
                       DevicePicture& picture) {
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  if (bitmap.Empty() || !(ratio > 0))
    return;
  std::vector<int>& columns = picture.columns;
  std::vector<int>& rows = picture.rows;
  std::vector<Pixel32>& words = picture.words;
  std::vector<Pixel32>& rgba = picture.rgba;
  SourceIndices(width, bitmap.GetWidth(), ratio, columns);
  SourceIndices(height, bitmap.GetHeight(), ratio, rows);
  words.resize(static_cast<std::size_t>(bitmap.GetWidth()));
  rgba.resize(words.size());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    Pixel32* out = picture.pixels.data() + y * width;
    // Rows that show the same picture row are copies of the first.
    if (y > 0 && rows[y] == rows[y - 1]) {
      std::memcpy(out, out - width, columns.size() * sizeof(Pixel32));
      continue;
    }
    ToRgbaRow(RowAsWords(bitmap, rows[y], words), rgba.data(), bitmap.GetWidth());
    StretchRow(rgba.data(), columns, out);
  }
}

void DrawScaledPicture(const TBitmap& bitmap, double ratio, int device_width, int device_height,
                       ScaledPicture& picture) {
  picture.columns.clear();
  picture.rows.clear();
  picture.width = bitmap.Empty() ? 0 : bitmap.GetWidth();
  picture.height = bitmap.Empty() ? 0 : bitmap.GetHeight();
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  if (bitmap.Empty() || !(ratio > 0))
    return;
  SourceIndices(device_width, picture.width, ratio, picture.columns);
  SourceIndices(device_height, picture.height, ratio, picture.rows);
  picture.words.resize(static_cast<std::size_t>(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    ToRgbaRow(RowAsWords(bitmap, y, picture.words),
              picture.pixels.data() + static_cast<std::size_t>(y) * picture.width, picture.width);
  }
}

}  // namespace web_backend
