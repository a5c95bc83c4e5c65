#pragma once

#include <memory>
#include <vector>

#include "desktop/TBitmap.h"
#include "pixels/Pixel.h"
#include "transforms/Transforms.h"

// What the window must show, worked out without any toolkit; each backend's tests compare it
// with what they read back from the screen.

// What a press shows in the result area: `transform` of a fresh 32-bit copy of `picture`.
std::unique_ptr<TBitmap> TransformedCopy(const TBitmap& picture, Transform transform);

// What an area of `width` x `height` shows holding `picture`: the picture unscaled from the
// top-left corner, clipped to the area, and `background` where it does not reach. Rows top to
// bottom, blue, green and red only.
std::vector<Pixel32> AreaShowing(const TBitmap& picture, int width, int height, Pixel32 background);
