/*
 * Works out expected pixels on the CPU: one function applies a transform to a copy and leaves the
 * source picture untouched, the other lays a picture over a background.
 */
#include "tests/support/ExpectedPixels.h"

#include "tests/support/Pictures.h"

std::unique_ptr<TBitmap> TransformedCopy(const TBitmap& picture, Transform transform) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(picture);
  copy->SetPixelFormat(TPixelFormat::pf32bit);
  transform(*copy);
  return copy;
}

std::vector<Pixel32> AreaShowing(const TBitmap& picture, int width, int height,
                                 Pixel32 background) {
  const std::vector<Pixel32> colours = ColoursOf(picture);
  // The fourth byte never reaches the eye.
  const Pixel32 background_colour = background & 0x00FFFFFFu;
  std::vector<Pixel32> shown;
  shown.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x < picture.GetWidth() && y < picture.GetHeight();
      // The index steps by the picture's width, not the area's: a 2 x 1 picture in a 3 x 2 area
      // gives its two pixels, then four of background.
      shown.push_back(inside ? colours[static_cast<std::size_t>(y) * picture.GetWidth() + x]
                             : background_colour);
    }
  }
  return shown;
}
