/*
 * Computes the pixels a test expects to see. WindowAfter pairs the built-in picture with the
 * result of the last button pressed, made by calling that button's reference function for each
 * pixel, and AreaShowing then fits such a picture to an area of a given size.
 */
#include "tests/support/ExpectedPixels.h"

#include <stdexcept>
#include <string>

#include "app/AppResources.h"
#include "desktop/EmbeddedResources.h"
#include "formfile/BmpReader.h"
#include "tests/support/Pictures.h"

namespace {

// Decoded on the first call and shared by reference afterwards. If reading throws, the static
// stays uninitialised and the next call tries again.
const PictureColours& BuiltInPicture() {
  static const PictureColours picture = [] {
    const EmbeddedResources resources(AppResourceFiles());
    TBitmap bitmap;
    LoadBitmapFromBmp(bitmap, resources.Find("PICTURE"));
    return ColoursOfPicture(bitmap);
  }();
  return picture;
}

// The reference function gets the whole source and one target position, so a result pixel may come
// from anywhere in the source.
PictureColours Transformed(const PictureColours& source, TransformReference reference) {
  const PixelGrid grid{source.pixels, source.width, source.height};
  PictureColours result{source.width, source.height, {}};
  result.pixels.reserve(source.pixels.size());
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x)
      result.pixels.push_back(reference(grid, x, y));
  }
  result.pixels = ColoursOf(std::move(result.pixels));
  return result;
}

}  // namespace

PictureColours ColoursOfPicture(const TBitmap& picture) {
  return {picture.GetWidth(), picture.GetHeight(), ColoursOf(picture)};
}

WindowShows WindowAfter(const Presses& presses) {
  const PictureColours& picture = BuiltInPicture();
  // Must come before back(), which is undefined on an empty vector.
  if (presses.empty())
    return {picture, std::nullopt};
  // Every press starts again from the built-in picture: only the last one shows.
  return {picture, Transformed(picture, presses.back().get().reference)};
}

const ProgramButton& ButtonNamed(std::string_view name) {
  std::string names;
  for (const ProgramButton& button : kProgramButtons) {
    if (button.name == name)
      return button;
    // Builds the list for the error message along the way; it is complete only when no name
    // matched.
    names += std::string(names.empty() ? "" : ", ") + button.name;
  }
  throw std::invalid_argument("no button is named \"" + std::string(name) + "\"; the window has " +
                              names);
}

std::vector<Pixel32> AreaShowing(const PictureColours& picture, int width, int height,
                                 Pixel32 background) {
  // The fourth byte never reaches the eye.
  const Pixel32 background_colour = background & 0x00FFFFFFu;
  std::vector<Pixel32> shown;
  shown.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A 2 x 1 picture in a 3 x 2 area gives its two pixels, then four of background. Without the
      // width test, x = 2 would read past the picture's row.
      const bool inside = x < picture.width && y < picture.height;
      shown.push_back(inside ? picture.pixels[static_cast<std::size_t>(y) * picture.width + x]
                             : background_colour);
    }
  }
  return shown;
}
