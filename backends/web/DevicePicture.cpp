#include "backends/web/DevicePicture.h"

#include <algorithm>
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
void StretchRow(const Pixel32* row, const std::vector<int>& columns, Pixel32* out) noexcept {
  for (const int column : columns)
    *out++ = row[column];
}

}  // namespace

void DrawDevicePicture(const TBitmap& bitmap, double ratio, int width, int height,
                       DevicePicture& picture) {
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  std::vector<int>& columns = picture.columns;
  std::vector<int>& rows = picture.rows;
  // No picture, or no ratio, shows no pixel of it.
  const double shown_ratio = bitmap.Empty() ? 0 : ratio;
  ShownPicturePixels(width, bitmap.GetWidth(), {shown_ratio}, columns);
  ShownPicturePixels(height, bitmap.GetHeight(), {shown_ratio}, rows);
  std::vector<Pixel32>& words = picture.words;
  std::vector<Pixel32>& rgba = picture.rgba;
  words.resize(static_cast<std::size_t>(bitmap.GetWidth()));
  rgba.resize(words.size());
  // Only the margin past the picture is cleared, as the rest is written anyway: clearing a
  // phone's whole canvas first wrote its 4.5 MB twice.
  const std::size_t shown = columns.size();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    Pixel32* out = picture.pixels.data() + y * width;
    // Rows that show the same picture row are copies of the first.
    if (y > 0 && rows[y] == rows[y - 1]) {
      std::memcpy(out, out - width, static_cast<std::size_t>(width) * sizeof(Pixel32));
      continue;
    }
    ToRgbaRow(RowAsWords(bitmap, rows[y], words), rgba.data(), bitmap.GetWidth());
    StretchRow(rgba.data(), columns, out);
    std::fill(out + shown, out + width, Pixel32{0});
  }
  std::fill(picture.pixels.begin() + static_cast<std::ptrdiff_t>(rows.size()) * width,
            picture.pixels.end(), Pixel32{0});
}

}  // namespace web_backend
