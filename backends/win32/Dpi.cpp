/*
 * Finds DPI values and frame sizes by looking newer user32 functions up at run time and falling
 * back on older calls where they are missing. DpiOf falls back on SystemDpi, and that on the
 * screen's device context; FrameAtModelDpi builds on FrameAround. Each lookup is made once and
 * kept in a static, a null result included.
 */
#include "backends/win32/Dpi.h"

#include "backends/win32/SystemFunction.h"

namespace win32_backend {

namespace {

// The program runs on Windows 7, which lacks the per-monitor functions: they are looked up.
template <typename Function>
Function* User32Function(const char* name) {
  return SystemFunction<Function>(L"user32.dll", name);
}

using AdjustForDpi = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);

AdjustForDpi* AdjustWindowRectExForDpi() {
  static const auto adjust = User32Function<AdjustForDpi>("AdjustWindowRectExForDpi");
  return adjust;
}

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

int SystemDpi() {
  static const auto dpi_for_system = User32Function<UINT WINAPI()>("GetDpiForSystem");
  return dpi_for_system != nullptr ? static_cast<int>(dpi_for_system()) : ScreenDpi();
}

int DpiOf(HWND window) {
  static const auto dpi_for_window = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
  // Zero stands both for a missing function and for a call that failed; either way the system's
  // DPI is used.
  const UINT dpi = dpi_for_window != nullptr ? dpi_for_window(window) : 0;
  return dpi != 0 ? static_cast<int>(dpi) : SystemDpi();
}

RECT FrameAround(DWORD style, DWORD ex_style, int dpi) {
  // Starting from an empty rectangle leaves only the frame: left and top come out negative, so
  // {-8, -31, 8, 8} is returned as the widths {8, 31, 8, 8}.
  RECT outer{};
  if (AdjustForDpi* adjust = AdjustWindowRectExForDpi())
    adjust(&outer, style, FALSE, ex_style, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  return {-outer.left, -outer.top, outer.right, outer.bottom};
}

RECT FrameAtModelDpi(DWORD style, DWORD ex_style) {
  if (AdjustWindowRectExForDpi() != nullptr)
    return FrameAround(style, ex_style, kModelDpi);
  // Older Windows tell only the frame at the system's DPI; the one at 96 is that one scaled.
  const RECT frame = FrameAround(style, ex_style, SystemDpi());
  // At a system DPI of 144, a side 12 pixels wide becomes 12 * 96 / 144 = 8.
  const int system = SystemDpi();
  return {MulDiv(frame.left, kModelDpi, system), MulDiv(frame.top, kModelDpi, system),
          MulDiv(frame.right, kModelDpi, system), MulDiv(frame.bottom, kModelDpi, system)};
}

void ScaleFrameWithDpi(HWND window) {
  static const auto is_valid_context =
      User32Function<BOOL WINAPI(DPI_AWARENESS_CONTEXT)>("IsValidDpiAwarenessContext");
  static const auto enable_scaling = User32Function<BOOL WINAPI(HWND)>("EnableNonClientDpiScaling");
  // This asks whether Windows knows version 2, not whether the window uses it.
  const bool has_v2 =
      is_valid_context != nullptr && is_valid_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (!has_v2 && enable_scaling != nullptr)
    enable_scaling(window);
}

}  // namespace win32_backend
