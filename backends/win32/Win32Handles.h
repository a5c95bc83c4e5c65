#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace win32_backend {

// Owners of the Windows handles that this backend creates.

struct WindowDestroyer {
  // A child window is already gone when its parent was destroyed first, as when the user closes
  // the form while the model still holds the controls.
  void operator()(HWND window) const noexcept {
    if (IsWindow(window))
      DestroyWindow(window);
  }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

// The device context of one WM_PAINT.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { BeginPaint(window_, &paint_); }
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC Dc() const { return paint_.hdc; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};

}  // namespace win32_backend
