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
// the frame that Windows draws around a window at `dpi`. Before Windows 10 1607 it draws every
// frame at the system's DPI, whatever the window's.
RECT FrameAround(DWORD style, DWORD ex_style, int dpi);
// The same frame as this Windows draws it at 96 DPI: the window keeps its stored outer size at
// 96 DPI, and so this frame, not the model's (desktop/ModelFrame.h), is what that size includes.
RECT FrameAtModelDpi(DWORD style, DWORD ex_style);

// Asks Windows to draw the frame of `window` at the window's DPI where it would not by itself:
// Windows 10 1607, whose per-monitor awareness (v1) keeps frames at the system's DPI unless each
// window asks while it is being created, at WM_NCCREATE. Version 2 (1703 on) scales them anyway;
// Windows 8.1 cannot.
void ScaleFrameWithDpi(HWND window);

}  // namespace win32_backend
