/*
 * Works out what the tests expect of a window at a given DPI: its sizes, its place on the work
 * area and its stretched picture. Lengths scale from a base of 96 DPI, but the frame is asked of
 * Windows at each DPI, so client and outer sizes convert by subtracting or adding it.
 */
#include "tests/backends/win32/Scaling.h"

#include <stdexcept>

#include "backends/win32/SystemFunction.h"
#include "tests/support/ProgramTable.h"

namespace win32_test {

namespace {

using AdjustForDpi = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);

AdjustForDpi* AdjustWindowRectExForDpi() {
  return win32_backend::SystemFunction<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
}

// The form's frame at `dpi`, as an outer rectangle around an empty client area.
RECT FormFrameAt(int dpi) {
  AdjustForDpi* adjust = AdjustWindowRectExForDpi();
  if (adjust == nullptr)
    throw std::runtime_error("this Windows cannot tell the frame at another DPI");
  RECT frame{};
  // Growing an empty rectangle leaves left and top at or below zero, so callers take right - left
  // and bottom - top as the frame's total thickness.
  adjust(&frame, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE, WS_EX_CONTROLPARENT,
         static_cast<UINT>(dpi));
  return frame;
}

}  // namespace

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// MulDiv rounds to the nearest integer: 5 at 144 DPI is 7.5 and gives 8.
int Scaled(int value, int dpi) {
  return MulDiv(value, dpi, 96);
}

Bounds Scaled(const Bounds& bounds, int dpi) {
  return {Scaled(bounds.left, dpi), Scaled(bounds.top, dpi), Scaled(bounds.width, dpi),
          Scaled(bounds.height, dpi)};
}

SIZE StoredClientSize() {
  const RECT frame = FormFrameAt(96);
  return {kFormBounds.width - (frame.right - frame.left),
          kFormBounds.height - (frame.bottom - frame.top)};
}

SIZE OuterSizeAt(SIZE client, int dpi) {
  const RECT frame = FormFrameAt(dpi);
  return {client.cx + frame.right - frame.left, client.cy + frame.bottom - frame.top};
}

ScreenRect WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// Only the stored corner is scaled here; `outer` must already be the size at `dpi`.
POINT PlacedAt(HWND window, SIZE outer, int dpi) {
  const ScreenRect stored{Scaled(kFormBounds.left, dpi), Scaled(kFormBounds.top, dpi), outer.cx,
                          outer.cy};
  const ScreenRect placed = PlaceOnWorkArea(stored, WorkAreaOf(window));
  return {placed.left, placed.top};
}

// Each shown pixel maps back to a source pixel by truncating division: at 144 DPI, columns 0, 1,
// 2, 3 read source columns 0, 0, 1, 2. `width` is the source row length.
std::vector<Pixel32> NearestNeighbour(const std::vector<Pixel32>& pixels, int width, int dpi,
                                      int shown_width, int shown_height) {
  std::vector<Pixel32> shown;
  shown.reserve(static_cast<std::size_t>(shown_width) * shown_height);
  for (int y = 0; y < shown_height; ++y) {
    for (int x = 0; x < shown_width; ++x)
      shown.push_back(pixels.at(static_cast<std::size_t>(y * 96 / dpi) * width + x * 96 / dpi));
  }
  return shown;
}

// `point` is in client coordinates of `window` and is remapped to the child under it, or stays as
// it is where no child lies.
void ClickAt(HWND window, POINT point) {
  HWND target = ChildWindowFromPointEx(window, point, CWP_ALL);
  MapWindowPoints(window, target, &point, 1);
  const LPARAM at = MAKELPARAM(point.x, point.y);
  SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(target, WM_LBUTTONUP, 0, at);
}

}  // namespace win32_test
