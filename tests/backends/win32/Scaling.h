#pragma once

#include <windows.h>

#include <vector>

#include "desktop/Placement.h"
#include "pixels/Pixel.h"
#include "tests/support/Bounds.h"

namespace win32_test {

// The dots per inch that this process runs at: the system's, which Wine takes from LogPixels
// (and, from Wine 10 on, gives the monitors only with DpiScalingVer set, as the runs do).
int SystemDpi();

// A model length at `dpi`, rounded to the nearest device pixel.
int Scaled(int value, int dpi);
Bounds Scaled(const Bounds& bounds, int dpi);

// The client area that the form's stored outer size leaves inside the frame at 96 DPI.
SIZE StoredClientSize();

// The outer size of the form's window with a client area of `client` at `dpi`.
SIZE OuterSizeAt(SIZE client, int dpi);

// The work area of the monitor that holds most of `window`.
ScreenRect WorkAreaOf(HWND window);

// Where `window`, of outer size `outer`, must open at `dpi`: its stored place scaled, kept on the
// work area of its monitor by the layer's rule, which moves it the least that keeps it whole.
POINT PlacedAt(HWND window, SIZE outer, int dpi);

// What an area of `shown_width` x `shown_height` device pixels shows at `dpi` of `pixels`, rows
// of `width` laid out at 96 DPI: device pixel (x, y) is source pixel (x * 96 / dpi, y * 96 / dpi).
std::vector<Pixel32> NearestNeighbour(const std::vector<Pixel32>& pixels, int width, int dpi,
                                      int shown_width, int shown_height);

// A press and release of the left mouse button at `point` in the client area of `window`, on
// whichever control is there.
void ClickAt(HWND window, POINT point);

}  // namespace win32_test
