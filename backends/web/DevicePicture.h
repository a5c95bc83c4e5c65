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

// Fills `picture` with `bitmap` shown at `ratio` device pixels to a picture pixel by the floor
// rule (desktop/FloorRule.h). Device pixels past the picture's edge are transparent, so that the
// form shows through. The buffers are kept for the next picture of the same size.
void DrawDevicePicture(const TBitmap& bitmap, double ratio, int width, int height,
                       DevicePicture& picture);

}  // namespace web_backend
