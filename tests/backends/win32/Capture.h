#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "pixels/Pixel.h"
#include "tests/support/Bounds.h"

// What is shown in a rectangle, read back as 32-bit pixels, rows top-down, with the fourth byte
// cleared: only blue, green and red reach the eye.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<Pixel32> pixels;
};

// What `window` paints into its client area, asked for with WM_PRINTCLIENT, visible or not.
Capture PaintedClient(HWND window);
// What `window` paints when asked to erase its background with WM_ERASEBKGND, on a canvas of
// the colour UnpaintedPixel, which nothing paints; `erased` tells whether it said it did.
Capture ErasedClient(HWND window, bool& erased);
Pixel32 UnpaintedPixel();

// What the screen shows in `area`, in screen coordinates; this sees other processes' windows.
Capture ScreenArea(const RECT& area);

// How many pixels differ, which says more than a wall of pixel values; all when the sizes do.
std::size_t Differences(const std::vector<Pixel32>& shown, const std::vector<Pixel32>& expected);

// The colour that Windows paints for a system colour, as a pixel.
Pixel32 SystemColourPixel(int colour_index);

// A window's text, as GetWindowTextW reads it.
std::wstring WindowText(HWND window);

// A window's outer bounds relative to its parent's client area (the screen for a top-level one).
Bounds BoundsInParent(HWND window);
