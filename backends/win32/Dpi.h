#pragma once

#include <windows.h>

namespace win32_backend {

// The model is laid out in the units of Windows at 100 %, 96 dots per inch; the face scales it
// to the dots per inch of the screen that shows the window.
inline constexpr int kModelDpi = 96;

// `value` in model units at `dpi`, rounded to the nearest device pixel.
inline int Scaled(int value, int dpi) {
  return MulDiv(value, dpi, kModelDpi);
}

// The dots per inch of the whole system, as a window that no monitor has claimed yet gets.
int SystemDpi();
// The dots per inch of the monitor that `window` is on, or the system's where Windows (before
// 10) keeps only one.
int DpiOf(HWND window);

// How far a window of `style` and `ex_style` reaches beyond its client area on each side, for
// the frame that Windows draws at `dpi`.
RECT FrameAround(DWORD style, DWORD ex_style, int dpi);

}  // namespace win32_backend
