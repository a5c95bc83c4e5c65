#include "backends/web/DevicePicture.h"

#include <cstddef>
#include <cstring>

#include "desktop/FloorRule.h"
#include "pixels/RowKernels.h"

namespace web_backend {

namespace {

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
  ShownPicturePixels(width, bitmap.GetWidth(), {ratio}, columns);
  ShownPicturePixels(height, bitmap.GetHeight(), {ratio}, rows);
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

}  // namespace web_backend
