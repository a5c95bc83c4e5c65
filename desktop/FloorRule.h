#pragma once

#include <vector>

// How a face shows a picture at the device's scale: device pixel x shows picture pixel
// floor(x / ratio), never a blend, as Windows scales a picture at a high DPI. Every face that
// scales a picture takes its pixels from here.

// Device pixels to picture pixels as the fraction `device` / `picture`: a DPI over 96 on
// Windows, a device pixel ratio over 1 on the web. Kept as a fraction so that a whole DPI gives
// the exact whole-number division.
struct PixelRatio {
  double device = 1;
  double picture = 1;
};

// The picture pixel that each device pixel from the first on shows, for `count` device pixels
// and as far as a picture `length` pixels long reaches: fewer than `count` where the device
// pixels go past the picture's edge. A ratio of zero or less shows nothing.
void ShownPicturePixels(int count, int length, PixelRatio ratio, std::vector<int>& indices);
