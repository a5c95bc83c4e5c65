#include "backends/win32/Dpi.h"

#include "backends/win32/SystemFunction.h"

namespace win32_backend {

namespace {

// The program runs on Windows 7, which lacks the per-monitor functions: they are looked up.
template <typename Function>
Function* User32Function(const char* name) {
  return SystemFunction<Function>(L"user32.dll", name);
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
  const UINT dpi = dpi_for_window != nullptr ? dpi_for_window(window) : 0;
  return dpi != 0 ? static_cast<int>(dpi) : SystemDpi();
}

RECT FrameAround(DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust_for_dpi =
      User32Function<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  RECT outer{};
  if (adjust_for_dpi != nullptr) {
    adjust_for_dpi(&outer, style, FALSE, ex_style, static_cast<UINT>(dpi));
    return {-outer.left, -outer.top, outer.right, outer.bottom};
  }
  // Windows 7 to 8.1 draw every frame at the system's DPI; one at another is that one scaled.
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  const int system = SystemDpi();
  return {MulDiv(-outer.left, dpi, system), MulDiv(-outer.top, dpi, system),
          MulDiv(outer.right, dpi, system), MulDiv(outer.bottom, dpi, system)};
}

}  // namespace win32_backend
