#include "desktop/FloorRule.h"

#include <cmath>

void ShownPicturePixels(int count, int length, PixelRatio ratio, std::vector<int>& indices) {
  indices.clear();
  if (!(ratio.device > 0) || !(ratio.picture > 0))
    return;
  for (int device = 0; device < count; ++device) {
    // In doubles, as a script divides, so that the page's test computes the same pixels; a
    // whole number times a whole number divided by one is exact.
    const double source = std::floor(device * ratio.picture / ratio.device);
    if (source >= length)
      break;
    indices.push_back(static_cast<int>(source));
  }
}
