#pragma once

#include <vector>

#include "desktop/TBitmap.h"
#include "pixels/Pixel.h"

namespace web_backend {

// A picture as a canvas of `width` x `height` device pixels takes it: RGBA in memory order,
// rows top-down.
struct DevicePicture {
  int width = 0;
  int height = 0;
  std::vector<Pixel32> pixels;

  // What drawing works in, kept with the picture so that a redraw allocates nothing: the
  // picture column and row that each device column and row shows, and one picture row as
  // words and as RGBA.
  std::vector<int> columns;
  std::vector<int> rows;
  std::vector<Pixel32> words;
  std::vector<Pixel32> rgba;
};

// Fills `picture` with `bitmap` shown at `ratio` device pixels to a picture pixel, nearest
// neighbour as the Windows face scales: device pixel (x, y) shows picture pixel
// (floor(x / ratio), floor(y / ratio)), never a blend. Device pixels past the picture's edge are
// transparent, so that the form shows through. The buffers are kept for the next picture of
// the same size.
void DrawDevicePicture(const TBitmap& bitmap, double ratio, int width, int height,
                       DevicePicture& picture);

// The same device pixels, for a GPU to fill: the picture as RGBA at its own size, and the
// picture column and row that each device column and row shows by the same rule. Device pixel
// (x, y) shows pixels[rows[y] * width + columns[x]] where x < columns.size() and
// y < rows.size(), and is transparent elsewhere.
struct ScaledPicture {
  int width = 0;
  int height = 0;
  std::vector<Pixel32> pixels;
  std::vector<int> columns;
  std::vector<int> rows;
  // One picture row as words, kept so that a redraw allocates nothing.
  std::vector<Pixel32> words;
};

// Fills `picture` for a canvas of `device_width` x `device_height` device pixels showing `bitmap`
// at `ratio` device pixels to a picture pixel.
void DrawScaledPicture(const TBitmap& bitmap, double ratio, int device_width, int device_height,
                       ScaledPicture& picture);

}  // namespace web_backend
